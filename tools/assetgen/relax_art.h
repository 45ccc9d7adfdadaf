#pragma once
// The "lawn" rest scene: a still, a poster, a short muted looping video and the manifest.

#include <QImage>
#include <QString>

namespace pelu::assetgen {

inline constexpr int kLawnLoopMs = 6000;

// The lawn at loop phase 0..1, painted into a 1920 x 1080 design canvas scaled to size.
QImage paintLawn(QSize size, double phase);
// lawn.webp, lawn_poster.webp, lawn.webm and scenes.json in dir (the relax folder).
void writeRestScene(const QString& dir);
void writeRestScenePreview(const QString& dir);

}  // namespace pelu::assetgen
