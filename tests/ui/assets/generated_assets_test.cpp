// Checks the generated assets in the build tree (<build>/assets, next to the test program):
// the sheets' geometry and art rules, the landscape layers' names, sizes and coverage, the
// sounds, the tray icons and the rest scene with its manifest.

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "platform/interfaces/cue_sound.h"
#include "platform/media/wav_check.h"
#include "platform/windows/tray_icons.h"
#include "ui/break/rest/scene_manifest.h"
#include "ui/cat/cat_frames.h"
#include "ui/scene/landscape_assets.h"

namespace pelu {
namespace {

QString root() { return QCoreApplication::applicationDirPath(); }
QString assetPath(std::string_view asset) {
  // A string_view need not end in a zero byte, so its size is passed along.
  return root() + "/" + QString::fromUtf8(asset.data(), static_cast<int>(asset.size()));
}

// A failed read is recorded but does not stop the test, and the caller then gets a null image. The
// conversion gives every picture the same 32-bit pixels, which the row access through QRgb
// pointers relies on.
QImage load(std::string_view asset) {
  QImageReader reader(assetPath(asset));
  QImage img = reader.read();
  EXPECT_FALSE(img.isNull()) << std::string(asset) << ": " << reader.errorString().toStdString();
  return img.convertToFormat(QImage::Format_ARGB32);
}

// As in load(), a file that cannot be opened records a failure and yields an empty array.
QByteArray bytesOf(std::string_view asset) {
  QFile f(assetPath(asset));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << std::string(asset);
  return f.readAll();
}

int alphaAt(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)); }

// The cool near-black of the pupils, told apart from the warm ink of the outlines.
bool isPupil(QRgb p) { return qAlpha(p) == 255 && qBlue(p) < 70 && qBlue(p) > qRed(p) + 8 && qRed(p) < 50; }

// Running sums of pixel positions. The centre is only meaningful when count is above zero: with no
// pixels the division gives NaN, and comparisons with NaN fail.
struct Blob {
  double count = 0, sx = 0, sy = 0;
  double cx() const { return sx / count; }
  double cy() const { return sy / count; }
};

// Positions are taken relative to the frame's own corner, so the centres of different frames can
// be compared. Both pupils go into one blob, which puts its centre between them.
Blob pupils(const QImage& sheet, int frame) {
  const QRect r = CatFrames::srcRect(frame).toRect();
  Blob b;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (isPupil(sheet.pixel(x, y))) {
        b.count += 1;
        b.sx += x - r.left();
        b.sy += y - r.top();
      }
  return b;
}

// The two sheets are loaded once for the whole suite and shared by its tests, which only read
// them.
class CatSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    body_ = new QImage(load(CatSheetLayout::body().asset));
    head_ = new QImage(load(CatSheetLayout::head().asset));
  }
  static void TearDownTestSuite() {
    delete body_;
    delete head_;
  }
  static QImage* body_;
  static QImage* head_;
};
QImage* CatSheets::body_ = nullptr;
QImage* CatSheets::head_ = nullptr;

TEST_F(CatSheets, SizesGuttersMarginsAndEmptyTiles) {
  for (const CatSheetLayout* layout : {&CatSheetLayout::body(), &CatSheetLayout::head()}) {
    const QImage& sheet = layout->sheet == CatSheet::body ? *body_ : *head_;
    // The slot arithmetic below holds only if the sheet has exactly the layout's size, so a
    // mismatch ends the test here.
    ASSERT_EQ(QSizeF(sheet.size()), layout->size());
    std::vector<int> opaque(static_cast<std::size_t>(layout->frames), 0);
    int stray = 0;
    for (int y = 0; y < sheet.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
      for (int x = 0; x < sheet.width(); ++x) {
        // Splits a sheet position into its tile and the place inside it. A picture starts 2 px
        // into its tile, so for a cell width of 100 it covers tx 2 to 101, and its inner part is
        // tx 4 to 99.
        const int tx = x % layout->pitchX(), ty = y % layout->pitchY();
        const int slot = (y / layout->pitchY()) * layout->columns + x / layout->pitchX();
        // Inside a used picture, at least 2 px in from its edges.
        const bool inner = slot < layout->frames && tx >= 4 && tx < 2 + layout->cellWidth() - 2 && ty >= 4 &&
                           ty < 2 + layout->cellHeight() - 2;
        // Even a faint pixel in a gutter, margin or unused tile counts as stray, because scaling
        // could bleed it into a neighbouring picture. The fill count below takes fully opaque
        // pixels only.
        if (!inner && qAlpha(row[x]) != 0) ++stray;
        if (inner && qAlpha(row[x]) == 255) ++opaque[static_cast<std::size_t>(slot)];
      }
    }
    EXPECT_EQ(stray, 0) << layout->asset;
    // A used slot must be more than a fifth opaque, which catches a frame that was left blank.
    const int area = layout->cellWidth() * layout->cellHeight();
    for (int slot = 0; slot < layout->frames; ++slot)
      EXPECT_GT(opaque[static_cast<std::size_t>(slot)], area / 5) << layout->asset << " slot " << slot;
  }
}

