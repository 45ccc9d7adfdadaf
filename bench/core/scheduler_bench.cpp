// The scheduler's reducer over a simulated 24-hour day of one-second ticks with realistic
// activity: a night locked, active work with typing and reading pauses, idle spells, a call, a
// fullscreen video, lunch away, breaks completed and snoozed. Reports time per reduced tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "core/scheduler/reducer.h"
#include "core/time/local_time.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono;

struct Day {
  WallTime start;
  std::vector<ActivitySample> samples;  // one per second
};

const Day& simulatedDay() {
  static const Day day = [] {
    pelu::testing::ZoneGuard::pinForProcess("Europe/Berlin");  // daylight saving, as in use
    Day d;
    d.start = pelu::testing::fromLocal(2024, 6, 14, 0, 0, 0, 0);
    std::mt19937 rng(20240614);
    std::uniform_int_distribution<int> percent(0, 99);
    auto hour = [](double h) { return static_cast<int>(h * 3600); };
    Micros idle{0};
    for (int s = 0; s < 86'400; ++s) {
      ActivitySample a;
      const bool night = s < hour(8) || s >= hour(19);
      const bool lunch = s >= hour(12) && s < hour(12.75);
      const bool lockedSpell = s >= hour(16.25) && s < hour(16.3);
      if (night || lunch || lockedSpell) {
        a.locked = true;
        idle = Micros(0);
      } else {
        // Typing and reading with short pauses; now and then a longer idle spell.
        const int p = percent(rng);
        if (p < 60)
          idle = Micros(0);
        else if (p < 97 || idle < seconds(1))
          idle += seconds(1);
        if (s % hour(1.5) > hour(1.4)) idle += seconds(2);  // a few minutes away every 90 min
        a.inputIdle = idle;
        if (s >= hour(10.5) && s < hour(11)) a.quiet = {QuietReason::call, QuietReason::micCam};
        if (s >= hour(15) && s < hour(15.5)) a.quiet = {QuietReason::fullscreen};
      }
      d.samples.push_back(a);
    }
    return d;
  }();
  return day;
}

// A simulated user: answers each shown break by completing it (every third one is snoozed
// first, by a minute).
struct User {
  Micros dueAt{-1};
  SchedulerEvent answer = ResumeRequested{};
  int shown = 0;

  void see(const std::vector<Effect>& effects, Micros now) {
    for (const Effect& e : effects) {
      if (const auto* show = std::get_if<ShowBreak>(&e)) {
        ++shown;
        if (shown % 3 == 0 && show->reason != "snooze") {
          dueAt = now + seconds(5);
          answer = BreakSnoozed{show->kind, seconds(60)};
        } else {
          dueAt = now + seconds(show->seconds);
          answer = BreakCompleted{show->kind, show->seconds, show->seconds / 2, false, false};
        }
      }
    }
  }
};

void BM_ReducerDay(benchmark::State& st) {
  const Day& day = simulatedDay();
  const SharedConfig config(ScheduleConfig::forPlatform(PlatformKind::windows));
  std::int64_t ticks = 0;
  std::int64_t effects = 0;
  for (auto _ : st) {
    SchedulerState state = SchedulerState::initial(config, Now{Micros(0), day.start});
    User user;
    for (int s = 0; s < 86'400; ++s) {
      const Now now{seconds(s + 1), day.start + seconds(s + 1)};
      if (user.dueAt >= Micros(0) && now.mono >= user.dueAt) {
        user.dueAt = Micros(-1);
        ReduceResult r = reduce(state, user.answer, now, PlatformKind::windows);
        state = std::move(r.state);
        effects += static_cast<std::int64_t>(r.effects.size());
      }
      ReduceResult r = reduce(state, Tick{day.samples[static_cast<std::size_t>(s)]}, now, PlatformKind::windows);
      state = std::move(r.state);
      effects += static_cast<std::int64_t>(r.effects.size());
      user.see(r.effects, now.mono);
      ++ticks;
    }
    benchmark::DoNotOptimize(state);
  }
  st.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(st.iterations()));
  st.counters["effects"] = benchmark::Counter(static_cast<double>(effects) / static_cast<double>(st.iterations()));
  st.counters["per_tick"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReducerDay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelu
