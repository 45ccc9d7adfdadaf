/*
 * Gives the host's messages their field lists and their text, and gives dynamic values equality
 * and a hash. A record is written and read by position: toFields lists the values in wire order,
 * and fromFields takes them back through Fields, which throws at the first value that does not
 * fit. deepEquals and deepHash belong together: equal values must hash alike, because the codec
 * finds repeated map keys by hash before it compares them. A record's hash runs over its field
 * list, so a change to toFields changes both the wire form and the hash.
 */
#include "platform/android/host_messages.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/util/hash.h"
#include "core/util/overloaded.h"

namespace pelu {

std::string toString(BreakKindMsg v) { return enumText(v); }
std::string toString(FrictionMsg v) { return enumText(v); }
std::string toString(OutcomeMsg v) { return enumText(v); }
std::string toString(PermissionKindMsg v) { return enumText(v); }

namespace {

// --- reading fields by position ---

[[noreturn]] void fieldError(std::string_view record, std::size_t index, std::string_view what) {
  throw HostDecodeError(std::string(record) + " field " + std::to_string(index) + ": " + std::string(what));
}

// Reads the fields of one record by index. It keeps references to the list and to the name's
// characters, so it is meant to live no longer than the fromFields call that makes it. The check
// in the constructor is what makes list[i] valid, so the indices used must stay below the expected
// count given there.
struct Fields {
  const HostList& list;
  std::string_view record;
  std::size_t expected;

  Fields(const HostList& l, std::string_view r, std::size_t n) : list(l), record(r), expected(n) {
    // Items beyond the known fields are ignored; missing ones make the record unreadable.
    if (list.size() < expected)
      throw HostDecodeError(std::string(record) + ": " + std::to_string(list.size()) + " fields, expected " +
                            std::to_string(expected));
  }

  // Null and a wrong type are different things: null gives none, while a value of another type
  // throws, such as a text where an integer belongs.
  template <typename T>
  std::optional<T> optional(std::size_t i, std::string_view kind) const {
    const HostValue& v = list[i];
    if (v.isNull()) return std::nullopt;
    if (const T* t = v.get<T>()) return *t;
    fieldError(record, i, "expected " + std::string(kind));
  }
  template <typename T>
  T required(std::size_t i, std::string_view kind) const {
    if (list[i].isNull()) fieldError(record, i, "required value is null");
    // With null ruled out above, optional either returns a value or throws, so there is something
    // to dereference.
    return *optional<T>(i, kind);
  }
  // An empty list is valid and gives an empty vector. A null in place of the list, or a single
  // item that is null or not a text, fails the whole record.
  std::vector<std::string> stringList(std::size_t i) const {
    const HostValue& v = list[i];
    if (v.isNull()) fieldError(record, i, "required value is null");
    const HostList* items = v.get<HostList>();
    if (!items) fieldError(record, i, "expected a list of strings");
    std::vector<std::string> out;
    out.reserve(items->size());
    for (const HostValue& item : *items) {
      const std::string* s = item.get<std::string>();
      if (!s) fieldError(record, i, "expected a list of strings");
      out.push_back(*s);
    }
    return out;
  }
};

template <typename T>
HostValue optionalValue(const std::optional<T>& v) {
  // A missing value still takes its place in the list as null; leaving it out would shift the
  // fields after it.
  return v ? HostValue(*v) : HostValue();
}

// --- text forms ---

std::string bytesText(const HostBytes& bytes) {
  std::string s = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(bytes[i]);
  }
  return s + "]";
}

std::string doubleText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Whole numbers below 1e15 get ".0", so the double 3 reads 3.0 and can be told from the integer
  // 3. The limit also keeps the cast to long long in range.
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::string s = std::to_string(static_cast<long long>(d));
    return s + ".0";
  }
  char buf[32];
  // 17 significant digits are enough to tell any two doubles apart, at the price of texts such as
  // 0.10000000000000001 for 0.1.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

