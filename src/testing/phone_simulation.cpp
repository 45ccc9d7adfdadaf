/*
 * Builds a simulated Android or iOS phone and plays the parts the phone itself would take. The
 * constructor stores the options, fills the service set for the platform, creates the controllers
 * from it and starts them if onboarding is done. Later calls open windows, or change what the fake
 * host or bridge holds and let the app react. Jobs are waited for by running the event loop, and
 * settle() lets queued work run before the caller looks at the result.
 */
#include "testing/phone_simulation.h"

#include <QApplication>
#include <QDir>

#include <stdexcept>

#include "base/error_reporter.h"
#include "data/app_support.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "platform/android/android_break_host.h"
#include "platform/android/android_monitor_bridge.h"
#include "platform/android/android_permission_service.h"
#include "startup/phone_break_entry.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/job_wait.h"
#include "ui/screens/shell/break_activity_window.h"
#include "ui/screens/shell/pelu_pelu_app.h"

namespace pelu {

namespace {

// Turns a job's timeout or failure into an exception that names the step, such as "starting: timed
// out", so the code after it can rely on the result.
template <typename T>
T await(const Job<T>& job, const char* what) {
  if (!waitForJob(job, 10000)) throw std::runtime_error(std::string(what) + ": timed out");
  if (!job.isOk()) throw std::runtime_error(std::string(what) + ": " + job.errorText());
  if constexpr (!std::is_void_v<T>) return job.value();
}

PrefsStore prefsFor(const PhoneSimulation::Options& options) {
  QDir().mkpath(options.folder);
  PrefsOptions prefsOptions = prefsOptionsFor(options.kind);
  prefsOptions.folder = options.folder;
  return PrefsStore::forPlatform(options.kind, prefsOptions);
}

}  // namespace

Micros PhoneSimClock::mono() const {
  // Nanoseconds become whole microseconds, then the time moved by hand is added: advanced by 5 s
  // with 2 s really passed, the clock reads 7 s, or 5 s when real time is off.
  const Micros real = realTime_ ? Micros(real_.nsecsElapsed() / 1000) : Micros(0);
  return offset_ + real;
}

// Both functions read this clock through its address, so it must stay in place for as long as the
// source is used.
NowSource PhoneSimClock::source() const {
  return NowSource([this] { return wall(); }, [this] { return mono(); });
}

PhoneSimulation::PhoneSimulation(Options options)
    : options_(std::move(options)), clock_(options_.start, options_.realTime), prefs_(prefsFor(options_)) {
  const PlatformKind kind = options_.kind;
  if (kind != PlatformKind::android && kind != PlatformKind::ios)
    throw std::invalid_argument("a phone simulation is Android or iOS");
  // Set before the history is opened, because that call gets a clock but no folder.
  AppSupport::setOverride(options_.folder);
  // Saved and waited for before the controllers are created, so the settings are in the store by
  // the time they start.
  await(prefs_.saveConfig(options_.config.value_or(ScheduleConfig::forPlatform(kind))), "saving the configuration");
  if (options_.theme) await(prefs_.setTheme(*options_.theme), "saving the theme");
  if (options_.onboarded) {
    await(prefs_.setOnboarded(), "finishing onboarding");
    await(prefs_.setDisclaimerAcceptedAt(clock_.wall()), "accepting the disclaimer");
  }

  auto history = std::make_shared<ObservableHistoryStore>(
      await(JsonlHistoryStore::open([this] { return clock_.wall(); }), "opening the history"));
  PlatformServices p;
  p.kind = kind;
  p.history = history;
  p.presenter = presenter_;
  p.notifications = std::make_shared<FakeNotificationService>();
  if (kind == PlatformKind::android) {
    host_.setOutbox(prefs_.store(), [this] { return clock_.wall(); });
    host_.installedApps = options_.installedApps;
    setDefaultHostTransport(host_.transport());
    p.permissions = std::make_shared<AndroidPermissionService>(host_.transport());
    p.monitor = std::make_shared<AndroidMonitorBridge>(host_.transport());
  } else {
    p.iosBridge = iosBridge_;
  }
  QObject::connect(presenter_.get(), &BreakPresenter::feedback,
                   [this](const BreakFeedback& feedback) { feedback_.push_back(toString(feedback)); });
  controllers_ = await(AppControllers::create(
                           AppServices{p, prefs_, history, presenter_, nullptr, launcher_.launcher()}, clock_.source()),
                       "creating the controllers");
  await(controllers_->startIfOnboarded(), "starting");
  settle();
}

PhoneSimulation::~PhoneSimulation() {
  if (controllers_) {
    controllers_->scheduler()->dispose();
    controllers_->stats()->dispose();
  }
  presenter_->close();
  // The default transport leads to `host_`, which is destroyed after this body, so it must not
  // stay installed.
  if (options_.kind == PlatformKind::android) setDefaultHostTransport(nullptr);
}

std::unique_ptr<PeluPeluApp> PhoneSimulation::openWindow(QPoint at) {
  auto app = std::make_unique<PeluPeluApp>();
  RootHooks hooks;
  hooks.appearance = appearance_;
  app->setRoot(controllers_, hooks);
  app->resize(kWidth, kHeight);
  app->move(at);
  app->show();
  settle();
  return app;
}

void PhoneSimulation::monitorHeadsUp(BreakKind kind, Micros lead) {
  host_.snapshot.running = true;
  host_.snapshot.pendingKind = kind == BreakKind::micro    ? BreakKindMsg::micro
                               : kind == BreakKind::short_ ? BreakKindMsg::short_
                                                           : BreakKindMsg::long_;
  presenter_->showHeadsUp(kind, lead);
  settle();
}

std::shared_ptr<BreakApp> PhoneSimulation::openBreakActivity(BreakKindMsg kind, std::int64_t seconds,
                                                             const std::string& source) {
  presenter_->hideHeadsUp();
  host_.snapshot.pendingKind = kind;
  // The request has to be on the host before runBreakMain is called, because the options passed
  // there name neither the kind nor the length. Its friction is then replaced by the one in the
  // current settings.
  host_.pendingRequest = BreakRequestMsg{kind, seconds, FrictionMsg::balanced, source};
  const Friction friction = controllers_->settings()->config().friction;
  host_.pendingRequest->friction = friction == Friction::gentle   ? FrictionMsg::gentle
                                   : friction == Friction::strict ? FrictionMsg::strict
                                                                  : FrictionMsg::balanced;
  BreakMainOptions options;
  options.prefs = prefs_;  // on a phone both processes read the same preference file
  options.clock = [this] { return clock_.wall(); };
  options.installAmbientPlayer = false;
  return await(runBreakMain(options), "opening the break activity");
}

std::unique_ptr<BreakActivityWindow> PhoneSimulation::showBreakActivity(const BreakApp& app, QWidget* over) {
  auto window = app.createWindow(appearance_);
  // When the activity finishes, the app comes back to the front.
  QObject::connect(window.get(), &BreakActivityWindow::closed, window.get(), [this] {
    host_.pendingRequest.reset();
    host_.snapshot.pendingKind.reset();
    // Unlike resumeApp(), this handler does not wait for the job and reports a failure instead of
    // throwing, since an exception must not leave a slot. It uses the simulation, which therefore
    // has to outlive the window.
    controllers_->onResumed().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "phone simulation"); });
  });
  window->resize(kWidth, kHeight);
  if (over != nullptr) window->move(over->pos());
  window->show();
  window->raise();
  window->activateWindow();
  settle();
  return window;
}

void PhoneSimulation::closeBreakActivity() {
  host_.pendingRequest.reset();
  host_.snapshot.pendingKind.reset();
  resumeApp();
}

void PhoneSimulation::openTrackedApp(const std::string& app, BreakKind kind) {
  // Queued first, so the action is already waiting when the resume runs.
  iosBridge_->queueAction(PendingAction{kind, app});
  resumeApp();
}

void PhoneSimulation::resumeApp() {
  await(controllers_->onResumed(), "resuming");
  settle();
}

void PhoneSimulation::settle() {
  // Delivered work can post more, hence several rounds; what is posted after the eighth stays
  // queued. Deferred deletions are sent explicitly, because processEvents called outside a running
  // event loop leaves them.
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace pelu
