#include "core/util/json_text.h"

#include <cmath>
#include <cstdlib>

namespace pelu {
namespace {

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Whether the number token overflows a double (what makes the decoder give up).
bool overflows(std::string_view token) {
  // Short tokens of plain digits cannot overflow; everything else is checked by strtod.
  if (token.size() < 18 && token.find_first_of("eE") == std::string_view::npos) return false;
  const std::string copy(token);
  const double d = std::strtod(copy.c_str(), nullptr);
  return !std::isfinite(d);
}

}  // namespace

JsonTextScan scanJsonText(std::string_view text, std::size_t depthLimit) {
  JsonTextScan out;
  std::size_t depth = 0;
  std::size_t copied = 0;  // text[0, copied) is already in out.rewritten
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '"') {
      // To the closing quote, stepping over escapes.
      ++i;
      while (true) {
        i = text.find_first_of("\"\\", i);
        if (i == std::string_view::npos || text[i] == '"') break;
        i += 2;
      }
      if (i == std::string_view::npos) break;  // unterminated: the decoder will say so
      ++i;
      continue;
    }
    if (c == '[' || c == '{') {
      if (++depth > depthLimit) {
        out.tooDeep = true;
        return out;
      }
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == ':' && depth == 1) {
      ++out.topLevelMembers;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < n && isNumberChar(text[end])) ++end;
      const std::string_view token = text.substr(i, end - i);
      if (overflows(token)) {
        if (!out.rewritten) out.rewritten.emplace();
        out.rewritten->append(text.substr(copied, i - copied));
        out.rewritten->append("null");
        copied = end;
      }
      i = end;
      continue;
    }
    ++i;
  }
  if (out.rewritten) out.rewritten->append(text.substr(copied));
  return out;
}

nlohmann::json parseStoredJson(std::string_view text, std::size_t depthLimit) {
  try {
    const JsonTextScan scan = scanJsonText(text, depthLimit);
    if (scan.tooDeep) return nlohmann::json(nlohmann::json::value_t::discarded);
    const std::string_view source = scan.rewritten ? std::string_view(*scan.rewritten) : text;
    return nlohmann::json::parse(source, nullptr, /*allow_exceptions=*/false);
  } catch (...) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace pelu