TEST_F(CatSheets, PupilsFollowGazeAndShrinkAsTheLidCloses) {
  // Gaze steps run from 0 to 4 with 2 in the middle. One axis is swept while the other stays at 2,
  // and each step must move the centre by more than 2 px, so neighbouring steps cannot be copies.
  double lastX = -1;
  for (int qx = 0; qx <= 4; ++qx) {
    const Blob b = pupils(*head_, CatFrames::headOfSteps(qx, 2, 0));
    ASSERT_GT(b.count, 0);
    EXPECT_GT(b.cx(), lastX + 2) << "qx " << qx;
    lastX = b.cx();
  }
  double lastY = -1;
  for (int qy = 0; qy <= 4; ++qy) {
    const Blob b = pupils(*head_, CatFrames::headOfSteps(2, qy, 0));
    EXPECT_GT(b.cy(), lastY + 2) << "qy " << qy;
    lastY = b.cy();
  }
  for (int qx : {0, 2, 4}) {
    for (int qy : {0, 2, 4}) {
      // The huge start value lets lid 0 pass. After that each lid step must show fewer pupil
      // pixels than the one before, until step 4 shows none.
      double last = 1e9;
      for (int lid = 0; lid <= 4; ++lid) {
        const double count = pupils(*head_, CatFrames::headOfSteps(qx, qy, lid)).count;
        if (lid < 4) {
          EXPECT_LT(count, last) << qx << qy << lid;
        } else {
          EXPECT_EQ(count, 0) << qx << qy;
        }
        last = count;
      }
    }
  }
  // The centred pupils sit around the eye point.
  const Blob centre = pupils(*head_, 84);
  // kEyeX is a design coordinate, so the cell's left edge is taken off to get the x inside the
  // picture.
  EXPECT_NEAR(centre.cx(), CatFrames::kEyeX - CatSheetLayout::head().cellLeft, 3);
  EXPECT_NEAR(centre.cy(), CatFrames::kEyeY, 4);
  // Faces without open eyes show no pupils.
  for (int i : {CatFrames::kHappy, CatFrames::kSqueeze, CatFrames::kNapFirst})
    EXPECT_EQ(pupils(*head_, i).count, 0) << i;
}

TEST_F(CatSheets, GazeAndLidFramesDifferOnlyAroundTheEyes) {
  const QRect eyes(112, 120, 176, 84);  // both eyes, in picture units
  // Frame 24 is the reference for frames 25 to 148. If each equals it outside the eye box, they
  // also equal one another there, so switching gaze or lid cannot make the rest of the face jump.
  const QRect first = CatFrames::srcRect(24).toRect();
  for (int i = 25; i <= 148; ++i) {
    const QRect r = CatFrames::srcRect(i).toRect();
    int differing = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x)
        if (!eyes.contains(x, y) &&
            head_->pixel(r.left() + x, r.top() + y) != head_->pixel(first.left() + x, first.top() + y))
          ++differing;
    ASSERT_EQ(differing, 0) << CatFrames::frameKey(i);
  }
}

TEST_F(CatSheets, HeadStaysInsideTheHeadCropAndEndsAboveItsBottom) {
  for (int i = 24; i < CatFrames::kFrameCount; ++i) {
    const QRect pic = CatFrames::srcRect(i).toRect();
    const QRect crop = CatFrames::headVariantSrc(i).toRect();
    int outside = 0, faceBelowCard = 0;
    for (int y = pic.top(); y <= pic.bottom(); ++y)
      for (int x = pic.left(); x <= pic.right(); ++x) {
        const QRgb p = head_->pixel(x, y);
        // The crop is shortened by 4 rows at the bottom, so the head has to leave that strip
        // empty. Any alpha above zero counts, soft edges too.
        if (qAlpha(p) && !crop.adjusted(0, 0, 0, -4).contains(x, y)) ++outside;
        // Eyes, nose and mouth stay above the card edge at picture y 205.
        if (y - pic.top() >= 208 && (isPupil(p) || (qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 150)))
          ++faceBelowCard;
      }
    EXPECT_EQ(outside, 0) << CatFrames::frameKey(i);
    EXPECT_EQ(faceBelowCard, 0) << CatFrames::frameKey(i);
  }
}

