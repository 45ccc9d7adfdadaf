#pragma once
// ExerciseGalleryScreen: every exercise and rest scene, playable outside the schedule. Tapping
// an exercise plays it in the break screen as a preview; tapping an available rest scene opens
// the rest preview. "Preview as" chooses the friction of these previews and whether they use
// phone cues; neither choice is saved. Nothing played here reaches the scheduler or the history:
// a preview ends by closing its page.
//
//   nav->push(new ExerciseGalleryScreen(false, homeGalleryCatalog(config, now, false), config));

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/exercises/exercise.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/rest/scene_manifest.h"

namespace pelu {

class ScreenScroll;

class ExerciseGalleryScreen : public QWidget {
  Q_OBJECT
 public:
  ExerciseGalleryScreen(bool isPhone, std::vector<Exercise> exercises, ScheduleConfig config,
                        QWidget* parent = nullptr);
  ~ExerciseGalleryScreen() override;

  Friction friction() const { return friction_; }
  bool phoneCues() const { return phoneCues_; }
  void setFriction(Friction friction);
  void setPhoneCues(bool on);
  // Plays an exercise / previews a scene as a tap would.
  void play(const Exercise& exercise);
  void previewScene(const std::string& sceneId);
  const std::shared_ptr<const SceneManifest>& manifest() const { return manifest_; }

 private:
  void rebuild();
  QWidget* buildBody();
  ScheduleConfig previewConfig() const;

  bool isPhone_;
  std::vector<Exercise> exercises_;
  ScheduleConfig config_;
  Friction friction_;
  bool phoneCues_ = false;
  std::shared_ptr<const SceneManifest> manifest_;
  ScreenScroll* scroll_;
  QPointer<QWidget> body_;
};

}  // namespace pelu
