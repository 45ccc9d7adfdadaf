/*
 * Runs one break in an Android activity of its own, from reading the request to reporting how it
 * ended. breakMain calls runBreakMain, which loads a BreakSession and wraps it in a BreakApp,
 * whose window is then shown. Feedback from the window goes to BreakSession::onFeedback, which
 * passes the first outcome to the host or, if the host was not reached, adds it to an outbox in
 * the preferences. The session holds all the state and is shared by the callbacks, so it can
 * outlive the BreakApp.
 */
#include "startup/phone_break_entry.h"

#include <QPointer>

#include <chrono>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/scheduler_controller.h"
#include "base/now_source.h"
#include "core/exercises/break_exercise.h"
#include "core/exercises/catalog.h"
#include "platform/android/android_break_host.h"
#include "platform/media/media_ambient_player.h"
#include "ui/cat/cat_warm_up.h"
#include "ui/screens/shell/break_activity_window.h"

namespace pelu {

namespace {

// The cast cuts towards zero: 19.9 s counts as 19.
std::int64_t wholeSeconds(Micros d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

// Whether the host may not have taken the report (it was not reached, or it refused it), so
// the break must be kept for the app. An unreadable reply means the host answered: it has it.
bool hostMissedReport(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const HostDecodeError&) {
    return false;
  } catch (...) {
    return true;
  }
}

}  // namespace

// The order of the steps matters: the fallback request needs the config, and the pick needs
// config, request and picker state. The time is read once, so the night check, the exercise
// options and the blink slot all judge the same moment. Each step captures s, which keeps the
// session alive until loading ends.
Job<std::shared_ptr<BreakSession>> BreakSession::load(PrefsStore prefs, WallClock clock, Reporter report) {
  if (!clock) clock = [] { return NowSource::systemWallClock(); };
  if (!report)
    report = [](const BreakFeedback& f, std::int64_t a, std::int64_t far, const std::optional<std::string>& id) {
      return reportOutcome(f, a, far, id);
    };
  std::shared_ptr<BreakSession> s(new BreakSession(std::move(prefs)));
  s->clock = std::move(clock);
  s->report = std::move(report);
  const WallTime now = s->clock();
  return s->prefs.loadConfig()
      .then([s](const ScheduleConfig& config) {
        s->config = config;
        // Only the host's request has a stand-by: if it cannot be fetched, the break is a micro
        // break with the length and friction from the config.
        return fetchBreakRequest().recover([s](std::exception_ptr) {
          BreakRequest fallback;
          fallback.kind = BreakKind::micro;
          fallback.durationSec = wholeSeconds(s->config.microDuration);
          fallback.friction = s->config.friction;
          fallback.exerciseId = "";
          fallback.blinkSet = false;
          fallback.source = "scheduler";
          return fallback;
        });
      })
      .then([s, now](const BreakRequest& request) {
        s->request = request;
        // The mask keeps the low 31 bits, so the number is never negative and fits a signed 32-bit
        // integer: 1700000000000 becomes 1340434432.
        return s->prefs.loadPicker(epochMillis(now) & 0x7fffffff);
      })
      .then([s, now](const PickerState& picker) {
        // A request from a prompt counts as a short break whatever kind it carries. This kind, not
        // the request's own, steers the pick and the blink slot, and is written back into the
        // request below.
        const BreakKind kind = s->request.source == "prompt" ? BreakKind::short_ : s->request.kind;
        const LocalZone& zone = *systemZone();
        const PickResult pick =
            pickExercise(picker, kind, s->config, false, isNightAt(s->config, now, zone), s->config.noFarView);
        s->picker = pick.state;
        const ExerciseOptions options = exerciseOptionsFor(s->config, now, zone, pick, false);
        s->exercise = buildExercise(pick.exerciseId, s->request.durationSec, options);
        // Other kinds leave blinkSlot unset, so onFeedback marks no slot for them.
        if (kind == BreakKind::micro)
          s->blinkSlot = dueBlinkSlot(now, zone, s->config.blinkSlots, s->picker.blinkDoneOn(now, zone));
        s->request = s->request.copyWith(pick.exerciseId, kind);
        return s->prefs.savePicker(s->picker);
      })
      .then([s] { return s->prefs.haptics(); })
      .then([s](const bool& haptics) {
        s->haptics = haptics;
        return s->prefs.theme();
      })
      .then([s](const ThemePreference& theme) {
        s->theme = theme;
        return s;
      });
}

// The first FeedbackShown sets the start time and later ones leave it alone. The first feedback of
// another type is the outcome; further outcomes are ignored.
Job<void> BreakSession::onFeedback(const BreakFeedback& feedback) {
  if (std::holds_alternative<FeedbackShown>(feedback)) {
    if (!shownAt) shownAt = clock();
    return Job<void>::fromValue();
  }
  if (reported) return Job<void>::fromValue();
  // Set before the asynchronous work starts, so a second outcome arriving while the first is being
  // saved or sent is not reported again.
  reported = true;
  const auto* completed = std::get_if<FeedbackCompleted>(&feedback);
  Job<void> marked = Job<void>::fromValue();
  if (completed && completed->blinkSet && blinkSlot) {
    picker = picker.markBlinkSlotDone(*blinkSlot, clock(), *systemZone());
    marked = prefs.savePicker(picker);
  }
  // Keeps the session alive until the report is finished, even if the window has gone. This needs
  // a session owned by a shared_ptr, as load() returns.
  std::shared_ptr<BreakSession> self = shared_from_this();
  // The pointer leads into the caller's feedback, which may be gone when this step runs, so the
  // completed record is copied into an optional.
  return marked.then([self, feedback, completed = completed != nullptr ? std::optional(*completed) : std::nullopt] {
    BreakSession& s = *self;
    const WallTime end = s.clock();
    std::int64_t actualSec = 0;
    std::int64_t farLookSec = 0;
    // A completed break brings its own counts. Any other outcome is timed from shownAt: shown at
    // 10:00:00 and ended at 10:00:12.7 gives 12 seconds and no far look; a break that was never
    // shown gives 0.
    if (completed) {
      actualSec = completed->actualSec;
      farLookSec = completed->farLookSec;
    } else if (s.shownAt) {
      actualSec = wholeSeconds(end - *s.shownAt);
    }
    // Capturing by reference relies on invokeJob calling the function before it returns. The
    // recover handler can run later, so it copies what it needs.
    return invokeJob([&] { return s.report(feedback, actualSec, farLookSec, s.request.exerciseId); })
        .recover([self, feedback, actualSec, end](std::exception_ptr error) -> Job<void> {
          ErrorReporter::log("Break outcome report failed: ", error);
          if (!hostMissedReport(error)) return Job<void>::fromValue();
          return self->keepInOutbox(feedback, actualSec, end);
        });
  });
}

// Reads the stored list, appends this event and writes the whole list back under the same key. A
// stored [a] becomes [a, b]; a missing value, broken JSON or a non-array becomes [b].
Job<void> BreakSession::keepInOutbox(const BreakFeedback& feedback, std::int64_t actualSec, WallTime end) {
  HistoryEvent event = phoneBreakEvent(actualSec, feedback, request, end);
  event.platform = PlatformKind::android;
  auto store = prefs.store();
  return store->getString(prefkeys::kAndroidOutbox).then([store, event](const std::optional<std::string>& raw) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (raw) {
      // With exceptions switched off by the last argument, broken text gives a discarded value
      // instead of a throw.
      nlohmann::ordered_json stored = nlohmann::ordered_json::parse(*raw, nullptr, false);
      if (!stored.is_discarded() && stored.is_array()) list = std::move(stored);
    }
    list.push_back(event.toJson(*systemZone()));
    return store->setString(prefkeys::kAndroidOutbox, list.dump());
  });
}

