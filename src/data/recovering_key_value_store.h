#pragma once
// A key-value store that never fails towards its caller, and repairs a damaged preference
// file by moving it aside.
//
// Each operation runs on the inner store. On failure it writes "Preferences <op> failed: " +
// the error (op: read, write, remove); while fewer than maxRecoveries repairs have been tried
// in this store's life it tries one more (recover(error); a throwing or failing recover is
// written as "Preferences recovery failed: " + its error and counts as no repair); when the
// repair answered true the operation runs once more, and a second failure is written as
// "Preferences <op> failed after recovery: " + the error. Whatever is left unanswered answers
// none: a read yields no value, a write or removal is lost.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "core/time/local_time.h"
#include "platform/interfaces/key_value_store.h"

namespace pelu {

class RecoveringKeyValueStore : public KeyValueStore {
 public:
  using Recover = std::function<Job<bool>(std::exception_ptr)>;

  RecoveringKeyValueStore(std::shared_ptr<KeyValueStore> inner, Recover recover, int maxRecoveries = 3);

  Job<std::optional<std::string>> getString(const std::string& key) override;
  Job<void> setString(const std::string& key, const std::string& value) override;
  Job<void> remove(const std::string& key) override;

  const std::shared_ptr<KeyValueStore>& inner() const { return inner_; }
  int maxRecoveries() const { return state_->maxRecoveries; }
  // Repairs tried so far; only grows.
  int recoveries() const { return state_->recoveries; }

 private:
  struct State {
    Recover recover;
    int maxRecoveries = 3;
    int recoveries = 0;
  };
  template <typename T>
  Job<T> guard(const std::string& name, std::function<Job<T>()> op);

  std::shared_ptr<KeyValueStore> inner_;
  std::shared_ptr<State> state_;
};

// Moves `path` aside to path + ".corrupt-" + the clock's epoch milliseconds. Answers false
// when the file does not exist; fails when the rename fails.
Job<bool> quarantineFile(const QString& path, const std::function<WallTime()>& clock = {});

// The repair of the desktop preference file at `prefsPath`: only a malformed-text error
// (PrefsFormatError) is repaired, by moving the file aside; any other error answers false.
Job<bool> quarantineWindowsPrefsFile(std::exception_ptr error, const QString& prefsPath,
                                     const std::function<WallTime()>& clock = {});

}  // namespace pelu
