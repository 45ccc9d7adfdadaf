#pragma once
// The key-value store over the platform's preference store (here: the JSON preference file
// in the application-support folder).

#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QString>

#include "core/scheduler/enums.h"
#include "data/json_prefs_file.h"
#include "platform/interfaces/key_value_store.h"

namespace pelu {

// Where the platform's preference store keeps its values.
struct PrefsOptions {
  // The file's name directly inside the folder.
  std::string fileName = "pelu_prefs.json";
  // The folder; none means the application-support folder at first use.
  std::optional<QString> folder;

  // The file's full path (AppSupport::dir() when no folder is given); empty when there is no
  // folder at all.
  QString filePath() const;
  friend bool operator==(const PrefsOptions&, const PrefsOptions&) = default;
};

// Android keeps its values in the classic preferences file "pelu_pelu_shared"; every other
// platform uses the default options.
PrefsOptions prefsOptionsFor(PlatformKind kind);

class SharedPrefsKeyValueStore : public KeyValueStore {
 public:
  explicit SharedPrefsKeyValueStore(PrefsOptions options = {});

  // A value of another type than string reads as none (logged once per key: "Preferences value
  // ignored: " + the error); every other failure fails the job.
  Job<std::optional<std::string>> getString(const std::string& key) override;
  Job<void> setString(const std::string& key, const std::string& value) override;
  Job<void> remove(const std::string& key) override;

  const PrefsOptions& options() const { return options_; }
  // The file this store reads and writes (resolved on first use).
  QString filePath();

 private:
  JsonPrefsFile& client();
  PrefsOptions options_;
  std::unique_ptr<JsonPrefsFile> client_;
  std::set<std::string> typeErrorsLogged_;
};

}  // namespace pelu
