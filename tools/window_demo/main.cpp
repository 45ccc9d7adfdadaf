// Shows the window modes on a real window:
//   pelu-window-demo                      cycles hidden → app → pill → break → app, 2 s each
//   pelu-window-demo --screenshots DIR    the same, saving DIR/<n>_<mode>.png, then quits
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/util/enum_names.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/window_controller.h"

using namespace pelu;

namespace {

// Steps one real window through a list of modes, driven by job callbacks and timers on the Qt
// event loop. Each pass of run() requests one mode, waits for the controller's job, optionally
// saves a screen grab, then schedules the next pass, so two mode changes never overlap. main must
// set label before the first run(), which writes to it unchecked.
struct Demo {
  QWidget window;
  QLabel* label = nullptr;
  QString shots;
  std::vector<WindowMode> steps{WindowMode::app, WindowMode::pill, WindowMode::breakOverlay, WindowMode::app,
                                WindowMode::hidden};
  std::size_t next = 0;
  int stepMs = 2000;

  void run() {
    if (next >= steps.size()) {
      // The event loop ends only from this callback, after the controller's own quit job is done.
      WindowsWindowController::instance().quit().onDone([](const Job<void>&) { QCoreApplication::quit(); });
      return;
    }
    const WindowMode mode = steps[next];
    label->setText(QString::fromStdString(enumText(mode)));
    // A failed mode change is printed and the sequence still moves on.
    WindowsWindowController::instance().setMode(mode, mode == WindowMode::app).onDone([this, mode](const Job<void>& j) {
      std::printf("%s %s\n", enumText(mode).c_str(), j.isOk() ? "ok" : j.errorText().c_str());
      std::fflush(stdout);
      // The grab falls halfway through the step: 1000 ms after the change by default, 400 ms when
      // stepMs is 800.
      QTimer::singleShot(stepMs / 2, [this, mode] {
        if (!shots.isEmpty()) {
          // The 1-based step number keeps the two app steps, 1 and 4, from overwriting each
          // other's picture.
          const QString name =
              QString("%1/%2_%3.png").arg(shots).arg(next + 1).arg(QString::fromStdString(std::string(enumName(mode))));
          // Window id 0 grabs the whole screen, so the hidden step yields a picture too.
          QGuiApplication::primaryScreen()->grabWindow(0).save(name);
        }
        ++next;
        QTimer::singleShot(stepMs / 2, [this] { run(); });
      });
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelu Pelu");
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption shotsOption("screenshots", "Save one screen grab per mode into <dir> and quit.", "dir");
  parser.addOption(shotsOption);
  parser.process(app);

  // Lives on main's stack until exec() returns, which keeps the pointers captured by the callbacks
  // valid while events run.
  Demo demo;
  demo.shots = parser.value(shotsOption);
  if (!demo.shots.isEmpty()) {
    // Saving an image does not create missing folders.
    QDir().mkpath(demo.shots);
    demo.stepMs = 800;
  }
  demo.window.setWindowTitle("Pelu Pelu");
  demo.window.setStyleSheet("background: #F7D163;");
  auto* layout = new QVBoxLayout(&demo.window);
  // Created without a parent; addWidget hands it to demo.window, which deletes it.
  demo.label = new QLabel;
  demo.label->setAlignment(Qt::AlignCenter);
  demo.label->setStyleSheet("font-size: 26px; font-weight: bold; color: #231A15;");
  layout->addWidget(demo.label);

  QtHostWindowService::shared().attach(&demo.window);
  QScreen* screen = QGuiApplication::primaryScreen();
  QCursor::setPos(screen, screen->geometry().center());
  auto& controller = WindowsWindowController::instance();
  controller.applyChrome(std::make_shared<ChromeColors>(ChromeColors{0xFFF7D163, 0xFF4E3F2E, 0xFF231A15}));
  controller.init(true).onDone([&demo](const Job<void>& j) {
    if (j.isFailed()) std::fprintf(stderr, "init failed: %s\n", j.errorText().c_str());
    demo.run();
  });
  return app.exec();
}
