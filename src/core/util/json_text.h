#pragma once
// Decoding stored JSON text for the core's tolerant readers.
//
// Two things the plain decoder gets wrong for stored data are handled here, in one linear
// pass over the text before decoding:
//  - a number too large for a double (1e400, or an integer of hundreds of digits) makes the
//    decoder refuse the whole text; here such a number reads as null, so only the field that
//    holds it keeps its default;
//  - nesting deeper than kMaxJsonDepth is refused (text that deep is never written by the
//    program, and copying or printing it later would recurse that deep).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pelu {

inline constexpr std::size_t kMaxJsonDepth = 64;

struct JsonTextScan {
  // Arrays and objects nested deeper than the limit given to the scan.
  bool tooDeep = false;
  // The text with every number that overflows a double replaced by null; none when no number
  // overflows (the text can be decoded as it is).
  std::optional<std::string> rewritten;
  // Members of the outermost object (its colons), so a reader can make room for them at once.
  std::size_t topLevelMembers = 0;
};

// One pass over `text`: strings (with their escapes) are skipped, every number outside them is
// checked for overflow, and the nesting depth is tracked. Stops at the first level past
// `depthLimit`. Never throws but for lack of memory.
JsonTextScan scanJsonText(std::string_view text, std::size_t depthLimit = kMaxJsonDepth);

// Decodes `text` with the rules above: a discarded value (is_discarded()) for malformed text or
// text nested too deep. Never throws on data.
nlohmann::json parseStoredJson(std::string_view text, std::size_t depthLimit = kMaxJsonDepth);

}  // namespace pelu
