#pragma once
// Asset names of the landscape layers: "assets/scene/<look>_<stem>[_<frame>].webp".

#include <string>
#include <vector>

#include "ui/scene/landscape_layout.h"

namespace pelu {

// The asset of one frame of a layer; the frame suffix is left out for one-frame layers.
std::string landscapeAssetName(SceneTheme theme, SceneLayer layer, int frame);

struct LandscapeAsset {
  SceneLayer layer;
  int frame;
  std::string path;
  bool operator==(const LandscapeAsset&) const = default;
};

// Every file of a look, layer by layer, frame by frame (13 for sunny, 16 for night).
std::vector<LandscapeAsset> landscapeAssets(SceneTheme theme);

}  // namespace pelu
