#include "platform/windows/ffi/standin/logind_lock.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include "platform/windows/ffi/session_probe.h"

namespace pelu {

namespace {

// A login manager for the test's own bus: one session, whose lock the test switches. It lives
// on a thread of its own, so the reader's blocking calls on the test thread are answered. It
// does not signal changes by itself: the test announces them (PrivateBus::announce).
class FakeLogind final : public QDBusVirtualObject {
 public:
  static constexpr char kSession[] = "/org/freedesktop/login1/session/_31";
  std::atomic<int> lookups{0};
  std::atomic<int> lockReads{0};  // reads of LockedHint
  std::atomic<bool> inSession{true};
  std::atomic<bool> byPid{true};  // false: the process is outside the session (found as "auto")
  std::atomic<bool> locked{false};
  std::atomic<int> delayMs{0};

  QString introspect(const QString&) const override { return QString(); }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("GetSessionByPID")) {
      ++lookups;
      connection.send(inSession && byPid
                          ? message.createReply(QVariant::fromValue(QDBusObjectPath(QString(kSession))))
                          : message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSessionForPID"),
                                                     QStringLiteral("no session")));
      return true;
    }
    if (message.member() == QLatin1String("GetSession") && message.arguments().value(0).toString() == "1") {
      connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(QString(kSession)))));
      return true;
    }
    const bool ofSession = message.path() == kSession || (inSession && message.path().endsWith("/auto"));
    if (message.member() == QLatin1String("Get") && message.arguments().value(1).toString() == "Id" && ofSession) {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("1")))));
      return true;
    }
    if (message.member() == QLatin1String("Get") && message.arguments().value(1).toString() == "LockedHint" &&
        ofSession) {
      ++lockReads;
      if (delayMs > 0) QThread::msleep(static_cast<unsigned long>(delayMs.load()));
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(bool(locked)))));
      return true;
    }
    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                             QStringLiteral("no such object")));
    return true;
  }
};

TEST(LogindLockTest, NotificationStateCombinesTheLockTheScreenSaverAndFullScreen) {
  struct Row {
    std::optional<bool> locked;
    std::optional<bool> saver;
    bool fullscreen;
    std::optional<std::int32_t> expected;
  };
  const std::vector<Row> rows = {
      {std::nullopt, std::nullopt, false, std::nullopt},  // nothing answers
      {std::nullopt, std::nullopt, true, std::nullopt},
      {true, std::nullopt, true, 1},  // locked, no X server
      {false, std::nullopt, false, 5},
      {std::nullopt, true, true, 1},  // screen saver, no login manager
      {false, true, false, 1},
      {true, false, true, 1},  // the lock wins over a full-screen window
      {false, false, true, 2},
      {std::nullopt, false, true, 2},
      {false, false, false, 5},
  };
  for (const Row& r : rows)
    EXPECT_EQ(x11session::notificationStateFrom(r.locked, r.saver, r.fullscreen), r.expected)
        << r.locked.value_or(-1) << " " << r.saver.value_or(-1) << " " << r.fullscreen;
}

TEST(LogindLockTest, WithoutABusThereIsNoLockAndNoMoreAsking) {
  LogindLockReader reader(QStringLiteral("unix:path=/nonexistent/pelu-test-bus"));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(reader.locked().has_value());
  EXPECT_TRUE(reader.gaveUp());
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(reader.locked().has_value());
  EXPECT_LT(clock.elapsed(), 1000);
}

// A private message bus with the fake login manager on it.
class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    process.start(daemon,
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(process.waitForStarted(5000));
    while (address.isEmpty() && process.waitForReadyRead(5000))
      address = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    server.emplace(QDBusConnection::connectToBus(address, QStringLiteral("pelu-fake-logind")));
    ASSERT_TRUE(server->isConnected());
    ASSERT_TRUE(
        server->registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), logind, QDBusConnection::SubPath));
    worker.start();
    logind->moveToThread(&worker);
    ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.login1")));
  }
  void TearDown() override {
    if (server) {
      server->unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
      server->unregisterService(QStringLiteral("org.freedesktop.login1"));
      server.reset();
      QDBusConnection::disconnectFromBus(QStringLiteral("pelu-fake-logind"));
    }
    if (logind->thread() == QThread::currentThread()) {
      delete logind;
    } else {
      QMetaObject::invokeMethod(
          logind, [l = logind] { delete l; }, Qt::BlockingQueuedConnection);
    }
    worker.quit();
    worker.wait();
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      process.waitForFinished(3000);
    }
  }

  // The session's PropertiesChanged, as the login manager sends it.
  void announce(const QVariantMap& changed, const QStringList& invalidated) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QString(FakeLogind::kSession), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.login1.Session") << changed << invalidated;
    ASSERT_TRUE(server->send(signal));
  }

  QProcess process;
  QString address;
  std::optional<QDBusConnection> server;
  QThread worker;
  FakeLogind* logind = new FakeLogind;  // moved to the worker, deleted there
};

