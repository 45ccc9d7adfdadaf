// The configuration reader never throws, always yields a valid configuration and writes what it
// read back unchanged, for any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/scheduler/schedule_config.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Durations may be zero but not negative. Only the two optional intervals face the stricter test
// below.
void checkValid(const pelu::ScheduleConfig& c) {
  using M = std::chrono::microseconds;
  for (M d : {c.microEvery, c.microDuration, c.shortDuration, c.longDuration, c.idleGrace, c.microResetRest,
              c.sessionResetRest, c.headsUpLead, c.preBreakToastLead, c.quietCooldown, c.typingPause, c.typingCap,
              c.postBreakGuard, c.autoCompleteGrace})
    check(d >= M(0));
  // An absent interval passes, while a present one must exceed zero.
  check(!c.shortEvery || *c.shortEvery > M(0));
  check(!c.longEvery || *c.longEvery > M(0));
  // Both limits are inclusive, so 1439 passes and 1440 aborts. Start and end are not compared, so
  // a start above the end is valid.
  check(c.nightStart >= 0 && c.nightStart <= 1439 && c.nightEnd >= 0 && c.nightEnd <= 1439);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // With exceptions off, malformed text yields a discarded value instead of a throw, so fromJson()
  // must cope with that too.
  const nlohmann::json decoded = nlohmann::json::parse(text, nullptr, false);
  for (auto platform : {pelu::PlatformKind::windows, pelu::PlatformKind::android, pelu::PlatformKind::ios}) {
    const pelu::ScheduleConfig& defaults = pelu::ScheduleConfig::forPlatform(platform);
    const pelu::ScheduleConfig read = pelu::ScheduleConfig::fromJson(decoded, defaults);
    checkValid(read);
    // The second read gets the same defaults, so a difference can only come from writing and
    // reading.
    check(pelu::ScheduleConfig::fromJson(read.toJson(), defaults) == read);
    (void)read.toString();
    (void)pelu::hashValue(read);
  }
  return 0;
}
