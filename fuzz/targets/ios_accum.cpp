// A damaged iOS usage record never makes the reader throw or crash and reads back what it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/scheduler/ios_accum.h"

namespace {

void check(std::string_view text) {
  using namespace pelu;
  const IosAccum accum = IosAccum::parse(text);
  if (accum.openApp && accum.openApp->empty()) std::abort();
  if (!(IosAccum::parse(accum.toJsonString()) == accum)) std::abort();
  const IosAccum after = iosOnBreakEnded(accum, BreakKind::micro, 1'700'000'000'000);
  if (after.microSec != 0 || after.hourSec != accum.hourSec) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  // Also as the inside of an object, so that the keys are reached quickly.
  check("{" + std::string(text) + "}");
  return 0;
}
