#pragma once
// The window controller over the Qt stand-in, with one plain program window: the fixture of
// the stand-in's window tests and of their two-screen helper process.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QRect>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "platform/interfaces/window_geometry.h"
#include "platform/windows/dim_windows.h"
#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "platform/windows/qt_host_window_service.h"
#include "base/timer_source.h"
#include "platform/windows/window_controller.h"
#include "testing/job_wait.h"

namespace pelu {

// Right and bottom are exclusive: a 1280 wide screen at x 0 gives right 1280, where QRect::right()
// would give 1279.
inline IntRect rectOf(const QRect& r) { return IntRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// Waits until the window system has caught up with a window's geometry.
inline bool settle(const std::function<bool()>& done, int timeoutMs = 3000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  processPostedEvents();
  // Asked once more after the last events, so a change arriving right at the deadline still
  // counts.
  return done();
}

class StandIn : public ::testing::Test {
 protected:
  StandIn() {
    api.setRegistryFile(registryDir.filePath("registry.json"));
    setWin32Api(&api);
    DimWindows::resetClassRegistrationForTests();
    window.setWindowTitle("Pelu Pelu");
    window.setStyleSheet("background: #F7D163;");
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Pelu Pelu");
    label->setStyleSheet("font-size: 28px; color: #231A15;");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.resize(480, 760);
    host.attach(&window);
  }
  ~StandIn() override {
    // Runs before the members are destroyed, so the global pointer never refers to a dead api.
    setWin32Api(nullptr);
    DimWindows::resetClassRegistrationForTests();
  }

  void go(WindowMode mode, bool activate = false) {
    auto j = controller.setMode(mode, activate);
    ASSERT_TRUE(waitForJob(j));
    ASSERT_TRUE(j.isOk()) << j.errorText();
  }
  IntRect frame() const { return rectOf(window.frameGeometry()); }

  QTemporaryDir registryDir;
  QtWin32Api api;
  QWidget window;
  QtHostWindowService host;
  // Declared last and so destroyed first, while the api and host it was given still exist.
  WindowsWindowController controller{api, host, qtTimerSource()};
};

}  // namespace pelu
