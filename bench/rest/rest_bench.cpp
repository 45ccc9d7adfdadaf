// pelu-bench-rest video|still [seconds]: a 15-minute rest scene on a full-screen 1920 × 1080
// window, measured from the program's own resource usage. Prints one line per measurement.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

#include "app/video_capability.h"
#include "data/memory_key_value_store.h"
#include "testing/fakes/fake_video_probe.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/break/rest/scene_player.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// RUSAGE_SELF sums the user and system time of all the process's threads, so work off the UI
// thread counts too and a share derived from it can exceed 100 %.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long rssKiB() {
  // The kernel's line reads like "VmRSS:   12345 kB": dropping the six-character label, trimming
  // the padding and taking the first word leaves 12345. An unreadable file or a missing line gives
  // -1.
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Counts the paints of the widget it watches.
struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    // Returning false passes the event on, so the watched widget still paints as usual.
    return false;
  }
};

// CPU share of one core over `ms` of real time.
double cpuShareOver(int ms) {
  const double c0 = cpuSeconds();
  QElapsedTimer t;
  t.start();
  // The wait keeps the event loop running, so the scene goes on playing while it is measured. It
  // may overrun, hence the division by the time really elapsed: 2.5 CPU seconds over 10 s give 25
  // %.
  QTest::qWait(ms);
  return (cpuSeconds() - c0) / (static_cast<double>(t.elapsed()) / 1000.0) * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Video is the default; only the exact word "still" turns it off.
  const bool video = argc < 2 || QByteArray(argv[1]) != "still";
  const int seconds = argc >= 3 ? QByteArray(argv[2]).toInt() : 600;

  auto store = std::make_shared<MemoryKeyValueStore>();
  auto probe = std::make_shared<FakeVideoProbe>();
  probe->decoder = video;
  VideoCapability::init(store, probe);

  Exercise e;
  e.exerciseId = "rest_scene_lawn";
  e.restScene = "lawn";
  e.kicker = "Rest break";
  ExerciseStep step;
  step.kind = StepKind::rest;
  // Matches durationSec below (15 × 60 = 900), so the default run of 600 s ends while the break is
  // still going.
  step.duration = 15min;
  step.text = "This is a rest break. Let your eyes wander. The sound will tell you when.";
  e.steps = {step};
  BreakRequest r;
  r.kind = BreakKind::short_;
  r.durationSec = 900;
  r.exerciseId = e.exerciseId;
  auto* screen = new BreakScreen(r, std::make_shared<const Exercise>(e),
                                 ScheduleConfig::forPlatform(PlatformKind::windows), [](const BreakFeedback&) {});
  screen->setGeometry(QGuiApplication::primaryScreen()->geometry());
  screen->showFullScreen();

  // The time base for the minute-1 and final marks: the waits for the video and the rest phase and
  // both CPU samples count towards them.
  QElapsedTimer run;
  run.start();
  if (video) {
    // The view and its player are tested before use because the condition is polled from the
    // start. Without a visible video the later figures would describe another scene, so the run
    // ends with 1.
    if (!QTest::qWaitFor(
            [&] {
              return screen->restView() && screen->restView()->scenePlayer() &&
                     screen->restView()->scenePlayer()->videoVisible();
            },
            15000)) {
      std::printf("video never became visible\n");
      return 1;
    }
  }
  QTest::qWait(3000);
  std::printf("mode %s, screen %dx%d\n", video ? "video" : "still", screen->width(), screen->height());
  // How often the scene is painted and how often the clip hands over a frame.
  PaintCounter paints;
  ScenePlayer* player = screen->restView()->scenePlayer();
  player->installEventFilter(&paints);
  int frames = 0;
  // With no controller nothing is connected and the clip rate prints as 0.0.
  if (VideoController* c = player->controller()) QObject::connect(c, &VideoController::frameChanged, [&] { ++frames; });
  std::printf("arrival (scrim) cpu %.1f %% of one core over 10 s\n", cpuShareOver(10000));
  // Must follow the 10 s sample above, which is when both counters fill: 300 paints print as 30.0
  // a second.
  std::printf("arrival: %.1f scene paints and %.1f clip frames a second\n", paints.count / 10.0, frames / 10.0);
  // A timeout only prints a note; the figures below are still taken.
  if (!QTest::qWaitFor([&] { return screen->restView()->frame().phase == RestPhase::rest; }, 30000))
    std::printf("the rest phase never came\n");
  QTest::qWait(4000);
  std::printf("rest (dimmed) cpu %.1f %% of one core over 20 s\n", cpuShareOver(20000));
  while (run.elapsed() < 60000) QTest::qWait(200);
  const long rss1 = rssKiB();
  const double c1 = cpuSeconds();
  QElapsedTimer window;
  window.start();
  std::printf("rss at minute 1: %ld KiB\n", rss1);
  // Pushes the figures so far out before the long wait, as piped output is otherwise held in a
  // buffer.
  std::fflush(stdout);
  while (run.elapsed() < seconds * 1000LL) QTest::qWait(500);
  const long rss2 = rssKiB();
  // Growth is relative to minute 1: from 200000 to 203000 KiB prints +1.50 %.
  std::printf("rss at %d s: %ld KiB (%+.2f %%)\n", seconds, rss2, 100.0 * (rss2 - rss1) / rss1);
  std::printf("cpu from minute 1 to the end: %.1f %% of one core\n",
              (cpuSeconds() - c1) / (static_cast<double>(window.elapsed()) / 1000.0) * 100.0);
  std::printf("video still visible: %s, failed: %s\n", screen->restView()->scenePlayer()->videoVisible() ? "yes" : "no",
              screen->restView()->scenePlayer()->failed() ? "yes" : "no");
  // Deleted while the application object, the paint counter and the frame count captured by
  // reference still exist.
  delete screen;
  return 0;
}
