// pelu-phone-sim [android|ios|both] [folder]
// pelu-phone-sim window android|ios [folder] [--dark] [--fresh]
//
// Runs the phone variants of the program on this machine, where no phone OS runs: the Android
// or the iOS service set is assembled over simulated hosts (the fake host transport answering
// the Android host channels, the iOS bridge fake, the link launcher fake), the real preference
// and history stores in `folder` (a fresh temporary folder when none is given), the in-app
// break presenter and a scripted clock. Each run drives one day:
//  - Android: the simulated monitor counts and asks for breaks; each break runs the break entry
//    (request fetched over the channels, exercise picked, outcome reported back); the host
//    queues the history records, which the app moves into the history when it resumes; a
//    quiet reason defers a pending break; one report fails on the way and is kept in the outbox.
//  - iOS: tracked apps' automations leave pending actions; the app picks them up on resume,
//    shows the breaks through the in-app presenter, records them and reopens the tracked app
//    or shows the return hint.
// Prints each check and the history lines; exits 0 when every check holds. This mode needs no
// display (it runs on the offscreen platform when none is chosen).
//
// The window mode opens the program's real root app at phone size (390 × 844) over the same
// simulated services, with the clock at 10:05 today (a blink-set slot is due) running in real
// time (with --fresh: a first start, onboarding not done yet), and reads commands on standard
// input, standing in for the phone:
//  - Android: "headsup" (the monitor's heads-up pill in the app), "break" (the monitor opens
//    the break activity: the break entry's window with the phone break flow, which closes by
//    itself once the outcome is with the host), "close" (the activity is closed early and the
//    app comes back to the front), "apps" (the installed apps the host
//    lists: Camera, Chrome, Maps, Messages, Photos, YouTube);
//  - iOS: "open <app>" (a tracked app's automation leaves a pending micro break and the app comes
//    to the front, e.g. "open instagram");
//  - both: "shot <file.png>" (a picture of the window on top), "quit".
// A development program only: the shipped program has no phone mode.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/android_scheduler_controller.h"
#include "app/app_controllers.h"
#include "app/ios_scheduler_controller.h"
#include "data/app_support.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "platform/android/android_break_host.h"
#include "platform/android/android_monitor_bridge.h"
#include "platform/android/android_permission_service.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "startup/phone_break_entry.h"
#include "testing/fakes/fake_android_host.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_link_launcher.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/job_wait.h"
#include "testing/phone_simulation.h"
#include "ui/screens/shell/break_activity_window.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "testing/zone_guard.h"

namespace {

using namespace pelu;
using namespace std::chrono_literals;

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "  ok  " : "  FAIL", what.c_str());
  if (!ok) ++failures;
}

template <typename T>
T await(const Job<T>& job) {
  if (!waitForJob(job, 5000)) throw JobError("timed out");
  if constexpr (!std::is_void_v<T>) {
    return job.value();
  } else {
    job.value();
  }
}

// Today's statistics once every record written so far is counted. A refresh asked for while
// one runs (the store's own change notice starts one) answers at once and only makes the
// running one take another pass, so wait for that pass too.
DayStats settledToday(StatsController& stats) {
  await(stats.refresh());
  QDeadlineTimer deadline(5000);
  while (stats.isRefreshing() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (stats.isRefreshing()) throw JobError("the statistics did not settle");
  return stats.today();
}

int printHistory(const QString& folder, WallTime when, const char* platform) {
  QFile file(QDir(folder).filePath("history/" + QString::fromStdString(JsonlHistoryStore::monthKey(when)) + ".jsonl"));
  int lines = 0;
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      std::printf("%s history: %s\n", platform, line.constData());
      ++lines;
    }
  }
  return lines;
}

// --- Android ---------------------------------------------------------------------------------

struct AndroidDay {
  PhoneSimulation& sim;

  FakeAndroidHost& host() { return sim.host(); }
  AndroidSchedulerController& scheduler() {
    return static_cast<AndroidSchedulerController&>(*sim.controllers()->scheduler());
  }

  // The monitor counts `minutes` of screen-on time.
  void use(int minutes) {
    sim.clock().advance(std::chrono::minutes(minutes));
    host().snapshot.running = true;
    host().snapshot.microActiveSec += minutes * 60;
    host().snapshot.shortActiveSec += minutes * 60;
  }

  // The monitor finds a break due and opens the break activity, which runs the break entry.
  std::shared_ptr<BreakSession> openBreak(BreakKindMsg kind, std::int64_t seconds, const std::string& source) {
    return sim.openBreakActivity(kind, seconds, source)->session();
  }

