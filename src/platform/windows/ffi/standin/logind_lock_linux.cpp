#include "platform/windows/ffi/standin/logind_lock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace pelu {

namespace {

constexpr char kService[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";
constexpr char kSessionInterface[] = "org.freedesktop.login1.Session";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kLockedHint[] = "LockedHint";
// The caller's own session, or else the user's graphical one (a program started outside a
// session, e.g. by the user's service manager). The alias answers calls, but the session's
// signals carry its own path.
constexpr char kAutoSessionPath[] = "/org/freedesktop/login1/session/auto";

}  // namespace

// Keeps the session's LockedHint from its PropertiesChanged signals. Lives on the reader's
// thread, whose event loop delivers the signals.
class LogindLockWatch final : public QObject {
  Q_OBJECT

 public:
  // The last LockedHint the login manager told of; none when it must be read.
  std::optional<bool> value;

 public Q_SLOTS:
  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
    if (interface != QLatin1String(kSessionInterface)) return;
    const auto it = changed.constFind(QLatin1String(kLockedHint));
    if (it != changed.constEnd()) {
      if (it->metaType().id() == QMetaType::Bool) {
        value = it->toBool();
      } else {
        value.reset();
      }
    } else if (invalidated.contains(QLatin1String(kLockedHint))) {
      value.reset();
    }
  }
  // A restarted login manager does not repeat what it had announced: read again.
  void ownerChanged() { value.reset(); }
};

LogindLockReader::LogindLockReader(QString busAddress, std::uint32_t pid)
    : busAddress_(std::move(busAddress)),
      pid_(pid != 0 ? pid : static_cast<std::uint32_t>(QCoreApplication::applicationPid())) {}

LogindLockReader::~LogindLockReader() {
  unsubscribe();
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
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface, QStringLiteral("GetSessionByPID"));
  call << static_cast<uint>(pid_);
  QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
    const QString path = reply.arguments().front().value<QDBusObjectPath>().path();
    if (!path.isEmpty()) return path;
  }
  // Not in a session of its own: the user's graphical session, when it answers, by its own path
  // (found from its id) so that its signals can be followed.
  const auto id = readSessionProperty(kAutoSessionPath, QStringLiteral("Id"));
  if (!id || id->metaType().id() != QMetaType::QString || id->toString().isEmpty()) return std::nullopt;
  call = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface, QStringLiteral("GetSession"));
  call << id->toString();
  reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
    const QString path = reply.arguments().front().value<QDBusObjectPath>().path();
    if (!path.isEmpty()) return path;
  }
  // The alias still answers, one reading at a time.
  return QString(kAutoSessionPath);
}

std::optional<QVariant> LogindLockReader::readSessionProperty(const QString& path, const QString& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kPropertiesInterface, QStringLiteral("Get"));
  call << QString(kSessionInterface) << name;
  const QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return std::nullopt;
  return reply.arguments().front().value<QDBusVariant>().variant();
}

std::optional<bool> LogindLockReader::readLockedHint(const QString& path) {
  const auto value = readSessionProperty(path, QLatin1String(kLockedHint));
  if (!value || value->metaType().id() != QMetaType::Bool) return std::nullopt;
  return value->toBool();
}

bool LogindLockReader::subscribe() {
  // The alias never signals, and without an event loop on this thread no signal is delivered.
  if (sessionPath_ == QLatin1String(kAutoSessionPath)) return false;
  if (QAbstractEventDispatcher::instance() == nullptr) return false;
  auto watch = std::make_unique<LogindLockWatch>();
  if (!bus_->connect(kService, sessionPath_, kPropertiesInterface, QStringLiteral("PropertiesChanged"), watch.get(),
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)))) {
    return false;
  }
  auto* owner = new QDBusServiceWatcher(kService, *bus_, QDBusServiceWatcher::WatchForOwnerChange, watch.get());
  QObject::connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, watch.get(), &LogindLockWatch::ownerChanged);
  watch_ = std::move(watch);
  return true;
}

void LogindLockReader::unsubscribe() {
  if (!watch_) return;
  if (bus_) {
    bus_->disconnect(kService, sessionPath_, kPropertiesInterface, QStringLiteral("PropertiesChanged"), watch_.get(),
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  }
  watch_.reset();
}

void LogindLockReader::giveUp() {
  gaveUp_ = true;
  unsubscribe();
}

std::optional<bool> LogindLockReader::locked() {
  if (gaveUp_) return std::nullopt;
  if (!connectBus()) {
    giveUp();  // no bus: never asked again
    return std::nullopt;
  }
  if (sessionPath_.isEmpty()) {
    const auto path = findSession();
    if (!path) {
      // No login manager, or no session of this user (or no answer in time, a few times).
      if (++failures_ >= kMaxFailures) giveUp();
      return std::nullopt;
    }
    sessionPath_ = *path;
    failures_ = 0;
    // Subscribed before the first reading, so no change falls between the two.
    subscribe();
  }
  if (watch_ && watch_->value) return watch_->value;
  const auto hint = readLockedHint(sessionPath_);
  if (!hint) {
    if (++failures_ >= kMaxFailures) giveUp();
    return std::nullopt;
  }
  failures_ = 0;
  if (watch_) watch_->value = hint;
  return hint;
}

std::optional<bool> logindSessionLocked() {
  // Never destroyed: the bus connection must not outlive the bus machinery at exit.
  static LogindLockReader* reader = new LogindLockReader();
  return reader->locked();
}

}  // namespace pelu

#include "logind_lock_linux.moc"
