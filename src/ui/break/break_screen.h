#pragma once
// The one full-screen break view. Given a break request and the exercise prepared for it, it
// plays the exercise (ExercisePlayer on the break's ExerciseClock), offers the actions the
// request's friction allows (Done, Snooze, Skip, and the hold-to-leave escape under strict
// friction; see break_rules.h), shows the completion view when the break is done, and reports
// the break's course through one callback:
//
//   at most one FeedbackShown (after the first painted frame), then at most one final report:
//   FeedbackCompleted (1200 ms after the completion view replaced the break), FeedbackSnoozed,
//   FeedbackSkipped or FeedbackEscaped (after the 400 ms fade-out).
//
// Whatever arrives (double clicks, Enter plus Escape, automatic completion racing a click) only
// one final report is made. The owner may remove the screen from inside the callback: the
// screen touches nothing after calling back, and the owner deletes it later (deleteLater).
// A screen deleted while an exit is still fading, or while its completion view runs, reports
// that exit or that completion at once from its destructor; a screen deleted while the break
// merely runs reports nothing more.
//
// Keys: Enter completes a finished break; Escape skips when Skip shows, else snoozes for the
// longest option while a snooze is offered; every key-down, pointer press and wheel turn inside
// the screen counts as interaction (it is watched, not consumed) and restarts the grace after
// which a finished break completes by itself (config.autoCompleteGrace).
//
// Rest scenes: an exercise that names a rest scene is shown by RestSceneBody (rest_scene_body.h)
// instead of the exercise player. The screen finds the scene in the manifest (or takes
// options.initialScene), starts its ambient loop on AmbientPlayer::instance() at 0.6 s of break
// time for the configured rest sound ("music" plays the "nature" loop), plays the done sound and
// ducks the loop to 0.6 for 1.7 s when the return begins, and stops the loop on completion, on
// an exit and when it goes. In a rest scene the first key that is not a modifier only reveals
// hidden options, and Enter on the screen's own focus presses the rest view's Done. With
// options.showToasts the exits show their toast ("Skipped", "Snoozed for 5 min", "Left the
// break") for 1.7 s before the fade-out. The phone rest ("phone_short" in phone presentation)
// is the dark PhoneRestBody, which brings its own controls, return cue and end.
//
// Cues and announcements may fail: a throwing cue-sound player, haptics or announcer never ends
// or freezes the break.
//
// Stable keys: "break.done", "break.skip", "break.snooze.<seconds>", "break.escape",
// "break.kicker", "break.title", "break.player", "break.completion".

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/break_rules.h"
#include "ui/break/rest/scene_manifest.h"
#include "ui/break/rest/video_controller.h"

class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace pelu {

class AnimationController;
class BreakCuePlayer;
class CompletionView;
class EnterEffect;
class ExerciseClock;
class ExercisePlayer;
class LongPressEscapeButton;
class PeluPrimaryButton;
class PeluTextButton;
class PhoneRestBody;
class RestSceneBody;
class TickerProvider;
class ToastHost;

struct BreakScreenOptions {
  bool haptics = false;                     // cues are felt, not heard (phones)
  std::optional<bool> phone;                // phone presentation; absent: as `haptics`
  bool canSnooze = true;                    // the owner allows a snooze at all
  bool showToasts = false;                  // exits show a toast first (rest-scene preview only)
  std::optional<QString> doneLabel;         // instead of "Done"
  TickerProvider* ticker = nullptr;         // frame ticks of the break clock (tests pass a manual one)
  std::optional<SceneAssets> initialScene;  // a rest scene the owner already resolved (the preview)
  // Where "assets/relax/scenes.json" is looked up for a rest scene (default: beside the program).
  QString assetRoot;
  VideoControllerFactory videoFactory;  // the rest scene's video player (tests pass a fake)
};

class BreakScreen final : public QWidget {
  Q_OBJECT
 public:
  using FeedbackSink = std::function<void(const BreakFeedback&)>;

  static constexpr int kEnterMs = 600;
  static constexpr int kExitMs = 400;
  static constexpr int kCompletionMs = 1200;
  static constexpr auto kEscapeHold = std::chrono::seconds(3);

  BreakScreen(BreakRequest request, std::shared_ptr<const Exercise> exercise, ScheduleConfig config,
              FeedbackSink onFeedback, BreakScreenOptions options = {}, QWidget* parent = nullptr);
  ~BreakScreen() override;

