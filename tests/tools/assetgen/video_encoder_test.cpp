#include "video_encoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pelu::assetgen {
namespace {

class VideoEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // A stand-in for the encoder: a shell script of the test's own.
  QString script(const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  static QByteArray frameOf(int i) { return QByteArray(64 * 1024, static_cast<char>('a' + i % 26)); }
  std::string failureOf(const QString& program, const QStringList& arguments, int frames) {
    try {
      pipeFramesTo(program, arguments, frames, &frameOf, "lawn.webm");
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return {};
  }

  QTemporaryDir dir;
};

// Every argument reaches the encoder as it is: quotes, $(...) and ; in an output path are
// part of the path, never shell syntax.
TEST_F(VideoEncoderTest, ArgumentsReachTheEncoderUnread) {
  const QString args = dir.filePath("args");
  const QString frames = dir.filePath("frames");
  const QString encoder = script("record", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.toUtf8() +
                                               "'\ncat > '" + frames.toUtf8() + "'\n");
  const QString hostile = dir.filePath("out \"$(touch pwned)\"; touch pwned2 `touch pwned3`.webm");
  const QStringList arguments = {"-y", "-i", "-", hostile};
  EXPECT_EQ(failureOf(encoder, arguments, 5), "");
  QFile recorded(args);
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(recorded.readAll()), arguments.join('\n') + "\n");
  EXPECT_EQ(QFileInfo(frames).size(), 5 * frameOf(0).size());
  EXPECT_TRUE(QDir(dir.path()).entryList({"pwned*"}).isEmpty());
}

// An encoder that gives up is reported with its own words; the generator is not killed by the
// broken pipe.
TEST_F(VideoEncoderTest, TheEncodersFailureIsReported) {
  const QString quits = script("quits", "echo \"Unknown encoder 'libvpx'\" >&2\nexit 1\n");
  const std::string early = failureOf(quits, {}, 400);  // far more than a pipe holds
  EXPECT_NE(early.find("failed to make lawn.webm"), std::string::npos) << early;
  EXPECT_NE(early.find("Unknown encoder 'libvpx'"), std::string::npos) << early;

  const QString readsThenFails = script("fails", "cat > /dev/null\necho 'Invalid frame size' >&2\nexit 3\n");
  const std::string late = failureOf(readsThenFails, {}, 3);
  EXPECT_NE(late.find("exit code 3"), std::string::npos) << late;
  EXPECT_NE(late.find("Invalid frame size"), std::string::npos) << late;

  const std::string missing = failureOf(dir.filePath("no-such-encoder"), {}, 1);
  EXPECT_EQ(missing.rfind("cannot start ", 0), 0u) << missing;
}

}  // namespace
}  // namespace pelu::assetgen