TEST_F(CatSheets, BodyHoldsUpTheHeadAndStandsOnItsPaws) {
  const int neckX = static_cast<int>(CatFrames::kEyeX);  // design x of the head's middle
  // The head's lowest opaque row at that x, in design units.
  const QRect h = CatFrames::srcRect(84).toRect();
  // The scan does not stop at a hit, so the last opaque row wins. It stays -1 if the column is
  // empty, which the check after the loop catches.
  int headBottom = -1;
  for (int y = 0; y < h.height(); ++y)
    if (alphaAt(*head_, h.left() + neckX - CatSheetLayout::head().cellLeft, h.top() + y) == 255) headBottom = y;
  ASSERT_GT(headBottom, 200);
  double minOverlap = 1e9;
  for (int f = 0; f < CatFrames::kBodyFrames; ++f) {
    const QRect b = CatFrames::srcRect(f).toRect();
    // Goes from design x to the column in the sheet: subtract the cell's left edge, then add the
    // frame's position.
    const int bx = b.left() + neckX - CatSheetLayout::body().cellLeft;
    // Here the scan stops at the first opaque row, the top of the body in that column.
    int top = -1;
    for (int y = 0; y < b.height() && top < 0; ++y)
      if (alphaAt(*body_, bx, b.top() + y) == 255) top = y;
    ASSERT_GE(top, 0);
    const double bodyTop = top + CatSheetLayout::body().cellTop;
    // y grows downwards, so a lift is subtracted. For example, a head bottom of 230 with a lift of
    // 6 reaches 224, and over a body top of 200 the overlap is 24.
    const double headLow = headBottom - CatFrame{f, 84}.lift();
    // The smallest overlap of all body frames decides, since a gap in a single frame would show.
    minOverlap = std::min(minOverlap, headLow - bodyTop);
  }
  EXPECT_GT(minOverlap, 10) << "the neck must reach well under the head";

  // The front paws are the lowest point, at about design y 446-452, and most of the body
  // lies right of the head's middle.
  const QRect b0 = CatFrames::srcRect(0).toRect();
  int lowest = -1;
  double sumX = 0, n = 0;
  for (int y = 0; y < b0.height(); ++y)
    for (int x = 0; x < b0.width(); ++x)
      if (alphaAt(*body_, b0.left() + x, b0.top() + y) == 255) {
        lowest = std::max(lowest, y);
        sumX += x;
        n += 1;
      }
  // Picture rows become design rows by adding the cell's top edge.
  const int lowestDesign = lowest + CatSheetLayout::body().cellTop;
  EXPECT_GE(lowestDesign, 446);
  EXPECT_LE(lowestDesign, 452);
  EXPECT_GT(sumX / n + CatSheetLayout::body().cellLeft, CatFrames::kEyeX + 20);
}

TEST(LandscapeLayers, EveryFileHasItsLayersSizeAndFramesChangeSubtly) {
  for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
    const auto assets = landscapeAssets(theme);
    // Pins the number of files, because the loop below can only check the ones that are listed.
    ASSERT_EQ(assets.size(), theme == SceneTheme::sunny ? 13u : 16u);
    for (const auto& a : assets) {
      const QImage img = load(a.path);
      const QRectF rect = sceneLayerRect(a.layer);
      EXPECT_EQ(img.size(), rect.size().toSize()) << a.path;
      // Runs once per three-frame layer, at its frame 0, and compares frames 1 and 2 with it.
      if (a.frame == 0 && sceneLayerFrameCount(a.layer, theme) == 3) {
        for (int j = 1; j < 3; ++j) {
          const QImage other = load(landscapeAssetName(theme, a.layer, j));
          ASSERT_EQ(other.size(), img.size());
          // Every second pixel in both directions is sampled to save time. Blue is left out of the
          // sum.
          double diff = 0;
          for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
              const QRgb p = img.pixel(x, y), q = other.pixel(x, y);
              diff += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qAlpha(p) - qAlpha(q));
            }
          // Divides by the number of samples. A 100 by 100 picture has 50 * 50 = 2500 of them, so
          // a total difference of 25000 gives a mean of 10, which is within the limits.
          const double mean = diff / ((img.width() / 2.0) * (img.height() / 2.0));
          EXPECT_GT(mean, 0.01) << a.path << " frame " << j << " is a copy";
          EXPECT_LT(mean, 12.0) << a.path << " frame " << j << " changes too much";
        }
      }
    }
  }
}

