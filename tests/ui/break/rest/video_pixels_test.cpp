/*
 * Checks the pixel work behind video frames: turning 4:2:0 planes into RGB32, scaling an image to
 * cover a target, and the controller's conversion of a whole QVideoFrame. Small synthetic frames
 * are fed in both planar and interleaved form and must give the same colours. The scaler is held
 * against a slow floating-point version written here, and the controller against Qt's own
 * conversion. Comparisons allow small differences, since integer weights and rounding differ
 * between the two sides.
 */
#include "ui/break/rest/video_pixels.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/break/rest/qt_video_controller.h"

namespace pelu {
namespace {

using videopixels::Matrix;

// A 4:2:0 frame of one colour (or of the values a function gives) in three planes, and the same
// frame with its chroma interleaved.
struct Frame {
  // The order of these members matters, because they are initialised as declared: y, u and the
  // chroma sizes need w and h, and v and uv take their sizes from u.
  int w, h;
  std::vector<std::uint8_t> y, u, v, uv;
  Frame(int width, int height, int Y, int U, int V)
      : w(width),
        h(height),
        y(static_cast<std::size_t>(w * h), static_cast<std::uint8_t>(Y)),
        u(static_cast<std::size_t>(cw() * ch()), static_cast<std::uint8_t>(U)),
        v(u.size(), static_cast<std::uint8_t>(V)),
        uv(u.size() * 2) {
    interleave();
  }
  // Rounds up so that an odd last column still has a chroma sample: width 5 gives 3.
  int cw() const { return (w + 1) / 2; }
  int ch() const { return (h + 1) / 2; }
  // Puts U at even and V at odd bytes. Call it again after changing u or v, or nv12() goes on
  // showing the old chroma.
  void interleave() {
    for (std::size_t i = 0; i < u.size(); ++i) {
      uv[2 * i] = u[i];
      uv[2 * i + 1] = v[i];
    }
  }
  // The planes point into this frame's vectors, so the frame must outlive them. The last two
  // values are the chroma row stride and the step between samples.
  videopixels::Planes420 planar() const { return {QSize(w, h), y.data(), w, u.data(), v.data(), cw(), 1}; }
  // Both chroma pointers walk the same buffer, V one byte after U, with a step of 2. A frame 6
  // wide has 3 chroma samples per row, so the stride is 6 bytes.
  videopixels::Planes420 nv12() const { return {QSize(w, h), y.data(), w, uv.data(), uv.data() + 1, cw() * 2, 2}; }
};

struct ColourCase {
  const char* name;
  int Y, U, V;
  Matrix matrix;
  bool full;
  int r, g, b;
};

// Reference colours of the standard matrices (within one step of rounding).
TEST(VideoPixels, YuvColoursInEachMatrixAndRange) {
  // Video range stretches 16..235 to 0..255, so Y = 235 gives (235 - 16) * 255 / 219 = 255, and Y
  // = 0 would fall below zero without the clamp. Full range uses Y as it is: for 601 red, 76 +
  // 1.402 * (255 - 128) is about 254.
  const ColourCase cases[] = {
      {"601 video black", 16, 128, 128, Matrix::bt601, false, 0, 0, 0},
      {"601 video white", 235, 128, 128, Matrix::bt601, false, 255, 255, 255},
      {"601 video red", 81, 90, 240, Matrix::bt601, false, 255, 0, 0},
      {"601 video green", 145, 54, 34, Matrix::bt601, false, 0, 255, 0},
      {"601 video blue", 41, 240, 110, Matrix::bt601, false, 0, 0, 255},
      {"601 below black clamps", 0, 128, 128, Matrix::bt601, false, 0, 0, 0},
      {"709 video red", 63, 102, 240, Matrix::bt709, false, 255, 0, 0},
      {"709 video blue", 32, 240, 118, Matrix::bt709, false, 0, 0, 255},
      {"601 full grey", 128, 128, 128, Matrix::bt601, true, 128, 128, 128},
      {"601 full red", 76, 85, 255, Matrix::bt601, true, 254, 0, 0},
      {"709 full red", 54, 99, 255, Matrix::bt709, true, 254, 0, 0},
  };
  for (const ColourCase& c : cases) {
    const Frame f(6, 4, c.Y, c.U, c.V);
    for (const auto& planes : {f.planar(), f.nv12()}) {
      const QImage img = videopixels::rgbFrom420(planes, c.matrix, c.full);
      ASSERT_EQ(img.size(), QSize(6, 4)) << c.name;
      EXPECT_EQ(img.format(), QImage::Format_RGB32);
      // The last column of the last row, so the conversion has to reach the far corner.
      const QColor got = img.pixelColor(5, 3);
      EXPECT_LE(std::abs(got.red() - c.r), 2) << c.name << " red " << got.red();
      EXPECT_LE(std::abs(got.green() - c.g), 2) << c.name << " green " << got.green();
      EXPECT_LE(std::abs(got.blue() - c.b), 2) << c.name << " blue " << got.blue();
    }
  }
}

TEST(VideoPixels, EachPixelTakesTheChromaOfItsBlockAndOddSizesReachTheEdge) {
  // Size 5x3 gives 3x2 chroma samples, so the last column and the last row each have a block that
  // is only partly inside the picture.
  Frame f(5, 3, 128, 128, 128);
  // The block at chroma (2, 1) (pixel column 4, row 2) is red-shifted.
  f.v[static_cast<std::size_t>(1 * f.cw() + 2)] = 240;
  f.interleave();
  for (const auto& planes : {f.planar(), f.nv12()}) {
    const QImage img = videopixels::rgbFrom420(planes, Matrix::bt601, false);
    ASSERT_EQ(img.size(), QSize(5, 3));
    // Neutral chroma gives a red of about 130 here, while V = 240 adds about 179 and clamps at
    // 255. Pixels (3, 2) and (4, 1) belong to the neighbouring blocks and must stay near 130,
    // which rules out blending between blocks.
    EXPECT_GT(img.pixelColor(4, 2).red(), 200);
    EXPECT_LT(img.pixelColor(3, 2).red(), 160);
    EXPECT_LT(img.pixelColor(4, 1).red(), 160);
  }
  videopixels::Planes420 missing = f.planar();
  // A missing plane has to give a null image instead of a read through the null pointer.
  missing.u = nullptr;
  EXPECT_TRUE(videopixels::rgbFrom420(missing, Matrix::bt601, false).isNull());
}

// A straightforward bilinear cover scale: the same taps, in floating point.
QImage referenceCover(const QImage& src, QSize target) {
  // The larger ratio fills the target and crops the other direction. For 48x27 to 80x60 the ratios
  // are 1.67 and 2.22, so the crop is 36x27 and starts at x0 = 6, y0 = 0.
  const double scale = std::max(double(target.width()) / src.width(), double(target.height()) / src.height());
  const double cropW = target.width() / scale;
  const double cropH = target.height() / scale;
  const double x0 = (src.width() - cropW) / 2;
  const double y0 = (src.height() - cropH) / 2;
  QImage out(target, QImage::Format_RGB32);
  // Positions outside the source repeat its edge pixel. When doubling, the first target pixel maps
  // to 0.5 * 0.5 - 0.5 = -0.25, which becomes 0.
  auto at = [](double s, int size) { return std::clamp(s, 0.0, double(size - 1)); };
  for (int y = 0; y < target.height(); ++y) {
    // The half-pixel terms line up pixel centres rather than corners; without them the picture
    // would shift.
    const double sy = at(y0 + (y + 0.5) * cropH / target.height() - 0.5, src.height());
    const int iy = std::min(int(sy), src.height() - 1);
    // On the last row the neighbour is the row itself, which also makes a one-pixel source work.
    const int ny = std::min(iy + 1, src.height() - 1);
    const double fy = sy - iy;
    for (int x = 0; x < target.width(); ++x) {
      const double sx = at(x0 + (x + 0.5) * cropW / target.width() - 0.5, src.width());
      const int ix = std::min(int(sx), src.width() - 1);
      const int nx = std::min(ix + 1, src.width() - 1);
      const double fx = sx - ix;
      auto channel = [&](int shift) {
        auto get = [shift](QRgb p) { return double((p >> shift) & 0xFF); };
        const double top = get(src.pixel(ix, iy)) * (1 - fx) + get(src.pixel(nx, iy)) * fx;
        const double bottom = get(src.pixel(ix, ny)) * (1 - fx) + get(src.pixel(nx, ny)) * fx;
        // The cast cuts off the fraction instead of rounding, which is part of why the comparison
        // allows a small difference.
        return int(top * (1 - fy) + bottom * fy);
      };
      out.setPixel(x, y, qRgb(channel(16), channel(8), channel(0)));
    }
  }
  return out;
}

// Each channel follows its own formula, so a shifted row or column or a swapped channel shows up
// as a difference.
QImage pattern(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y * 3) % 256, (y * 29) % 256));
  return img;
}

