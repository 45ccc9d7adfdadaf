#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "base/error_reporter.h"
#include "platform/windows/ffi/standin/qt_win32_api.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"
#include "platform/windows/launch_at_sign_in.h"

namespace pelu {
namespace {

// Start-at-sign-in through the Linux stand-in: the registration's registry writes become a
// real autostart entry, and the entry's removal reads back as off after a restart.
TEST(XdgStandInTest, TheRegistrationBecomesAnAutostartEntry) {
  QTemporaryDir dir;
  xdgautostart::enable(dir.filePath("autostart"));
  const QString entry = dir.filePath("autostart/pelu-pelu.desktop");
  {
    QtWin32Api api;
    api.setRegistryFile(dir.filePath("registry.json"));
    LaunchAtSignIn registration(api, autostart::kAppName, autostartExePath(u"/opt/Pelu Pelu/pelu-pelu"),
                                {autostart::kHiddenArg});
    registration.enable();
    EXPECT_TRUE(registration.isEnabled());
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Exec=\"/opt/Pelu Pelu/pelu-pelu\" --hidden\n"));
  }
  QFile::remove(entry);  // the user removes it in the desktop's start-up list
  {
    QtWin32Api api;
    api.setRegistryFile(dir.filePath("registry.json"));
    LaunchAtSignIn registration(api, autostart::kAppName, autostartExePath(u"/opt/Pelu Pelu/pelu-pelu"),
                                {autostart::kHiddenArg});
    EXPECT_FALSE(registration.isEnabled());
    registration.enable();
    registration.disable();
    EXPECT_FALSE(QFile::exists(entry));
  }
  xdgautostart::disable();
}

// A program path that no autostart entry can carry (a newline, a tab or DEL in it) must not
// read as switched on while nothing would start the program: the registration fails and
// changes nothing.
TEST(XdgStandInTest, ARegistrationThatCannotBecomeAnEntryFails) {
  QTemporaryDir dir;
  xdgautostart::enable(dir.filePath("autostart"));
  QtWin32Api api;
  api.setRegistryFile(dir.filePath("registry.json"));
  for (const std::u16string bad : {u"/opt/pelu\npelu", u"/opt/pelu\tpelu", u"/opt/pelu\x7fpelu"}) {
    LaunchAtSignIn registration(api, autostart::kAppName, autostartExePath(bad), {autostart::kHiddenArg});
    EXPECT_THROW(registration.enable(), RegistryError);
    EXPECT_FALSE(registration.isEnabled());
  }
  EXPECT_TRUE(QDir(dir.filePath("autostart")).entryList(QDir::Files).isEmpty());

  // A working registration stays as it was when a bad one is refused.
  LaunchAtSignIn good(api, autostart::kAppName, autostartExePath(u"/opt/pelu/pelu-pelu"), {autostart::kHiddenArg});
  good.enable();
  LaunchAtSignIn bad(api, autostart::kAppName, autostartExePath(u"/opt/pelu\npelu"), {autostart::kHiddenArg});
  EXPECT_THROW(bad.enable(), RegistryError);
  EXPECT_TRUE(good.isEnabled());
  EXPECT_TRUE(QFile::exists(dir.filePath("autostart/pelu-pelu.desktop")));
  xdgautostart::disable();
}

// A damaged registry file is moved aside and logged, never read as empty and written over.
TEST(XdgStandInTest, ADamagedRegistryFileIsMovedAside) {
  struct Damage {
    std::string name;
    QByteArray bytes;
    std::string reason;
  };
  const std::vector<Damage> damages = {
      {"malformed text", R"({"keys": [{"root": )", "not valid JSON"},
      {"another JSON value", R"(["keys"])", "not a registry"},
      {"nested too deep", QByteArray(R"({"keys": )") + QByteArray(1000, '[') + QByteArray(1000, ']') + "}",
       "not valid JSON"},
      {"too large", QByteArray(R"({"keys": [], "pad": ")") + QByteArray(5 * 1024 * 1024, ' ') + "\"}",
       "larger than 4194304 bytes"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.json");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(d.bytes);
    }
    ErrorCapture capture;
    QtWin32Api api;
    api.setRegistryFile(path);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto run = api.regOpenKey(win32::kHkeyCurrentUser, autostart::kRunKey, win32::kKeyWrite);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(run.status, win32::kErrorSuccess);
    const QStringList moved = QDir(dir.path()).entryList({"registry.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    const qint64 stamp = moved[0].mid(QString("registry.json.corrupt-").size()).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"Registry file " + path.toStdString() + " was damaged (" + d.reason +
                                       "); moved aside to " + dir.filePath(moved[0]).toStdString()});
    // The first write makes a new file; the old one is still there as it was.
    EXPECT_EQ(api.regSetValue(run.key, u"Other", Win32RegistryValue{win32::kRegSz, {'x', 0, 0, 0}}), 0);
    api.regCloseKey(run.key);
    QFile copy(dir.filePath(moved[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), d.bytes);
    EXPECT_TRUE(QFile::exists(path));
  }
}

}  // namespace
}  // namespace pelu
