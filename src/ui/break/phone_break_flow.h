#pragma once
// PhoneBreakFlow: how a break is shown on phones. A small state machine around the break
// screen:
//
//   main      the break itself (a BreakScreen in phone presentation, keyed "flow.main");
//   offer     after a completed micro break while one of the day's blink-set slots is due:
//             "Full blink set, 90 s?" with "Start" and "Not now"; no answer within the offer
//             timeout counts as "Not now";
//   blinkSet  the 90 s full blink set (a second BreakScreen, keyed "flow.blinkSet").
//
// Its owner gets exactly one FeedbackShown (the main break's; the set's own is dropped) and at
// most one final report: the main break's skip, snooze or escape at once; a completion that
// earns no offer at once; after an offer, the main break's completion unchanged ("Not now", the
// timeout, or a set that was skipped, snoozed or left), or the two completions merged into one
// (seconds and far-look seconds summed, blink set on, the main break's `auto`).
//
// A flow removed while it holds a completed main break (during the offer or the set) still
// reports that completion as it goes, so the break it finished is never lost from the history.
// A flow removed while its main break merely runs reports nothing more. Like the break screen,
// the flow may be told to go from inside its owner's callback, but only by deleteLater.
//
// Stable keys: "flow.main", "flow.blinkSet", "flow.offer", "offer.start", "offer.notNow".

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/schedule_config.h"

namespace pelu {

class BreakScreen;
class PaintedCat;
class TickerProvider;
class UiTimer;

// The flow's stages, in this order.
enum class FlowStage { main, offer, blinkSet };
// "_Stage.main", "_Stage.offer", "_Stage.blinkSet".
std::string toString(FlowStage stage);

struct PhoneBreakFlowArgs {
  BreakRequest request;                      // the main break
  std::shared_ptr<const Exercise> exercise;  // the main break's exercise
  ScheduleConfig config;                     // the user's configuration
  std::function<void(const BreakFeedback&)> onFeedback;
  // The due blink-set slot of the day (minutes after midnight); only its presence matters.
  std::optional<std::int64_t> blinkOfferSlot;
  bool haptics = true;               // the user's haptics switch
  std::optional<QString> doneLabel;  // "Back to <app>" for breaks opened from an iOS app
  std::chrono::microseconds offerTimeout = std::chrono::seconds(30);
  TickerProvider* ticker = nullptr;  // frame ticks of the break clocks (tests)
};

// The offer shown between the main break and the blink set.
class BlinkSetOffer final : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kCatWidth = 150;

  BlinkSetOffer(std::function<void()> onStart, std::function<void()> onNotNow, QWidget* parent = nullptr);

  PaintedCat* cat() const { return cat_; }

 private:
  PaintedCat* cat_ = nullptr;
};

class PhoneBreakFlow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::int64_t kBlinkSetSec = 90;

  explicit PhoneBreakFlow(PhoneBreakFlowArgs args, QWidget* parent = nullptr);
  ~PhoneBreakFlow() override;

  // The configuration both break screens run with: `config` with haptics on; with haptics off
  // a copy with sound cues off.
  static ScheduleConfig screenConfig(const ScheduleConfig& config, bool haptics);
  // Whether a report of the main break earns the offer.
  static bool earnsOffer(const BreakFeedback& report, const BreakRequest& request,
                         const std::optional<std::int64_t>& blinkOfferSlot);
  // The main break and the blink set reported as one completed break.
  static FeedbackCompleted merge(const FeedbackCompleted& main, const FeedbackCompleted& set);
  // The blink set's request: `request` with exercise "blink_set", 90 s and the blink-set flag.
  static BreakRequest blinkSetRequest(const BreakRequest& request);
  // The 90 s blink set: squeeze as `config` says, every other option off.
  static Exercise blinkSetExercise(const ScheduleConfig& config);

  FlowStage stage() const { return stage_; }
  // The break screen on show (null during the offer).
  BreakScreen* screen() const;
  BlinkSetOffer* offer() const;
  bool shownSent() const { return shownSent_; }
  bool finalSent() const { return finalSent_; }
  const std::optional<FeedbackCompleted>& mainResult() const { return mainResult_; }
  bool offerTimerRunning() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showView(QWidget* view);
  BreakScreen* makeScreen(const BreakRequest& request, std::shared_ptr<const Exercise> exercise, bool main);
  void onMain(const BreakFeedback& report);
  void onSet(const BreakFeedback& report);
  void startSet();
  void declineOffer();
  void emitReport(const BreakFeedback& report);

  PhoneBreakFlowArgs args_;
  ScheduleConfig cfg_;
  FlowStage stage_ = FlowStage::main;
  std::optional<FeedbackCompleted> mainResult_;
  bool finalSent_ = false;
  bool shownSent_ = false;
  bool disposing_ = false;
  UiTimer* offerTimer_ = nullptr;
  QPointer<QWidget> view_;
};

}  // namespace pelu
