/*
 * Decodes images to premultiplied ARGB at the size wanted. decodeImageFile() chooses libwebp when
 * it is built in and the content is WebP, and Qt's reader otherwise; both paths take their
 * dimensions from scaledDecodeSize(). decodeImageAsync() runs the same function on a pool thread
 * and posts the outcome to the context's thread. decodeOutsideImage() is a separate, stricter path
 * for PNG bytes in memory, which signals failure with a null image where the file decoders throw.
 */
#include "ui/kernel/image_decode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <cmath>
#include <stdexcept>

#ifdef PELU_HAVE_LIBWEBP
#include <webp/decode.h>
#endif

namespace pelu {
namespace {

std::runtime_error decodeError(const QString& path, const QString& why) {
  return std::runtime_error(QStringLiteral("Cannot decode %1: %2").arg(path, why).toStdString());
}

#ifdef PELU_HAVE_LIBWEBP
bool isWebp(const QByteArray& bytes) {
  // The container starts with "RIFF", a four-byte length, then "WEBP" at offset 8, so fewer than
  // 12 bytes cannot match.
  return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
}

SharedImage decodeWebp(const QString& path, const QByteArray& bytes, double scale) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw decodeError(path, QStringLiteral("libwebp version mismatch"));
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const auto size = static_cast<size_t>(bytes.size());
  if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK)
    throw decodeError(path, QStringLiteral("not a WebP image"));
  const QSize target = scaledDecodeSize(QSize(config.input.width, config.input.height), scale);
  // Decode straight into the image's pixels: premultiplied BGRA is Qt's ARGB32_Premultiplied
  // on little-endian machines, RGBA-premultiplied on big-endian ones.
  auto image = std::make_shared<QImage>(target, QImage::Format_ARGB32_Premultiplied);
  if (image->isNull()) throw decodeError(path, QStringLiteral("out of memory"));
  if (target.width() != config.input.width || target.height() != config.input.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = target.width();
    config.options.scaled_height = target.height();
  }
  config.output.colorspace = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_bgrA : MODE_Argb;
  // libwebp writes into the QImage's own buffer, so the stride must be Qt's bytes per line.
  // Freeing the decoder buffer later leaves these external pixels alone.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image->bits();
  config.output.u.RGBA.stride = static_cast<int>(image->bytesPerLine());
  config.output.u.RGBA.size = static_cast<size_t>(image->sizeInBytes());
  const VP8StatusCode status = WebPDecode(data, size, &config);
  // Released before the status check, so that a failed decode cleans up too.
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) throw decodeError(path, QStringLiteral("libwebp status %1").arg(int(status)));
  return image;
}
#endif

SharedImage decodeWithQt(const QString& path, double scale) {
  QImageReader reader(path);
  const QSize encoded = reader.size();
  // Setting the size before read() lets a format handler decode smaller directly. If the header
  // gives no size, both scaling steps are skipped and the image keeps its own dimensions.
  if (encoded.isValid()) reader.setScaledSize(scaledDecodeSize(encoded, scale));
  QImage image = reader.read();
  if (image.isNull()) throw decodeError(path, reader.errorString());
  // Covers a reader that returned a size other than the one requested, so the result has the exact
  // rounded dimensions.
  if (encoded.isValid() && image.size() != scaledDecodeSize(encoded, scale))
    image = image.scaled(scaledDecodeSize(encoded, scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return std::make_shared<const QImage>(std::move(image));
}

}  // namespace

QString assetFile(std::string_view asset) {
  const QString name = QString::fromUtf8(asset.data(), static_cast<qsizetype>(asset.size()));
  // applicationDirPath() needs an application object; without one, or with no such file beside the
  // executable, the name is returned unchanged and a relative one resolves against the working
  // directory.
  if (QCoreApplication::instance() != nullptr) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside)) return beside;
  }
  return name;
}

QSize scaledDecodeSize(QSize encoded, double scale) {
  // Rounds each side but never below one pixel: 101 at 0.5 gives 51, and 3 at 0.1 rounds to 0 and
  // becomes 1.
  const auto side = [scale](int v) { return std::max(1, static_cast<int>(std::round(v * scale))); };
  return QSize(side(encoded.width()), side(encoded.height()));
}

// Checks run from cheap to costly: the byte count, then the dimensions in the header, then the
// pixels. Callers must test the result with isNull().
QImage decodeOutsideImage(const QByteArray& bytes, QSize box) {
  if (bytes.isEmpty() || bytes.size() > kOutsideImageMaxBytes || box.isEmpty()) return QImage();
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, "png");
  reader.setDecideFormatFromContent(false);
  const QSize encoded = reader.size();
  // Compressed data can be tiny yet declare huge dimensions, so the limit is applied before read()
  // allocates pixels.
  if (!encoded.isValid() || encoded.isEmpty() || encoded.width() > kOutsideImageMaxSide ||
      encoded.height() > kOutsideImageMaxSide)
    return QImage();
  // Fits inside the box: 400x100 in 50x50 becomes 50x12. A 1000x1 strip would come out as 50x0,
  // which expandedTo() raises to 50x1.
  const QSize target = encoded.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  reader.setScaledSize(target);
  QImage image = reader.read();
  if (image.isNull()) return QImage();
  if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSize encodedImageSize(const QString& path) {
#ifdef PELU_HAVE_LIBWEBP
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    // Only the head is read, since the dimensions need no pixel data. Whatever isn't recognised
    // here falls through to QImageReader, which reports an invalid size on failure.
    const QByteArray head = file.read(64);
    int w = 0, h = 0;
    if (isWebp(head) &&
        WebPGetInfo(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size()), &w, &h))
      return QSize(w, h);
  }
#endif
  return QImageReader(path).size();
}

SharedImage decodeImageFile(const QString& path, double scale) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative scales.
  if (!(scale > 0) || !std::isfinite(scale)) throw decodeError(path, QStringLiteral("bad scale"));
#ifdef PELU_HAVE_LIBWEBP
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw decodeError(path, file.errorString());
  const QByteArray bytes = file.readAll();
  // The choice goes by content, not by file extension; other formats are reopened from the path by
  // Qt's reader.
  if (isWebp(bytes)) return decodeWebp(path, bytes, scale);
#endif
  return decodeWithQt(path, scale);
}

// Needs a non-null context: the result is delivered through its event loop, and without a target
// the worker returns without settling the job.
Job<SharedImage> decodeImageAsync(const QString& path, double scale, QObject* context) {
  Job<SharedImage> job;
  QPointer<QObject> guard(context);
  QThreadPool::globalInstance()->start([job, path, scale, guard] {
    SharedImage image;
    std::exception_ptr error;
    try {
      image = decodeImageFile(path, scale);
    } catch (...) {
      // An exception must not escape the pool thread, so it is carried to the context's thread and
      // fails the job there.
      error = std::current_exception();
    }
    QObject* target = guard.data();
    if (target == nullptr) return;
    QMetaObject::invokeMethod(
        target,
        [job, image, error] {
          if (error)
            job.fail(error);
          else
            job.complete(image);
        },
        Qt::QueuedConnection);
  });
  return job;
}

}  // namespace pelu
