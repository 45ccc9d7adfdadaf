#include "platform/windows/ffi/logind_lock.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariant>

#include <atomic>

namespace pelu {

namespace {

constexpr char kService[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";
constexpr char kSessionInterface[] = "org.freedesktop.login1.Session";
// The caller's own session, or else the user's graphical one (a program started outside a
// session, e.g. by the user's service manager).
constexpr char kAutoSessionPath[] = "/org/freedesktop/login1/session/auto";

}  // namespace

LogindLockReader::LogindLockReader(QString busAddress, std::uint32_t pid)
    : busAddress_(std::move(busAddress)),
      pid_(pid != 0 ? pid : static_cast<std::uint32_t>(QCoreApplication::applicationPid())) {}

LogindLockReader::~LogindLockReader() {
  bus_.reset();
  if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
}

bool LogindLockReader::connectBus() {
  if (bus_) return bus_->isConnected();
  // The bus connection needs the application object.
  if (QCoreApplication::instance() == nullptr) return false;
  if (busAddress_.isEmpty()) {
    bus_ = QDBusConnection::systemBus();
  } else {
    static std::atomic<int> next{0};
    connectionName_ = QStringLiteral("pelu-logind-%1").arg(next++);
    bus_ = QDBusConnection::connectToBus(busAddress_, connectionName_);
  }
  return bus_->isConnected();
}

std::optional<QString> LogindLockReader::findSession() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                     QStringLiteral("GetSessionByPID"));
  call << static_cast<uint>(pid_);
  const QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
    const QString path = reply.arguments().front().value<QDBusObjectPath>().path();
    if (!path.isEmpty()) return path;
  }
  // Not in a session of its own: the user's graphical session, when it answers.
  if (readLockedHint(kAutoSessionPath)) return QString(kAutoSessionPath);
  return std::nullopt;
}

std::optional<bool> LogindLockReader::readLockedHint(const QString& path) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("Get"));
  call << QString(kSessionInterface) << QStringLiteral("LockedHint");
  const QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return std::nullopt;
  const QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
  if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

std::optional<bool> LogindLockReader::locked() {
  if (gaveUp_) return std::nullopt;
  if (!connectBus()) {
    gaveUp_ = true;  // no bus: never asked again
    return std::nullopt;
  }
  if (sessionPath_.isEmpty()) {
    const auto path = findSession();
    if (!path) {
      // No login manager, or no session of this user (or no answer in time, a few times).
      if (++failures_ >= kMaxFailures) gaveUp_ = true;
      return std::nullopt;
    }
    sessionPath_ = *path;
    failures_ = 0;
  }
  const auto hint = readLockedHint(sessionPath_);
  if (!hint) {
    if (++failures_ >= kMaxFailures) gaveUp_ = true;
    return std::nullopt;
  }
  failures_ = 0;
  return hint;
}

std::optional<bool> logindSessionLocked() {
  // Never destroyed: the bus connection must not outlive the bus machinery at exit.
  static LogindLockReader* reader = new LogindLockReader();
  return reader->locked();
}

}  // namespace pelu
