#pragma once
// How the screens open the two previews that other modules build: the rest-break preview and
// an exercise played in the break screen. Each is one replaceable function, so the settings,
// scene and gallery pages open them without knowing how they are built, and tests watch them.
//
//   openRestPreview(this, RestPreviewRequest{config, false, "lawn", "settings"});
//
// A preview never reaches the scheduler or the history: its page only closes itself.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/rest/scene_manifest.h"

namespace pelu {

struct RestPreviewRequest {
  ScheduleConfig config;
  bool phone = false;
  std::string sceneId;
  std::string source = "preview";
  std::optional<SceneAssets> scene;
};

struct ExercisePreviewRequest {
  BreakRequest request;
  Exercise exercise;
  ScheduleConfig config;
  bool haptics = false;
};

using RestPreviewOpener = std::function<void(QWidget* from, const RestPreviewRequest& request)>;
using ExercisePreviewOpener = std::function<void(QWidget* from, const ExercisePreviewRequest& request)>;

// Opens the preview over the page that holds `from` (a full-screen page of its navigator; the
// rest preview takes a window of its own where `from` has no navigator).
void openRestPreview(QWidget* from, const RestPreviewRequest& request);
void openExercisePreview(QWidget* from, const ExercisePreviewRequest& request);

// Replaces the openers (an empty function puts the built-in one back).
void setRestPreviewOpener(RestPreviewOpener opener);
void setExercisePreviewOpener(ExercisePreviewOpener opener);

}  // namespace pelu
