// Integer text parsing never fails or overflows on any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/util/json_int.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pelu::parseIntText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
