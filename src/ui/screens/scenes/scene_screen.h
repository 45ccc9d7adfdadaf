#pragma once
// SceneScreen: the rest-scene chooser. "Shuffle" or one of the built-in scenes; scenes not
// available yet are listed as coming soon. The choice is the configuration's restScene, written
// through the settings controller (from its configuration at the moment of the choice).
//
// Keyboard: Tab stops only on the selected card; the arrow keys inside the group move the focus
// and the selection through Shuffle and the available scenes (down/right +1, up/left −1,
// clamped, no wrap-around).
//
//   nav->push(new SceneScreen(controllers->settings()));

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "core/scheduler/enums.h"
#include "ui/break/rest/scene_manifest.h"

namespace pelu {

class SceneCard;
class SettingsController;
class ScreenScroll;

class SceneScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SceneScreen(std::shared_ptr<SettingsController> settings, QWidget* parent = nullptr);
  ~SceneScreen() override;

  // The card of a choice ("scene.shuffle", "scene.lawn"), or null.
  SceneCard* cardOf(RestScenePref value) const;
  const std::shared_ptr<const SceneManifest>& manifest() const { return manifest_; }
  void rebuild();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void select(RestScenePref value);
  QWidget* buildGroup();
  std::shared_ptr<SettingsController> settings_;
  std::shared_ptr<const SceneManifest> manifest_;
  ScreenScroll* scroll_;
  QPointer<QWidget> group_;
  std::map<RestScenePref, QPointer<SceneCard>> cards_;
};

}  // namespace pelu
