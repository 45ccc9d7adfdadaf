/*
 * Builds the relative path of each landscape image from look, layer and frame; the list leaves out
 * layers the look lacks and keeps layer order, which the atlas relies on when it reports the first
 * error.
 */
#include "ui/scene/landscape_assets.h"

namespace pelu {

std::string landscapeAssetName(SceneTheme theme, SceneLayer layer, int frame) {
  std::string path = "assets/scene/";
  path += enumName(theme);
  path += '_';
  path += sceneLayerStem(layer);
  if (sceneLayerFrameCount(layer, theme) != 1) {
    path += '_';
    path += std::to_string(frame);
  }
  path += ".webp";
  return path;
}

std::vector<LandscapeAsset> landscapeAssets(SceneTheme theme) {
  std::vector<LandscapeAsset> out;
  for (SceneLayer layer : sceneLayersOf(theme))
    for (int j = 0; j < sceneLayerFrameCount(layer, theme); ++j)
      out.push_back(LandscapeAsset{layer, j, landscapeAssetName(theme, layer, j)});
  return out;
}

}  // namespace pelu
