#pragma once
// Reading the fields of a JSON object, shared by the core's readers: a missing field, or one
// of the wrong type, reads as nothing.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/json_int.h"

namespace pelu {

// The field's value, or null when the object has no such field (of a json or ordered_json).
template <typename Json>
const Json* jsonField(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// An integer field by readJsonInt (non-integers rounded).
inline std::optional<std::int64_t> readIntField(const nlohmann::json& object, const char* key) {
  const nlohmann::json* v = jsonField(object, key);
  return v ? readJsonInt(*v) : std::nullopt;
}

// An integer field by readJsonIntTruncating (non-integers truncated).
inline std::optional<std::int64_t> readIntFieldTruncating(const nlohmann::json& object, const char* key) {
  const nlohmann::json* v = jsonField(object, key);
  return v ? readJsonIntTruncating(*v) : std::nullopt;
}

// A string field.
template <typename Json>
std::optional<std::string> readStringField(const Json& object, const char* key) {
  const Json* v = jsonField(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->template get<std::string>();
}

// True only for a boolean field that is true.
template <typename Json>
bool readTrueField(const Json& object, const char* key) {
  const Json* v = jsonField(object, key);
  return v != nullptr && v->is_boolean() && v->template get<bool>();
}

// The value, or JSON null for none.
template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace pelu
