#pragma once
// What the end-to-end tests of the phone variants add to the shared window helpers
// (app_window_test.h, program_window.h): waiting for a keyed control in any window (the break
// activity has a window of its own), break clocks that run faster than real time, and pictures
// of any window in e2e-artifacts/.

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

#include "testing/phone_simulation.h"
#include "ui/exercise_player/exercise_clock.h"

namespace pelu::e2e {

// The window holding `w`, as it renders itself, in e2e-artifacts/<name>.png.
inline void windowShot(QWidget* w, const QString& name) {
  PhoneSimulation::settle();
  QTest::qWait(450);  // past the theme's and the controls' transitions
  QDir().mkpath(QStringLiteral("e2e-artifacts"));
  w->window()->grab().save(QStringLiteral("e2e-artifacts/%1.png").arg(name));
}

// The visible descendant of `root` of type T with the key, or null.
template <typename T = QWidget>
T* visibleIn(QWidget* root, const QString& key) {
  if (root == nullptr) return nullptr;
  for (T* w : root->findChildren<T*>(key))
    if (w->isVisible()) return w;
  return nullptr;
}

// Waits (running the event loop) until `root` shows a T with the key; null when none came.
template <typename T = QWidget>
T* waitVisibleIn(QWidget* root, const QString& key, int timeoutMs = 5000) {
  T* found = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        PhoneSimulation::settle();
        found = visibleIn<T>(root, key);
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// While it lives, every break clock runs `speed` times faster than real time.
class FastBreaks {
 public:
  explicit FastBreaks(double speed) {
    auto real = std::make_shared<QElapsedTimer>();
    real->start();
    ExerciseClock::setMonoSource([real, speed] {
      return std::chrono::microseconds(
          static_cast<std::int64_t>(static_cast<double>(real->nsecsElapsed()) / 1000 * speed));
    });
  }
  ~FastBreaks() { ExerciseClock::setMonoSource({}); }
  FastBreaks(const FastBreaks&) = delete;
  FastBreaks& operator=(const FastBreaks&) = delete;
};

}  // namespace pelu::e2e
