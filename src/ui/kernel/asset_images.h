#pragma once
// Asset images for views: decoded off the UI thread (a thread pool) at the size they are shown,
// delivered back on the UI thread as shared, immutable images.
//
//   loadAssetImage("assets/relax/meadow_poster.webp", QSize(113, 61))
//       .onSuccess([this](const std::shared_ptr<const QImage>& img) { show(img); });
//
// A relative path is looked up next to the executable first, then as given. The result fails
// (JobError) when the file is missing or cannot be decoded. A size that is empty decodes at
// the image's own size; otherwise the image is scaled to cover the size (keeping its aspect
// ratio), so a view can crop it.

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

#include "base/job.h"

namespace pelu {

using SharedImage = std::shared_ptr<const QImage>;

QString resolveAssetPath(const QString& path);
Job<SharedImage> loadAssetImage(const QString& path, QSize coverSize = QSize());

}  // namespace pelu
