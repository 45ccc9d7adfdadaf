/*
 * Saves images as WebP or PNG, creating the target folder first, and turns failures into
 * exceptions that carry the path or the missing plugin.
 */
#include "image_out.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace pelu::assetgen {

void requireWebpWriter() {
  if (!QImageWriter::supportedImageFormats().contains("webp"))
    throw std::runtime_error(
        "Qt has no WebP image writer: install the Qt image formats plugins (qt6-image-formats-plugins)");
}

void ensureParent(const QString& path) {
  // A bare file name resolves to the current folder. mkpath creates missing parents and also
  // succeeds when the folder already exists.
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) throw std::runtime_error("cannot create folder " + dir.toStdString());
}

void writeWebp(const QImage& image, const QString& path, int quality) {
  ensureParent(path);
  // The format is named outright, so the path's extension does not decide it.
  QImageWriter writer(path, "webp");
  writer.setQuality(quality);
  if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
}

void writePng(const QImage& image, const QString& path) {
  ensureParent(path);
  QImageWriter writer(path, "png");
  if (!writer.write(image))
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
}

}  // namespace pelu::assetgen