bool BreakApp::darkTheme(bool systemIsDark) const {
  switch (session_->theme) {
    case ThemePreference::dark:
      return true;
    case ThemePreference::light:
      return false;
    case ThemePreference::system:
      return systemIsDark;
  }
  return systemIsDark;
}

void BreakApp::onFeedback(const BreakFeedback& feedback) {
  session_->onFeedback(feedback).onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Break outcome"); });
}

// The sink set here only reports; createWindow replaces it with one that also closes the window.
PhoneBreakFlowArgs BreakApp::flowArgs() const {
  PhoneBreakFlowArgs args;
  args.request = session_->request;
  args.exercise = std::make_shared<const Exercise>(session_->exercise);
  args.config = session_->config;
  // The sink keeps the session, not the app view: a report made as the window goes still lands.
  args.onFeedback = [session = session_](const BreakFeedback& feedback) { BreakApp(session).onFeedback(feedback); };
  args.blinkOfferSlot = session_->blinkSlot;
  args.haptics = session_->haptics;
  args.doneLabel = std::nullopt;
  args.offerTimeout = std::chrono::seconds(kOfferSeconds);
  return args;
}

std::unique_ptr<BreakActivityWindow> BreakApp::createWindow(std::shared_ptr<PlatformAppearance> appearance) const {
  // The sink goes into the arguments before the window exists, so it holds this shared slot,
  // filled once the window is made. The QPointer turns null when the window is destroyed, and
  // close() is then skipped.
  auto window = std::make_shared<QPointer<BreakActivityWindow>>();
  PhoneBreakFlowArgs args = flowArgs();
  args.onFeedback = [session = session_, window](const BreakFeedback& feedback) {
    Job<void> reported = session->onFeedback(feedback);
    reported.onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Break outcome"); });
    if (std::holds_alternative<FeedbackShown>(feedback)) return;
    // The activity finishes once the outcome is with the host (or kept in the outbox).
    reported.onDone([window](const Job<void>&) {
      if (*window) (*window)->close();
    });
  };
  auto made = std::make_unique<BreakActivityWindow>(std::move(args), session_->theme, std::move(appearance));
  *window = made.get();
  return made;
}

Job<std::shared_ptr<BreakApp>> runBreakMain(BreakMainOptions options) {
  return invokeJob([&] {
    if (options.installAmbientPlayer) AmbientPlayer::setInstance(std::make_shared<MediaAmbientPlayer>());
    PrefsStore prefs = options.prefs ? *options.prefs : PrefsStore::forPlatform(PlatformKind::android);
    return BreakSession::load(std::move(prefs), options.clock, options.report)
        .then([](const std::shared_ptr<BreakSession>& session) { return std::make_shared<BreakApp>(session); });
  });
}

void breakMain() {
  runBreakMain()
      .then([](const std::shared_ptr<BreakApp>& app) {
        // The activity's one window lives as long as its process.
        static std::unique_ptr<BreakActivityWindow> window;
        // The static keeps the window after this step ends; the BreakApp may go, as the window's
        // sink holds the session itself.
        window = app->createWindow();
        window->show();
        warmUpCatAtlasAfterFirstFrame();
      })
      .onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Break entry"); });
}

}  // namespace pelu
