/*
 * Checks how the session lock is read over D-Bus and how it combines with screen saver and
 * full-screen state. The D-Bus tests start a private dbus-daemon, put a fake login manager on it
 * from a worker thread, and point a LogindLockReader at its address. The test thread switches the
 * fake's atomic fields and then reads through the bus, so each read exercises a real message
 * exchange. An empty optional means that the lock state is unknown, which is different from
 * unlocked.
 */
#include "platform/windows/ffi/logind_lock.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

#include "platform/windows/ffi/session_probe.h"

namespace pelu {

namespace {

// A login manager for the test's own bus: one session, whose lock the test switches. It lives
// on a thread of its own, so the reader's blocking calls on the test thread are answered.
class FakeLogind final : public QDBusVirtualObject {
 public:
  static constexpr char kSession[] = "/org/freedesktop/login1/session/_31";
  // These fields are atomic because the test thread sets or reads them while the worker thread is
  // answering calls.
  std::atomic<int> lookups{0};
  std::atomic<bool> inSession{true};
  std::atomic<bool> locked{false};
  std::atomic<int> delayMs{0};

  QString introspect(const QString&) const override { return QString(); }
  // Returning true tells Qt that the message has been dealt with. Each branch sends its own reply
  // first, as a caller would otherwise wait until its timeout.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("GetSessionByPID")) {
      ++lookups;
      connection.send(inSession ? message.createReply(QVariant::fromValue(QDBusObjectPath(QString(kSession))))
                                : message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSessionForPID"),
                                                           QStringLiteral("no session")));
      return true;
    }
    // A property Get carries the interface name and then the property name, so value(1) is the
    // property. With too few arguments it yields an invalid QVariant and the test simply fails to
    // match. The "/auto" path answers only while there is a session.
    if (message.member() == QLatin1String("Get") && message.arguments().value(1).toString() == "LockedHint" &&
        (message.path() == kSession || (inSession && message.path().endsWith("/auto")))) {
      // Sleeping here delays the reply without blocking the test thread, which is what lets the
      // reader's timeout be measured.
      if (delayMs > 0) QThread::msleep(static_cast<unsigned long>(delayMs.load()));
      // Get returns a D-Bus variant, hence the QDBusVariant wrapper; the cast takes the plain bool
      // out of the atomic.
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
  // A true lock or screen saver gives 1, whatever the other inputs are. Otherwise one known false
  // is enough to decide between 2 for full screen and 5. With both unknown the result stays empty,
  // even when a window is full screen.
  const std::vector<Row> rows = {
      {std::nullopt, std::nullopt, false, std::nullopt},  // nothing answers
      {std::nullopt, std::nullopt, true, std::nullopt},
      {true, std::nullopt, true, 1},                      // locked, no X server
      {false, std::nullopt, false, 5},
      {std::nullopt, true, true, 1},                      // screen saver, no login manager
      {false, true, false, 1},
      {true, false, true, 1},                             // the lock wins over a full-screen window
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
  // Once the reader has given up, further calls must return at once; the time limit covers all 101
  // reads together.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(reader.locked().has_value());
  EXPECT_LT(clock.elapsed(), 1000);
}

// A private message bus with the fake login manager on it.
class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // A skip or failed assertion leaves SetUp early, but TearDown still runs, so it has to cope
    // with a missing server and an object not yet moved.
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(process.waitForStarted(5000));
    while (address.isEmpty() && process.waitForReadyRead(5000)) address = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    server.emplace(QDBusConnection::connectToBus(address, QStringLiteral("pelu-fake-logind")));
    ASSERT_TRUE(server->isConnected());
    // SubPath also routes calls for paths below this one to the fake, including the session path.
    ASSERT_TRUE(server->registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), logind,
                                              QDBusConnection::SubPath));
    worker.start();
    logind->moveToThread(&worker);
    // The service name comes last, so clients can find it only once the object is registered and
    // its thread started.
    ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.login1")));
  }
  void TearDown() override {
    if (server) {
      // Unregistering comes before the deletion, so the bus no longer routes calls to an object
      // about to go away.
      server->unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
      server->unregisterService(QStringLiteral("org.freedesktop.login1"));
      server.reset();
      QDBusConnection::disconnectFromBus(QStringLiteral("pelu-fake-logind"));
    }
    // A blocking queued call to the current thread would deadlock, so an object that was never
    // moved is deleted directly.
    if (logind->thread() == QThread::currentThread()) {
      delete logind;
    } else {
      // The worker's event loop has to be running to carry out this deletion, so quit() must come
      // after it.
      QMetaObject::invokeMethod(logind, [l = logind] { delete l; }, Qt::BlockingQueuedConnection);
    }
    worker.quit();
    worker.wait();
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      process.waitForFinished(3000);
    }
  }

  QProcess process;
  QString address;
  std::optional<QDBusConnection> server;
  QThread worker;
  FakeLogind* logind = new FakeLogind;  // moved to the worker, deleted there
};

TEST_F(PrivateBus, ReadsTheSessionLockAndLooksTheSessionUpOnce) {
  LogindLockReader reader(address, 4242);
  EXPECT_EQ(reader.locked(), std::optional<bool>(false));
  EXPECT_EQ(reader.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/_31"));
  logind->locked = true;
  EXPECT_EQ(reader.locked(), std::optional<bool>(true));
  logind->locked = false;
  EXPECT_EQ(reader.locked(), std::optional<bool>(false));
  // Three reads made one lookup: the session path is kept, while the lock is asked for afresh.
  EXPECT_EQ(logind->lookups.load(), 1);
}

TEST_F(PrivateBus, ASlowLoginManagerIsNotWaitedForAndIsGivenUpOn) {
  LogindLockReader reader(address, 4242);
  // This first read completes the session lookup, so the delay below affects just the property
  // reads.
  ASSERT_EQ(reader.locked(), std::optional<bool>(false));
  logind->delayMs = 300;
  for (int i = 0; i < LogindLockReader::kMaxFailures; ++i) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(reader.locked().has_value());
    EXPECT_LT(clock.elapsed(), 200);  // the short timeout, not the 300 ms answer
  }
  EXPECT_TRUE(reader.gaveUp());
  logind->delayMs = 0;
  // The fake answers promptly again, yet the result stays empty: giving up is final for this
  // reader.
  EXPECT_FALSE(reader.locked().has_value());
}

TEST_F(PrivateBus, WithoutASessionThereIsNoLock) {
  // Set before the first read, so both the lookup and the "/auto" path are refused.
  logind->inSession = false;
  LogindLockReader reader(address, 4242);
  for (int i = 0; i < LogindLockReader::kMaxFailures; ++i) EXPECT_FALSE(reader.locked().has_value());
  EXPECT_TRUE(reader.gaveUp());
}

}  // namespace
}  // namespace pelu
