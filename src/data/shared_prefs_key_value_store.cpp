/*
 * Keeps string preferences in one JSON file that is opened lazily. Every operation goes through
 * client(), which resolves the path and creates the file object on first use, inside invokeJob so
 * that a missing folder fails the job.
 */
#include "data/shared_prefs_key_value_store.h"

#include <QDir>

#include "base/error_reporter.h"
#include "data/app_support.h"

namespace pelu {

QString PrefsOptions::filePath() const {
  const QString dir = folder ? *folder : AppSupport::dir();
  if (dir.isEmpty()) return {};
  return QDir(dir).filePath(QString::fromStdString(fileName));
}

PrefsOptions prefsOptionsFor(PlatformKind kind) {
  PrefsOptions options;
  if (kind == PlatformKind::android) options.fileName = "pelu_pelu_shared";
  return options;
}

SharedPrefsKeyValueStore::SharedPrefsKeyValueStore(PrefsOptions options) : options_(std::move(options)) {}

JsonPrefsFile& SharedPrefsKeyValueStore::client() {
  // client_ is set only once a path was found, so a failed first use is tried again by the next
  // call.
  if (!client_) {
    const QString path = options_.filePath();
    if (path.isEmpty()) throw PrefsIoError("no application-support folder");
    client_ = std::make_unique<JsonPrefsFile>(path);
  }
  return *client_;
}

QString SharedPrefsKeyValueStore::filePath() {
  try {
    // Asking for the path may itself be the first use; if that throws, the answer is an empty
    // path.
    return client().path();
  } catch (const std::exception&) {
    return {};
  }
}

Job<std::optional<std::string>> SharedPrefsKeyValueStore::getString(const std::string& key) {
  return invokeJob([&]() -> std::optional<std::string> {
    try {
      // Only the type error is caught here; others leave the lambda and fail the job, which lets a
      // wrapping store react to them.
      return client().getString(key);
    } catch (const PrefsTypeError& e) {
      // Read as none, as if missing; said once per key, so a reset is never silent.
      if (typeErrorsLogged_.insert(key).second) ErrorReporter::log("Preferences value ignored: ", e);
      return std::nullopt;
    }
  });
}

Job<void> SharedPrefsKeyValueStore::setString(const std::string& key, const std::string& value) {
  return invokeJob([&] { client().setString(key, value); });
}

Job<void> SharedPrefsKeyValueStore::remove(const std::string& key) {
  return invokeJob([&] { client().remove(key); });
}

}  // namespace pelu
