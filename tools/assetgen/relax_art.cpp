/*
 * Paints the lawn scene in code and saves it as a still, a poster, a video and a JSON manifest.
 * Each picture comes from paintLawn, whose random generators restart from fixed seeds on each
 * call, so blades, flowers and shade keep their places from frame to frame. The motion painted
 * here makes whole turns as phase goes from 0 to 1, which closes the loop. writeRestScene writes
 * the images, streams the frames to ffmpeg and saves the manifest last, so a failed encode throws
 * before scenes.json is touched.
 */
#include "relax_art.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <nlohmann/json.hpp>

#include "cat_art.h"
#include "image_out.h"
#include "palette.h"
#include "rng.h"
#include "video_encoder.h"

namespace pelu::assetgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kVideoFps = 12;
constexpr QSize kVideoSize(960, 540);

// Drawn around the origin with the larger wings towards negative y, so heading 0 points up the
// canvas. heading is in degrees, flap in radians.
void paintButterfly(QPainter& p, QPointF c, double flap, double heading) {
  p.save();
  p.translate(c);
  p.scale(1.8, 1.8);
  p.rotate(heading);
  // Runs between 0.35 and 1, so folded wings narrow but do not vanish. The absolute value gives
  // two beats per full turn of flap.
  const double open = 0.35 + 0.65 * std::abs(std::cos(flap));
  p.setPen(QPen(kInk, 2.2));
  p.setBrush(rgb(0xFFD35C));
  for (int side : {-1, 1}) {
    // The centre offset equals the horizontal radius, so the inner edge of each wing stays at x =
    // 0, under the body, however far the wings fold.
    p.drawEllipse(QPointF(side * 11 * open, -5), 11 * open, 12);
    p.drawEllipse(QPointF(side * 8 * open, 8), 8 * open, 8);
  }
  p.setBrush(kInk);
  p.drawEllipse(QPointF(0, 0), 2.5, 12);
  p.restore();
}

}  // namespace

