// A history line never makes the reader throw or crash; a line it accepts writes back to a
// line that reads as the same record (times to the millisecond).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "core/history/history_event.h"
#include "core/time/local_time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

namespace {

void check(std::string_view text) {
  using namespace pelu;
  const auto event = HistoryEvent::tryParseLine(text, *utcZone());
  if (!event) return;
  const LocalDateTime local = utcZone()->toLocal(event->time);
  if (local.year < 1 || local.year > 9999) return;  // outside the four-digit form
  const auto again = HistoryEvent::tryParseLine(event->toJsonLine(*utcZone()), *utcZone());
  if (!again) std::abort();
  HistoryEvent expected = *event;
  expected.time = fromEpochMillis(epochMillis(event->time));
  if (!(*again == expected)) std::abort();
  (void)event->toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  // Also behind a readable time, so that every other key is reached quickly.
  std::string line = "{\"t\":\"2024-03-05T14:07:09.123+01:00\",";
  line.append(text);
  check(line);
  return 0;
}
