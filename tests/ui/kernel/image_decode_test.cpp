/*
 * Checks two ways of decoding pictures. Files are decoded at a scale, and a failure is an
 * exception or a failed job; bytes from outside are fitted to a box, and a refusal is a null
 * image. Successful decodes are checked to be premultiplied ARGB, whatever format the source had.
 */
#include "ui/kernel/image_decode.h"

#include <gtest/gtest.h>

#include <QBuffer>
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
  // The sides come to 2.5 and 1.5, which the even-sized picture above cannot test because its
  // halves are whole numbers.
  EXPECT_EQ(scaledDecodeSize(QSize(5, 3), 0.5), QSize(3, 2));  // halves away from zero
}

TEST(ImageDecodeTest, MissingOrBrokenFilesFailWithTheirName) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("broken.webp"));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFF\x10\0\0\0WEBPVP8L garbage");
  // Closing flushes the buffered bytes to disk before the decoder opens the same path.
  f.close();
  for (const QString& path : {dir.filePath(QStringLiteral("none.webp")), broken}) {
    SCOPED_TRACE(path.toStdString());
    try {
      decodeImageFile(path, 1.0);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The message must hold the path, otherwise a failed load would not tell which file was at
      // fault.
      EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos);
    }
  }
  // The asynchronous decode fails its job the same way, on the UI thread.
  QObject context;
  auto job = decodeImageAsync(broken, 1.0, &context);
  ASSERT_TRUE(waitForJob(job));
  EXPECT_TRUE(job.isFailed());
}

// Pictures from outside the program (app icons from the phone host) are decoded only within
// the caps, as PNG, scaled to fit the box; anything else gives no picture.
TEST(ImageDecodeTest, OutsidePicturesAreCappedAndScaledToTheirBox) {
  // Builds encoded bytes in memory. The format is a parameter so that a valid picture of another
  // type can be made as well.
  auto encode = [](QSize size, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
  };
  // The PNG in front is small and valid, so the byte count is the one reason to refuse it. Adding
  // the full cap on top of its own bytes exceeds the limit whatever size the encoder produced.
  QByteArray oversized = encode(QSize(64, 64), "PNG");
  oversized.append(QByteArray(kOutsideImageMaxBytes, '\0'));  // trailing bytes past the cap
  const struct {
    const char* name;
    QByteArray bytes;
    QSize expected;  // empty: no picture
  } cases[] = {
      {"square icon", encode(QSize(192, 192), "PNG"), QSize(72, 72)},
      {"wide icon keeps its aspect", encode(QSize(200, 100), "PNG"), QSize(72, 36)},
      {"small icon grows to the box", encode(QSize(24, 24), "PNG"), QSize(72, 72)},
      {"largest side allowed", encode(QSize(kOutsideImageMaxSide, 16), "PNG"), QSize(72, 2)},
      {"one pixel too wide", encode(QSize(kOutsideImageMaxSide + 1, 16), "PNG"), QSize()},
      {"large picture", encode(QSize(1024, 1024), "PNG"), QSize()},
      {"too many bytes", oversized, QSize()},
      {"not a PNG", encode(QSize(32, 32), "BMP"), QSize()},
      {"damaged", encode(QSize(32, 32), "PNG").left(40), QSize()},
      {"empty", QByteArray(), QSize()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = decodeOutsideImage(c.bytes, QSize(72, 72));
    // A default QSize is -1 by -1 and counts as empty, so those rows expect a null image. For the
    // others the tighter side sets the scale: 200 by 100 shrinks by 0.36 to 72 by 36.
    EXPECT_EQ(image.isNull(), c.expected.isEmpty());
    if (!image.isNull()) {
      EXPECT_EQ(image.size(), c.expected);
      EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
  }
}

}  // namespace