template <typename T>
std::string numbersText(const std::vector<T>& items) {
  std::string s = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) s += ", ";
    if constexpr (std::is_floating_point_v<T>) {
      // A float is widened to double first, so 0.1f reads 0.10000000149011612.
      s += doubleText(items[i]);
    } else {
      s += std::to_string(items[i]);
    }
  }
  return s + "]";
}

template <typename T>
std::string optText(const std::optional<T>& v) {
  // Going through HostValue lets one template serve integers, bools, texts and enumerations alike.
  return v ? HostValue(*v).toString() : std::string("null");
}

std::string stringsText(const std::vector<std::string>& items) {
  std::string s = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) s += ", ";
    s += items[i];
  }
  return s + "]";
}

std::string boolText(bool b) { return b ? "true" : "false"; }

// --- deep hash ---

std::size_t doubleHash(double d) {
  // deepEquals takes two NaNs as equal although their bits may differ, so they must share one
  // fixed hash.
  if (std::isnan(d)) return std::hash<std::int64_t>{}(0x7FF8000000000000LL);
  // 0.0 and -0.0 compare equal, so they must hash alike too.
  if (d == 0.0) return 0;
  // An integral double hashes like the integer, as numeric equality would have it.
  if (d == std::floor(d) && std::fabs(d) < 9.2e18) return std::hash<std::int64_t>{}(static_cast<std::int64_t>(d));
  // Left here are fractions, infinities and sizes from 9.2e18 up. That bound keeps the cast above
  // within int64, whose largest value is about 9.22e18.
  return std::hash<double>{}(d);
}

// Hashes the type byte followed by the fields, so the record's type counts as well as its
// contents. It must pass deepHash a list and not the record itself: deepHash sends a record to
// std::hash, which comes back here, and the calls would never end.
template <typename Record>
std::size_t recordHash(const Record& r) {
  HostList list;
  list.reserve(8);
  list.emplace_back(static_cast<std::int64_t>(Record::kTypeByte));
  // toFields returns a fresh list that lives until the loop ends, so its items can be moved out
  // instead of copied.
  for (HostValue& f : r.toFields()) list.push_back(std::move(f));
  return deepHash(HostValue(std::move(list)));
}

}  // namespace

// --- records ---

HostList PermissionStatusMsg::toFields() const { return {usageAccess, overlay, notifications, batteryUnrestricted}; }
PermissionStatusMsg PermissionStatusMsg::fromFields(const HostList& list) {
  Fields f(list, "PermissionStatusMsg", 4);
  // Values are matched by place, not by name. As all four are bools, no type check would notice a
  // swap, so the indices here, the order in toFields and the order in which the struct takes its
  // values must agree.
  return {f.required<bool>(0, "a bool"), f.required<bool>(1, "a bool"), f.required<bool>(2, "a bool"),
          f.required<bool>(3, "a bool")};
}
std::string PermissionStatusMsg::toString() const {
  return "PermissionStatusMsg(usageAccess: " + boolText(usageAccess) + ", overlay: " + boolText(overlay) +
         ", notifications: " + boolText(notifications) + ", batteryUnrestricted: " + boolText(batteryUnrestricted) +
         ")";
}

HostList MonitorSnapshotMsg::toFields() const {
  HostList q;
  q.reserve(quiet.size());
  for (const std::string& s : quiet) q.emplace_back(s);
  // A running monitor with 600 and 1200 active seconds, nothing due, nothing pending and one quiet
  // entry x becomes [true, 600, 1200, null, null, [x]]. The quiet entries form one nested list, so
  // the record has six fields however many entries there are.
  return {running,
          microActiveSec,
          shortActiveSec,
          optionalValue(nextDueInSec),
          optionalValue(pendingKind),
          HostValue(std::move(q))};
}
MonitorSnapshotMsg MonitorSnapshotMsg::fromFields(const HostList& list) {
  Fields f(list, "MonitorSnapshotMsg", 6);
  MonitorSnapshotMsg m;
  m.running = f.required<bool>(0, "a bool");
  m.microActiveSec = f.required<std::int64_t>(1, "an integer");
  m.shortActiveSec = f.required<std::int64_t>(2, "an integer");
  m.nextDueInSec = f.optional<std::int64_t>(3, "an integer");
  // None comes from a plain null and also from an enumeration whose index is null, since the codec
  // reads both as null.
  m.pendingKind = f.optional<BreakKindMsg>(4, "a BreakKindMsg");
  m.quiet = f.stringList(5);
  return m;
}
std::string MonitorSnapshotMsg::toString() const {
  return "MonitorSnapshotMsg(running: " + boolText(running) + ", microActiveSec: " + std::to_string(microActiveSec) +
         ", shortActiveSec: " + std::to_string(shortActiveSec) + ", nextDueInSec: " + optText(nextDueInSec) +
         ", pendingKind: " + optText(pendingKind) + ", quiet: " + stringsText(quiet) + ")";
}

