// Break harness: the break screen outside the scheduler.
//
//   pelu-break-harness [--friction gentle|balanced|strict] [--kind micro|short|long]
//                      [--exercise <id>] [--seconds <n>] [--no-snooze] [--dark] [--reduced]
//                      [--speed <x>] [--blink-set]
//       shows one break in a window and prints every report; closes after the final one.
//   pelu-break-harness --matrix <folder> [--dark]
//       shows a break for every friction × kind and saves <friction>_<kind>.png of each.
//   pelu-break-harness --pills <folder> [--dark]
//       saves the heads-up pill (with and without Postpone), a notice pill and a two-line notice
//       on the pill window's backdrop: pills.png.
//   pelu-break-harness --catalog <folder> [--dark] [--speed <x>]
//       plays every exercise of the catalog to its end (exercise time runs <x> times faster,
//       30 by default; a finished break completes by itself after 1 s), saving a screenshot of
//       the first step of each kind, <id>_<kind>.png, and of the completion view,
//       <id>_completion.png. Exits 0 when every exercise reported its completion.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/exercises/catalog.h"
#include "core/scheduler/friction_rules.h"
#include "core/scheduler/schedule_config.h"
#include "ui/break/break_screen.h"
#include "ui/break/completion_view.h"
#include "ui/break/pills.h"
#include "ui/cat/cat_scope.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/exercise_player/exercise_player.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_theme.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// Settings from the command line. The three folder strings also choose the mode: a non-empty one
// selects it. An empty exercise or 0 seconds means the default for the kind.
struct Options {
  Friction friction = Friction::balanced;
  BreakKind kind = BreakKind::micro;
  QString exercise;
  int seconds = 0;
  bool canSnooze = true;
  bool dark = false;
  bool reduced = false;
  bool blinkSet = false;
  double speed = 1;
  QString matrix;
  QString catalog;
  QString pills;
};

// Accepts exactly the spelling that enumName gives, and leaves out untouched when nothing matches,
// so the caller has to check the result.
template <typename E>
bool parseEnum(const QString& text, E& out) {
  for (E v : enumValues<E>())
    if (QString::fromLatin1(enumName(v).data(), static_cast<int>(enumName(v).size())) == text) {
      out = v;
      return true;
    }
  return false;
}

int defaultSeconds(BreakKind kind) { return kind == BreakKind::micro ? 40 : kind == BreakKind::short_ ? 300 : 600; }

const char* defaultExercise(BreakKind kind) {
  return kind == BreakKind::micro ? "far_look_blinks" : kind == BreakKind::short_ ? "short_break" : "long_break";
}

// The length each catalog exercise is played at.
int catalogSeconds(const std::string& id) {
  if (id == "blink_set") return 90;
  if (id == "short_break" || id == "rest_scene_lawn") return 300;
  if (id == "long_break") return 600;
  if (id == "phone_short") return 60;
  if (id == "focus_shift" || id == "eye_movement") return 60;
  return 40;
}

// Swaps the exercise clock's source for one that runs speed times faster: at 30, one real second
// reads as 30,000,000 microseconds. Qt timers keep real time. The new source counts from zero, so
// callers install it before the first screen exists. The lambda shares ownership of the timer,
// which keeps it alive after this function returns.
void speedUp(double speed) {
  if (speed == 1) return;
  auto real = std::make_shared<QElapsedTimer>();
  real->start();
  ExerciseClock::setMonoSource(
      [real, speed] { return Micros(static_cast<std::int64_t>(real->nsecsElapsed() / 1000 * speed)); });
}

// One window holding one break screen at a time.
class Stage {
 public:
  Stage() {
    window.setWindowTitle(QStringLiteral("Break harness"));
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
  }
  BreakScreen* show(const BreakRequest& request, std::shared_ptr<const Exercise> exercise, ScheduleConfig config,
                    bool canSnooze, std::function<void(const BreakFeedback&)> sink) {
    // Deletion waits for the event loop, so the old screen may still finish work in progress. Any
    // QPointer to it then turns null.
    if (screen) screen->deleteLater();
    BreakScreenOptions options;
    options.canSnooze = canSnooze;
    screen = new BreakScreen(request, std::move(exercise), std::move(config), std::move(sink), options, &window);
    window.layout()->addWidget(screen);
    screen->show();
    return screen;
  }
  bool shoot(const QString& path) {
    // Grabs the whole window, not just the break screen. The path is printed even when saving
    // fails; only the return value tells.
    const bool ok = window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return ok;
  }
  // Owns the screens as their parent widget, so the stage has to outlive the break it shows.
  QWidget window;
  QPointer<BreakScreen> screen;
};

