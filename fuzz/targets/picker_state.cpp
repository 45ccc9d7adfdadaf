// A damaged picker state never makes the reader throw or crash, reads back what it writes, and
// every pick and exercise built from it stays valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "core/exercises/catalog.h"
#include "core/exercises/picker.h"
#include "core/time/local_time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

namespace {

void check(std::string_view text) {
  using namespace pelu;
  const PickerState state = PickerState::parse(text, 12345);
  if (state.seed == 0) std::abort();
  if (!(PickerState::parse(state.toJsonString(), 1) == state)) std::abort();

  const WallTime wall = utcZone()->at(2024, 3, 5, 14, 7);
  (void)state.blinkDoneOn(wall, *utcZone());
  (void)state.markBlinkSlotDone(840, wall, *utcZone());
  ScheduleConfig config;
  for (BreakKind kind : enumValues<BreakKind>()) {
    for (bool desktop : {true, false}) {
      const PickResult pick = pickExercise(state, kind, config, desktop, false, false);
      if (pick.caption < 0 || pick.state.seed == 0) std::abort();
      const ExerciseOptions options = exerciseOptionsFor(config, wall, *utcZone(), pick, desktop);
      const Exercise exercise = buildExercise(pick.exerciseId, 300, options);
      if (exercise.total() != std::chrono::seconds(300)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  // Also as the inside of an object, so that the keys are reached quickly.
  check("{" + std::string(text) + "}");
  return 0;
}