// Rows (in stage units) from which a layer must be opaque at every x.
TEST(LandscapeLayers, NearerLayersCoverTheEdgesBehindThem) {
  // The start row is given in stage units, not in rows of the layer's own picture.
  struct Rule {
    SceneLayer layer;
    double fromStageY;
  };
  const Rule rules[] = {{SceneLayer::sky, 0},
                        {SceneLayer::mountainsMid, 640},
                        {SceneLayer::hills, 680},
                        {SceneLayer::meadow, 900},
                        {SceneLayer::meadow, 846}};
  for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
    for (const Rule& rule : rules) {
      // Each animation frame is checked, because a hole in just one would flicker.
      for (int frame = 0; frame < sceneLayerFrameCount(rule.layer, theme); ++frame) {
        const QImage img = load(landscapeAssetName(theme, rule.layer, frame));
        // Turns stage y into a picture row: with a layer top of 600, stage y 640 is row 40. A
        // layer that begins below the given y gives a negative row, which is clamped to 0.
        const int fromRow = static_cast<int>(rule.fromStageY - sceneLayerRect(rule.layer).top());
        int holes = 0;
        for (int y = std::max(0, fromRow); y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x)
            if (alphaAt(img, x, y) != 255) ++holes;
        EXPECT_EQ(holes, 0) << toString(theme) << " " << toString(rule.layer) << " from " << rule.fromStageY;
      }
    }
  }
}

TEST(LandscapeLayers, CloudsTileSeamlesslyAndTheWindmillMeetsItsSails) {
  for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
    const QImage clouds = load(landscapeAssetName(theme, SceneLayer::clouds, 0));
    // Across the seam the picture goes on: an edge may cross it, but no cloud is cut off there.
    int cutRows = 0, opaqueRows = 0;
    // When the picture repeats, its last column sits directly beside its first, so these two
    // pixels are neighbours on screen.
    for (int y = 0; y < clouds.height(); ++y) {
      const QRgb a = clouds.pixel(clouds.width() - 1, y), b = clouds.pixel(0, y);
      // Takes the largest change among alpha, red and blue. Alpha 255 beside alpha 100 is a step
      // of 155 and counts as a cut row, while soft shading stays under 64.
      const int step =
          std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qBlue(a) - qBlue(b))});
      if (step > 64) ++cutRows;
      if (qAlpha(b) > 0) ++opaqueRows;
    }
    EXPECT_LE(cutRows, 3) << toString(theme);
    EXPECT_GT(opaqueRows, 20) << "a cloud should cross the seam, so the test means something";

    // The tower stands in the hills layer right under the hub at stage (1500, 402).
    const QImage hills = load(landscapeAssetName(theme, SceneLayer::hills, 0));
    const double top = sceneLayerRect(SceneLayer::hills).top();
    // The stage x of 1500 is used directly as the picture column, and only y is shifted by the
    // layer's top.
    for (int y = 410; y < 500; ++y) EXPECT_EQ(alphaAt(hills, 1500, static_cast<int>(y - top)), 255) << y;

    // The sails are a cross centred in their square.
    const QImage sails = load(landscapeAssetName(theme, SceneLayer::sails, 0));
    // Finds the centre of mass weighted by alpha. The 0.5 measures from pixel centres: an evenly
    // filled row of 64 pixels averages 32, exactly half its width, where plain indices would give
    // 31.5.
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < sails.height(); ++y)
      for (int x = 0; x < sails.width(); ++x) {
        const double a = alphaAt(sails, x, y);
        sx += a * (x + 0.5);
        sy += a * (y + 0.5);
        sw += a;
      }
    EXPECT_NEAR(sx / sw, sails.width() / 2.0, 0.75);
    EXPECT_NEAR(sy / sw, sails.height() / 2.0, 0.75);
    // Alpha is never negative, so a sum of zero means that all four corners are clear. The indices
    // expect a 64 px square.
    EXPECT_EQ(alphaAt(sails, 0, 0) + alphaAt(sails, 63, 0) + alphaAt(sails, 0, 63) + alphaAt(sails, 63, 63), 0);
  }
}