  // "Snooze 45 s" / "Snooze 5 min".
  static QString snoozeLabel(Micros d) { return BreakRules::snoozeLabel(d); }

  const BreakRequest& request() const { return request_; }
  const std::shared_ptr<const Exercise>& exercise() const { return exercise_; }
  const BreakRules& rules() const { return rules_; }
  ExerciseClock& clock() const { return *clock_; }
  BreakCuePlayer& cues() const { return *cues_; }
  ExercisePlayer* player() const { return player_; }
  CompletionView* completionView() const { return completion_; }
  // The phone rest view (null unless the break is the phone rest).
  PhoneRestBody* phoneRest() const { return phoneRest_; }
  // The rest-scene view (null for an exercise or the phone rest) and the scene it shows.
  RestSceneBody* restView() const { return rest_; }
  const std::optional<SceneAssets>& scene() const { return scene_; }
  bool isRestScene() const { return exercise_->restScene.has_value(); }
  bool isPhoneRest() const;
  bool ambientOn() const { return ambientOn_; }

  bool shownSent() const { return shownSent_; }
  bool finished() const { return finished_; }
  bool completed() const { return completed_; }
  bool exiting() const { return exiting_; }
  bool skipVisible() const { return skipVisible_; }
  // The enter/exit animation's value (0 hidden .. 1 shown).
  double enterValue() const;
  std::optional<QString> cueHint() const { return cueHint_; }
  // The screen's first frame has been painted.
  bool firstFramePainted() const { return framePainted_; }

 signals:
  // Emitted once, right after the screen's first frame was painted.
  void firstFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildExerciseView();
  void buildRestView();
  void buildPhoneRestView();
  std::vector<Micros> phoneRestSnoozeOptions() const;
  void resolveScene();
  void maybeStartAmbient();
  void stopAmbient();
  void onRestReturn();
  void onRestFinished(bool early);
  void completeRest();
  void syncRestView();
  bool restKey(QKeyEvent* event);
  RestSound restSound() const;
  void buildActions();
  void refreshActions();
  void noteFrame();
  void afterFirstFrame();
  void onTick(Micros t);
  void interact();
  void onFinished();
  void complete(bool automatic);
  void onCompletionShown();
  void emitNow(const BreakFeedback& feedback);
  void exitWith(const BreakFeedback& feedback, const QString& toast);
  void exitFaded();
  void snooze(Micros d);
  void skip();
  void escape();
  BreakKeyState keyState() const;

  BreakRequest request_;
  std::shared_ptr<const Exercise> exercise_;
  ScheduleConfig config_;
  FeedbackSink onFeedback_;
  BreakScreenOptions options_;
  BreakRules rules_;
  std::optional<QString> cueHint_;

  ExerciseClock* clock_ = nullptr;
  BreakCuePlayer* cues_ = nullptr;
  AnimationController* enter_ = nullptr;
  EnterEffect* effect_ = nullptr;

  QWidget* frame_ = nullptr;  // everything that fades and scales
  QScrollArea* scroll_ = nullptr;
  QWidget* exerciseView_ = nullptr;
  ExercisePlayer* player_ = nullptr;
  CompletionView* completion_ = nullptr;
  PeluPrimaryButton* done_ = nullptr;
  std::vector<std::pair<Micros, PeluTextButton*>> snoozeButtons_;
  PeluTextButton* skip_ = nullptr;
  LongPressEscapeButton* escape_ = nullptr;
  QWidget* escapeBox_ = nullptr;
  RestSceneBody* rest_ = nullptr;
  ToastHost* toastHost_ = nullptr;
  PhoneRestBody* phoneRest_ = nullptr;

  std::optional<SceneAssets> scene_;
  bool manifestRequested_ = false;
  bool ambientTried_ = false;
  bool ambientOn_ = false;
  std::optional<Micros> unduckAt_;
  bool returnCueGiven_ = false;

  bool firstFrameQueued_ = false;
  bool framePainted_ = false;
  bool shownSent_ = false;
  bool finished_ = false;
  bool completed_ = false;
  bool exiting_ = false;
  bool skipVisible_ = false;
  std::optional<BreakFeedback> pendingExit_;
  std::optional<FeedbackCompleted> pendingCompletion_;
  Micros lastInteraction_{0};
  std::optional<std::int64_t> actualSec_;
  bool auto_ = false;
};

}  // namespace pelu
