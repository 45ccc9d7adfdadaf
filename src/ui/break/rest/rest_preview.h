#pragma once
// "Preview a rest break": a rest scene shown as an ordinary break screen on a full-screen page
// of its own, closed as soon as the break reports its end. Nothing it reports reaches the
// scheduler or the history.
//
//   pushRestPreview(settingsPage, controllers.settings().config(), /*phone=*/false, "lawn")
//       .onSuccess([] { /* the preview page is gone */ });
//
// The break is an hourly rest of the configuration's hourly-rest length, with its friction, the
// exercise "rest_scene_<sceneId>" built for an early rest (so it shows its options hint), toasts
// on its exits ("Skipped", "Snoozed for 5 min", "Left the break") and snoozing always allowed.
// By default the page is a frameless top-level window filling the screen of `context` (the
// primary screen without one); an owner with a page stack hands the page to its stack instead
// (RestPreviewOptions::present and ::dismiss). The page goes on the first report other than
// FeedbackShown, or when the user closes it by other means; the answered job completes when the
// page is gone.
//
// Throws std::invalid_argument before anything is shown when the hourly-rest length is under
// 1 s or the scene id is not in the catalogue. `sceneAssets` is the scene's manifest entry when
// the caller has it; without it the break screen looks the scene up itself.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "base/job.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/rest/scene_manifest.h"
#include "ui/break/rest/video_controller.h"

namespace pelu {

class BreakScreen;
class TickerProvider;

struct RestPreviewOptions {
  QString assetRoot;                    // default: beside the program
  VideoControllerFactory videoFactory;  // default: Qt Multimedia
  TickerProvider* ticker = nullptr;     // default: the frame clock
  bool fullScreen = true;               // tests may ask for a plain window
  // Where the page goes. Unset: a window of its own, as above. Set: `present` takes the page (a
  // page stack's push, which owns it from then on) and `dismiss` takes it away again when the
  // break reports its end (a report after the page left the stack changes nothing).
  std::function<void(QWidget* page)> present;
  std::function<void(QWidget* page)> dismiss;
};

// The preview's page (for owners and tests): the break screen inside it, and the page itself.
class RestPreviewPage final : public QWidget {
  Q_OBJECT
 public:
  // A window of its own, or (`window` false) a plain page for a page stack.
  explicit RestPreviewPage(bool window = true, QWidget* parent = nullptr);
  BreakScreen* screen() const { return screen_; }
  // The most recent preview page still open, if any.
  static RestPreviewPage* current();

 private:
  friend Job<void> pushRestPreview(QWidget*, const ScheduleConfig&, bool, const std::string&,
                                   std::optional<SceneAssets>, std::string, RestPreviewOptions);
  QPointer<BreakScreen> screen_;
};

Job<void> pushRestPreview(QWidget* context, const ScheduleConfig& config, bool phone, const std::string& sceneId,
                          std::optional<SceneAssets> sceneAssets = std::nullopt, std::string source = "preview",
                          RestPreviewOptions options = {});

}  // namespace pelu
