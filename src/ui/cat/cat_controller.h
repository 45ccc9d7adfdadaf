#pragma once
// One live cat's behaviour and animation clock.
//
// The controller holds the gaze (x, y in -1..1, +x to the viewer's right, +y down) and the lid
// (0 open .. 1 closed) as eased tweens, the face, and a queue of timed events: the blink loop
// (every 2.6-6 s, a second blink one time in four), idle glances (every 2.2-4.8 s unless the
// pointer moved in the last 2.5 s) and the nap. It tells its listeners (frameChanged) only when
// the sprite frame to show changes.
//
// Waking: while a tween runs it ticks on every display frame (a FrameTicker from the provider
// given to start()); otherwise it sleeps on ONE wake timer armed for the next event, the next
// body frame (full cats, every 83.3 ms) or the next nap frame (420 ms). A head-only cat with
// open eyes wakes only for its events. Not running (before start(), after stop()) it arms
// nothing at all.
//
// Times are microseconds on the controller's clock (CatControllerDeps::clock; by default a
// stopwatch started with the controller). Tests inject the clock, the random source, the wake
// timers and the ticker provider. Every public operation that changes the cat first runs the
// events due by now, then acts at now, then checks the frame and re-arms its wake-up.

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/cat/cat_frames.h"
#include "ui/kernel/frame_clock.h"
#include "ui/kernel/wake_timer.h"

namespace pelu {

using CatMicros = std::chrono::microseconds;

enum class CatEase { inOutCubic, inCubic, outCubic };
PELU_ENUM_INFO(CatEase, {CatEase::inOutCubic, "inOutCubic"}, {CatEase::inCubic, "inCubic"},
               {CatEase::outCubic, "outCubic"})
inline std::string toString(CatEase v) { return enumText(v); }
// The curve's value at t (t clamped to 0..1; exactly 0 at 0 and 1 at 1).
double catEase(CatEase curve, double t);

// One eased value.
struct CatTween {
  double from = 0;
  double to = 0;
  CatMicros start{0};
  CatMicros length{1000};
  CatEase curve = CatEase::inOutCubic;

  double value(CatMicros t) const;
  bool isActive(CatMicros t) const { return from != to && t < endTime(); }
  CatMicros endTime() const { return start + length; }
  // Retarget from the value at `at`; a length under 1 ms lasts 1 ms.
  void retarget(double target, CatMicros length, CatMicros at, CatEase curve = CatEase::inOutCubic);
  // Settle at v.
  void jump(double v);
};

struct CatControllerOptions {
  CatVariant variant = CatVariant::full;
  bool follow = true;  // the gaze follows the pointer
  bool idle = true;    // idle glances
};

struct CatControllerDeps {
  std::function<CatMicros()> clock;  // default: a stopwatch started with the controller
  std::function<double()> random;    // uniform in [0, 1); default: an unseeded generator
  WakeTimers* timers = nullptr;      // default: WakeTimers::system()
};

class CatController final : public QObject {
  Q_OBJECT
 public:
  static constexpr CatMicros kLookLength{700'000};
  static constexpr CatMicros kGlanceLength{900'000};
  static constexpr CatMicros kTrackLength{260'000};
  static constexpr CatMicros kRecentPointer{2'500'000};

  explicit CatController(bool reducedMotion, CatControllerOptions options = {}, CatControllerDeps deps = {});
  ~CatController() override;

  CatVariant variant() const { return options_.variant; }
  bool follows() const { return options_.follow; }
  bool idles() const { return options_.idle; }
  int phase() const { return phase_; }

  // The clock's time now.
  CatMicros now() const;
  // The frame to show at t.
  CatFrame frameAt(CatMicros t) const;
  CatFrame frameNow() const { return frameAt(now()); }

  double gazeX(CatMicros t) const { return gazeX_.value(t); }
  double gazeY(CatMicros t) const { return gazeY_.value(t); }
  double lid(CatMicros t) const { return lid_.value(t); }
  CatFace face() const { return face_; }

  void look(double x, double y);
  void blink();
  void nap(bool asleep);
  // Settles at once in the nap pose (gaze (0, 0.6), lid 1, nap face).
  void jumpTo();
  // The pointer at `point` while the cat's box is `rect`, both in window coordinates.
  void track(QPointF point, QRectF rect);

  // While set: no scheduled blinks, no idle glances, no pointer following.
  bool hold() const { return hold_; }
  void setHold(bool on) { hold_ = on; }

  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool on);

  // Runs the due events and reports a frame change.
  void update();
  // Forces the next frame check to report a change (new sheet images).
  void invalidate();
  // When the controller must next wake, or none.
  std::optional<CatMicros> nextWake(CatMicros now) const;

  void start(TickerProvider* provider);
  void stop();
  // stop(), then drop the ticker and its provider.
  void detach();
  void dispose();

  bool isRunning() const { return running_; }
  bool isDisposed() const { return disposed_; }
  bool isTicking() const;
  bool hasWakeTimer() const { return wake_ != nullptr; }
  std::size_t pendingEvents() const;

 signals:
  // The sprite frame to show has changed.
  void frameChanged();

 private:
  struct Event {
    CatMicros due;
    std::function<void(CatMicros)> action;
    long long seq;
    bool cancelled = false;
  };
  using EventPtr = std::shared_ptr<Event>;

  EventPtr after(CatMicros due, std::function<void(CatMicros)> action);
  EventPtr nextEvent();
  void runDue(CatMicros now);
  void refresh(CatMicros t);
  void reschedule();
  void tick();
  CatMicros begin();
  void end(CatMicros t);
  CatMicros randomDelay(int fromMs, int toMs);

  void blinkLoop(CatMicros t);
  void blinkAt(CatMicros t);
  void idleGlance(CatMicros t);
  void lookAt(double x, double y, CatMicros length, CatMicros t);
  void closeLid(CatMicros t);
  void openLid(CatMicros t);
  void cancel(EventPtr& e);
  bool anyTweenActive(CatMicros t) const;

  CatControllerOptions options_;
  std::function<CatMicros()> clock_;
  std::function<double()> random_;
  WakeTimers* timers_;

  int phase_ = 0;
  CatTween gazeX_, gazeY_, lid_;
  CatFace face_ = CatFace::eyes;
  bool hold_ = false;
  bool lidHeld_ = false;
  bool napPending_ = false;
  bool reducedMotion_ = false;
  CatMicros lastPointer_;
  std::vector<EventPtr> queue_;
  long long nextSeq_ = 0;
  EventPtr reopen_, idleEvent_, blinkEvent_;
  int lastFrameKey_ = -1;
  bool disposed_ = false;
  bool running_ = false;
  TickerProvider* provider_ = nullptr;
  std::unique_ptr<FrameTicker> ticker_;
  std::unique_ptr<WakeTimer> wake_;
};

}  // namespace pelu
