#pragma once
// Writing images: lossless WebP for assets (fails loudly without the WebP writer), PNG for previews.

#include <QImage>
#include <QString>

namespace pelu::assetgen {

// Throws std::runtime_error when Qt has no WebP writer.
void requireWebpWriter();
// Writes lossless WebP (quality 100); throws std::runtime_error on failure.
void writeWebp(const QImage& image, const QString& path, int quality = 100);
void writePng(const QImage& image, const QString& path);
// Creates the folder of a file path; throws on failure.
void ensureParent(const QString& path);

}  // namespace pelu::assetgen
