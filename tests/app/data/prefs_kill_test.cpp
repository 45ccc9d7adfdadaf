// A process killed in the middle of a preference write leaves the old or the new file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

#include "data/json_prefs_file.h"

namespace pelu {
namespace {

constexpr int kValueSize = 1 << 20;  // large enough that a write takes a while

std::string valueOf(char c, int round) { return std::string(kValueSize, c) + std::to_string(round); }

// Runs only inside the processes that the test below starts: writes the file over and over,
// alternating two whole contents, until it is killed.
TEST(ChildProcess, PrefsWriter) {
  const QByteArray path = qgetenv("PELU_PREFS_CHILD_FILE");
  if (path.isEmpty()) GTEST_SKIP() << "helper process of PrefsKillTest.KilledWriterLeavesOldOrNewFile";
  JsonPrefsFile file(QString::fromUtf8(path));
  for (int round = 0;; ++round) {
    file.setString("pp.big", valueOf(round % 2 == 0 ? 'a' : 'b', round));
    file.setString("pp.round", std::to_string(round));
    if (round == 0) {
      fputs("ready\n", stdout);
      fflush(stdout);
    }
  }
}

TEST(PrefsKillTest, KilledWriterLeavesOldOrNewFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath("pelu_prefs.json");
  int sawRounds = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELU_PREFS_CHILD_FILE", path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChildProcess.PrefsWriter"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Wait for the first complete write, then kill at a random moment.
    while (!child.readAllStandardOutput().contains("ready") && child.state() == QProcess::Running)
      child.waitForReadyRead(100);
    QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    nlohmann::ordered_json json;
    ASSERT_NO_THROW(json = JsonPrefsFile::parse(std::string_view(bytes.constData(), bytes.size())))
        << "attempt " << attempt << ": " << bytes.size() << " bytes";
    ASSERT_TRUE(json.contains("pp.big"));
    const std::string big = json["pp.big"].get<std::string>();
    ASSERT_GE(big.size(), static_cast<std::size_t>(kValueSize));
    const char c = big[0];
    EXPECT_TRUE(c == 'a' || c == 'b');
    EXPECT_EQ(big.find_first_not_of(c), static_cast<std::size_t>(kValueSize));
    const int round = std::stoi(big.substr(kValueSize));
    EXPECT_EQ(c, round % 2 == 0 ? 'a' : 'b');
    if (json.contains("pp.round")) {
      // The round key is written after the big value: it names this round or the one before.
      const int written = std::stoi(json["pp.round"].get<std::string>());
      EXPECT_TRUE(written == round || written == round - 1) << written << " vs " << round;
    }
    sawRounds += round;
  }
  EXPECT_GT(sawRounds, 0);  // the kills did land in the middle of the writing
}

}  // namespace
}  // namespace pelu