// On a thread without an event loop no signal can reach the reader: it reads at every call.
TEST_F(PrivateBus, ReadsTheSessionLockAndLooksTheSessionUpOnce) {
  std::thread([&] {
    LogindLockReader reader(address, 4242);
    EXPECT_EQ(reader.locked(), std::optional<bool>(false));
    EXPECT_EQ(reader.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/_31"));
    logind->locked = true;
    EXPECT_EQ(reader.locked(), std::optional<bool>(true));
    logind->locked = false;
    EXPECT_EQ(reader.locked(), std::optional<bool>(false));
    EXPECT_EQ(logind->lookups.load(), 1);
    EXPECT_EQ(logind->lockReads.load(), 3);
  }).join();
}

// With an event loop the lock is read once; after that the login manager's signals keep it, for
// the process's own session and for the user's session found through the "auto" alias alike.
TEST_F(PrivateBus, ReadsTheLockOnceAndThenFollowsTheSessionsSignals) {
  for (const bool byPid : {true, false}) {
    SCOPED_TRACE(byPid ? "own session" : "user's session");
    logind->byPid = byPid;
    logind->locked = false;
    LogindLockReader reader(address, 4242);
    const int before = logind->lockReads;
    EXPECT_EQ(reader.locked(), std::optional<bool>(false));
    EXPECT_EQ(reader.sessionPath(), QString(FakeLogind::kSession));  // the signals carry the real path
    const int read = before + 1;
    EXPECT_EQ(logind->lockReads.load(), read);
    QTest::qWait(50);  // anything pending is delivered
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reader.locked(), std::optional<bool>(false));
    EXPECT_EQ(logind->lockReads.load(), read);

    // A change of the lock is taken from the signal.
    logind->locked = true;
    announce({{QStringLiteral("IdleHint"), true}}, {});  // other properties leave it alone
    announce({{QStringLiteral("LockedHint"), true}}, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.locked() == std::optional<bool>(true); }));
    EXPECT_EQ(logind->lockReads.load(), read);

    // An invalidated lock is read again, once.
    logind->locked = false;
    announce({}, {QStringLiteral("LockedHint")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.locked() == std::optional<bool>(false); }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reader.locked(), std::optional<bool>(false));
    EXPECT_EQ(logind->lockReads.load(), read + 1);

    // A restarted login manager is read again too: it does not repeat its earlier signals.
    logind->locked = true;
    ASSERT_TRUE(server->unregisterService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.login1")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.locked() == std::optional<bool>(true); }));
    EXPECT_EQ(logind->lockReads.load(), read + 2);
    EXPECT_FALSE(reader.gaveUp());
  }
}

TEST_F(PrivateBus, ASlowLoginManagerIsNotWaitedForAndIsGivenUpOn) {
  LogindLockReader reader(address, 4242);
  ASSERT_EQ(reader.locked(), std::optional<bool>(false));
  logind->delayMs = 300;
  announce({}, {QStringLiteral("LockedHint")});  // the kept lock must be read again
  for (int i = 0; i < LogindLockReader::kMaxFailures; ++i) {
    QElapsedTimer clock;
    std::optional<bool> answer;
    // The kept answer holds until the invalidation arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      clock.start();
      answer = reader.locked();
      return !answer.has_value();
    }));
    EXPECT_LT(clock.elapsed(), 200);  // the short timeout, not the 300 ms answer
  }
  EXPECT_TRUE(reader.gaveUp());
  logind->delayMs = 0;
  EXPECT_FALSE(reader.locked().has_value());
}

TEST_F(PrivateBus, WithoutASessionThereIsNoLock) {
  logind->inSession = false;
  LogindLockReader reader(address, 4242);
  for (int i = 0; i < LogindLockReader::kMaxFailures; ++i) EXPECT_FALSE(reader.locked().has_value());
  EXPECT_TRUE(reader.gaveUp());
}

}  // namespace
}  // namespace pelu
