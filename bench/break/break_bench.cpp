// Break screen figures, on the real window (run under Xvfb):
//
//   first-frame  from WindowsBreakPresenter::showBreak (the scheduler's show-break effect) to
//                the break screen's first painted frame in the program's window, started as the
//                program starts; the median of repeated runs.
//   running      a 1920 × 1080 window playing "far_look_blinks" with the cat stage for a while
//                at real time: the process CPU time per wall time (percent of one core) and the
//                paint time of every frame of the window (median, 99th percentile, maximum).
//
// Usage: pelu-bench-break [--runs N] [--seconds S]
// PELU_BENCH_PAINTS=1 counts the paints of every view of the running window, PELU_BENCH_SHOT=<folder>
// saves what the screen shows after the run, PELU_BENCH_DARK=1 runs in the dark look,
// PELU_BENCH_WARM_SCENE=1 decodes the landscape and the cat before the break starts (the intro
// without the decoding),
// PELU_BENCH_QWAIT=1 waits out the running phase in QTest::qWait instead of an event loop.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <cstdio>
#include <ctime>
#include <vector>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "core/exercises/catalog.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "platform/windows/windows_break_presenter.h"
#include "platform/windows/windows_services.h"
#include "ui/break/break_screen.h"
#include "startup/desktop_startup.h"
#include "ui/break/pills.h"
#include "ui/cat/cat_atlas.h"
#include "ui/scene/landscape_atlas.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_theme.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// The break the program window shows over its pages.
BreakScreen* shownBreak(const PeluPeluApp& window) {
  return window.overlayHost() ? qobject_cast<BreakScreen*>(window.overlayHost()->overlay()) : nullptr;
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1));
  return v[i];
}

// A top-level window that times each of its repaints (one UpdateRequest paints every dirty
// child of the window).
class TimedWindow final : public QWidget {
 public:
  std::vector<double> frames;
  bool recording = false;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest || !recording) return QWidget::event(e);
    QElapsedTimer t;
    t.start();
    const bool r = QWidget::event(e);
    frames.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    return r;
  }
};

int firstFrame(int runs) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  AppSupport::setOverride(home.filePath("support"));
  {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes c;
    c.idleGrace = 3600s;
    config = config.copyWith(c);
    waitForJob(prefs.saveConfig(config));
    waitForJob(prefs.setOnboarded());
    waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock()));
  }
  PeluPeluApp window;
  DesktopStartupOptions options;
  options.installSounds = false;
  options.exit = [] {};
  auto started = startDesktopProgram(window, {"pelu-pelu"}, options);
  if (!waitForJob(started, 20000) || !started.isOk()) {
    std::fprintf(stderr, "first-frame: the program did not start\n");
    return 1;
  }
  auto program = started.value();
  auto presenter = program->services->windows->presenter;
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    BreakRequest request;
    request.kind = BreakKind::micro;
    request.durationSec = 40;
    request.friction = Friction::balanced;
    request.exerciseId = i % 2 == 0 ? "far_look_blinks" : "focus_shift";
    request.source = "takeNow";
    QElapsedTimer t;
    bool painted = false;
    double ms = 0;
    QMetaObject::Connection c;
    t.start();
    auto shown = presenter->showBreak(request);
    // The screen exists once the surface is published (synchronously or on the next turn).
    (void)QTest::qWaitFor([&] { return shownBreak(window) != nullptr; }, 2000);
    if (BreakScreen* screen = shownBreak(window)) {
      if (screen->firstFramePainted()) {
        painted = true;  // already painted: now is an upper bound
        ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
      } else {
        c = QObject::connect(screen, &BreakScreen::firstFrame, [&] {
          painted = true;
          ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        });
        (void)QTest::qWaitFor([&] { return painted; }, 2000);
        QObject::disconnect(c);
      }
    }
    waitForJob(shown, 5000);
    if (painted) samples.push_back(ms);
    waitForJob(presenter->dismissBreak(), 5000);
    waitForJob(presenter->barrier(), 5000);
    QTest::qWait(50);
  }
  auto* scheduler = dynamic_cast<DesktopSchedulerController*>(program->controllers->scheduler().get());
  if (scheduler) waitForJob(scheduler->quit(), 10000);
  AppSupport::setOverride(QString());
  std::printf("first-frame: %zu runs, median %.1f ms, min %.1f ms, max %.1f ms\n", samples.size(),
              percentile(samples, 0.5), percentile(samples, 0), percentile(samples, 1));
  return samples.size() == static_cast<std::size_t>(runs) ? 0 : 1;
}

