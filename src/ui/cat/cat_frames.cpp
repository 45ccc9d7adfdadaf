/*
 * Turns gaze, lid, face and time into a frame number, and frame numbers into rectangles to read
 * from a sheet and to paint in the cat's box. headFrame() and bodyIndex() choose the frame,
 * slotOf() maps it to a sheet and slot, and slotRect() finds its pixels. The destination functions
 * scale design units by the painted width over 430. Frame and slot numbers outside their range
 * throw, while gaze and lid values are clamped.
 */
#include "ui/cat/cat_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/util/floor_mod.h"

namespace pelu {

namespace {

constexpr CatSheetLayout kBody{CatSheet::body, "assets/cat/cat_body.webp", 0, 24, 6, 4, 134, 208, 416, 454};
// The 10 x 14 grid has 140 tiles for 133 frames, so the last seven are unused and slotRect() must
// check against frames, not tiles.
constexpr CatSheetLayout kHead{CatSheet::head, "assets/cat/cat_head.webp", 24, 133, 10, 14, 10, 0, 410, 262};

[[noreturn]] void rangeError(const char* name, int value, int last) {
  throw std::out_of_range(std::string("Invalid value: Not in inclusive range 0..") + std::to_string(last) + ": " +
                          std::to_string(value) + " (" + name + ")");
}

QRectF scaled(const QRectF& r, double k) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); }

// Rounds half away from zero, as the gaze and lid steps do.
int roundHalfAway(double v) { return static_cast<int>(std::round(v)); }

}  // namespace

const CatSheetLayout& CatSheetLayout::body() { return kBody; }
const CatSheetLayout& CatSheetLayout::head() { return kHead; }
const CatSheetLayout& CatSheetLayout::of(CatSheet sheet) { return sheet == CatSheet::body ? kBody : kHead; }

std::string CatSheetLayout::halfAsset() const {
  std::string name(asset);
  const std::string ext = ".webp";
  if (name.ends_with(ext)) name.resize(name.size() - ext.size());
  return name + "_half" + ext;
}

// Head slot 13 is column 3, row 1: with a pitch of 404 x 266 it starts at (1214, 268) at scale 1,
// and at (607, 134) at scale 0.5.
QRectF CatSheetLayout::slotRect(int slot, double scale) const {
  if (slot < 0 || slot >= frames) rangeError("slot", slot, frames - 1);
  const int column = slot % columns;
  const int row = slot / columns;
  return QRectF((column * pitchX() + 2) * scale, (row * pitchY() + 2) * scale, cellWidth() * scale,
                cellHeight() * scale);
}

// One sine wave per body loop: 2.16 at frame 6, about 0 at frame 12 and -2.16 at frame 18, where
// the head sits lower.
double CatFrame::lift() const {
  return std::sin(static_cast<double>(body) / CatFrames::kBodyFrames * 2 * std::numbers::pi) * 2.16;
}

std::string CatFrame::toString() const {
  return "CatFrame(body: " + std::to_string(body) + ", head: " + std::to_string(head) + " " +
         CatFrames::frameKey(head) + ")";
}

CatSlot CatFrames::slotOf(int i) {
  if (i < 0 || i >= kFrameCount) rangeError("i", i, kFrameCount - 1);
  if (i <= 23) return {CatSheet::body, i};
  return {CatSheet::head, i - 24};
}

QRectF CatFrames::srcRect(int i, double scale) {
  const CatSlot s = slotOf(i);
  return CatSheetLayout::of(s.sheet).slotRect(s.slot, scale);
}

// Expects a head frame. A body frame passes the range check too, but the crop offsets are measured
// inside a head picture.
QRectF CatFrames::headVariantSrc(int head, double scale) {
  const CatSlot s = slotOf(head);
  const QRectF r = CatSheetLayout::of(s.sheet).slotRect(s.slot, scale);
  return QRectF(r.left() + kHeadCropX * scale, r.top() + kHeadCropY * scale, kHeadBoxWidth * scale,
                kHeadBoxHeight * scale);
}

QRectF CatFrames::bodyDst(double width) { return scaled(kBody.cellRect(), width / kBoxWidth); }