Exercise build(const std::string& id, int seconds, bool blinkSet) {
  ExerciseOptions o;
  o.desktop = true;
  o.soundCues = true;
  Exercise e = buildExercise(id, seconds, o);
  if (blinkSet) e = appendBlinkSet(e, o);
  return e;
}

// Lists the ids that catalogSeconds plays for 300 and 600 s; keep the two in step so that kind and
// length agree.
BreakKind kindOf(const std::string& id) {
  if (id == "short_break" || id == "rest_scene_lawn") return BreakKind::short_;
  if (id == "long_break") return BreakKind::long_;
  return BreakKind::micro;
}

// Works as a chain of timers: next shows one combination, waits, saves the picture and calls
// itself for the following one, until the list runs out and it ends the event loop. The state sits
// in shared pointers because the lambdas capture by copy and must still see the same index and
// result.
int runMatrix(QApplication& app, const Options& opt) {
  QDir().mkpath(opt.matrix);
  auto stage = std::make_shared<Stage>();
  struct Combo {
    Friction f;
    BreakKind k;
  };
  auto combos = std::make_shared<std::vector<Combo>>();
  for (Friction f : enumValues<Friction>())
    for (BreakKind k : enumValues<BreakKind>()) combos->push_back({f, k});
  auto index = std::make_shared<std::size_t>(0);
  auto rc = std::make_shared<int>(0);
  auto next = std::make_shared<std::function<void()>>();
  *next = [=, &app] {
    if (*index >= combos->size()) {
      app.exit(*rc);
      return;
    }
    // The index moves on as it is read, so the next call takes the following pair.
    const Combo c = (*combos)[(*index)++];
    BreakRequest r;
    r.kind = c.k;
    r.friction = c.f;
    r.durationSec = defaultSeconds(c.k);
    r.exerciseId = defaultExercise(c.k);
    stage->show(r, std::make_shared<const Exercise>(build(r.exerciseId, static_cast<int>(r.durationSec), false)),
                ScheduleConfig::forPlatform(PlatformKind::windows), true, [](const BreakFeedback&) {});
    // Past the fade-in and the balanced friction's 5 s Skip delay.
    QTimer::singleShot(6000, [=] {
      const QString name =
          QStringLiteral("%1_%2.png")
              .arg(QString::fromLatin1(enumName(c.f).data()), QString::fromLatin1(enumName(c.k).data()));
      // A failed save only marks the exit code; the remaining pictures are still taken.
      if (!stage->shoot(QDir(opt.matrix).filePath(name))) *rc = 1;
      (*next)();
    });
  };
  (*next)();
  return app.exec();
}

// Stacks four sample pills in one window and saves a single picture of it. The exit code is 0 only
// if the file was written.
int runPills(QApplication& app, const Options& opt) {
  QDir().mkpath(opt.pills);
  auto* window = new QWidget;
  window->setWindowTitle(QStringLiteral("Pills"));
  new CatScope(window, true);
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  const auto add = [&](QWidget* pill) {
    // The backdrop gets a fixed 320 x 72, so each pill is shown at the same outer size, whatever
    // its text.
    auto* backdrop = new PillWindowBackdrop(pill);
    backdrop->setFixedSize(320, 72);
    column->addWidget(backdrop, 0, Qt::AlignHCenter);
  };
  // The callback is what sets the first two pills apart, with and without Postpone. It does
  // nothing, since the pills are only photographed.
  add(new HeadsUpPill(BreakKind::micro, 10s, [] {}));
  add(new HeadsUpPill(BreakKind::short_, 45s));
  add(new NoticePill(QStringLiteral("Postponed 5 min")));
  add(new NoticePill(QStringLiteral("A rest break is coming in one minute. Save your work."), [] {}));
  window->show();
  // Gives the window time to be laid out and painted before it is grabbed. The lambda runs after
  // this statement has ended, so it copies the window pointer and the options.
  QTimer::singleShot(1500, [&app, window, opt] {
    const QString path = QDir(opt.pills).filePath(QStringLiteral("pills.png"));
    const bool ok = window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    app.exit(ok ? 0 : 1);
  });
  return app.exec();
}

