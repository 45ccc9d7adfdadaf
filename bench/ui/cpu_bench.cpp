// Run-time costs of live cats and the landscape, measured over real time (run under Xvfb from
// the build folder):
// - idle wake-ups: timer events delivered in 10 s with an empty window, a head cat and a full
//   cat at rest (the head cat wakes only for its blink and glance events);
// - the CPU share (user + system time over wall time) of a 180 px full cat animating in a window,
//   and of the far landscape approaching at 1920 x 1080, driven by the shared frame clock.
// With --landscape only the landscape figures are measured; --shots <folder> saves fixed frames
// of the landscape approaching and settled instead.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <sys/resource.h>

#include "testing/job_wait.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/frame_clock.h"
#include "ui/painters/far_scene_painter.h"
#include "ui/scene/landscape_atlas.h"
#include "ui/scene/painted_landscape.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

using namespace pelu;

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Runs the event loop for `ms`, sleeping while nothing happens.
void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

class TimerCount : public QObject {
 public:
  int timers = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++timers;
    return false;
  }
};

struct Window {
  QWidget window;
  explicit Window(QSize size) {
    TokenScope::set(&window, PeluTokens::light());
    new CatScope(&window, true);
    window.resize(size);
  }
};

int wakeups(std::optional<CatVariant> variant) {
  Window w(QSize(400, 400));
  PaintedCat* cat = nullptr;
  if (variant) {
    cat = new PaintedCat(*variant == CatVariant::full ? 180 : 88, *variant, &w.window);
    cat->move(20, 20);
  }
  w.window.show();
  pump(1500);                                            // sheets decoded, first frames shown
  if (cat != nullptr) cat->controller()->setHold(true);  // no glances: rest only
  pump(500);
  TimerCount count;
  qApp->installEventFilter(&count);
  pump(10'000);
  qApp->removeEventFilter(&count);
  return count.timers;
}

double catCpu() {
  Window w(QSize(400, 400));
  auto* cat = new PaintedCat(180, CatVariant::full, &w.window);
  cat->move(20, 20);
  w.window.show();
  pump(1500);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  pump(10'000);  // breathing, blinking, glancing
  return (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

// The landscape view timing each of its paints (the time inside its paint event, the painting
// of the window behind it and the flush to the screen not included).
class TimedLandscape : public PaintedLandscape {
 public:
  using PaintedLandscape::PaintedLandscape;
  struct Times {
    int frames = 0;
    double totalMs = 0;
    double maxMs = 0;
  };
  Times* into = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QElapsedTimer t;
    t.start();
    PaintedLandscape::paintEvent(event);
    const double ms = t.nsecsElapsed() / 1e6;
    if (into != nullptr) {
      ++into->frames;
      into->totalMs += ms;
      into->maxMs = std::max(into->maxMs, ms);
    }
  }
};

void printTimes(const char* what, const TimedLandscape::Times& t) {
  std::printf("  %s: %d paints, %.2f ms mean, %.2f ms max\n", what, t.frames, t.frames > 0 ? t.totalMs / t.frames : 0.0,
              t.maxMs);
}

std::pair<double, double> landscapeCpu(bool dark) {
  Window w(QSize(1920, 1080));
  TokenScope::set(&w.window, dark ? PeluTokens::dark() : PeluTokens::light());
  auto* view = new TimedLandscape(&w.window);
  TimedLandscape::Times approachTimes;
  TimedLandscape::Times settledTimes;
  view->setGeometry(0, 0, 1920, 1080);
  w.window.show();
  for (int i = 0; i < 300 && !view->images(); ++i) pump(100);
  pump(200);
  view->into = &approachTimes;
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  auto ticker = FrameClock::instance().createTicker([view, &wall](std::chrono::microseconds) {
    const double s = wall.nsecsElapsed() / 1e9;
    view->setApproach(std::min(1.0, s / 3.0));
    view->setElapsed(std::chrono::microseconds(wall.nsecsElapsed() / 1000));
  });
  ticker->start();
  pump(3000);  // the approach
  const double approaching = (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
  view->into = &settledTimes;
  const double cpu1 = cpuSeconds();
  QElapsedTimer settledWall;
  settledWall.start();
  pump(5000);  // settled: drifting clouds, turning sails, stepping frames
  ticker->stop();
  const double settled = (cpuSeconds() - cpu1) / (settledWall.nsecsElapsed() / 1e9);
  view->into = nullptr;
  std::printf("landscape paints (%s):\n", dark ? "night" : "sunny");
  printTimes("approaching", approachTimes);
  printTimes("settled", settledTimes);
  // PELU_BENCH_SHOT=<folder>: the screen after the settled run (built up by partial repaints)
  // next to a fresh render of the window, to compare.
  if (const QString dir = qEnvironmentVariable("PELU_BENCH_SHOT"); !dir.isEmpty()) {
    pump(200);
    QDir().mkpath(dir);
    const QString look = dark ? QStringLiteral("night") : QStringLiteral("sunny");
    (void)w.window.screen()->grabWindow(w.window.winId()).save(QDir(dir).filePath(look + "-screen.png"));
    (void)w.window.grab().save(QDir(dir).filePath(look + "-render.png"));
  }
  return {approaching, settled};
}

// --shots <folder>: fixed frames of both looks at 1920 x 1080, mid-approach (approach 0.5) as
// painted at half size and doubled, at full size unfiltered, and filtered (no cache), and settled.
void shots(const QString& dir) {
  QDir().mkpath(dir);
  for (bool dark : {false, true}) {
    auto lease = LandscapeAtlas::instance().acquire(dark ? SceneTheme::night : SceneTheme::sunny, SceneTier::one);
    auto ready = lease->ready();
    waitForJob(ready, 60000);
    if (!ready.isOk() || !ready.value()) return;
    const SceneImages set = *ready.value();
    const QString look = dark ? QStringLiteral("night") : QStringLiteral("sunny");
    const auto render = [&](double approach, int mode, const QString& name) {
      QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter p(&image);
      FarSceneCache cache;
      cache.setHalving(mode == 0);
      if (mode != 2) {
        // As a little way into the approach: the settled compositions (and the scaled sky) ready.
        QImage scratch(image.size(), image.format());
        QPainter s(&scratch);
        FarScenePainter(std::chrono::milliseconds(12'300), set, false, 1).paint(s, QSizeF(1920, 1080), &cache);
      }
      FarScenePainter(std::chrono::milliseconds(12'300), set, false, approach)
          .paint(p, QSizeF(1920, 1080), mode == 2 ? nullptr : &cache);
      p.end();
      (void)image.save(QDir(dir).filePath(look + "-" + name + ".png"));
    };
    render(0.5, 0, QStringLiteral("approach-half"));
    render(0.5, 1, QStringLiteral("approach-full"));
    render(0.5, 2, QStringLiteral("approach-filtered"));
    render(1.0, 1, QStringLiteral("settled"));
    lease->release();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--shots"));
      at >= 0 && at + 1 < app.arguments().size()) {
    shots(app.arguments().at(at + 1));
    return 0;
  }
  // --landscape: only the landscape figures.
  if (!app.arguments().contains(QStringLiteral("--landscape"))) {
    std::printf("idle timer wake-ups in 10 s: empty window %d, head cat %d, full cat at rest %d\n",
                wakeups(std::nullopt), wakeups(CatVariant::head), wakeups(CatVariant::full));
    std::printf("full cat animating (180 px): %.2f %% of one core\n", 100 * catCpu());
  }
  for (bool dark : {false, true}) {
    const auto [approaching, settled] = landscapeCpu(dark);
    std::printf("landscape at 1920x1080 (%s): approaching %.1f %%, settled %.1f %% of one core\n",
                dark ? "night" : "sunny", 100 * approaching, 100 * settled);
  }
  return 0;
}
