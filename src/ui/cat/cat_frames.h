#pragma once
// Geometry of the cat's two sprite sheets: the grid of each sheet, the one numbering of all
// 157 frames (0..23 body loop, 24..148 gaze-and-lid heads, 149 happy, 150 squeeze,
// 151..156 nap loop), how a frame is chosen from gaze, lid, face and time, and where each
// frame is placed in the cat's design box. Pure arithmetic: no state, no clock, no images.
//
// Design boxes: the full cat is 430 x 460 design units; the head-only cat is 268 x 250,
// the rectangle (66, 4)-(334, 254) of a head picture.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "core/scheduler/enums.h"
#include "core/util/enum_names.h"

namespace pelu {

enum class CatSheet { body, head };
enum class CatVariant { full, head };
enum class CatFace { eyes, happy, squeeze, nap };

PELU_ENUM_INFO(CatSheet, {CatSheet::body, "body"}, {CatSheet::head, "head"})
PELU_ENUM_INFO(CatVariant, {CatVariant::full, "full"}, {CatVariant::head, "head"})
PELU_ENUM_INFO(CatFace, {CatFace::eyes, "eyes"}, {CatFace::happy, "happy"}, {CatFace::squeeze, "squeeze"},
               {CatFace::nap, "nap"})

inline std::string toString(CatSheet v) { return enumText(v); }
inline std::string toString(CatVariant v) { return enumText(v); }
inline std::string toString(CatFace v) { return enumText(v); }

// One sprite sheet's grid. Each picture sits 2 units inside a tile of pitchX x pitchY.
struct CatSheetLayout {
  CatSheet sheet;
  std::string_view asset;
  int firstFrame;
  int frames;
  int columns;
  int rows;
  // The rectangle one picture covers in the full design box (left, top, right, bottom).
  int cellLeft;
  int cellTop;
  int cellRight;
  int cellBottom;

  constexpr int cellWidth() const { return cellRight - cellLeft; }
  constexpr int cellHeight() const { return cellBottom - cellTop; }
  constexpr int pitchX() const { return cellWidth() + 4; }
  constexpr int pitchY() const { return cellHeight() + 4; }
  // The same sheet painted at half size ("assets/cat/cat_head_half.webp"): the half tier
  // decodes it whole, since a lossless WebP cannot be decoded smaller without a full-size
  // buffer. The sheet's own asset serves (scaled down) when it is missing.
  std::string halfAsset() const;
  // The sheet's size at scale 1.
  QSizeF size() const { return QSizeF(columns * pitchX(), rows * pitchY()); }
  QRectF cellRect() const { return QRectF(QPointF(cellLeft, cellTop), QPointF(cellRight, cellBottom)); }

  // The picture rectangle of a slot in this sheet decoded at scale. Throws std::out_of_range
  // naming "slot" when the slot is not in 0..frames - 1.
  QRectF slotRect(int slot, double scale = 1.0) const;

  static const CatSheetLayout& body();
  static const CatSheetLayout& head();
  static const CatSheetLayout& of(CatSheet sheet);
};

struct CatSlot {
  CatSheet sheet;
  int slot;
  bool operator==(const CatSlot&) const = default;
};

// One drawable frame: a body frame (0..23; 0 for a head-only cat) and a head frame (24..156).
struct CatFrame {
  int body = 0;
  int head = 84;

  bool operator==(const CatFrame&) const = default;
  // How far the head rides up with the body loop, in design units (at most 2.16).
  double lift() const;
  // "CatFrame(body: 3, head: 84 h220)".
  std::string toString() const;
};

struct CatFrames {
  static constexpr int kFrameCount = 157;
  static constexpr int kBodyFrames = 24;
  static constexpr int kHappy = 149;
  static constexpr int kSqueeze = 150;
  static constexpr int kNapFirst = 151;
  static constexpr int kNapFrames = 6;
  static constexpr double kBoxWidth = 430;
  static constexpr double kBoxHeight = 460;
  static constexpr double kHeadBoxWidth = 268;
  static constexpr double kHeadBoxHeight = 250;
  // The head-only crop inside a head picture.
  static constexpr double kHeadCropX = 66;
  static constexpr double kHeadCropY = 4;
  // The point between the eyes, in the full box.
  static constexpr double kEyeX = 210;
  static constexpr double kEyeY = 163.4;
  static constexpr std::chrono::microseconds kBodyFrameTime{83300};
  static constexpr std::chrono::microseconds kNapFrameTime{420000};

  // Throws std::out_of_range naming "i" when i is not in 0..156.
  static CatSlot slotOf(int i);
  static QRectF srcRect(int i, double scale = 1.0);
  static QRectF headVariantSrc(int head, double scale = 1.0);
  static QRectF bodyDst(double width);
  static QRectF headDst(double width, double lift);
  static QRectF shadowDst(double width);
  static QSizeF boxSize(CatVariant variant, double width);
  static QPointF eyeFraction(CatVariant variant);
  static int bodyIndex(std::chrono::microseconds t, int phase, bool reduced);
  static int napIndex(std::chrono::microseconds t, bool reduced);
  static int qi(double x);
  static int lidStage(double lid);
  static int headIndex(double gazeX, double gazeY, double lid);
  static int headFrame(CatFace face, std::chrono::microseconds t, bool reduced, double gazeX, double gazeY, double lid);
  // "body3", "h220", "happy", "squeeze", "nap2". Throws std::out_of_range naming "i".
  static std::string frameKey(int i);
  // The gaze-and-lid head frame of the three steps, each 0..4.
  static constexpr int headOfSteps(int qx, int qy, int lid) { return 24 + 25 * qy + 5 * qx + lid; }
};

}  // namespace pelu

template <>
struct std::hash<pelu::CatFrame> {
  std::size_t operator()(const pelu::CatFrame& f) const noexcept { return std::hash<int>()(f.head * 100 + f.body); }
};
