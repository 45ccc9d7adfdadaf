/*
 * Pins the arithmetic that turns time, gaze and lid values into frame numbers, and frame numbers
 * into rectangles on two sprite sheets. Frames 0 to 23 lie on the body sheet and 24 to 156 on the
 * head sheet, so a head slot is the frame number minus 24. The checks follow that chain: grid,
 * slot and key, quantised inputs, looping over time, then placement in the drawn box. Expected
 * values are literals, so a change of grid or numbering must be made here too.
 */
#include "ui/cat/cat_frames.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include <gtest/gtest.h>

namespace pelu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(CatSheetLayout, SheetsHaveTheirGridsAndSizes) {
  const auto& body = CatSheetLayout::body();
  const auto& head = CatSheetLayout::head();
  EXPECT_EQ(body.asset, "assets/cat/cat_body.webp");
  EXPECT_EQ(head.asset, "assets/cat/cat_head.webp");
  EXPECT_EQ(body.pitchX(), 286);
  EXPECT_EQ(body.pitchY(), 250);
  EXPECT_EQ(head.pitchX(), 404);
  EXPECT_EQ(head.pitchY(), 266);
  // The body grid is 6 by 4 cells (6 * 286 = 1716, 4 * 250 = 1000), exactly its 24 frames. The
  // head grid is 10 by 14, which leaves 7 of 140 cells spare after its 133 frames.
  EXPECT_EQ(body.size(), QSizeF(1716, 1000));
  EXPECT_EQ(head.size(), QSizeF(4040, 3724));
  EXPECT_EQ(head.firstFrame, 24);
  EXPECT_EQ(head.frames, 133);
}

TEST(CatSheetLayout, SlotRectsFollowTheGridAndScale) {
  // Slots run row by row, with a margin of 2 around the picture in its cell. Slot 7 is column 1,
  // row 1 of the six columns, so x = 286 + 2 and y = 250 + 2.
  EXPECT_EQ(CatSheetLayout::body().slotRect(7, 1.0), QRectF(288, 252, 282, 246));
  EXPECT_EQ(CatSheetLayout::head().slotRect(132, 0.5), QRectF(405, 1730, 200, 131));
  EXPECT_EQ(CatSheetLayout::body().slotRect(0, 1.0), QRectF(2, 2, 282, 246));
  EXPECT_THROW(CatSheetLayout::body().slotRect(24, 1.0), std::out_of_range);
  EXPECT_THROW(CatSheetLayout::head().slotRect(-1, 1.0), std::out_of_range);
  try {
    // The limit is the frame count and not the number of grid cells, so the first spare head cell
    // is refused.
    CatSheetLayout::head().slotRect(133, 1.0);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("slot"), std::string::npos);
  }
}

TEST(CatFrames, SlotsAndKeysNumberEveryFrame) {
  EXPECT_EQ(CatFrames::slotOf(0), (CatSlot{CatSheet::body, 0}));
  EXPECT_EQ(CatFrames::slotOf(23), (CatSlot{CatSheet::body, 23}));
  EXPECT_EQ(CatFrames::slotOf(24), (CatSlot{CatSheet::head, 0}));
  EXPECT_EQ(CatFrames::slotOf(156), (CatSlot{CatSheet::head, 132}));
  // The digits of an h key are the horizontal step, the vertical step and the lid stage. Frame 29
  // is 5 past frame 24 and reads h100; frame 49 is 25 past it and reads h010.
  const std::pair<int, const char*> keys[] = {
      {0, "body0"}, {23, "body23"}, {24, "h000"},   {84, "h220"},     {88, "h224"},  {148, "h444"}, {25, "h001"},
      {29, "h100"}, {49, "h010"},   {149, "happy"}, {150, "squeeze"}, {151, "nap0"}, {156, "nap5"}};
  for (const auto& [i, key] : keys) EXPECT_EQ(CatFrames::frameKey(i), key) << i;
  // Keys are unique over all 157 frames.
  std::unordered_set<std::string> seen;
  for (int i = 0; i < CatFrames::kFrameCount; ++i) EXPECT_TRUE(seen.insert(CatFrames::frameKey(i)).second) << i;
  for (int bad : {-1, 157}) {
    // The unary plus turns both lambdas into plain function pointers. Two closures have two
    // different types, and the braced list could not be deduced from them.
    for (auto call : {+[](int i) { (void)CatFrames::slotOf(i); }, +[](int i) { (void)CatFrames::frameKey(i); }}) {
      try {
        call(bad);
        FAIL() << bad;
      } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("(i)"), std::string::npos) << e.what();
      }
    }
  }
}

