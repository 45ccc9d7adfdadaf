#pragma once
// Decoding pictures at the size they are shown.
//
// decodeImageFile reads an image file and decodes it at `scale` of its encoded size (each side
// rounded to the nearest pixel, halves away from zero) without a full-size intermediate: WebP
// files go through libwebp's scaled decode; other formats (and builds without libwebp) through
// Qt's reader asked for the scaled size. The answer is premultiplied ARGB, ready to draw.
// It throws std::runtime_error naming the file when it is missing or undecodable.
//
// decodeImageAsync runs the same decode on the global thread pool and completes the job on the
// UI thread (the thread of `context`); a context destroyed first leaves the job pending.
//
// assetFile finds an asset: next to the executable when it is there, else relative to the
// working directory.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <string_view>

#include "base/job.h"

namespace pelu {

using SharedImage = std::shared_ptr<const QImage>;

QString assetFile(std::string_view asset);

// The encoded size of an image file, or an empty size when it cannot be read.
QSize encodedImageSize(const QString& path);

SharedImage decodeImageFile(const QString& path, double scale);

Job<SharedImage> decodeImageAsync(const QString& path, double scale, QObject* context);

// Picture bytes that come from outside the program (an app icon from the phone host), decoded
// as PNG only and within caps: at most kOutsideImageMaxBytes of data and an encoded size of at
// most kOutsideImageMaxSide on either side; the picture is scaled to fit `box` (keeping its
// aspect) during the decode. Anything else (too large, not a PNG, damaged) gives a null image.
// Never throws.
inline constexpr int kOutsideImageMaxBytes = 512 * 1024;
inline constexpr int kOutsideImageMaxSide = 512;
QImage decodeOutsideImage(const QByteArray& bytes, QSize box);

// The target size of a scaled decode: each side times `scale`, rounded half away from zero,
// at least 1.
QSize scaledDecodeSize(QSize encoded, double scale);

}  // namespace pelu