// Returns the worst channel difference, not an average, so one bad pixel is enough to fail. Both
// images must have the same size, since the loops use only that of a.
int maxDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// Every shape of scale: exactly double (the shipped clip on a full-HD screen), a crop to a
// taller screen, a crop to a wider one, a shrink, a non-integer enlargement and a one-pixel
// source. Each matches a plain bilinear cover within the rounding of 1/256 weights.
TEST(VideoPixels, CoverScaleMatchesPlainBilinearForEveryShape) {
  struct Case {
    QSize source, target;
  } cases[] = {
      {{48, 27}, {96, 54}}, {{48, 27}, {80, 60}}, {{48, 27}, {120, 40}},
      {{48, 27}, {20, 12}}, {{30, 20}, {77, 51}}, {{1, 1}, {5, 3}},
  };
  for (const Case& c : cases) {
    const QImage src = pattern(c.source.width(), c.source.height());
    const QImage got = videopixels::coverScaled(src, c.target);
    ASSERT_EQ(got.size(), c.target);
    EXPECT_EQ(got.format(), QImage::Format_RGB32);
    EXPECT_LE(maxDifference(got, referenceCover(src, c.target)), 2)
        << c.source.width() << "x" << c.source.height() << " to " << c.target.width() << "x" << c.target.height();
  }
}

