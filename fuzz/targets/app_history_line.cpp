// The month-file reader never throws or crashes on any bytes, and every record it accepts
// writes back to a line that it reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "data/jsonl_history_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelu;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const HistoryEvent& e : JsonlHistoryStore::parseLines(bytes, *utcZone())) {
    const LocalDateTime local = utcZone()->toLocal(e.time);
    if (local.year < 1 || local.year > 9999) continue;  // outside the four-digit form
    if (JsonlHistoryStore::parseLines(e.toJsonLine(*utcZone()) + "\n", *utcZone()).size() != 1) std::abort();
  }
  // Behind a readable line, a damaged neighbour never costs the good one.
  const std::string good = R"({"v":1,"t":"2024-03-05T14:07:09.123+01:00","type":"stretch","sec":60})";
  std::string mixed = good + "\n";
  mixed.append(bytes);
  mixed += "\n" + good;
  if (JsonlHistoryStore::parseLines(mixed).size() < 2) std::abort();
  return 0;
}