HostList AppInfoMsg::toFields() const { return {packageName, label, optionalValue(iconPng)}; }
AppInfoMsg AppInfoMsg::fromFields(const HostList& list) {
  Fields f(list, "AppInfoMsg", 3);
  // Items in braces are evaluated from left to right, so with several bad fields the error names
  // the first. The icon alone may be null.
  return {f.required<std::string>(0, "a string"), f.required<std::string>(1, "a string"),
          f.optional<HostBytes>(2, "a byte array")};
}
std::string AppInfoMsg::toString() const {
  return "AppInfoMsg(packageName: " + packageName + ", label: " + label +
         ", iconPng: " + (iconPng ? bytesText(*iconPng) : std::string("null")) + ")";
}

HostList BreakRequestMsg::toFields() const { return {kind, durationSec, friction, source}; }
BreakRequestMsg BreakRequestMsg::fromFields(const HostList& list) {
  Fields f(list, "BreakRequestMsg", 4);
  return {f.required<BreakKindMsg>(0, "a BreakKindMsg"), f.required<std::int64_t>(1, "an integer"),
          f.required<FrictionMsg>(2, "a FrictionMsg"), f.required<std::string>(3, "a string")};
}
std::string BreakRequestMsg::toString() const {
  // The qualification is needed because inside a member function the name toString finds the
  // class's own toString(), which takes no argument.
  return "BreakRequestMsg(kind: " + pelu::toString(kind) + ", durationSec: " + std::to_string(durationSec) +
         ", friction: " + pelu::toString(friction) + ", source: " + source + ")";
}

HostList BreakOutcomeMsg::toFields() const {
  return {kind,
          outcome,
          actualSec,
          farLookSec,
          blinkSet,
          optionalValue(snoozeSec),
          optionalValue(auto_),
          optionalValue(exerciseId)};
}
BreakOutcomeMsg BreakOutcomeMsg::fromFields(const HostList& list) {
  // The last three fields may be null but not absent: a list of five values fails with "5 fields,
  // expected 8".
  Fields f(list, "BreakOutcomeMsg", 8);
  BreakOutcomeMsg m;
  m.kind = f.required<BreakKindMsg>(0, "a BreakKindMsg");
  m.outcome = f.required<OutcomeMsg>(1, "an OutcomeMsg");
  m.actualSec = f.required<std::int64_t>(2, "an integer");
  m.farLookSec = f.required<std::int64_t>(3, "an integer");
  m.blinkSet = f.required<bool>(4, "a bool");
  m.snoozeSec = f.optional<std::int64_t>(5, "an integer");
  m.auto_ = f.optional<bool>(6, "a bool");
  m.exerciseId = f.optional<std::string>(7, "a string");
  return m;
}
std::string BreakOutcomeMsg::toString() const {
  return "BreakOutcomeMsg(kind: " + pelu::toString(kind) + ", outcome: " + pelu::toString(outcome) +
         ", actualSec: " + std::to_string(actualSec) + ", farLookSec: " + std::to_string(farLookSec) +
         ", blinkSet: " + boolText(blinkSet) + ", snoozeSec: " + optText(snoozeSec) + ", auto: " + optText(auto_) +
         ", exerciseId: " + optText(exerciseId) + ")";
}