TEST(CatFrames, GazeAndLidQuantiseAtTheirBoundaries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Steps are 0.5 apart and a value on a boundary goes to the upper one: 0.2499 stays at 2 while
  // 0.25 gives 3. Values outside -1 to 1 clamp to the end steps, and NaN falls to the centre step.
  const std::pair<double, int> gaze[] = {{-1.0, 0}, {-0.76, 0}, {-0.75, 1}, {-0.25, 2}, {0.0, 2}, {0.2499, 2},
                                         {0.25, 3}, {0.75, 4},  {1.0, 4},   {-7.0, 0},  {9.0, 4}, {nan, 2}};
  for (const auto& [x, step] : gaze) EXPECT_EQ(CatFrames::qi(x), step) << x;
  const std::pair<double, int> lids[] = {{0.0, 0},   {0.124, 0}, {0.125, 1}, {0.375, 2}, {0.625, 3},
                                         {0.875, 4}, {1.0, 4},   {-1.0, 0},  {3.0, 4},   {nan, 0}};
  for (const auto& [lid, step] : lids) EXPECT_EQ(CatFrames::lidStage(lid), step) << lid;
  // The index is 24 + 25 * vertical step + 5 * horizontal step + lid stage. The centre gives 24 +
  // 50 + 10 = 84, and the far corner with a shut lid gives 24 + 100 + 20 + 4 = 148.
  EXPECT_EQ(CatFrames::headIndex(0, 0, 0), 84);
  EXPECT_EQ(CatFrames::headIndex(-1, -1, 0), 24);
  EXPECT_EQ(CatFrames::headIndex(1, 1, 1), 148);
  // Horizontal steps move by 5, vertical by 25.
  EXPECT_EQ(CatFrames::headIndex(0.5, 0, 0), 89);
  EXPECT_EQ(CatFrames::headIndex(0, 0.5, 0), 109);
}

TEST(CatFrames, FacesPickTheirFrames) {
  const microseconds t = milliseconds(1000);
  EXPECT_EQ(CatFrames::headFrame(CatFace::eyes, t, false, 0, 0, 1), 88);
  EXPECT_EQ(CatFrames::headFrame(CatFace::happy, t, false, 1, 1, 1), 149);
  EXPECT_EQ(CatFrames::headFrame(CatFace::squeeze, t, false, 0, 0, 0), 150);
  // 840 ms is two nap steps of 420 ms, hence 151 + 2. With the flag set the nap holds its first
  // frame.
  EXPECT_EQ(CatFrames::headFrame(CatFace::nap, milliseconds(840), false, 0, 0, 0), 153);
  EXPECT_EQ(CatFrames::headFrame(CatFace::nap, milliseconds(840), true, 0, 0, 0), 151);
}

TEST(CatFrames, LoopsRunOverTimeAndWrapForNegativeTimes) {
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(0), 0, false), 0);
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(83299), 0, false), 0);
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(83300), 0, false), 1);
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(83300 * 24), 0, false), 0);
  // The second argument shifts the loop by whole frames: 2 + 23 = 25, which wraps to 1.
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(83300 * 2), 23, false), 1);
  // Negative times need rounding down. Plain C++ division truncates toward zero and would put -1
  // us in frame 0 instead of the last frame, 23.
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(-1), 0, false), 23);
  EXPECT_EQ(CatFrames::bodyIndex(microseconds(123456789), 5, true), 0);
  EXPECT_EQ(CatFrames::napIndex(microseconds(-1), false), 156);
  EXPECT_EQ(CatFrames::napIndex(microseconds(420000 * 6), false), 151);
  EXPECT_EQ(CatFrames::napIndex(microseconds(420000 * 5 + 5), false), 156);
  EXPECT_EQ(CatFrames::napIndex(microseconds(999999), true), 151);
  for (long long us = -5'000'000; us < 5'000'000; us += 37'777) {
    const int b = CatFrames::bodyIndex(microseconds(us), 7, false);
    const int n = CatFrames::napIndex(microseconds(us), false);
    EXPECT_TRUE(b >= 0 && b <= 23) << us;
    EXPECT_TRUE(n >= 151 && n <= 156) << us;
  }
}

