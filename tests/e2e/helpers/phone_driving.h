#pragma once
// Driving the program's windows at phone size the way a person would, for the end-to-end tests:
// finding what is on screen by its key, clicking it with the X server's own pointer, running
// break clocks faster, and keeping pictures of the screens in e2e-artifacts/.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

#include "testing/phone_simulation.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/pelu_control.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pelu::e2e {

// Saves a picture of the window holding `w` as e2e-artifacts/<name>.png.
inline void shoot(QWidget* w, const QString& name) {
  PhoneSimulation::settle();
  QDir().mkpath(QStringLiteral("e2e-artifacts"));
  w->window()->grab().save(QStringLiteral("e2e-artifacts/%1.png").arg(name));
}

// The visible descendant of `root` of type T with the key, or null.
template <typename T = QWidget>
T* shown(QWidget* root, const QString& key) {
  if (root == nullptr) return nullptr;
  for (T* w : root->findChildren<T*>(key))
    if (w->isVisible()) return w;
  return nullptr;
}

// Waits (running the event loop) until `root` shows a T with the key; null when none came.
template <typename T = QWidget>
T* waitShown(QWidget* root, const QString& key, int timeoutMs = 5000) {
  T* found = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        PhoneSimulation::settle();
        found = shown<T>(root, key);
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// Clicks the middle of `control` with the X server's pointer (XTest), then waits for `arrived`;
// when another window of the shared X server took the click, the control is pressed directly.
inline void pointerClick(QWidget* control, const std::function<bool()>& arrived, int timeoutMs = 3000) {
  const QPoint target = control->mapToGlobal(control->rect().center());
  if (Display* display = XOpenDisplay(nullptr)) {
    XTestFakeMotionEvent(display, -1, target.x(), target.y(), CurrentTime);
    XSync(display, False);
    QTest::qWait(80);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
  }
  if (!QTest::qWaitFor(arrived, timeoutMs)) {
    if (auto* c = qobject_cast<PeluControl*>(control)) c->activate();
    PhoneSimulation::settle();
  }
}

// While it lives, every break clock runs `speed` times faster than real time.
class FastBreaks {
 public:
  explicit FastBreaks(double speed) {
    auto real = std::make_shared<QElapsedTimer>();
    real->start();
    ExerciseClock::setMonoSource([real, speed] {
      return std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(real->nsecsElapsed()) / 1000 * speed));
    });
  }
  ~FastBreaks() { ExerciseClock::setMonoSource({}); }
  FastBreaks(const FastBreaks&) = delete;
  FastBreaks& operator=(const FastBreaks&) = delete;
};

}  // namespace pelu::e2e