// --- HostValue ---

std::string HostValue::toString() const {
  // Texts appear without quotes, so [1, "a", null] reads [1, a, null], and a text "null" looks
  // just like a null value. The result suits error messages but cannot be parsed back.
  return std::visit(Overloaded{
                        [](std::monostate) -> std::string { return "null"; },
                        [](bool b) -> std::string { return boolText(b); },
                        [](std::int64_t i) -> std::string { return std::to_string(i); },
                        [](double d) -> std::string { return doubleText(d); },
                        [](const std::string& s) -> std::string { return s; },
                        [](const HostBytes& b) -> std::string { return bytesText(b); },
                        [](const std::vector<std::int32_t>& a) -> std::string { return numbersText(a); },
                        [](const std::vector<std::int64_t>& a) -> std::string { return numbersText(a); },
                        [](const std::vector<double>& a) -> std::string { return numbersText(a); },
                        [](const std::vector<float>& a) -> std::string { return numbersText(a); },
                        [](const HostList& l) -> std::string {
                          std::string s = "[";
                          for (std::size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].toString();
                          return s + "]";
                        },
                        [](const HostMap& m) -> std::string {
                          std::string s = "{";
                          for (std::size_t i = 0; i < m.size(); ++i)
                            s += (i ? ", " : "") + m[i].first.toString() + ": " + m[i].second.toString();
                          return s + "}";
                        },
                        [](auto e) -> std::string {
                          // Enumerations and records arrive here. An enumeration has no member
                          // toString, so the choice must be made at compile time for both branches
                          // to be valid.
                          if constexpr (std::is_enum_v<decltype(e)>) {
                            return enumText(e);
                          } else {
                            return e.toString();
                          }
                        },
                    },
                    v);
}

bool deepEquals(const HostValue& a, const HostValue& b) {
  if (&a == &b) return true;
  // Values of different types are never equal, so the integer 1 differs from the double 1.0. Past
  // this line b holds the same type as a, which is why the results of b.get below are dereferenced
  // without a test.
  if (a.v.index() != b.v.index()) return false;
  if (const double* x = a.get<double>()) {
    const double y = *b.get<double>();
    // Plain == calls NaN unequal to itself; here two NaNs count as equal, so a NaN map key can be
    // found again.
    return (std::isnan(*x) && std::isnan(y)) || *x == y;
  }
  if (const HostList* x = a.get<HostList>()) {
    const HostList& y = *b.get<HostList>();
    if (x->size() != y.size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i)
      if (!deepEquals((*x)[i], y[i])) return false;
    return true;
  }
  if (const HostMap* x = a.get<HostMap>()) {
    const HostMap& y = *b.get<HostMap>();
    if (x->size() != y.size()) return false;
    // The order of entries does not matter: {a: 1, b: 2} equals {b: 2, a: 1}. Each key is searched
    // for from the start of the other map, so the time grows with the product of the two sizes.
    for (const auto& [key, value] : *x) {
      const std::pair<HostValue, HostValue>* match = nullptr;
      for (const auto& entry : y) {
        if (deepEquals(key, entry.first)) {
          match = &entry;
          break;
        }
      }
      if (!match || !deepEquals(value, match->second)) return false;
    }
    return true;
  }
  if (const auto* x = a.get<std::vector<double>>()) {
    const auto& y = *b.get<std::vector<double>>();
    if (x->size() != y.size()) return false;
    // Goes item by item because == on the whole vectors would call two NaNs different.
    for (std::size_t i = 0; i < x->size(); ++i)
      if (!((std::isnan((*x)[i]) && std::isnan(y[i])) || (*x)[i] == y[i])) return false;
    return true;
  }
  if (const auto* x = a.get<std::vector<float>>()) {
    const auto& y = *b.get<std::vector<float>>();
    if (x->size() != y.size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i)
      if (!((std::isnan((*x)[i]) && std::isnan(y[i])) || (*x)[i] == y[i])) return false;
    return true;
  }
  // Null, bools, integers, texts, bytes, integer arrays, enumerations and records are left, and
  // they compare with their own ==.
  return a.v == b.v;
}

