// Real copies of the program on one profile: the first runs, later starts hand over and end;
// and the program's answer when it has no display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include "base/now_source.h"
#include "data/app_support.h"
#include "data/prefs_store.h"
#include "startup/single_instance.h"
#include "testing/job_wait.h"

// Last: Xlib defines names that clash with later headers.
#include "e2e/helpers/x11_windows.h"

namespace pelu {
namespace {

const QString kTitle = QStringLiteral("Pelu Pelu");

// A profile of its own below a temporary folder, onboarded, for the program's copies.
class Profile {
 public:
  Profile() {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("HOME", home_.path());
    env_.insert("XDG_DATA_HOME", home_.filePath("data"));
    env_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    env_.insert("XDG_CACHE_HOME", home_.filePath("cache"));
    env_.remove("QT_QPA_PLATFORM");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    support_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (saved.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", saved);
    }
    AppSupport::setOverride(support_);
    const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
    waitForJob(prefs.setOnboarded());
    waitForJob(prefs.setDisclaimerAcceptedAt(NowSource::systemWallClock()));
    AppSupport::setOverride(QString());
  }
  const QString& support() const { return support_; }
  void start(QProcess& p, const QStringList& args) const {
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p.start(program(), args);
  }
  static QString program() { return QDir(QCoreApplication::applicationDirPath()).filePath("pelu-pelu"); }

 private:
  QTemporaryDir home_;
  QProcessEnvironment env_;
  QString support_;
};

void endCopy(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(15000)) p.kill();
  p.waitForFinished(5000);
}

TEST(SingleInstanceTest, LaterStartsHandOverToTheRunningCopy) {
  if (!QFileInfo(Profile::program()).isExecutable()) GTEST_SKIP() << "pelu-pelu is not built";
  testx11::Connection x;
  ASSERT_NE(x.get(), nullptr);
  Profile profile;
  QProcess first;
  profile.start(first, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  const long pid = first.processId();
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.anyViewable(pid, kTitle.toStdString()); }, 20000));
  // Closing the window only hides it.
  for (Window w : x.windowsOf(pid, kTitle.toStdString())) x.requestClose(w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !x.anyViewable(pid, kTitle.toStdString()); }, 10000));

  // A start from the sign-in entry changes nothing and ends.
  QProcess hidden;
  profile.start(hidden, {"--hidden"});
  ASSERT_TRUE(hidden.waitForFinished(15000));
  EXPECT_EQ(hidden.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(hidden.exitCode(), 0);
  QTest::qWait(300);  // the request was answered; the window has had time to react if it wrongly did
  EXPECT_FALSE(x.anyViewable(pid, kTitle.toStdString()));

  // A plain start brings the running copy's window up and ends.
  QProcess second;
  profile.start(second, {});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.anyViewable(pid, kTitle.toStdString()); }, 10000));
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_TRUE(x.windowsOf(second.processId(), kTitle.toStdString()).empty());
  endCopy(first);
  EXPECT_EQ(first.exitCode(), 0);

  // Once the first copy has ended, the next start runs.
  QProcess third;
  profile.start(third, {"--hidden"});
  ASSERT_TRUE(third.waitForStarted(10000));
  EXPECT_FALSE(third.waitForFinished(3000));
  EXPECT_EQ(third.state(), QProcess::Running);
  endCopy(third);
}

TEST(SingleInstanceTest, ALockLeftByACopyThatWasKilledIsTakenOver) {
  if (!QFileInfo(Profile::program()).isExecutable()) GTEST_SKIP() << "pelu-pelu is not built";
  Profile profile;
  const QString lockPath = QDir(profile.support()).filePath(SingleInstance::kLockFileName);
  QProcess killed;
  profile.start(killed, {"--hidden"});
  ASSERT_TRUE(killed.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lockPath); }, 20000));
  killed.kill();  // no chance to remove its lock or socket
  ASSERT_TRUE(killed.waitForFinished(5000));
  ASSERT_TRUE(QFileInfo::exists(lockPath));

  QProcess next;
  profile.start(next, {"--hidden"});
  ASSERT_TRUE(next.waitForStarted(10000));
  EXPECT_FALSE(next.waitForFinished(3000));
  EXPECT_EQ(next.state(), QProcess::Running);
  endCopy(next);
  EXPECT_EQ(next.exitCode(), 0);
}

TEST(SingleInstanceTest, ALiveCopyAnswersAndAStuckOneIsNotTakenOver) {
  QTemporaryDir folder;
  SingleInstance first(folder.path());
  ASSERT_EQ(first.claim(false, 1000), SingleInstance::Claim::running);
  int shows = 0;
  QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

  // The hand-over blocks the later copy, so it runs on a thread of its own while this one
  // serves the socket.
  auto later = [&](bool hidden) {
    SingleInstance::Claim claim = SingleInstance::Claim::running;
    std::unique_ptr<QThread> t(QThread::create([&] {
      SingleInstance second(folder.path());
      claim = second.claim(hidden, 3000);
    }));
    t->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t->isFinished(); }, 10000));
    t->wait();
    return claim;
  };
  EXPECT_EQ(later(true), SingleInstance::Claim::handedOver);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(later(false), SingleInstance::Claim::handedOver);
  EXPECT_EQ(shows, 1);

  // An owner that is alive but never serves its socket is not robbed of the profile.
  QTemporaryDir other;
  {
    SingleInstance holder(other.path());
    ASSERT_EQ(holder.claim(false, 1000), SingleInstance::Claim::running);
    std::unique_ptr<QThread> t(QThread::create([&] {
      SingleInstance second(other.path());
      EXPECT_EQ(second.claim(false, 800), SingleInstance::Claim::noAnswer);
    }));
    t->start();
    t->wait();  // this thread does not run the holder's socket: nobody answers
  }
}

TEST(SingleInstanceTest, NoDisplayEndsWithAClearMessage) {
  if (!QFileInfo(Profile::program()).isExecutable()) GTEST_SKIP() << "pelu-pelu is not built";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  p.setProcessEnvironment(env);
  p.start(Profile::program(), {});
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_EQ(p.readAllStandardError(), "Pelu Pelu: cannot open the display\n");
}

}  // namespace
}  // namespace pelu
