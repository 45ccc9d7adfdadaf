#pragma once
// String storage by key: the one interface through which the program reads and writes its
// preferences. Every operation is asynchronous (a Job); implementations over a local file do
// their work synchronously and answer finished jobs.

#include <optional>
#include <string>

#include "base/job.h"

namespace pelu {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The string under `key`, or none.
  virtual Job<std::optional<std::string>> getString(const std::string& key) = 0;
  virtual Job<void> setString(const std::string& key, const std::string& value) = 0;
  virtual Job<void> remove(const std::string& key) = 0;
};

}  // namespace pelu
