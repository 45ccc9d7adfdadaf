/*
 * Runs each read, write and removal on an inner store and turns a failure into a logged empty
 * answer, after at most one repair and one retry. The three operations only wrap their inner call
 * in guard, which holds the whole sequence: run, log, check the shared repair count, recover, run
 * again. quarantineWindowsPrefsFile has the form of a recover step: it picks the errors worth
 * repairing and leaves the move to quarantineFile.
 */
#include "data/recovering_key_value_store.h"

#include <QFile>
#include <QFileInfo>

#include "base/now_source.h"
#include "data/app_support.h"
#include "data/json_prefs_file.h"

namespace pelu {

RecoveringKeyValueStore::RecoveringKeyValueStore(std::shared_ptr<KeyValueStore> inner, Recover recover,
                                                 int maxRecoveries)
    : inner_(std::move(inner)), state_(std::make_shared<State>()) {
  state_->recover = std::move(recover);
  state_->maxRecoveries = maxRecoveries;
}

template <typename T>
Job<T> RecoveringKeyValueStore::guard(const std::string& name, std::function<Job<T>()> op) {
  Job<T> out;
  auto answerNone = [out] {
    if constexpr (std::is_void_v<T>) {
      out.complete();
    } else {
      out.complete(T{});
    }
  };
  // The callbacks hold the shared state and not `this`, so a job that finishes late can still
  // count and repair after the store is gone.
  auto state = state_;
  invokeJob(op).onDone([out, answerNone, state, name, op](const Job<T>& first) {
    if (first.isOk()) {
      Job<T>::forwardInto(first, out);
      return;
    }
    ErrorReporter::log("Preferences " + name + " failed: ", first.error());
    if (state->recoveries >= state->maxRecoveries) {
      answerNone();
      return;
    }
    // Counted before the outcome is known, so a repair that fails or answers false uses up a try
    // too. With a limit of 3, the fourth failing operation answers none without calling recover.
    ++state->recoveries;
    const std::exception_ptr error = first.error();
    Job<bool> repaired = invokeJob([&] {
      if (!state->recover) return Job<bool>::fromValue(false);
      return state->recover(error);
    });
    repaired.onDone([out, answerNone, name, op](const Job<bool>& r) {
      if (r.isFailed()) {
        ErrorReporter::log("Preferences recovery failed: ", r.error());
        answerNone();
        return;
      }
      if (!r.value()) {
        answerNone();
        return;
      }
      invokeJob(op).onDone([out, answerNone, name](const Job<T>& second) {
        if (second.isOk()) {
          Job<T>::forwardInto(second, out);
          return;
        }
        ErrorReporter::log("Preferences " + name + " failed after recovery: ", second.error());
        answerNone();
      });
    });
  });
  return out;
}

Job<std::optional<std::string>> RecoveringKeyValueStore::getString(const std::string& key) {
  // The operation owns its inner store and key, since guard may run it a second time after the
  // caller's arguments are gone.
  auto inner = inner_;
  return guard<std::optional<std::string>>("read", [inner, key] { return inner->getString(key); });
}

Job<void> RecoveringKeyValueStore::setString(const std::string& key, const std::string& value) {
  auto inner = inner_;
  return guard<void>("write", [inner, key, value] { return inner->setString(key, value); });
}

Job<void> RecoveringKeyValueStore::remove(const std::string& key) {
  auto inner = inner_;
  return guard<void>("remove", [inner, key] { return inner->remove(key); });
}

Job<bool> quarantineFile(const QString& path, const std::function<WallTime()>& clock) {
  return invokeJob([&]() -> bool {
    if (!QFileInfo::exists(path)) return false;
    const WallTime now = clock ? clock() : NowSource::systemWallClock();
    QString target;
    try {
      target = AppSupport::moveAside(path, epochMillis(now));
    } catch (const std::runtime_error& e) {
      throw PrefsIoError(e.what());
    }
    // No new name means nothing was moved, so the answer is false and guard does not retry.
    if (target.isEmpty()) return false;
    // Nothing is reset silently: the log says where the old values went.
    ErrorReporter::logLine("Preferences file " + path.toStdString() + " was damaged; moved aside to " +
                           target.toStdString());
    return true;
  });
}

Job<bool> quarantineWindowsPrefsFile(std::exception_ptr error, const QString& prefsPath,
                                     const std::function<WallTime()>& clock) {
  try {
    // An exception_ptr shows its type only when rethrown. Errors other than malformed text leave
    // the file in place, because its values may still be intact.
    if (error) std::rethrow_exception(error);
    return Job<bool>::fromValue(false);
  } catch (const PrefsFormatError&) {
    if (prefsPath.isEmpty()) return Job<bool>::fromValue(false);
    return quarantineFile(prefsPath, clock);
  } catch (...) {
    return Job<bool>::fromValue(false);
  }
}

}  // namespace pelu