// Holds the format fields and raw sample bytes of a parsed file. sample() reads two bytes per
// value, so it is only valid for 16-bit data.
struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  QByteArray data;
  double seconds() const { return data.size() / double(channels * (bits / 8) * rate); }
  int sample(int frame, int channel = 0) const {
    // Channels are interleaved: in stereo, frame 3 of channel 1 starts at byte (3 * 2 + 1) * 2 =
    // 14.
    const int i = (frame * channels + channel) * 2;
    // The bytes are read as unsigned so that a high low byte cannot spread its sign over the upper
    // one. The last cast brings the sign back: FE FF becomes 65534 and then -2.
    return static_cast<int16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8));
  }
};

// Walks the chunk list that follows the 12-byte RIFF header. Each chunk has a 4-byte name and a
// 4-byte length before its content, so fields start at offset 8. Unknown chunks are skipped, so
// their order and number do not matter.
Wav parseWav(const QByteArray& b) {
  Wav w;
  auto u16 = [&](int at) { return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8); };
  auto u32 = [&](int at) { return u16(at) | (u16(at + 2) << 16); };
  int at = 12;
  while (at + 8 <= b.size()) {
    const QByteArray id = b.mid(at, 4);
    const int len = u32(at + 4);
    if (id == "fmt ") {
      w.format = u16(at + 8);
      w.channels = u16(at + 10);
      w.rate = u32(at + 12);
      w.bits = u16(at + 22);
    } else if (id == "data") {
      w.data = b.mid(at + 8, len);
    }
    // Chunks are padded to an even length: one of 5 bytes moves the position by 8 + 5 + 1 = 14.
    at += 8 + len + (len & 1);
  }
  return w;
}

TEST(Sounds, EveryCueIsAPcmWavOfAboutItsLength) {
  for (CueSound cue : cueSoundValues()) {
    const QByteArray bytes = bytesOf(cueSoundAsset(cue));
    ASSERT_TRUE(looksLikeWav(bytes)) << cueSoundAsset(cue);
    const Wav w = parseWav(bytes);
    EXPECT_EQ(w.format, 1) << cueSoundAsset(cue);
    EXPECT_EQ(w.bits, 16);
    // The length may be off by 5 percent, which is 24 ms for a cue of 480 ms.
    EXPECT_NEAR(w.seconds() * 1000, cueSoundDurationMs(cue), cueSoundDurationMs(cue) * 0.05) << cueSoundAsset(cue);
    // Faded at both ends, so nothing clicks.
    const int frames = w.data.size() / (w.channels * 2);
    for (int c = 0; c < w.channels; ++c) {
      // 200 is about 0.6 percent of the 16-bit full scale.
      EXPECT_LT(std::abs(w.sample(0, c)), 200) << cueSoundAsset(cue);
      EXPECT_LT(std::abs(w.sample(frames - 1, c)), 200) << cueSoundAsset(cue);
    }
  }
}

TEST(Sounds, OpenRisesInPitch) {
  // Count zero crossings in the first and the last third of the glide.
  const Wav w = parseWav(bytesOf(cueSoundAsset(CueSound::open)));
  const int frames = w.data.size() / (w.channels * 2);
  // Counts sign changes between neighbouring samples. A higher pitch crosses zero more often, so
  // two stretches of equal length can be compared by count alone.
  auto crossings = [&](int from, int to) {
    int n = 0;
    for (int i = from + 1; i < to; ++i) n += (w.sample(i - 1) < 0) != (w.sample(i) < 0);
    return n;
  };
  // Multiplying first matters, since 28 / 48 alone is 0 in integers. With 23040 frames the glide
  // is 13440 frames long.
  const int glide = frames * 28 / 48;  // the glide takes the first 280 ms of 480
  EXPECT_GT(crossings(glide * 2 / 3, glide), crossings(0, glide / 3) * 1.3);
}