// The lift is in design units and is taken off before scaling, so the bob grows with the cat;
// positive values move the head up.
QRectF CatFrames::headDst(double width, double lift) {
  return scaled(kHead.cellRect().translated(0, -lift), width / kBoxWidth);
}

QRectF CatFrames::shadowDst(double width) {
  const double h = width * kBoxHeight / kBoxWidth;
  return QRectF(0.22 * width, 0.865 * h, 0.78 * width, 0.07 * h);
}

QSizeF CatFrames::boxSize(CatVariant variant, double width) {
  if (variant == CatVariant::full) return QSizeF(width, width * kBoxHeight / kBoxWidth);
  return QSizeF(width, width * kHeadBoxHeight / kHeadBoxWidth);
}

// The fraction lets callers place the eyes in a box of any size. For the head-only cat x is (210 -
// 10 - 66) / 268 = 0.5, the middle of the crop.
QPointF CatFrames::eyeFraction(CatVariant variant) {
  if (variant == CatVariant::full) return QPointF(kEyeX / kBoxWidth, kEyeY / kBoxHeight);
  return QPointF((kEyeX - kHead.cellLeft - kHeadCropX) / kHeadBoxWidth,
                 (kEyeY - kHead.cellTop - kHeadCropY) / kHeadBoxHeight);
}

int CatFrames::bodyIndex(std::chrono::microseconds t, int phase, bool reduced) {
  if (reduced) return 0;
  // Floor division keeps the loop even for times below zero. At 500,000 microseconds the step is
  // 6, so phase 20 shows frame 26 mod 24 = 2.
  const long long step = floorDiv<long long>(t.count(), kBodyFrameTime.count());
  return static_cast<int>(floorMod<long long>(phase + step, kBodyFrames));
}

int CatFrames::napIndex(std::chrono::microseconds t, bool reduced) {
  if (reduced) return kNapFirst;
  const long long step = floorDiv<long long>(t.count(), kNapFrameTime.count());
  return kNapFirst + static_cast<int>(floorMod<long long>(step, kNapFrames));
}

// Five steps, 0 to 4, with 2 as the centre: 0.8 gives 3.6, rounded to 4, and -0.7 gives 0.6,
// rounded to 1.
int CatFrames::qi(double x) {
  if (std::isnan(x)) x = 0;
  x = std::clamp(x, -1.0, 1.0);
  return roundHalfAway((x + 1) * 2);
}

int CatFrames::lidStage(double lid) {
  if (std::isnan(lid)) lid = 0;
  lid = std::clamp(lid, 0.0, 1.0);
  return roundHalfAway(lid * 4);
}

// An open-eyed, centred gaze has steps 2, 2, 0, hence 24 + 50 + 10 + 0 = 84, the default head of
// CatFrame.
int CatFrames::headIndex(double gazeX, double gazeY, double lid) {
  return headOfSteps(qi(gazeX), qi(gazeY), lidStage(lid));
}

int CatFrames::headFrame(CatFace face, std::chrono::microseconds t, bool reduced, double gazeX, double gazeY,
                         double lid) {
  switch (face) {
    case CatFace::eyes:
      return headIndex(gazeX, gazeY, lid);
    case CatFace::happy:
      return kHappy;
    case CatFace::squeeze:
      return kSqueeze;
    case CatFace::nap:
      return napIndex(t, reduced);
  }
  return headIndex(gazeX, gazeY, lid);
}

std::string CatFrames::frameKey(int i) {
  if (i < 0 || i >= kFrameCount) rangeError("i", i, kFrameCount - 1);
  if (i < 24) return "body" + std::to_string(i);
  if (i == kHappy) return "happy";
  if (i == kSqueeze) return "squeeze";
  if (i >= kNapFirst) return "nap" + std::to_string(i - kNapFirst);
  // Undoes headOfSteps() and writes the digits as x, y, lid: frame 84 leaves 60, which gives 2, 2
  // and 0, so "h220".
  const int j = i - 24;
  return "h" + std::to_string((j % 25) / 5) + std::to_string(j / 25) + std::to_string(j % 5);
}

}  // namespace pelu
