#pragma once
// Integer readers shared by every JSON reader of the core.

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pelu {

// Parses a trimmed decimal integer with optional sign, or "0x" (lower case) followed by hex
// digits (also with an optional sign). Surrounding white space is ignored. Overflow gives
// nothing.
std::optional<std::int64_t> parseIntText(std::string_view text);

// The configuration reader: an integer as is; a finite non-integer number rounded to the
// nearest integer, halves away from zero; a string as parseIntText; anything else nothing.
// A number outside the int64 range gives nothing; so does a double of exactly -2^63, which is
// what an integer literal just below the range decodes to.
std::optional<std::int64_t> readJsonInt(const nlohmann::json& value);

// The picker-state reader: like readJsonInt but a non-integer number is truncated toward zero.
std::optional<std::int64_t> readJsonIntTruncating(const nlohmann::json& value);

}  // namespace pelu