// Plays the exercises one after another on a single stage. For each, next builds a break, then a
// polling timer watches it, takes the pictures and moves on when the completion report arrives or
// time runs out. A failure is counted and does not stop the run.
int runCatalog(QApplication& app, const Options& opt) {
  QDir().mkpath(opt.catalog);
  speedUp(opt.speed);
  auto stage = std::make_shared<Stage>();
  auto index = std::make_shared<std::size_t>(0);
  auto failures = std::make_shared<int>(0);
  auto next = std::make_shared<std::function<void()>>();
  auto poll = std::make_shared<QTimer>();
  // At speed 30 one tick covers 0.6 s of exercise time, so a much longer interval could miss short
  // steps.
  poll->setInterval(20);
  *next = [=, &app] {
    // One timer serves all exercises. Without the disconnect, handlers of earlier exercises would
    // keep firing with their old state.
    poll->disconnect();
    poll->stop();
    if (*index >= kExerciseCatalog.size()) {
      std::printf("catalog: %d of %zu exercises did not complete\n", *failures, kExerciseCatalog.size());
      app.exit(*failures == 0 ? 0 : 1);
      return;
    }
    const std::string id(kExerciseCatalog[(*index)++].id);
    const int seconds = catalogSeconds(id);
    auto exercise = std::make_shared<const Exercise>(build(id, seconds, false));
    BreakRequest r;
    r.kind = kindOf(id);
    r.friction = Friction::gentle;
    r.durationSec = seconds;
    r.exerciseId = id;
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes ch;
    // The grace is scaled up because the exercise clock runs fast: at speed 30 it is 30,000 ms on
    // that clock, which is 1 s of real time.
    ch.autoCompleteGrace = Micros(std::chrono::milliseconds(static_cast<int>(1000 * opt.speed)));
    config = config.copyWith(ch);
    // Made afresh for each exercise and shared between the report callback and the polling
    // handler, so a late report from the previous break cannot mark this one as done.
    auto done = std::make_shared<bool>(false);
    auto shotKinds = std::make_shared<std::set<int>>();
    auto shotCompletion = std::make_shared<bool>(false);
    BreakScreen* screen = stage->show(r, exercise, config, true, [=](const BreakFeedback& f) {
      std::printf("%s: %s\n", id.c_str(), toString(f).c_str());
      if (std::holds_alternative<FeedbackCompleted>(f)) *done = true;
    });
    QPointer<BreakScreen> guard(screen);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll.get(), &QTimer::timeout, [=] {
      if (*done) {
        // Goes through the event loop so that next replaces this handler only after it has
        // returned. Stopping the timer keeps a second call from being queued.
        QTimer::singleShot(0, [=] { (*next)(); });
        poll->stop();
        return;
      }
      // The limit is 120 s of real time, whatever the speed. The long break lasts 600 s, so a
      // speed of 5 or less cannot finish it in time. A screen that has been deleted counts as a
      // failure too.
      if (!guard || started->elapsed() > 120000) {
        std::printf("%s: did not complete\n", id.c_str());
        ++*failures;
        QTimer::singleShot(0, [=] { (*next)(); });
        poll->stop();
        return;
      }
      if (guard->completed() && !*shotCompletion && guard->completionView() != nullptr &&
          guard->completionView()->timeMs() > 600) {
        *shotCompletion = true;
        stage->shoot(QDir(opt.catalog).filePath(QString::fromStdString(id) + "_completion.png"));
        return;
      }
      // The exercise is over but the completion report is still to come, so there are no more
      // steps to photograph.
      if (guard->completed()) return;
      const Micros e = guard->clock().elapsed();
      const int i = exercise->stepIndexAt(e);
      // Guards the lookup below against an index at or past the end of the steps.
      if (i >= static_cast<int>(exercise->steps.size())) return;
      const ExerciseStep& step = exercise->steps[static_cast<std::size_t>(i)];
      const int kind = static_cast<int>(step.kind);
      // Time since the step began, in exercise time, not real time.
      const Micros into = e - exercise->stepStart(i);
      // Past the copy's cross-fade and most of the motion (1.5 s of exercise time, or the middle
      // of a shorter step).
      if (!shotKinds->contains(kind) && guard->enterValue() >= 1.0 &&
          into >= std::min<Micros>(1500ms, step.duration / 2)) {
        // Recorded before the picture is taken, so later steps of the same kind are skipped. A
        // step of 2 s is caught from 1 s on, one of 10 s from 1.5 s on.
        shotKinds->insert(kind);
        stage->shoot(
            QDir(opt.catalog)
                .filePath(QStringLiteral("%1_%2.png")
                              .arg(QString::fromStdString(id), QString::fromLatin1(enumName(step.kind).data()))));
      }
    });
    poll->start();
  };
  // Starts the first exercise from inside the event loop, once the window has had a moment to
  // appear.
  QTimer::singleShot(100, [=] { (*next)(); });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PeluFonts::ensureRegistered();
  Options opt;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    // The word after the option, or an empty string at the end of the line. Text that is not a
    // number reads as 0, which gives the default length for --seconds and 0.1 for --speed.
    const QString v = i + 1 < args.size() ? args[i + 1] : QString();
    // Tells whether the value was accepted. Only the enum options can turn it false here; plain
    // flags leave the loop body early through continue, so the word after them is read as an
    // option of its own.
    bool used = true;
    if (a == "--friction")
      used = parseEnum(v, opt.friction);
    else if (a == "--kind")
      used = parseEnum(v, opt.kind);
    else if (a == "--exercise")
      opt.exercise = v;
    else if (a == "--seconds")
      opt.seconds = v.toInt();
    else if (a == "--speed")
      opt.speed = std::max(0.1, v.toDouble());
    else if (a == "--matrix")
      opt.matrix = v;
    else if (a == "--pills")
      opt.pills = v;
    else if (a == "--catalog") {
      opt.catalog = v;
      // Speed 1 counts as not set, so --speed 1 before --catalog becomes 30, while the same option
      // after it stays at 1.
      if (opt.speed == 1) opt.speed = 30;
    } else {
      used = false;
      if (a == "--no-snooze")
        opt.canSnooze = false;
      else if (a == "--dark")
        opt.dark = true;
      else if (a == "--reduced")
        opt.reduced = true;
      else if (a == "--blink-set")
        opt.blinkSet = true;
      else {
        std::fprintf(stderr, "break harness: unknown argument %s\n", qPrintable(a));
        return 2;
      }
      continue;
    }
    if (!used) {
      std::fprintf(stderr, "break harness: bad value for %s: %s\n", qPrintable(a), qPrintable(v));
      return 2;
    }
    // Skips the value that was just used.
    ++i;
  }
  (opt.dark ? buildDarkTheme() : buildLightTheme()).apply();
  // Theme and motion settings are in place before any mode builds its widgets.
  UiEnvironment::instance().setReducedMotion(opt.reduced);
  // The first folder given in this order wins. The matrix and pill modes do not use --speed.
  if (!opt.matrix.isEmpty()) return runMatrix(app, opt);
  if (!opt.pills.isEmpty()) return runPills(app, opt);
  if (!opt.catalog.isEmpty()) return runCatalog(app, opt);

  speedUp(opt.speed);
  const int seconds = opt.seconds > 0 ? opt.seconds : defaultSeconds(opt.kind);
  const std::string id = opt.exercise.isEmpty() ? defaultExercise(opt.kind) : opt.exercise.toStdString();
  Exercise exercise;
  // The id may come straight from the command line, so an exception from building it ends with a
  // message and exit code 2, like a bad argument.
  try {
    exercise = build(id, seconds, opt.blinkSet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "break harness: %s\n", e.what());
    return 2;
  }
  BreakRequest r;
  r.kind = opt.kind;
  r.friction = opt.friction;
  r.durationSec = seconds;
  r.exerciseId = id;
  r.blinkSet = opt.blinkSet;
  Stage stage;
  stage.show(r, std::make_shared<const Exercise>(std::move(exercise)),
             ScheduleConfig::forPlatform(PlatformKind::windows), opt.canSnooze, [&](const BreakFeedback& f) {
               std::printf("%s\n", toString(f).c_str());
               // Makes each report appear at once, even when the output goes to a pipe or a file.
               std::fflush(stdout);
               // Any report other than the one for being shown ends the program. Quitting waits
               // for the event loop, so the screen can return from its callback first.
               if (!std::holds_alternative<FeedbackShown>(f)) QTimer::singleShot(0, &app, [&] { app.quit(); });
             });
  return app.exec();
}