TEST(VideoPixels, CoverScaleKeepsTheCentreAndReusesItsTarget) {
  // Left half red, right half blue: a tall target shows the middle columns, both colours.
  QImage src(40, 20, QImage::Format_RGB32);
  src.fill(Qt::red);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) src.setPixel(x, y, qRgb(0, 0, 255));
  QImage out;
  // The scale is 2 and the crop 10 columns wide, from 15 to 24, so the colour change at column 20
  // falls in the middle of the target.
  videopixels::coverScaleInto(src, QSize(20, 40), out);
  EXPECT_EQ(out.pixelColor(0, 20), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(19, 20), QColor(0, 0, 255));
  // Read through constBits(), because bits() may detach a shared image and so change the address
  // being compared.
  const uchar* bits = out.constBits();
  videopixels::coverScaleInto(src, QSize(20, 40), out);
  EXPECT_EQ(out.constBits(), bits);  // the same pixels, written again
  // The same size: the source itself, no copy.
  EXPECT_EQ(videopixels::coverScaled(src, QSize(40, 20)).constBits(), src.constBits());
  EXPECT_TRUE(videopixels::coverScaled(QImage(), QSize(5, 5)).isNull());
  EXPECT_TRUE(videopixels::coverScaled(src, QSize()).isNull());
}

// The controller's own conversion of a decoded frame gives the colours of Qt's conversion.
TEST(VideoPixels, AControllerFrameMatchesQtsOwnConversion) {
  for (const auto pixelFormat : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_NV12}) {
    QVideoFrameFormat format(QSize(64, 36), pixelFormat);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    QVideoFrame frame(format);
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // Rows are addressed by bytesPerLine, which may be larger than the width. The values run from
    // 40 to 201, inside the video range, so nothing clamps.
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 64; ++x) frame.bits(0)[y * frame.bytesPerLine(0) + x] = static_cast<uchar>(40 + x * 2 + y);
    // Gently varying chroma: U and V of chroma sample (cx, cy).
    auto chroma = [](int cx, int cy, int component) { return static_cast<uchar>(100 + cx + cy * 2 + component * 30); };
    for (int cy = 0; cy < 18; ++cy)
      for (int cx = 0; cx < 32; ++cx)
        for (int component = 0; component < 2; ++component) {
          // Three planes hold U and V apart; with two, they alternate in the second plane.
          if (frame.planeCount() == 3)
            frame.bits(1 + component)[cy * frame.bytesPerLine(1 + component) + cx] = chroma(cx, cy, component);
          else
            frame.bits(1)[cy * frame.bytesPerLine(1) + 2 * cx + component] = chroma(cx, cy, component);
        }
    frame.unmap();
    const QImage ours = QtVideoController::imageOf(frame);
    const QImage qts = QVideoFrame(frame).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), QSize(64, 36));
    ASSERT_EQ(ours.format(), QImage::Format_RGB32);
    if (qts.isNull()) GTEST_SKIP() << "Qt's conversion is not available here";
    // Compared away from the chroma edges, where Qt samples the chroma between blocks.
    double total = 0;
    // Every second pixel in both directions gives 18 * 32 * 3 = 1728 channel values. The limit
    // applies to their mean, so single larger differences are tolerated.
    int n = 0;
    for (int y = 0; y < 36; y += 2)
      for (int x = 0; x < 64; x += 2) {
        const QRgb a = ours.pixel(x, y), b = qts.pixel(x, y);
        total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        n += 3;
      }
    EXPECT_LT(total / n, 2.5) << int(pixelFormat);
  }
}

}  // namespace
}  // namespace pelu
