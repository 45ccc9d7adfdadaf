/*
 * Checks how reduced motion and text scale are read from the desktop's settings portal over D-Bus.
 * The first test feeds keys and values straight into PortalUiState; the others run a
 * PortalUiSettings reader, once without a bus and otherwise against FakePortal on a private
 * dbus-daemon started by the fixture. There the table is filled and the object and service are
 * registered before the reader starts, and the test waits until the reader has settled. Later
 * changes travel as SettingChanged signals to the reader, which announces a new reading through
 * changed.
 */
#include "platform/windows/portal_ui_settings.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelu;

namespace {

TEST(PortalUiState, AppearanceKeyWinsThenGnomeThenDefaults) {
  struct Case {
    // An empty field means that the key is never delivered, which differs from a delivered 0 or
    // false.
    std::optional<uint> appearance;
    std::optional<bool> animations;
    std::optional<double> scale;
    UiSettingsReading want;
  };
  // enable-animations counts in reverse: false asks for reduced motion. With appearance 0 and
  // animations false the result is still false, because the appearance key has answered and
  // GNOME's key is no longer asked.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, {false, 1.0}},
      {std::nullopt, false, 1.25, {true, 1.25}},
      {std::nullopt, true, std::nullopt, {false, 1.0}},
      {0u, false, std::nullopt, {false, 1.0}},  // the appearance key answers: no preference
      {1u, true, std::nullopt, {true, 1.0}},
      {2u, std::nullopt, 0.0, {false, 1.0}},  // an unknown value; a scale of 0 is not taken
  };
  for (const Case& c : cases) {
    PortalUiState s;
    if (c.appearance) {
      EXPECT_TRUE(s.apply("org.freedesktop.appearance", "reduced-motion", *c.appearance));
    }
    if (c.animations) {
      EXPECT_TRUE(s.apply("org.gnome.desktop.interface", "enable-animations", *c.animations));
    }
    if (c.scale) {
      EXPECT_TRUE(s.apply("org.gnome.desktop.interface", "text-scaling-factor", *c.scale));
    }
    EXPECT_EQ(s.reading(), c.want);
  }
  PortalUiState s;
  // False means that the key isn't one the state follows.
  EXPECT_FALSE(s.apply("org.freedesktop.appearance", "color-scheme", 1u));
  // Read answers the value wrapped once more.
  EXPECT_TRUE(s.apply("org.gnome.desktop.interface", "text-scaling-factor",
                      QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1.5))))));
  // Both QDBusVariant layers have to come off before the number can be used.
  EXPECT_EQ(s.reading().textScale, 1.5);
  // The answer is true because the key is known, even though a string can't be used as its value
  // and the reading keeps its default.
  EXPECT_TRUE(s.apply("org.gnome.desktop.interface", "enable-animations", QString("no")));  // mistyped
  EXPECT_FALSE(s.reading().reducedMotion);
}

TEST(PortalUiSettings, WithoutABusTheDefaultsHold) {
  // No connection was opened under this name, so the reader gets a disconnected one.
  PortalUiSettings reader(QDBusConnection(QStringLiteral("pelu-no-bus")));
  QSignalSpy changed(&reader, &DesktopUiSettings::changed);
  reader.start();
  EXPECT_EQ(reader.current(), UiSettingsReading{});
  // The defaults held before start as well, so there is no change to announce.
  EXPECT_EQ(changed.count(), 0);
}

// A settings portal on a private bus: answers ReadOne from a table (NotFound for the rest) and
// emits SettingChanged on request.
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  // Keyed by namespace and key joined with a slash, as answer() looks them up.
  QMap<QString, QVariant> values;
  bool hasReadOne = true;

 public slots:
  QDBusVariant ReadOne(const QString& ns, const QString& key) {
    if (!hasReadOne) {
      // Once an error reply is sent, Qt ignores the slot's return value, so the empty value never
      // reaches the caller.
      sendErrorReply(QDBusError::UnknownMethod, "no ReadOne");
      return {};
    }
    return answer(ns, key);
  }
  QDBusVariant Read(const QString& ns, const QString& key) {
    const QDBusVariant v = answer(ns, key);
    // One wrap more than ReadOne gives, the form the state test above unpacks.
    return QDBusVariant(QVariant::fromValue(v));
  }

 signals:
  void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

 private:
  QDBusVariant answer(const QString& ns, const QString& key) {
    const auto it = values.find(ns + "/" + key);
    if (it == values.end()) {
      sendErrorReply("org.freedesktop.portal.Error.NotFound", "no such key");
      return {};
    }
    return QDBusVariant(*it);
  }
};

