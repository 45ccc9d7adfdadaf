// Program start to the home screen painted: the desktop start-up exactly as the program runs it
// (preference store, shell, sound players, services, controllers, root app), with onboarding
// done, in a private home under the system temporary folder. Printed, in milliseconds:
//   exec      the process's start to main() (from /proc, 10 ms steps)
//   window    main() to the window's first painted frame
//   home      main() to the home screen's first painted frame
//   started   main() to the scheduler's start
// Run it several times from the build folder under Xvfb: the first run warms the disk.
//
//   pelu-bench-home-startup [runs]      runs each in a fresh process (default 5) and prints
//                                       every run and the median

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/desktop_scheduler_controller.h"
#include "startup/desktop_startup.h"
#include "ui/screens/shell/pelu_pelu_app.h"

using namespace pelu;

namespace {

// Milliseconds from the process's start to now, from its start time in /proc (clock ticks
// since boot) and the boot-time clock.
double sinceExecMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (char c : text.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() < 20) return -1;
  const double startTicks = std::stod(fields[19]);  // field 22 of the whole line
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / sysconf(_SC_CLK_TCK)) * 1000;
}

class PaintWatch : public QObject {
 public:
  QElapsedTimer* clock = nullptr;
  double window = -1;
  double home = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) return false;
    const double t = clock->nsecsElapsed() / 1e6;
    if (window < 0 && w->isWindow()) window = t;
    if (home < 0) {
      for (QWidget* p = w; p != nullptr; p = p->parentWidget())
        if (p->objectName() == QLatin1String("home.screen")) {
          home = t;
          break;
        }
    }
    return false;
  }
};

int oneRun(int argc, char** argv) {
  const double exec = sinceExecMs();
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelu Pelu");
  QApplication::setOrganizationName("Pelu Pelu");
  QApplication::setQuitOnLastWindowClosed(false);
  PaintWatch watch;
  watch.clock = &clock;
  app.installEventFilter(&watch);
  PeluPeluApp window;
  DesktopStartupOptions options;
  options.followDesktopUiSettings = true;
  double started = -1;
  std::shared_ptr<DesktopProgram> program;
  startDesktopProgram(window, {"pelu-pelu"}, options)
      .onSuccess([&](const std::shared_ptr<DesktopProgram>& p) {
        program = p;
        started = clock.nsecsElapsed() / 1e6;
      })
      .onFailure([](std::exception_ptr) { std::fprintf(stderr, "start-up failed\n"); });
  QElapsedTimer limit;
  limit.start();
  while ((watch.home < 0 || started < 0) && limit.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("exec %.1f window %.1f home %.1f started %.1f\n", exec, watch.window, watch.home, started);
  std::fflush(stdout);
  // Leave at once: the measurement is done (the private home is thrown away).
  std::_Exit(watch.home < 0 ? 1 : 0);
}

void writePrefs(const QString& data) {
  const QString dir = data + "/Pelu Pelu/Pelu Pelu";
  QDir().mkpath(dir);
  const long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::ofstream out((dir + "/pelu_prefs.json").toStdString());
  out << "{\"pp.onboarded\":\"true\",\"pp.disclaimerAcceptedAt\":\"" << now
      << "\",\"pp.ui.theme\":\"\\\"light\\\"\"}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--one") return oneRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString base = QDir::tempPath() + "/pelu-home-startup-" + QString::number(getpid());
  QStringList env = QProcess::systemEnvironment();
  env << "HOME=" + base + "/home"
      << "XDG_DATA_HOME=" + base + "/data"
      << "XDG_CONFIG_HOME=" + base + "/config"
      << "XDG_CACHE_HOME=" + base + "/cache";
  QDir().mkpath(base + "/home");
  writePrefs(base + "/data");
  std::vector<double> homes;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    p.setEnvironment(env);
    p.start(QString::fromLocal8Bit(argv[0]), {"--one"});
    p.waitForFinished(30000);
    const QString line = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    std::printf("run %d: %s\n", i + 1, qPrintable(line));
    const QStringList parts = line.split(' ');
    const int at = parts.indexOf("home");
    if (at >= 0 && at + 1 < parts.size()) homes.push_back(parts[at + 1].toDouble());
  }
  QDir(base).removeRecursively();
  if (homes.empty()) return 1;
  std::sort(homes.begin(), homes.end());
  std::printf("home screen painted: median %.1f ms after main() over %zu runs\n", homes[homes.size() / 2],
              homes.size());
  return 0;
}
