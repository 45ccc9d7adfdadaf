#pragma once
// A phone on this machine, where no phone OS runs: the Android or iOS service set of the program
// assembled over simulated hosts, as the phone-simulation program and the end-to-end tests use
// it.
//
// - Android: the fake native host (FakeAndroidHost) answers the real host channels through the
//   real message codec (monitor snapshots, the break activity's request and outcome, permissions,
//   installed apps); the monitor bridge, permission service and break entry talk to it as they
//   would to the phone.
// - iOS: the iOS bridge fake holds the Shortcuts automations' pending actions; the link launcher
//   fake "reopens" tracked apps.
// Both use the real preference and history stores in `folder`, the in-app break presenter,
// recorded haptic pulses and a clock that starts at a chosen wall time and then runs in real time (or only by hand).
//
// The window is the program's real root app at phone size (390 × 844). The simulated monitor
// can put its heads-up pill into the app and open the break activity (the break entry's own
// window over the app, as the phone shows it). A development aid and a test fixture only: the
// shipped program has no phone mode.

#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_controllers.h"
#include "base/now_source.h"
#include "core/scheduler/break_feedback.h"
#include "core/time/local_time.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "testing/fake_platform_appearance.h"
#include "testing/fakes/fake_android_host.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_link_launcher.h"
#include "testing/fakes/recording_haptics.h"

namespace pelu {

class BreakActivityWindow;
class BreakApp;
class PeluPeluApp;

// Wall and monotonic time of a simulated phone: a chosen start, moved on by hand and, when
// `realTime` is on, by the real time passed since the start.
class PhoneSimClock {
 public:
  PhoneSimClock(WallTime start, bool realTime) : start_(start), realTime_(realTime) { real_.start(); }
  void advance(Micros d) { offset_ += d; }
  Micros mono() const;
  WallTime wall() const { return start_ + mono(); }
  NowSource source() const;

 private:
  WallTime start_;
  bool realTime_;
  Micros offset_{0};
  QElapsedTimer real_;
};

class PhoneSimulation {
 public:
  static constexpr int kWidth = 390;
  static constexpr int kHeight = 844;

  struct Options {
    PlatformKind kind = PlatformKind::android;
    QString folder;                                        // the application-support folder (created)
    WallTime start = systemZone()->at(2026, 3, 10, 8, 0);  // local time of the zone in force
    bool realTime = false;                                 // the clock also runs in real time
    bool onboarded = true;                                 // onboarding done and the disclaimer accepted
    std::optional<ScheduleConfig> config;                  // stored before start; the platform's defaults
    std::vector<AppInfoMsg> installedApps;                 // what the Android host lists
    std::optional<ThemePreference> theme;                  // stored before start
  };

  // Stores what the options say, assembles the services and the controllers, and starts the
  // scheduler when onboarded. Throws when a step fails.
  explicit PhoneSimulation(Options options);
  ~PhoneSimulation();
  PhoneSimulation(const PhoneSimulation&) = delete;
  PhoneSimulation& operator=(const PhoneSimulation&) = delete;

  PlatformKind kind() const { return options_.kind; }
  PhoneSimClock& clock() { return clock_; }
  const std::shared_ptr<AppControllers>& controllers() const { return controllers_; }
  const PrefsStore& prefs() const { return prefs_; }
  const std::shared_ptr<InAppBreakPresenter>& presenter() const { return presenter_; }
  FakeAndroidHost& host() { return host_; }
  const std::shared_ptr<FakeIosBridge>& iosBridge() const { return iosBridge_; }
  FakeLinkLauncher& launcher() { return launcher_; }
  const std::shared_ptr<FakePlatformAppearance>& appearance() const { return appearance_; }
  // The phone's haptic pulses, recorded (installed as the process-wide pulses while it lives).
  const std::vector<std::string>& hapticPulses() const { return haptics_->pulses; }
  const QString& folder() const { return options_.folder; }
  // Whatever the in-app presenter reported, in order (text forms).
  const std::vector<std::string>& presenterFeedback() const { return feedback_; }

  // The program's root app at phone size, shown at `at` on the screen (the caller owns it).
  std::unique_ptr<PeluPeluApp> openWindow(QPoint at = QPoint(0, 0));

  // --- the Android host ---
  // The monitor finds a break coming while the app is in front: its heads-up pill in the app.
  void monitorHeadsUp(BreakKind kind, Micros lead);
  // The monitor opens the break activity for a break: the break entry runs over the same
  // preference file and the host's request, and answers its application view.
  std::shared_ptr<BreakApp> openBreakActivity(BreakKindMsg kind, std::int64_t seconds, const std::string& source);
  // The activity's window, at phone size over `over` (when given), shown; when it closes (the
  // break's outcome delivered) the activity is closed as closeBreakActivity says.
  std::unique_ptr<BreakActivityWindow> showBreakActivity(const BreakApp& app, QWidget* over = nullptr);
  // The break activity has closed: the monitor forgets its request and the app comes back to
  // the front (moving the host's queued records into the history).
  void closeBreakActivity();

  // --- iOS ---
  // A tracked app opens: its automation leaves a pending action, and the app comes to the front.
  void openTrackedApp(const std::string& app, BreakKind kind);

  // The app comes back to the front.
  void resumeApp();
  // Lets queued work, notifications and deferred deletions run.
  static void settle();

 private:
  Options options_;
  RecordingHaptics::Installed haptics_;
  PhoneSimClock clock_;
  FakeAndroidHost host_;
  std::shared_ptr<FakeIosBridge> iosBridge_ = std::make_shared<FakeIosBridge>();
  FakeLinkLauncher launcher_;
  std::shared_ptr<InAppBreakPresenter> presenter_ = std::make_shared<InAppBreakPresenter>();
  std::shared_ptr<FakePlatformAppearance> appearance_ = std::make_shared<FakePlatformAppearance>(false, 1.0);
  PrefsStore prefs_;
  std::shared_ptr<AppControllers> controllers_;
  std::vector<std::string> feedback_;
};

}  // namespace pelu
