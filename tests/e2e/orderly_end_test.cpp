// The program binary itself: a termination signal from the session manager ends it through
// the orderly quit, so the scheduler's last state reaches the preference file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "testing/job_wait.h"
#include "base/now_source.h"
#include "data/app_support.h"
#include "data/prefs_store.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> storedSnapshot() {
  auto job = PrefsStore::forPlatform(PlatformKind::windows).schedulerSnapshot();
  if (!waitForJob(job) || !job.isOk()) return std::nullopt;
  return job.value();
}

TEST(OrderlyEndTest, SigtermWritesTheLastStateAndEndsNormally) {
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("pelu-pelu");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "pelu-pelu is not built";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());

  // The program's folders, all below the temporary one; the same application-support folder
  // is used here to seed and read its preference file.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_CACHE_HOME", home.filePath("cache"));
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (savedData.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", savedData);
  }
  ASSERT_TRUE(support.startsWith(home.path())) << support.toStdString();
  AppSupport::setOverride(support);
  {
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    ScheduleConfig::Changes c;
    c.idleGrace = 3600s;  // no input reaches the X server: every second counts as active
    ASSERT_TRUE(waitForJob(prefs.saveConfig(ScheduleConfig::forPlatform(PlatformKind::windows).copyWith(c))));
    ASSERT_TRUE(waitForJob(prefs.setOnboarded()));
    ASSERT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock())));
  }

  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(program, {"--hidden"});
  ASSERT_TRUE(child.waitForStarted(10000));
  // Running: the first tick writes a snapshot. Then a few seconds of ticks that the write
  // throttle keeps in memory only.
  ASSERT_TRUE(QTest::qWaitFor([] { return storedSnapshot().has_value(); }, 20000));
  QTest::qWait(2500);
  const auto before = storedSnapshot();
  ASSERT_EQ(child.state(), QProcess::Running);

  child.terminate();  // SIGTERM
  ASSERT_TRUE(child.waitForFinished(15000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);  // not killed by the signal
  EXPECT_EQ(child.exitCode(), 0);
  const auto after = storedSnapshot();
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(after, before);  // the state of the last seconds was written on the way out
  AppSupport::setOverride(QString());
}

}  // namespace
}  // namespace pelu
