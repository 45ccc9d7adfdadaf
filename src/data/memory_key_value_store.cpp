/*
 * Each operation first logs itself, then takes a queued failure if there is one, and only then
 * touches the map. A failed operation therefore shows up in the call log but leaves the values as
 * they were.
 */
#include "data/memory_key_value_store.h"

namespace pelu {

// Hands out the oldest queued failure and forgets it, so each one hits a single operation. A
// queued null pointer is used up too, but its operation succeeds.
std::exception_ptr MemoryKeyValueStore::takeFailure() {
  if (failures_.empty()) return nullptr;
  auto e = failures_.front();
  failures_.pop_front();
  return e;
}

Job<std::optional<std::string>> MemoryKeyValueStore::getString(const std::string& key) {
  calls_.push_back("get " + key);
  if (auto e = takeFailure()) return Job<std::optional<std::string>>::fromError(e);
  auto it = values_.find(key);
  // A missing key is a successful read without a value.
  return Job<std::optional<std::string>>::fromValue(it == values_.end() ? std::nullopt
                                                                        : std::optional<std::string>(it->second));
}

Job<void> MemoryKeyValueStore::setString(const std::string& key, const std::string& value) {
  calls_.push_back("set " + key + "=" + value);
  if (auto e = takeFailure()) return Job<void>::fromError(e);
  values_[key] = value;
  return Job<void>::fromValue();
}

Job<void> MemoryKeyValueStore::remove(const std::string& key) {
  calls_.push_back("remove " + key);
  if (auto e = takeFailure()) return Job<void>::fromError(e);
  values_.erase(key);
  return Job<void>::fromValue();
}

void MemoryKeyValueStore::failNext(std::exception_ptr error) { failures_.push_back(std::move(error)); }

void MemoryKeyValueStore::failNext(const std::string& message) {
  failures_.push_back(std::make_exception_ptr(JobError(message)));
}

}  // namespace pelu
