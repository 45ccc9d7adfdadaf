#pragma once
// Whether the login session of this process is locked, as the login manager reports it on the
// system bus (org.freedesktop.login1, the session's LockedHint). Linux only
// (logind_lock_linux.cpp).
//
// The lock is asked for once a second, and the tray program must stay nearly idle, so an answer
// normally costs no bus traffic at all: the session's object path is looked up once and kept,
// LockedHint is read once, and from then on the login manager's PropertiesChanged signals for
// the session keep the value current (they arrive through the event loop of the thread that
// uses the reader). When the value is invalidated, the login manager changes owner, or the
// signals cannot be received (no event loop on that thread, the subscription refused), each
// reading is one property read with a short timeout instead. A bus or a session that is not
// there is remembered, after which the reader answers none without asking.
//
// A reader is used from one thread only.

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

namespace pelu {

class LogindLockWatch;

class LogindLockReader {
 public:
  // No call waits longer than this for its answer.
  static constexpr int kCallTimeoutMs = 25;
  // After this many failed readings in a row (timeouts, errors) the reader stops asking.
  static constexpr int kMaxFailures = 3;

  // `busAddress` empty: the system bus. `pid` 0: this process.
  explicit LogindLockReader(QString busAddress = QString(), std::uint32_t pid = 0);
  ~LogindLockReader();
  LogindLockReader(const LogindLockReader&) = delete;
  LogindLockReader& operator=(const LogindLockReader&) = delete;

  // The session's LockedHint; none when it cannot be read.
  std::optional<bool> locked();
  // True once the reader has stopped asking (no bus, no session, or too many failures).
  bool gaveUp() const { return gaveUp_; }
  // The session's object path once found.
  const QString& sessionPath() const { return sessionPath_; }

 private:
  bool connectBus();
  std::optional<QString> findSession();
  // A property of the session at `path`; none on a failure or timeout.
  std::optional<QVariant> readSessionProperty(const QString& path, const QString& name);
  // LockedHint of `path`; none on a failure or timeout.
  std::optional<bool> readLockedHint(const QString& path);
  // Follows the session's property changes; false when they cannot be received.
  bool subscribe();
  void unsubscribe();
  void giveUp();

  QString busAddress_;
  QString connectionName_;
  std::uint32_t pid_;
  std::optional<QDBusConnection> bus_;
  QString sessionPath_;
  // Receives the session's signals and keeps the last LockedHint; null when not subscribed.
  std::unique_ptr<LogindLockWatch> watch_;
  bool gaveUp_ = false;
  int failures_ = 0;
};

// The process-wide reader of the stand-in: the system bus, this process.
std::optional<bool> logindSessionLocked();

}  // namespace pelu