TEST(CatFrames, PlacementInTheDesignBox) {
  EXPECT_EQ(CatFrames::boxSize(CatVariant::full, 430), QSizeF(430, 460));
  EXPECT_EQ(CatFrames::boxSize(CatVariant::head, 268), QSizeF(268, 250));
  EXPECT_EQ(CatFrames::bodyDst(430), QRectF(134, 208, 282, 246));
  EXPECT_EQ(CatFrames::bodyDst(215), QRectF(67, 104, 141, 123));
  EXPECT_EQ(CatFrames::headDst(430, 2), QRectF(10, -2, 400, 262));
  // A positive lift raises the head, so it is subtracted from the top and scaled with the box:
  // -(-2) * 0.5 = 1.
  EXPECT_EQ(CatFrames::headDst(215, -2), QRectF(5, 1, 200, 131));
  const QRectF shadow = CatFrames::shadowDst(430);
  EXPECT_DOUBLE_EQ(shadow.left(), 0.22 * 430);
  EXPECT_DOUBLE_EQ(shadow.right(), 430);
  EXPECT_DOUBLE_EQ(shadow.top(), 0.865 * 460);
  EXPECT_DOUBLE_EQ(shadow.height(), 0.07 * 460);
  EXPECT_EQ(CatFrames::headVariantSrc(24, 1.0), QRectF(2 + 66, 2 + 4, 268, 250));
  // Frame 84 is head slot 60, column 0 of row 6. Inside the cell's margin of 2, the crop skips
  // another 66 on the left and 4 at the top.
  EXPECT_EQ(CatFrames::headVariantSrc(84, 1.0), QRectF(2 + 66, 6 * 266 + 2 + 4, 268, 250));
  EXPECT_EQ(CatFrames::headVariantSrc(25, 0.5), QRectF((404 + 2 + 66) * 0.5, (2 + 4) * 0.5, 134, 125));
  EXPECT_EQ(CatFrames::srcRect(7), QRectF(288, 252, 282, 246));
  EXPECT_EQ(CatFrames::srcRect(24 + 132, 0.5), QRectF(405, 1730, 200, 131));
  const QPointF full = CatFrames::eyeFraction(CatVariant::full);
  // Both variants name the same spot in the head picture. Here 0.488372 * 430 = 210, less the
  // head's left edge of 10, is 200; in the cropped variant 0.5 * 268 + 66 is also 200.
  EXPECT_NEAR(full.x(), 0.488372, 1e-6);
  EXPECT_NEAR(full.y(), 0.355217, 1e-6);
  const QPointF head = CatFrames::eyeFraction(CatVariant::head);
  EXPECT_DOUBLE_EQ(head.x(), 0.5);
  EXPECT_NEAR(head.y(), 0.6376, 1e-12);
}

TEST(CatFrame, LiftTextAndHash) {
  EXPECT_NEAR((CatFrame{0, 84}.lift()), 0, 1e-12);
  EXPECT_NEAR((CatFrame{12, 84}.lift()), 0, 1e-12);
  // The four points fit 2.16 * sin(2 * pi * body / 24), with the peak a quarter of the way through
  // the loop.
  EXPECT_NEAR((CatFrame{6, 84}.lift()), 2.16, 1e-12);
  EXPECT_NEAR((CatFrame{18, 84}.lift()), -2.16, 1e-12);
  EXPECT_EQ((CatFrame{3, 84}.toString()), "CatFrame(body: 3, head: 84 h220)");
  EXPECT_EQ((CatFrame{0, 151}.toString()), "CatFrame(body: 0, head: 151 nap0)");
  EXPECT_EQ((CatFrame{3, 84}), (CatFrame{3, 84}));
  EXPECT_NE((CatFrame{3, 84}), (CatFrame{4, 84}));
  // The hashed number is head * 100 + body. Body frames stay below 100, so two different valid
  // frames cannot pack to the same number.
  EXPECT_EQ(std::hash<CatFrame>()(CatFrame{3, 84}), std::hash<int>()(8403));
  EXPECT_EQ(toString(CatFace::nap), "CatFace.nap");
  EXPECT_EQ(toString(CatVariant::head), "CatVariant.head");
  EXPECT_EQ(toString(CatSheet::body), "CatSheet.body");
}

}  // namespace
}  // namespace pelu
