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
#include "testing/helper_process.h"

namespace pelu {
namespace {

// The helper (helpers/prefs_writer.cpp) writes the file over and over, alternating two whole
// contents: pp.big is kValueSize times 'a' (even rounds) or 'b' (odd rounds) followed by the
// round, then pp.round is the round.
constexpr int kValueSize = 1 << 20;

TEST(PrefsKillTest, KilledWriterLeavesOldOrNewFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath("pelu_prefs.json");
  int sawRounds = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    QProcess child;
    child.start(testing::helperProgram("pelu-test-prefs-writer"), {path});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Wait until a rewrite is on disk, then kill at a random moment.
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
  EXPECT_GT(sawRounds, 0);  // the kills did land among the rewrites
}

}  // namespace
}  // namespace pelu
