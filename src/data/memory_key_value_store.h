#pragma once
// A key-value store held in memory: for tests, tools and as a stand-in where no preference
// file is wanted. Scriptable: the next operations can be made to fail.

#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/interfaces/key_value_store.h"

namespace pelu {

class MemoryKeyValueStore : public KeyValueStore {
 public:
  MemoryKeyValueStore() = default;
  explicit MemoryKeyValueStore(std::map<std::string, std::string> values) : values_(std::move(values)) {}

  Job<std::optional<std::string>> getString(const std::string& key) override;
  Job<void> setString(const std::string& key, const std::string& value) override;
  Job<void> remove(const std::string& key) override;

  // The next operation (of any kind) fails with `error`; several calls queue several failures.
  void failNext(std::exception_ptr error);
  void failNext(const std::string& message);

  const std::map<std::string, std::string>& values() const { return values_; }
  std::map<std::string, std::string>& values() { return values_; }
  // Every operation in call order, as "get key", "set key=value" or "remove key".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::exception_ptr takeFailure();
  std::map<std::string, std::string> values_;
  std::deque<std::exception_ptr> failures_;
  std::vector<std::string> calls_;
};

}  // namespace pelu
