// pelu-scenario: feeds the scheduler a scripted working day of one-second ticks and prints
// each step's phase and effects, then the day's history.
//
//   pelu-scenario            the sample day, in the local time zone
//   pelu-scenario --all      also the tray and snapshot effects of every step
//   pelu-scenario --utc      times in UTC
//   pelu-scenario --help

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "core/scheduler/scenario_script.h"
#include "core/time/now.h"
#include "testing/zone_guard.h"

using namespace pelu;

int main(int argc, char** argv) {
  ScriptOptions options;
  std::unique_ptr<pelu::testing::ZoneGuard> utc;  // --utc
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      options.everyEffect = true;
    } else if (std::strcmp(argv[i], "--utc") == 0) {
      utc = std::make_unique<pelu::testing::ZoneGuard>(0);
    } else if (std::strcmp(argv[i], "--hidden") == 0) {
      // The desktop program's start-in-tray flag; nothing to hide here.
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << "Usage: pelu-scenario [--all] [--utc]\n"
                   "Runs the break scheduler through a scripted working day (08:00-18:30) and prints\n"
                   "each step: the time, the event, the phase after it and the effects it asked for.\n";
      return 0;
    } else {
      std::cerr << "pelu-scenario: unknown option " << argv[i] << " (try --help)\n";
      return 2;
    }
  }

  // A fixed weekday: Tuesday 5 March 2024, 08:00 local time.
  const WallTime start = pelu::testing::fromLocal(2024, 3, 5, 8, 0, 0, 0);
  const ScheduleConfig& config = ScheduleConfig::forPlatform(PlatformKind::windows);
  ScenarioRunner runner(config, start, pelu::testing::localZoneRef(), PlatformKind::windows);

  std::cout << "Pelu Pelu scheduler: a scripted day on " << dayKeyOf(start, pelu::testing::localZone())
            << " with the desktop defaults\n"
            << "  micro break every 20 min (40 s), hourly rest every 60 min (5 min), longer rest every\n"
            << "  120 min (10 min); heads-up 10 s ahead; friction balanced; quiet cooldown 2 min.\n"
            << "  Each line: time  event  -> phase after it: effects.\n\n";

  const ScriptRun run = runScript(runner, sampleDay(start), options);
  for (const std::string& line : run.lines) std::cout << line << '\n';

  std::map<std::string, int> counts;
  for (const HistoryEvent& e : run.history) {
    const std::string key = e.type == HistoryEventType::stretch
                                ? std::string("work stretch")
                                : std::string(enumName(e.kind.value_or(BreakKind::micro))) + " " +
                                      std::string(enumName(e.outcome.value_or(BreakOutcome::completed)));
    ++counts[key];
  }
  std::cout << "\nHistory of the day (" << run.history.size() << " records):\n";
  for (const HistoryEvent& e : run.history) std::cout << "  " << e.toJsonLine(pelu::testing::localZone()) << '\n';
  std::cout << "\nBy kind and outcome:\n";
  for (const auto& [key, n] : counts) std::cout << "  " << key << ": " << n << '\n';
  std::cout << "\nEnds in " << enumText(run.finalState.phase) << ", longest stretch today "
            << (run.finalState.longestStretchToday.count() / 60'000'000) << " min.\n";
  return 0;
}
