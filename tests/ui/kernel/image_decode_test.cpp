#include "ui/kernel/image_decode.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "testing/job_wait.h"

using namespace pelu;

namespace {

TEST(ImageDecodeTest, DecodesAWebpAtTheAskedScaleInPremultipliedArgb) {
  const QString body = assetFile("assets/cat/cat_body.webp");
  EXPECT_EQ(encodedImageSize(body), QSize(1716, 1000));
  const SharedImage half = decodeImageFile(body, 0.5);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), QSize(858, 500));
  EXPECT_EQ(half->format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(scaledDecodeSize(QSize(5, 3), 0.5), QSize(3, 2));  // halves away from zero
}

TEST(ImageDecodeTest, MissingOrBrokenFilesFailWithTheirName) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("broken.webp"));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFF\x10\0\0\0WEBPVP8L garbage");
  f.close();
  for (const QString& path : {dir.filePath(QStringLiteral("none.webp")), broken}) {
    SCOPED_TRACE(path.toStdString());
    try {
      decodeImageFile(path, 1.0);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos);
    }
  }
  // The asynchronous decode fails its job the same way, on the UI thread.
  QObject context;
  auto job = decodeImageAsync(broken, 1.0, &context);
  ASSERT_TRUE(waitForJob(job));
  EXPECT_TRUE(job.isFailed());
}

}  // namespace