  // The phone break flow shows the break and ends it.
  void runFlow(BreakSession& session, const BreakFeedback& end, Micros onScreen) {
    await(session.onFeedback(FeedbackShown{session.request.kind}));
    sim.clock().advance(onScreen);
    await(session.onFeedback(end));
    host().pendingRequest.reset();
    host().snapshot.pendingKind.reset();
    host().snapshot.microActiveSec = 0;
    if (session.request.kind != BreakKind::micro) host().snapshot.shortActiveSec = 0;
  }

  void resumeApp() { sim.resumeApp(); }
};

PhoneSimulation::Options simOptions(PlatformKind kind, const QString& root, WallTime start) {
  PhoneSimulation::Options options;
  options.kind = kind;
  options.folder = QDir(root).filePath(kind == PlatformKind::android ? "android" : "ios");
  options.start = start;
  return options;
}

void runAndroid(const QString& root) {
  std::printf("== Android\n");
  PhoneSimulation::Options options =
      simOptions(PlatformKind::android, root, pelu::testing::fromLocal(2026, 3, 10, 8, 0));
  PhoneSimulation sim(options);
  FakeAndroidHost& host = sim.host();
  // The permission state the app read at start: battery use is still restricted.
  host.permissions = PermissionStatusMsg{true, true, true, false};
  await(sim.controllers()->onboarding()->refreshPermissions());
  auto& controllers = sim.controllers();
  auto& presenter = sim.presenter();
  AndroidDay day{sim};
  AndroidSchedulerController& scheduler = day.scheduler();
  check(scheduler.isRunning(), "android: the scheduler starts once onboarded");
  check(host.configs().size() == 1 && host.configs()[0] == scheduler.config().toJson().dump(),
        "android: the monitor received the configuration");
  check(!controllers->onboarding()->permissions().batteryUnrestricted,
        "android: the host's permission state reached onboarding");

  // Morning: three micro breaks completed, the second one deferred by a call first.
  for (int i = 0; i < 3; ++i) {
    day.use(20);
    if (i == 1) {
      host.snapshot.pendingKind = BreakKindMsg::micro;
      host.snapshot.quiet = {"call"};
      day.resumeApp();
      check(scheduler.phase() == Phase::deferred, "android: a call defers the pending break");
      host.snapshot.quiet.clear();
      sim.clock().advance(3min);
    }
    auto session = day.openBreak(BreakKindMsg::micro, 20, "scheduler");
    check(session->request.kind == BreakKind::micro && !session->request.exerciseId.empty(),
          "android: micro break " + std::to_string(i + 1) + " fetched with exercise " + session->request.exerciseId);
    day.runFlow(*session, FeedbackCompleted{BreakKind::micro, 20, 14, false, true}, 20s);
    day.resumeApp();
  }
  check(host.outcomes().size() == 3, "android: three outcomes reached the host");

  // The hourly prompt becomes a short rest at the request's length; the user postpones it.
  day.use(5);
  auto prompt = day.openBreak(BreakKindMsg::micro, 60, "prompt");
  check(prompt->request.kind == BreakKind::short_ && prompt->request.durationSec == 60,
        "android: the prompt opens a short rest");
  day.runFlow(*prompt, FeedbackSnoozed{BreakKind::short_, 10min}, 4s);
  check(host.outcomes().back().outcome == OutcomeMsg::snoozed && host.outcomes().back().snoozeSec == 600,
        "android: the postpone reached the host");

  // The host is gone while the next break ends: the entry keeps the outcome in the outbox.
  day.use(15);
  auto lost = day.openBreak(BreakKindMsg::short_, 300, "scheduler");
  host.transport()->answerNext("BreakHostApi.reportOutcome", HostAnswer::noHandler());
  ErrorCapture capture;
  day.runFlow(*lost, FeedbackSkipped{BreakKind::short_}, 42s);
  check(!capture.lines().empty(), "android: the failed report is logged");
  day.resumeApp();

  // Take a break now goes through the in-app presenter.
  await(scheduler.takeBreakNow());
  check(presenter->shownRequest() && presenter->shownRequest()->source == "takeNow",
        "android: take a break now shows in the app");
  presenter->report(FeedbackShown{BreakKind::micro});
  presenter->report(FeedbackCompleted{BreakKind::micro, 20, 15, false, true});
  check(!presenter->shownRequest(), "android: the in-app break ends");

  await(scheduler.pauseFor(1h));
  check(scheduler.phase() == Phase::paused && host.resyncCount() == 1, "android: a pause resyncs the monitor");
  await(scheduler.resume());

  const int lines = printHistory(sim.folder(), sim.clock().wall(), "android");
  check(lines == 5, "android: five breaks in the history (three micro, the postpone, the kept skip)");
  const DayStats androidToday = settledToday(*controllers->stats());
  std::printf("android today: %s\n", androidToday.toString().c_str());
  check(androidToday.of(BreakKind::micro).completed == 3 && androidToday.of(BreakKind::short_).skipped == 1,
        "android: today's statistics read the day back");
}

