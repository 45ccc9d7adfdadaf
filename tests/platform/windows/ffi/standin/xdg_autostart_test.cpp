/*
 * Checks how Run values in the registry are mirrored as desktop autostart entries and how changes
 * to those entries come back. A fake registry and a temporary folder stand at the two ends, and
 * the tests call export and import by hand to move the state from one to the other. The mirror's
 * folder is process-wide state, so the fixture switches it on before each test and off afterwards.
 */
#include "platform/windows/ffi/standin/xdg_autostart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/windows/consent_store.h"
#include "testing/fakes/fake_win32_api.h"
#include "platform/windows/launch_at_sign_in.h"

namespace pelu {
namespace {

TEST(XdgAutostartTest, ExecQuotesAndEscapesByTheDesktopEntryRules) {
  struct Row {
    std::u16string commandLine;
    // Empty when no Exec line can be made, as for a path with a newline or an empty command line.
    std::optional<std::string> exec;
  };
  // One backslash traced through: quoting makes it two, the string rule four, and the C++ literal
  // spells those as eight. A path without special characters loses its quotes.
  const std::vector<Row> rows = {
      {u"\"/opt/pelu/pelu-pelu\" --hidden", "/opt/pelu/pelu-pelu --hidden"},
      {u"\"/home/me/My Apps/pelu-pelu\" --hidden", "\"/home/me/My Apps/pelu-pelu\" --hidden"},
      // $, `, " and \ are escaped inside the quotes; the string rule doubles each backslash;
      // a % is written %%.
      {autostartExePath(u"/tmp/$(rm -rf ~)/`x`/a\"b\\c 100%/pelu") + u" --hidden",
       "\"/tmp/\\\\$(rm -rf ~)/\\\\`x\\\\`/a\\\\\"b\\\\\\\\c 100%%/pelu\" --hidden"},
      {u"\"/tmp/new\nline\" --hidden", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(xdgautostart::execLine(r.commandLine), r.exec) << utf8Of(r.commandLine);
  EXPECT_EQ(xdgautostart::fileNameFor(u"Pelu Pelu"), "pelu-pelu.desktop");
}

class XdgMirrorTest : public ::testing::Test {
 protected:
  XdgMirrorTest() { xdgautostart::enable(dir.path()); }
  ~XdgMirrorTest() override { xdgautostart::disable(); }
  QString entryText() const {
    QFile f(QDir(dir.path()).filePath("pelu-pelu.desktop"));
    // A missing entry reads as an empty string, so a comparison with the expected text fails
    // plainly.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir;
  FakeWin32Api api;
  LaunchAtSignIn registration{
      api, autostart::kAppName, autostartExePath(u"/opt/Pelu Pelu/pelu-pelu"), {autostart::kHiddenArg}};
};

TEST_F(XdgMirrorTest, RunValuesBecomeEntriesAndUserChangesComeBack) {
  registration.enable();
  xdgautostart::exportRunValues(api.registry);
  EXPECT_EQ(entryText(),
            "[Desktop Entry]\nType=Application\nName=Pelu Pelu\nExec=\"/opt/Pelu Pelu/pelu-pelu\" --hidden\n"
            "Terminal=false\nHidden=false\nX-GNOME-Autostart-enabled=true\nX-Pelu-Run-Value=Pelu Pelu\n");

  // The user switches the entry off in the desktop's start-up list.
  {
    QFile f(QDir(dir.path()).filePath("pelu-pelu.desktop"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(entryText().replace("Hidden=false", "Hidden=true").toUtf8());
  }
  QFile f(QDir(dir.path()).filePath("pelu-pelu.desktop"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The Exec text no longer matches the registered command, yet Hidden=true must still be read as
  // switched off for the value named in the last line.
  f.write("[Desktop Entry]\nType=Application\nName=Pelu Pelu\nExec=x\nHidden=true\nX-Pelu-Run-Value=Pelu Pelu\n");
  f.close();
  xdgautostart::importRunValues(api.registry);
  EXPECT_FALSE(registration.isEnabled());

  // Deleting the entry there removes the Run value; disabling removes our entry.
  registration.enable();
  // Enabling again has to overwrite the Hidden=true left in the file.
  xdgautostart::exportRunValues(api.registry);
  EXPECT_TRUE(entryText().contains("Hidden=false"));
  QFile::remove(QDir(dir.path()).filePath("pelu-pelu.desktop"));
  xdgautostart::importRunValues(api.registry);
  // The registry itself is asked here, because a deleted entry must take the value away and not
  // just make it read as off.
  EXPECT_FALSE(api.registry.value(win32::kHkeyCurrentUser, autostart::kRunKey, autostart::kAppName).has_value());
  registration.enable();
  xdgautostart::exportRunValues(api.registry);
  registration.disable();
  xdgautostart::exportRunValues(api.registry);
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.desktop"}, QDir::Files).isEmpty());
}

TEST_F(XdgMirrorTest, OffByDefaultAndOtherEntriesAreLeftAlone) {
  QFile other(QDir(dir.path()).filePath("other.desktop"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("[Desktop Entry]\nName=Other\n");
  other.close();
  // Undoes the fixture's enable, so the export below has a Run value to write but no folder to
  // write it to.
  xdgautostart::disable();
  registration.enable();
  xdgautostart::exportRunValues(api.registry);
  EXPECT_EQ(QDir(dir.path()).entryList({"*.desktop"}, QDir::Files), QStringList{"other.desktop"});
  xdgautostart::enable(dir.path());
  registration.disable();
  // The mirror is on again and the Run value is gone, so this export is one that removes entries.
  // The other file has no X-Pelu-Run-Value line and must survive it.
  xdgautostart::exportRunValues(api.registry);
  EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("other.desktop")));
}

}  // namespace
}  // namespace pelu
