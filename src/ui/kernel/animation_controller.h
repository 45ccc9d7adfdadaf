#pragma once
// A value that runs from 0 to 1 (or back) over a duration, ticked by a precise ~60 Hz timer on
// the UI clock (ui_clock.h; in manual time it ticks on the clock's frames). Under reduced motion
// (UiEnvironment) every run jumps to its end, unless the controller was told to ignore reduced
// motion. A run may follow an easing curve (the value then moves along the curve from its start
// to its target); runs are linear by default.

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace pelu {

class CubicEasing;

class AnimationController : public QObject {
  Q_OBJECT
 public:
  explicit AnimationController(int durationMs, QObject* parent = nullptr);

  int durationMs() const { return durationMs_; }
  void setDurationMs(int ms) { durationMs_ = ms; }

  // When true, runs animate even under reduced motion (e.g. a timed hold).
  void setIgnoresReducedMotion(bool on) { ignoresReducedMotion_ = on; }

  double value() const { return value_; }
  // Stops any run and puts the value at `v` (clamped to 0..1).
  void setValue(double v);

  // Runs from `from` (default: the current value) to 1 over the duration.
  void forward(std::optional<double> from = std::nullopt);
  // Runs from the current value to 0.
  void reverse();
  // Runs from the current value to `target` over the part of the duration it covers.
  void animateTo(double target);
  // Runs from the current value to `target` over exactly `durationMs`, along `curve` (linear
  // when null; the curve object must outlive the run, e.g. a CubicEasing static).
  void animateTo(double target, int durationMs, const CubicEasing* curve);
  void stop();

  bool isAnimating() const { return running_; }
  double target() const { return target_; }

 signals:
  void valueChanged(double value);
  void finished();

 private:
  void start(double from, double target, int durationMs, const CubicEasing* curve = nullptr);
  void tick();

  int durationMs_;
  bool ignoresReducedMotion_ = false;
  double value_ = 0;
  double from_ = 0;
  double target_ = 0;
  int runMs_ = 0;
  const CubicEasing* curve_ = nullptr;
  bool running_ = false;
  bool manualRun_ = false;
  qint64 startMs_ = 0;
  QTimer timer_;
};

// Runs `fn` once after `ms` on a precise timer, unless `context` is destroyed first. Returns
// the timer so the caller can stop it; it deletes itself after firing.
QTimer* oneShot(int ms, QObject* context, std::function<void()> fn);

}  // namespace pelu