TEST(Sounds, NatureLoopIsLongAndSeamless) {
  const Wav w = parseWav(bytesOf("assets/relax/nature.wav"));
  ASSERT_EQ(w.format, 1);
  EXPECT_GE(w.seconds(), 30);
  EXPECT_LE(w.seconds(), 60);
  const int frames = w.data.size() / (w.channels * 2);
  // Block means (a low-passed view): the step across the loop point is like any other step.
  auto blockMean = [&](int start) {
    // Averages 64 frames of the first channel, which evens out fast noise. The index wraps around,
    // so a start of -64 reads the last 64 frames.
    double s = 0;
    for (int i = 0; i < 64; ++i) s += w.sample((start + i + frames) % frames);
    return s / 64;
  };
  std::vector<double> steps;
  // The bound keeps both blocks inside the file, so the step across the loop point is not part of
  // its own yardstick.
  for (int start = 0; start + 128 < frames; start += 64)
    steps.push_back(std::abs(blockMean(start + 64) - blockMean(start)));
  std::sort(steps.begin(), steps.end());
  // With 1000 sorted steps this is entry 990, so a few unusually large steps do not loosen the
  // limit.
  const double p99 = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(blockMean(0) - blockMean(-64)), p99);
}

TEST(TrayIcons, HoldFourSizesAndThePausedOneDiffers) {
  for (std::string_view asset : {kTrayIconAsset, kTrayPausedIconAsset}) {
    QImageReader reader(assetPath(asset));
    ASSERT_TRUE(reader.canRead()) << std::string(asset);
    EXPECT_EQ(reader.imageCount(), 4);
    std::vector<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
      ASSERT_TRUE(reader.jumpToImage(i));
      const QImage img = reader.read();
      ASSERT_FALSE(img.isNull());
      EXPECT_EQ(img.width(), img.height());
      sizes.push_back(img.width());
    }
    // The order of the pictures inside the icon file does not matter.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48})) << std::string(asset);
  }
  QImage normal = load(kTrayIconAsset), paused = load(kTrayPausedIconAsset);
  // Both pictures are read at the same coordinates below, so their sizes must match first.
  ASSERT_EQ(normal.size(), paused.size());
  int differing = 0;
  for (int y = 0; y < normal.height(); ++y)
    for (int x = 0; x < normal.width(); ++x) differing += normal.pixel(x, y) != paused.pixel(x, y);
  // More than an eighth of the pixels must differ, so that the paused state can be seen: for a 32
  // px icon, over 128 of 1024.
  EXPECT_GT(differing, normal.width() * normal.height() / 8);
}

TEST(RestScenes, ManifestNamesMediaThatExist) {
  const QByteArray text = bytesOf(kSceneManifestAsset);
  const SceneManifest m =
      SceneManifest::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  ASSERT_EQ(m.scenes().size(), 2u);
  const SceneAssets* lawn = m["lawn"];
  const SceneAssets* tree = m["tree"];
  // A lookup gives a pointer, so both scenes are checked before they are read.
  ASSERT_TRUE(lawn && tree);
  EXPECT_TRUE(lawn->available);
  // The tree scene is listed but marked unavailable, so none of its media is looked up here.
  EXPECT_FALSE(tree->available);
  EXPECT_EQ(lawn->title, "Lawn nap");
  EXPECT_EQ(tree->title, "Tree nap");
  ASSERT_TRUE(lawn->loopMs);
  for (std::string_view key : {"windows", "linux"}) {
    // Both entries must be set before they are dereferenced below.
    ASSERT_TRUE(lawn->stillFor(key) && lawn->videoFor(key)) << std::string(key);
    EXPECT_FALSE(load(*lawn->stillFor(key)).isNull());
    EXPECT_TRUE(QFileInfo::exists(assetPath(*lawn->videoFor(key))));
  }
  const QImage still = load(*lawn->still);
  EXPECT_EQ(still.size(), QSize(1920, 1080));
  ASSERT_TRUE(lawn->ambientFor(RestSound::nature));
  EXPECT_TRUE(looksLikeWav(bytesOf(*lawn->ambientFor(RestSound::nature))));

  // A WebM (EBML) file with a VP8 track and no audio track, a few MB at most.
  const QByteArray video = bytesOf(*lawn->videoFor("windows"));
  EXPECT_TRUE(video.startsWith(QByteArray("\x1A\x45\xDF\xA3", 4)));
  // Codec names are stored as plain text in the track headers, so a byte search finds them without
  // parsing the container.
  EXPECT_TRUE(video.contains("V_VP8"));
  EXPECT_FALSE(video.contains("A_VORBIS") || video.contains("A_OPUS"));
  EXPECT_LT(video.size(), 4 * 1024 * 1024);
}

}  // namespace
}  // namespace pelu
