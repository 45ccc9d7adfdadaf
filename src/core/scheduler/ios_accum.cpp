/*
 * Reads, writes and updates the iOS usage record. Stored text goes through parse and fromJson,
 * where bad input falls back to defaults instead of failing; toJson writes the same five keys
 * back.
 */
#include "core/scheduler/ios_accum.h"

#include <algorithm>

#include "core/util/hash.h"
#include "core/util/json_fields.h"
#include "core/util/json_text.h"

namespace pelu {
namespace {}  // namespace

IosAccum IosAccum::parse(std::optional<std::string_view> text) noexcept {
  if (!text) return {};
  // Empty text also counts as blank, since all_of is true for an empty range.
  const bool blank = std::all_of(text->begin(), text->end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
  if (blank) return {};
  // The function is noexcept, so an escaping exception would end the program; a parse failure
  // gives the zero record instead.
  try {
    const nlohmann::json j = parseStoredJson(*text);
    if (j.is_object()) return fromJson(j);
  } catch (...) {
  }
  return {};
}

IosAccum IosAccum::fromJson(const nlohmann::json& object) noexcept {
  IosAccum a;
  if (!object.is_object()) return a;
  try {
    // A count that cannot be read becomes 0, while an unreadable time stays absent.
    a.microSec = readIntField(object, "microSec").value_or(0);
    a.hourSec = readIntField(object, "hourSec").value_or(0);
    if (const auto it = object.find("openApp");
        it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      a.openApp = it->get<std::string>();
    a.openedAt = readIntField(object, "openedAt");
    a.lastActivityAt = readIntField(object, "lastActivityAt");
  } catch (...) {
    // Only allocation can fail here; keep what was read.
  }
  return a;
}

nlohmann::ordered_json IosAccum::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["microSec"] = microSec;
  j["hourSec"] = hourSec;
  j["openApp"] = orNull(openApp);
  j["openedAt"] = orNull(openedAt);
  j["lastActivityAt"] = orNull(lastActivityAt);
  return j;
}

std::string IosAccum::toJsonString() const {
  // The replace handler substitutes invalid UTF-8, for example in an app name, where the default
  // handler would throw.
  return toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string IosAccum::toString() const { return "IosAccum(" + toJsonString() + ")"; }

IosAccum iosOnBreakEnded(const IosAccum& accum, BreakKind kind, std::int64_t nowMs) {
  IosAccum a;
  a.microSec = 0;
  // From microSec 1200 and hourSec 2400, a micro break leaves 0 and 2400; a short or long one
  // leaves 0 and 0.
  a.hourSec = kind == BreakKind::micro ? accum.hourSec : 0;
  a.openApp = accum.openApp;
  // Without an open app, openedAt stays absent.
  if (a.openApp) a.openedAt = nowMs;
  a.lastActivityAt = nowMs;
  return a;
}

}  // namespace pelu

std::size_t std::hash<pelu::IosAccum>::operator()(const pelu::IosAccum& a) const noexcept {
  std::size_t h = 0;
  pelu::hashAdd(h, a.microSec);
  pelu::hashAdd(h, a.hourSec);
  pelu::hashAdd(h, a.openApp);
  pelu::hashAdd(h, a.openedAt);
  pelu::hashAdd(h, a.lastActivityAt);
  return h;
}