int running(int seconds) {
  // PELU_BENCH_DARK=1: the dark look (the program started for the first frame applied its own).
  if (qEnvironmentVariableIsSet("PELU_BENCH_DARK"))
    buildDarkTheme().apply();
  else
    buildLightTheme().apply();
  // PELU_BENCH_WARM_SCENE=1: the landscape's set and the cat's sheets are decoded (and held)
  // before the break starts, so that the intro's figure leaves the decoding out.
  std::shared_ptr<LandscapeLease> warm;
  std::vector<std::shared_ptr<CatAtlasLease>> warmCats;
  if (qEnvironmentVariableIsSet("PELU_BENCH_WARM_SCENE")) {
    for (const CatTier tier : {CatTier::one, CatTier::half})
      for (const CatVariant variant : {CatVariant::full, CatVariant::head})
        warmCats.push_back(CatAtlas::instance().acquire(tier, variant));
    QElapsedTimer waited;
    waited.start();
    const auto decoded = [] {
      for (const CatTier tier : {CatTier::one, CatTier::half})
        for (const CatSheet sheet : {CatSheet::head, CatSheet::body})
          if (!CatAtlas::instance().hasImage(sheet, tier)) return false;
      return true;
    };
    while (!decoded() && waited.elapsed() < 60000) QTest::qWait(20);
    const bool dark = qEnvironmentVariableIsSet("PELU_BENCH_DARK");
    warm = LandscapeAtlas::instance().acquire(dark ? SceneTheme::night : SceneTheme::sunny,
                                              LandscapeAtlas::tierFor(QSizeF(1920, 1080), 1.0));
    auto ready = warm->ready();
    waitForJob(ready, 60000);
  }
  TimedWindow window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.setGeometry(0, 0, 1920, 1080);
  ExerciseOptions o;
  o.desktop = true;
  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = std::max(seconds + 10, 20);
  request.friction = Friction::balanced;
  request.exerciseId = "far_look_blinks";
  auto exercise = std::make_shared<const Exercise>(buildExercise("far_look_blinks", request.durationSec, o));
  auto* screen = new BreakScreen(
      request, exercise, ScheduleConfig::forPlatform(PlatformKind::windows), [](const BreakFeedback&) {}, {}, &window);
  layout->addWidget(screen);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  // Past the fade-in and the first step's 3 s landscape approach (measured apart).
  const double intro0 = cpuSeconds();
  QElapsedTimer introWall;
  introWall.start();
  QTest::qWait(4000);
  const double intro = (cpuSeconds() - intro0) / (static_cast<double>(introWall.nsecsElapsed()) / 1e9);
  struct PaintCount : QObject {
    std::map<QString, int> counts;
    std::map<QString, QRect> areas;
    std::map<QString, double> pixels;  // painted area summed over the run
    std::map<QString, int> complex;    // paints whose region was more than one rectangle
    std::map<QString, int> whole;      // paints of the view's whole rectangle
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        const QString k = o->objectName() + "/" + o->metaObject()->className();
        const QRegion& region = static_cast<QPaintEvent*>(e)->region();
        ++counts[k];
        areas[k] = region.boundingRect();
        for (const QRect& r : region) pixels[k] += static_cast<double>(r.width()) * r.height();
        if (region.rectCount() > 1) ++complex[k];
        if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && region.boundingRect() == w->rect()) ++whole[k];
      }
      return false;
    }
  } paints;
  if (qEnvironmentVariableIsSet("PELU_BENCH_PAINTS")) qApp->installEventFilter(&paints);
  window.recording = true;
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  // The program's own event loop (as app.exec() runs it), not QTest::qWait: qWait polls the
  // event queue and sleeps 10 ms in turn, which adds a hundred wake-ups a second of the bench
  // itself to the process's CPU time. PELU_BENCH_QWAIT=1 measures with qWait as before.
  if (qEnvironmentVariableIsSet("PELU_BENCH_QWAIT")) {
    QTest::qWait(seconds * 1000);
  } else {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const double cpu = cpuSeconds() - cpu0;
  const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  window.recording = false;
  qApp->removeEventFilter(&paints);
  // PELU_BENCH_SHOT=<folder>: what the screen shows after the run (built up by partial
  // repaints) next to a fresh render of the window, to compare by eye.
  if (const QString dir = qEnvironmentVariable("PELU_BENCH_SHOT"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    (void)window.screen()->grabWindow(window.winId()).save(QDir(dir).filePath("running-screen.png"));
    (void)window.grab().save(QDir(dir).filePath("running-render.png"));
  }
  for (const auto& [k, n] : paints.counts)
    std::printf("  paints %-44s %5d (%5d whole)  last %4dx%-4d  %6.0f kpx/s  %4d of several rects\n", qPrintable(k), n,
                paints.whole[k], paints.areas[k].width(), paints.areas[k].height(), paints.pixels[k] / 1000 / seconds,
                paints.complex[k]);
  std::printf("intro: the first 4 s (fade-in and the landscape's approach), CPU %.1f %% of one core\n", 100.0 * intro);
  std::printf(
      "running: %.1f s at 1920x1080, CPU %.1f %% of one core, %zu frames, paint median %.2f ms, p99 %.2f ms, max %.2f "
      "ms\n",
      elapsed, 100.0 * cpu / elapsed, window.frames.size(), percentile(window.frames, 0.5),
      percentile(window.frames, 0.99), percentile(window.frames, 1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PeluFonts::ensureRegistered();
  buildLightTheme().apply();
  int runs = 15;
  int seconds = 10;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
    if (args[i] == "--seconds") seconds = std::max(1, args[i + 1].toInt());
  }
  const int a = firstFrame(runs);
  const int b = running(seconds);
  return a | b;
}