class PortalBus : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon.setProgram("dbus-daemon");
    daemon.setArguments({"--session", "--nofork", "--print-address"});
    daemon.start();
    // A skip here also keeps the test body from running, while TearDown still runs.
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not available";
    QByteArray line;
    // The address may come in pieces, so output is gathered up to the line end, for at most 100
    // rounds of 50 ms.
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
      daemon.waitForReadyRead(50);
      line += daemon.readAllStandardOutput();
    }
    address = QString::fromUtf8(line).trimmed();
    ASSERT_FALSE(address.isEmpty());
  }
  void TearDown() override {
    // Qt keeps connections by name. Without this the next test would get the old connection to a
    // daemon that is gone.
    QDBusConnection::disconnectFromBus("pelu-portal-service");
    QDBusConnection::disconnectFromBus("pelu-portal-client");
    daemon.kill();
    daemon.waitForFinished(3000);
  }
  QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }
  QProcess daemon;
  QString address;
};

TEST_F(PortalBus, ReadsThePortalAndFollowsItsChanges) {
  QDBusConnection service = connect("pelu-portal-service");
  ASSERT_TRUE(service.isConnected());
  FakePortal portal;
  portal.values["org.gnome.desktop.interface/enable-animations"] = false;
  portal.values["org.gnome.desktop.interface/text-scaling-factor"] = 1.25;
  // The object comes before the service name, so whoever sees the name can already call the
  // object.
  ASSERT_TRUE(service.registerObject(PortalUiSettings::kPath, &portal,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
  ASSERT_TRUE(service.registerService(PortalUiSettings::kService));

  PortalUiSettings reader(connect("pelu-portal-client"));
  QSignalSpy changed(&reader, &DesktopUiSettings::changed);
  reader.start();
  // Reader and portal share this thread, and both need the event loop to run. Sleeping without it
  // would leave the calls unanswered.
  for (int i = 0; i < 300 && !reader.isSettled(); ++i) QTest::qWait(10);
  ASSERT_TRUE(reader.isSettled());
  EXPECT_EQ(reader.current(), (UiSettingsReading{true, 1.25}));
  // Values may arrive one by one, so more than one change is allowed before the reader settles.
  EXPECT_GE(changed.count(), 1);

  // The appearance key arrives later and wins. (Sent until it lands: the bus sets up the
  // reader's match rule on its own time.)
  for (int i = 0; i < 300 && reader.current().reducedMotion; ++i) {
    emit portal.SettingChanged("org.freedesktop.appearance", "reduced-motion", QDBusVariant(0u));
    QTest::qWait(10);
  }
  EXPECT_EQ(reader.current(), (UiSettingsReading{false, 1.25}));
  const int before = changed.count();
  emit portal.SettingChanged("org.gnome.desktop.interface", "text-scaling-factor", QDBusVariant(1.5));
  for (int i = 0; i < 300 && reader.current().textScale != 1.5; ++i) QTest::qWait(10);
  EXPECT_EQ(reader.current(), (UiSettingsReading{false, 1.5}));
  // Exactly one more: repeats of the appearance signal that are still under way leave the reading
  // as it is and must not be announced.
  EXPECT_EQ(changed.count(), before + 1);
  EXPECT_EQ(changed.last().first().value<UiSettingsReading>(), (UiSettingsReading{false, 1.5}));
}

TEST_F(PortalBus, OlderPortalsAreReadWithRead) {
  QDBusConnection service = connect("pelu-portal-service");
  ASSERT_TRUE(service.isConnected());
  FakePortal portal;
  portal.hasReadOne = false;
  portal.values["org.freedesktop.appearance/reduced-motion"] = 1u;
  portal.values["org.gnome.desktop.interface/enable-animations"] = true;
  ASSERT_TRUE(service.registerObject(PortalUiSettings::kPath, &portal,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
  ASSERT_TRUE(service.registerService(PortalUiSettings::kService));
  PortalUiSettings reader(connect("pelu-portal-client"));
  reader.start();
  for (int i = 0; i < 300 && !reader.isSettled(); ++i) QTest::qWait(10);
  ASSERT_TRUE(reader.isSettled());
  // ReadOne fails with UnknownMethod, so these values came through Read. Reduced motion is true
  // although animations are on, as appearance 1 wins.
  EXPECT_EQ(reader.current(), (UiSettingsReading{true, 1.0}));
}

}  // namespace

#include "portal_ui_settings_test.moc"