std::size_t deepHash(const HostValue& value) {
  // Must follow deepEquals: whatever that calls equal has to get the same hash here, or a repeated
  // map key would be kept twice when a message is read. The reverse is not required, since a
  // shared hash costs just one more comparison.
  return std::visit(Overloaded{
                        [](std::monostate) -> std::size_t { return 0x9e37; },
                        [](bool b) -> std::size_t { return std::hash<bool>{}(b); },
                        [](std::int64_t i) -> std::size_t { return std::hash<std::int64_t>{}(i); },
                        [](double d) -> std::size_t { return doubleHash(d); },
                        [](const std::string& s) -> std::size_t { return std::hash<std::string>{}(s); },
                        [](const HostList& l) -> std::size_t {
                          // Starts from the length and takes the items in order, since order
                          // counts when lists are compared.
                          std::size_t seed = l.size();
                          for (const HostValue& item : l) hashCombine(seed, deepHash(item));
                          return seed;
                        },
                        [](const HostMap& m) -> std::size_t {
                          std::size_t sum = 0;
                          // A sum comes out the same in whatever order the entries stand, which
                          // matches deepEquals. The factor 31 is applied to the key alone, so key
                          // and value do not play the same part in the result.
                          for (const auto& [k, val] : m) sum += (deepHash(k) * 31) ^ deepHash(val);
                          return sum;
                        },
                        [](const std::vector<double>& a) -> std::size_t {
                          std::size_t seed = a.size();
                          // Uses doubleHash so that NaN and the two zeros follow the same rule
                          // inside an array as they do alone.
                          for (double d : a) hashCombine(seed, doubleHash(d));
                          return seed;
                        },
                        [](const std::vector<float>& a) -> std::size_t {
                          std::size_t seed = a.size();
                          for (float d : a) hashCombine(seed, doubleHash(d));
                          return seed;
                        },
                        [](const auto& items) -> std::size_t {
                          using T = std::remove_cvref_t<decltype(items)>;
                          if constexpr (std::is_enum_v<T>) {
                            // Two enumerations of the same size and index hash alike; deepEquals
                            // still separates them by type.
                            return std::hash<int>{}(enumIndex(items)) ^ (static_cast<std::size_t>(sizeof(T)) << 20);
                          } else if constexpr (requires { T::kTypeByte; }) {
                            // Records are recognised by their kTypeByte member and go to the
                            // std::hash specialisations at the end, which call recordHash.
                            return std::hash<T>{}(items);
                          } else {
                            // Bytes and integer arrays remain; their items have no NaN or signed
                            // zero, so std::hash serves as it is.
                            std::size_t seed = items.size();
                            for (const auto& x : items)
                              hashCombine(seed, std::hash<std::remove_cvref_t<decltype(x)>>{}(x));
                            return seed;
                          }
                        },
                    },
                    value.v);
}

}  // namespace pelu

// This and the specialisations below let records be keys in the standard hash containers, with the
// same hash that deepHash gives for the record inside a HostValue.
std::size_t std::hash<pelu::PermissionStatusMsg>::operator()(const pelu::PermissionStatusMsg& m) const noexcept {
  return pelu::recordHash(m);
}
std::size_t std::hash<pelu::MonitorSnapshotMsg>::operator()(const pelu::MonitorSnapshotMsg& m) const noexcept {
  return pelu::recordHash(m);
}
std::size_t std::hash<pelu::AppInfoMsg>::operator()(const pelu::AppInfoMsg& m) const noexcept {
  return pelu::recordHash(m);
}
std::size_t std::hash<pelu::BreakRequestMsg>::operator()(const pelu::BreakRequestMsg& m) const noexcept {
  return pelu::recordHash(m);
}
std::size_t std::hash<pelu::BreakOutcomeMsg>::operator()(const pelu::BreakOutcomeMsg& m) const noexcept {
  return pelu::recordHash(m);
}