QImage paintLawn(QSize size, double phase) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The axes scale separately: 960 x 540 gives 0.5 on both, while a size that is not 16:9
  // stretches the picture.
  p.scale(size.width() / 1920.0, size.height() / 1080.0);

  // The lawn, seen from a little above.
  QLinearGradient g(0, 0, 0, 1080);
  g.setColorAt(0, rgb(0x7FBF55));
  g.setColorAt(1, rgb(0x98D066));
  p.fillRect(QRectF(0, 0, 1920, 1080), g);
  // Mown stripes.
  p.setPen(Qt::NoPen);
  for (int k = 0; k < 9; ++k) {
    // Even stripes have alpha 0, so only the odd ones show; k = 1 lightens x from 180 to 420.
    p.setBrush(QColor(255, 255, 255, k % 2 ? 10 : 0));
    p.drawRect(QRectF(k * 240 - 60, 0, 240, 1080));
  }
  // Grass and flowers draw from this one sequence in order. An extra draw, or a changed blade
  // count, moves everything that follows it.
  Rng rng(0x1A3E);
  // Grass texture: many short strokes.
  for (int i = 0; i < 5200; ++i) {
    const double x = rng.range(-10, 1930), y = rng.range(-10, 1090);
    const double h = rng.range(8, 18);
    // A fixed random lean plus a sway of up to 2 units. The x term delays the sway across the
    // lawn, so it travels as a wave instead of moving all blades together.
    const double lean = rng.range(-5, 5) + 2.0 * std::sin(kTau * phase + x * 0.004);
    p.setPen(QPen(rng.unit() < 0.5 ? rgb(0x6AAE45, 160) : rgb(0xB6E07D, 150), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x + lean, y - h));
  }
  // Clover and daisies.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 90; ++i) {
    const double x = rng.range(0, 1920), y = rng.range(0, 1080);
    const double r = rng.range(4, 7);
    p.setBrush(rng.unit() < 0.6 ? rgb(0xFFFFFF) : rgb(0xFFE48A));
    for (int k = 0; k < 6; ++k)
      p.drawEllipse(QPointF(x + r * std::cos(k * kTau / 6), y + r * std::sin(k * kTau / 6)), r * 0.6, r * 0.6);
    p.setBrush(rgb(0xF2B233));
    p.drawEllipse(QPointF(x, y), r * 0.5, r * 0.5);
  }
  // The cat, asleep in the middle.
  p.save();
  p.translate(640, 450);
  p.scale(1.35, 1.35);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x23, 0x1A, 0x15, 0x30));
  // The cat's ground shadow goes down first so that the cat covers it.
  p.drawEllipse(QPointF(300, 330), 290, 34);
  paintNappingCat(p, phase);
  p.restore();
  // Dappled shade from a tree above: soft shadow blobs swaying, with sun flecks between.
  Rng leaves(0x5EAF);
  // The shade has its own generator, so edits to the grass or flowers leave it in place. It is
  // painted after the cat so that it falls on the cat too.
  for (int i = 0; i < 46; ++i) {
    const double bx = leaves.range(-200, 2100), by = leaves.range(-200, 700);
    const double r = leaves.range(60, 170);
    // The random offset gives each blob its own rhythm. It is the same in each frame because the
    // seed is, and phase adds exactly one turn per loop.
    const double sway = 10 * std::sin(kTau * phase + leaves.range(0, kTau));
    QRadialGradient shade(QPointF(bx + sway, by), r);
    shade.setColorAt(0, QColor(20, 60, 30, 50));
    shade.setColorAt(0.6, QColor(20, 60, 30, 30));
    shade.setColorAt(1, QColor(20, 60, 30, 0));
    p.setBrush(shade);
    p.drawEllipse(QPointF(bx + sway, by), r, r * 0.8);
  }
  for (int i = 0; i < 30; ++i) {
    const double bx = leaves.range(0, 1920), by = leaves.range(0, 800);
    const double r = leaves.range(14, 34);
    const double sway = 8 * std::sin(kTau * phase + leaves.range(0, kTau));
    QRadialGradient fleck(QPointF(bx + sway, by), r);
    fleck.setColorAt(0, QColor(255, 250, 200, 70));
    fleck.setColorAt(1, QColor(255, 250, 200, 0));
    p.setBrush(fleck);
    p.drawEllipse(QPointF(bx + sway, by), r, r);
  }
  // A butterfly on a closed path, once round per loop.
  const double a = kTau * phase;
  // A figure of eight, since y swings twice for each swing of x. It spans x 1190 to 1650 and y 190
  // to 410.
  const QPointF bf(1420 + 230 * std::sin(a), 300 + 110 * std::sin(2 * a));
  // The derivative of the position by a, hence 220 = 2 * 110. Its two parts are not zero together,
  // so there is a direction at each point; change it along with the path.
  const QPointF vel(230 * std::cos(a), 220 * std::cos(2 * a));
  // Twelve whole turns of flap per loop keep the wings seamless. The 90 degrees turn a body drawn
  // pointing up towards atan2's zero, which points right.
  paintButterfly(p, bf, a * 12, std::atan2(vel.y(), vel.x()) * 180 / std::numbers::pi + 90);
  p.end();
  return img;
}

