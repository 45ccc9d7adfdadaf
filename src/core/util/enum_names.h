#pragma once
// Enumerations stored and printed by their value names.
//
// Each enumeration E provides, next to its declaration:
//   template <> struct EnumInfo<E> { static constexpr std::string_view typeName = "E";
//                                    static constexpr std::array<std::pair<E, std::string_view>, N> values = {...}; };
// in declared order. The helpers below then give the wire name, the text form "E.value"
// and the tolerant lookups.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace pelu {

template <typename E>
struct EnumInfo;  // specialised per enumeration

template <typename E>
constexpr std::string_view enumName(E value) {
  for (const auto& [v, name] : EnumInfo<E>::values)
    if (v == value) return name;
  return {};
}

template <typename E>
std::string enumText(E value) {
  std::string s(EnumInfo<E>::typeName);
  s += '.';
  s += enumName(value);
  return s;
}

template <typename E>
constexpr auto enumValues() {
  std::array<E, EnumInfo<E>::values.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = EnumInfo<E>::values[i].first;
  return out;
}

// Index of a value in its declared order.
template <typename E>
constexpr int enumIndex(E value) {
  for (std::size_t i = 0; i < EnumInfo<E>::values.size(); ++i)
    if (EnumInfo<E>::values[i].first == value) return static_cast<int>(i);
  return -1;
}

// Exact, case-sensitive lookup; the first match wins.
template <typename E>
constexpr std::optional<E> enumByNameOrNull(std::string_view raw) {
  for (const auto& [v, name] : EnumInfo<E>::values)
    if (name == raw) return v;
  return std::nullopt;
}

template <typename E>
std::optional<E> enumByNameOrNull(const nlohmann::json& raw) {
  if (!raw.is_string()) return std::nullopt;
  return enumByNameOrNull<E>(std::string_view(raw.get_ref<const std::string&>()));
}

template <typename E>
E enumByName(const nlohmann::json& raw, E fallback) {
  return enumByNameOrNull<E>(raw).value_or(fallback);
}

template <typename E>
E enumByName(std::string_view raw, E fallback) {
  return enumByNameOrNull<E>(raw).value_or(fallback);
}

}  // namespace pelu
