#pragma once
// The UI's one clock: what animations and the controls' own timers read. It runs on the real
// monotonic time; tests switch it to manual, where time stands still until advance() moves it
// on, firing due UiTimers in deadline order and ticking running animations frame by frame, so
// a timeline is driven by hand and never by sleeping.
//
//   UiClock::instance().setManual(true);
//   toastHost->show("Saved");
//   UiClock::instance().advance(1500);   // the hide timer fires at exactly 1500 ms

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

#include "base/timer_source.h"

namespace pelu {

class UiTimer;

class UiClock : public QObject {
  Q_OBJECT
 public:
  static UiClock& instance();

  // Milliseconds on the UI's monotonic clock.
  qint64 nowMs() const;

  bool isManual() const { return manual_; }
  // Manual time starts where the real clock stands; timers started before the switch keep
  // their own mode.
  void setManual(bool on);
  // Manual only: moves time on by `ms` in frame steps (16 ms at most), firing every due timer
  // at its own deadline and emitting frame() after each step.
  void advance(qint64 ms);

  static constexpr int kFrameMs = 16;

 signals:
  // A frame of manual time passed (animations tick on it).
  void frame();

 private:
  friend class UiTimer;
  UiClock();
  void schedule(UiTimer* timer, qint64 deadline);
  void unschedule(UiTimer* timer);

  QElapsedTimer real_;
  bool manual_ = false;
  qint64 manualNow_ = 0;
  quint64 order_ = 0;
  // (deadline, start order) -> timer
  std::map<std::pair<qint64, quint64>, QPointer<UiTimer>> due_;
};

// A one-shot timer on the UI clock: a timer of qtTimerSource() in real time, a deadline in
// manual time.
class UiTimer : public QObject {
  Q_OBJECT
 public:
  explicit UiTimer(QObject* parent = nullptr);
  ~UiTimer() override;

  // (Re)starts the timer: timeout() fires once after `ms` (0 or less: at once in manual time,
  // after 1 ms in real time).
  void start(int ms);
  void stop();
  bool isActive() const { return active_; }

 signals:
  void timeout();

 private:
  friend class UiClock;
  void fire();
  std::unique_ptr<TimerHandle> real_;
  bool active_ = false;
  bool manual_ = false;
};

}  // namespace pelu