void writeRestScene(const QString& dir) {
  writeWebp(paintLawn(QSize(1920, 1080), 0), dir + "/lawn.webp", 90);
  // Same size and phase as the first video frame, so going from poster to video does not shift the
  // picture.
  writeWebp(paintLawn(kVideoSize, 0), dir + "/lawn_poster.webp", 90);

  // The video: frames painted over one loop, piped to ffmpeg as raw BGRA, VP8 in WebM, no audio.
  const QString video = dir + "/lawn.webm";
  ensureParent(video);
  // 6000 * 12 / 1000 = 72 frames. The division drops any remainder, so a loop length that is not a
  // whole number of frames would make the video shorter than loopMs.
  constexpr int frames = kLawnLoopMs * kVideoFps / 1000;
  // Options before -i describe the input. Raw video has no header, so format, size and rate must
  // match the bytes sent below; the later -pix_fmt sets the output format.
  const QStringList arguments = {"-hide_banner",
                                 "-loglevel",
                                 "error",
                                 "-y",
                                 "-f",
                                 "rawvideo",
                                 "-pix_fmt",
                                 "bgra",
                                 "-s",
                                 QString::number(kVideoSize.width()) + "x" + QString::number(kVideoSize.height()),
                                 "-r",
                                 QString::number(kVideoFps),
                                 "-i",
                                 "-",
                                 "-an",
                                 "-c:v",
                                 "libvpx",
                                 "-b:v",
                                 "1200k",
                                 "-crf",
                                 "12",
                                 "-deadline",
                                 "good",
                                 "-cpu-used",
                                 "5",
                                 "-auto-alt-ref",
                                 "0",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-threads",
                                 "2",
                                 "-fflags",
                                 "+bitexact",
                                 video};
  pipeFramesTo(
      QStringLiteral("ffmpeg"), arguments, frames,
      [](int i) {
        // Phase stops at 71/72: a frame at phase 1 would repeat frame 0 and make the loop stutter.
        // The conversion undoes premultiplied alpha and, on little-endian machines, lays the bytes
        // out as B, G, R, A.
        const QImage frame =
            paintLawn(kVideoSize, static_cast<double>(i) / frames).convertToFormat(QImage::Format_ARGB32);
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(frame.width()) * 4 * frame.height());
        for (int y = 0; y < frame.height(); ++y)
          bytes.append(reinterpret_cast<const char*>(frame.constScanLine(y)),
                       static_cast<qsizetype>(frame.width()) * 4);
        return bytes;
      },
      video);

  nlohmann::ordered_json lawn;
  lawn["id"] = "lawn";
  lawn["title"] = "Lawn nap";
  lawn["subtitle"] = "A sunny lawn in dappled shade. The cat is asleep. Birds and insects.";
  lawn["gallerySubtitle"] = "The cat naps on a sunny lawn";
  lawn["available"] = true;
  lawn["fallbackColor"] = "#93CB5C";
  lawn["still"] = "assets/relax/lawn.webp";
  // A braced list of pairs that start with a string becomes a JSON object, here keyed by platform.
  lawn["poster"] = {{"windows", "assets/relax/lawn_poster.webp"}, {"linux", "assets/relax/lawn_poster.webp"}};
  lawn["video"] = {{"windows", "assets/relax/lawn.webm"}, {"linux", "assets/relax/lawn.webm"}};
  lawn["ambient"] = {{"nature", "assets/relax/nature.wav"}};
  lawn["loopMs"] = kLawnLoopMs;
  lawn["semanticsVideo"] = "A cat asleep on a sunny lawn, leaf shadows moving gently, a butterfly passing.";
  lawn["semanticsStill"] = "A cat asleep on a sunny lawn in dappled shade.";
  nlohmann::ordered_json tree;
  tree["id"] = "tree";
  tree["title"] = "Tree nap";
  tree["subtitle"] = "The cat up in a tree.";
  tree["available"] = false;
  tree["fallbackColor"] = "#6FA35A";
  nlohmann::ordered_json manifest;
  manifest["v"] = 1;
  manifest["scenes"] = nlohmann::ordered_json::array({lawn, tree});
  const std::string text = manifest.dump(2) + "\n";
  QFile f(dir + "/scenes.json");
  // A short write counts as a failure too, not just a file that cannot be opened.
  if (!f.open(QIODevice::WriteOnly) ||
      f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    throw std::runtime_error("cannot write " + (dir + "/scenes.json").toStdString());
}

void writeRestScenePreview(const QString& dir) {
  writePng(paintLawn(QSize(960, 540), 0), dir + "/relax_lawn.png");
  // Half a loop flips the sign of the sway terms, so the two previews show grass and shade at
  // opposite offsets.
  writePng(paintLawn(QSize(960, 540), 0.5), dir + "/relax_lawn_half.png");
}

}  // namespace pelu::assetgen
