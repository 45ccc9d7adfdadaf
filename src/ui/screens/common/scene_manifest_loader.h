#pragma once
// Loads the rest-scene manifest for the pages that list scenes (scene page, gallery), off the
// UI thread: the file is read and parsed on a pool thread once per asset root, and the answer
// comes back on the UI thread. A missing or malformed file answers the empty manifest.
//
//   loadSceneManifest(this, [this](auto manifest) { manifest_ = manifest; rebuild(); });
//
// The callback is dropped when `context` is gone by then.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "ui/break/rest/scene_manifest.h"

namespace pelu {

using SceneManifestCallback = std::function<void(std::shared_ptr<const SceneManifest>)>;

// `assetRoot` empty: the folder of the executable.
void loadSceneManifest(QObject* context, SceneManifestCallback done, QString assetRoot = {});

// Forgets loaded manifests (tests).
void resetSceneManifestCache();

}  // namespace pelu