// --- iOS -------------------------------------------------------------------------------------

void runIos(const QString& root) {
  std::printf("== iOS\n");
  PhoneSimulation::Options options =
      simOptions(PlatformKind::ios, root, pelu::testing::fromLocal(2026, 3, 10, 10, 5));  // a blink-set slot is due
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::ios);
  config.trackedApps = {"instagram", "safari", "youtube"};
  options.config = config;
  PhoneSimulation sim(options);
  auto& controllers = sim.controllers();
  auto& presenter = sim.presenter();
  auto& bridge = sim.iosBridge();
  FakeLinkLauncher& launcher = sim.launcher();
  PhoneSimClock& clock = sim.clock();
  auto& scheduler = static_cast<IosSchedulerController&>(*controllers->scheduler());
  check(scheduler.isRunning(), "ios: the scheduler starts once onboarded");
  check(bridge->pushes().size() == 1 && bridge->trackedApps() == config.trackedApps,
        "ios: the tracked apps reached the bridge");

  const auto finishBreak = [&](const BreakFeedback& end, Micros onScreen) {
    presenter->report(FeedbackShown{feedbackKind(end)});
    clock.advance(onScreen);
    presenter->report(end);
    PhoneSimulation::settle();
    while (!scheduler.queueIdle()) PhoneSimulation::settle();
  };

  // Instagram opens: its automation leaves a micro break; the app shows it and reopens Instagram.
  clock.advance(20min);
  bridge->queueAction(PendingAction{BreakKind::micro, "instagram"});
  await(controllers->onResumed());
  check(presenter->shownRequest() && presenter->shownRequest()->source == "ios:instagram" &&
            scheduler.phase() == Phase::inBreak,
        "ios: a pending action shows a break in the app");
  finishBreak(FeedbackCompleted{BreakKind::micro, 110, 18, true, false}, 110s);
  check(launcher.launched() == std::vector<std::string>{"instagram://"}, "ios: Instagram is reopened");
  check(scheduler.accum().microSec == 0 && scheduler.accum().lastActivityAt.has_value(),
        "ios: the usage accumulator is reset");

  // Safari has no link back: the hint shows.
  clock.advance(1h);
  bridge->queueAction(PendingAction{BreakKind::short_, "safari"});
  await(controllers->onResumed());
  finishBreak(FeedbackSkipped{BreakKind::short_}, 9s);
  check(scheduler.returnHint() == std::string("Swipe back to continue."), "ios: Safari gets the return hint");
  scheduler.clearReturnHint();

  // Take a break now, postponed.
  clock.advance(30min);
  await(scheduler.takeBreakNow());
  finishBreak(FeedbackSnoozed{BreakKind::micro, 5min}, 3s);
  check(launcher.attempts().size() == 1 && !scheduler.returnHint(), "ios: a break taken now returns nowhere");
  check(bridge->resumeCount() == 3, "ios: every resume check ended with afterResume");

  const int lines = printHistory(sim.folder(), clock.wall(), "ios");
  check(lines == 3, "ios: three breaks in the history");
  const DayStats iosToday = settledToday(*controllers->stats());
  std::printf("ios today: %s\n", iosToday.toString().c_str());
  check(iosToday.blinkSets == 1 && iosToday.of(BreakKind::micro).completed == 1,
        "ios: today's statistics read the day back");
}

// --- the window -------------------------------------------------------------------------------

std::vector<AppInfoMsg> simulatedApps() {
  std::vector<AppInfoMsg> apps;
  for (const char* label : {"YouTube", "Messages", "Camera", "Photos", "Chrome", "Maps"}) {
    std::string package = "com.example.";
    for (const char* c = label; *c != '\0'; ++c)
      package += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    apps.push_back(AppInfoMsg{package, label, std::nullopt});
  }
  return apps;
}

