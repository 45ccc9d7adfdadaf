#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace pelu
