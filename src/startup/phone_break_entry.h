#pragma once
// The Android break entry. The native screen-time monitor opens a break activity of its own,
// which runs breakMain instead of the app's main, in a process that holds none of the app's
// controllers: it asks the break host which break to show, prepares the exercise once with the
// app's picker, shows the phone break flow and reports the first outcome back to the host.
//
// When the outcome cannot be reported, the failure is logged and the break's history record
// is queued in the Android outbox ("pp.android.outbox"), which the app moves into the history
// on its next refresh, so a break is never lost with its report.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/job.h"
#include "core/exercises/exercise.h"
#include "core/exercises/picker.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"
#include "data/prefs_store.h"
#include "ui/break/phone_break_flow.h"

namespace pelu {

class BreakActivityWindow;
class PlatformAppearance;

// Everything the break view needs, built once by load().
class BreakSession : public std::enable_shared_from_this<BreakSession> {
 public:
  using Reporter = std::function<Job<void>(const BreakFeedback& feedback, std::int64_t actualSec,
                                           std::int64_t farLookSec, const std::optional<std::string>& exerciseId)>;
  using WallClock = std::function<WallTime()>;

  // Reads the configuration, fetches the host's request (a micro break of the configured length
  // from "scheduler" when that fails), picks and builds the exercise (an hourly-rest pick for a
  // "prompt" request, at the request's length), saves the picker state and reads the haptics
  // and theme preferences. `report` defaults to the break host's reportOutcome.
  static Job<std::shared_ptr<BreakSession>> load(PrefsStore prefs, WallClock clock = {}, Reporter report = {});

  // FeedbackShown notes when the break was first on screen; the first other feedback is
  // reported (later ones are ignored).
  Job<void> onFeedback(const BreakFeedback& feedback);

  PrefsStore prefs;
  BreakRequest request;
  Exercise exercise;
  ScheduleConfig config;
  Reporter report;
  std::optional<std::int64_t> blinkSlot;
  bool haptics = true;
  ThemePreference theme = ThemePreference::system;
  WallClock clock;
  PickerState picker;
  std::optional<WallTime> shownAt;
  bool reported = false;

 private:
  BreakSession(PrefsStore p) : prefs(std::move(p)) {}
  Job<void> keepInOutbox(const BreakFeedback& feedback, std::int64_t actualSec, WallTime end);
};

// The application view of the break activity: title, themes and the page around the phone
// break flow (BreakActivityWindow), built over the session.
class BreakApp {
 public:
  static constexpr const char* kTitle = "Pelu Pelu";
  // How long the blink-set offer stays after a break.
  static constexpr std::int64_t kOfferSeconds = 30;
  // Theme changes animate over 400 ms on the standard ease curve.
  static constexpr int kThemeAnimationMs = 400;
  // The system text scale, clamped to at most 2.0 (no lower bound).
  static double clampTextScale(double scale) { return scale > 2.0 ? 2.0 : scale; }

  explicit BreakApp(std::shared_ptr<BreakSession> session) : session_(std::move(session)) {}

  // Whether the dark theme shows: dark and light as stored, system following the system.
  bool darkTheme(bool systemIsDark) const;
  // The flow's feedback callback: starts session.onFeedback without waiting.
  void onFeedback(const BreakFeedback& feedback);

  const std::shared_ptr<BreakSession>& session() const { return session_; }

  // The flow's inputs: the session's request, exercise, configuration, blink-set slot and
  // haptics, no return label, the 30 s offer, and onFeedback as the report sink.
  PhoneBreakFlowArgs flowArgs() const;
  // The window of the break activity over the session (not shown yet). `appearance`: the
  // platform's brightness and text scale (the system's when null).
  std::unique_ptr<BreakActivityWindow> createWindow(std::shared_ptr<PlatformAppearance> appearance = nullptr) const;

 private:
  std::shared_ptr<BreakSession> session_;
};

struct BreakMainOptions {
  // The Android preference store unless given.
  std::optional<PrefsStore> prefs;
  BreakSession::WallClock clock;
  BreakSession::Reporter report;
  // Install the media ambient player as the process-wide player (off in tests and tools).
  bool installAmbientPlayer = true;
};

// Installs the ambient player, opens the preference store, loads the session and makes the view.
Job<std::shared_ptr<BreakApp>> runBreakMain(BreakMainOptions options = {});
// The entry point: starts runBreakMain, then shows the break activity's window and warms up the
// cat atlas after its first frame; returns without waiting; a failure is reported.
void breakMain();

}  // namespace pelu
