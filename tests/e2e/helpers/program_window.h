#pragma once
// What the end-to-end tests read off and do to the running program: the overlay the root window
// shows (the heads-up pill or the break screen), screenshots of the whole X screen and the X
// server's own pointer. Profiles, history and keyed controls are in app_window_test.h.
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QCursor>
#include <QTest>

#include <functional>

#include "e2e/helpers/app_window_test.h"
#include "ui/break/break_screen.h"
#include "ui/break/pills.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/screens/shell/pelu_pelu_app.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pelu::e2e {

// The pill inside the pill window, when the program window shows one.
inline QWidget* shownPill(const PeluPeluApp& window) {
  auto* backdrop = window.overlayHost() ? qobject_cast<PillWindowBackdrop*>(window.overlayHost()->overlay()) : nullptr;
  return backdrop != nullptr ? backdrop->child() : nullptr;
}

// The break screen, when the program window shows one.
inline BreakScreen* shownBreak(const PeluPeluApp& window) {
  return window.overlayHost() ? qobject_cast<BreakScreen*>(window.overlayHost()->overlay()) : nullptr;
}

// The whole X screen as e2e-artifacts/<name>.png.
inline void screenshot(const QString& name) {
  QDir().mkpath("e2e-artifacts");
  QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("e2e-artifacts/%1.png").arg(name));
}

// Moves the X server's pointer to (x, y) on the screen.
inline void movePointer(int x, int y) {
  if (Display* display = XOpenDisplay(nullptr)) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
  }
}

// Clicks a control with the X server's own pointer; presses it directly when another window of
// the shared X server took the click. Whether what the click brings arrived.
inline bool click(QWidget* control, const std::function<bool()>& arrived) {
  const QPointer<QWidget> guard(control);
  const QPoint target = control->mapToGlobal(control->rect().center());
  if (Display* display = XOpenDisplay(nullptr)) {
    XTestFakeMotionEvent(display, -1, target.x(), target.y(), CurrentTime);
    XSync(display, False);
    (void)QTest::qWaitFor([&] { return QCursor::pos() == target; }, 2000);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
  }
  if (QTest::qWaitFor(arrived, 2000)) return true;
  // The control may have gone with the page the click changed.
  if (auto* c = qobject_cast<PeluControl*>(guard.data())) c->activate();
  return QTest::qWaitFor(arrived, 5000);
}

}  // namespace pelu::e2e