int runWindow(PlatformKind kind, const QString& folder, bool dark, bool fresh) {
  PhoneSimulation::Options options;
  options.kind = kind;
  options.folder = QDir(folder).filePath(kind == PlatformKind::android ? "android" : "ios");
  options.start = startOfDay(NowSource::systemWallClock(), pelu::testing::localZone()) + 10h + 5min;
  options.realTime = true;
  options.onboarded = !fresh;
  options.installedApps = simulatedApps();
  options.theme = dark ? ThemePreference::dark : ThemePreference::light;
  if (kind == PlatformKind::ios) {
    ScheduleConfig config = ScheduleConfig::forPlatform(kind);
    config.trackedApps = {"instagram", "youtube", "safari"};
    options.config = config;
  }
  PhoneSimulation sim(options);
  auto window = sim.openWindow();
  std::unique_ptr<BreakActivityWindow> activity;
  std::printf("phone simulation window (%s): %s\n", kind == PlatformKind::android ? "android" : "ios",
              kind == PlatformKind::android ? "headsup | break | close | apps | shot <file> | quit"
                                            : "open <app> | shot <file> | quit");
  std::fflush(stdout);

  QFile in;
  // Unbuffered: lines still waiting stay in the descriptor, so the notifier fires for each.
  if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered)) return 2;
  QSocketNotifier notifier(0, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    const QByteArray raw = in.readLine();
    if (raw.isEmpty()) {  // end of input
      notifier.setEnabled(false);
      return;
    }
    const QStringList words = QString::fromUtf8(raw).simplified().split(' ', Qt::SkipEmptyParts);
    const QString command = words.value(0);
    try {
      if (command == "quit") {
        QCoreApplication::quit();
      } else if (command == "shot" && words.size() == 2) {
        PhoneSimulation::settle();
        QWidget* top = activity ? static_cast<QWidget*>(activity.get()) : static_cast<QWidget*>(window.get());
        std::printf("%s\n", top->grab().save(words[1]) ? "saved" : "not saved");
      } else if (kind == PlatformKind::android && command == "headsup") {
        sim.monitorHeadsUp(BreakKind::micro, 10s);
      } else if (kind == PlatformKind::android && command == "break") {
        auto app = sim.openBreakActivity(BreakKindMsg::micro, 20, "scheduler");
        activity = sim.showBreakActivity(*app, window.get());
      } else if (kind == PlatformKind::android && command == "close") {
        activity.reset();
        sim.closeBreakActivity();
        std::printf("outcomes at the host: %zu\n", sim.host().outcomes().size());
      } else if (kind == PlatformKind::android && command == "apps") {
        for (const AppInfoMsg& a : sim.host().installedApps)
          std::printf("  %s (%s)\n", a.label.c_str(), a.packageName.c_str());
      } else if (kind == PlatformKind::ios && command == "open" && words.size() == 2) {
        sim.openTrackedApp(words[1].toStdString(), BreakKind::micro);
      } else if (!command.isEmpty()) {
        std::printf("unknown command: %s\n", qPrintable(command));
      }
    } catch (const std::exception& e) {
      std::printf("failed: %s\n", e.what());
    }
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  activity.reset();
  window.reset();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "both";
  if (which == "window") {
    const std::string kind = argc > 2 ? argv[2] : "";
    if (kind != "android" && kind != "ios") {
      std::printf("usage: pelu-phone-sim window android|ios [folder] [--dark] [--fresh]\n");
      return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = temporary.path();
    bool dark = false;
    bool fresh = false;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--dark")
        dark = true;
      else if (arg == "--fresh")
        fresh = true;
      else
        folder = QString::fromLocal8Bit(argv[i]);
    }
    try {
      return runWindow(kind == "android" ? PlatformKind::android : PlatformKind::ios, folder, dark, fresh);
    } catch (const std::exception& e) {
      std::printf("phone simulation failed: %s\n", e.what());
      return 2;
    }
  }
  if (which != "android" && which != "ios" && which != "both") {
    std::printf(
        "usage: pelu-phone-sim [android|ios|both] [folder]\n       pelu-phone-sim window android|ios [folder] [--dark] "
        "[--fresh]\n");
    return 2;
  }
  // No display is needed for the simulated day.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
  const pelu::testing::ZoneGuard utc(0);
  try {
    if (which != "ios") runAndroid(folder);
    if (which != "android") runIos(folder);
  } catch (const std::exception& e) {
    std::printf("phone simulation failed: %s\n", e.what());
    return 2;
  }
  std::printf("phone simulation (%s): %s\n", which.c_str(), failures == 0 ? "ok" : "FAILED");
  return failures == 0 ? 0 : 1;
}
