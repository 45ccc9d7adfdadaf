/*
 * Checks the arithmetic behind placing windows and reading the desktop: rectangles, pill and
 * centred window bounds, the choice of monitors, idle time from tick counts and the full-screen
 * test. Input is plain values, so no real window or monitor is needed. Where a scale is given,
 * sizes grow with it while the work area is taken as it stands.
 */
#include "platform/interfaces/window_geometry.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

// Builds a monitor at scale 1.0 whose work area is 40 pixels shorter at the bottom; the handle
// tells the results apart.
MonitorInfo monitor(std::intptr_t h, IntRect rect, bool primary = false) {
  return MonitorInfo{h, rect, IntRect{rect.left, rect.top, rect.right, rect.bottom - 40}, 1.0, primary};
}

TEST(WindowGeometry, IntRectBasicsAndText) {
  const IntRect r{-10, 5, 30, 5};
  EXPECT_EQ(r.width(), 40);
  EXPECT_EQ(r.height(), 0);
  EXPECT_TRUE(r.isEmpty());
  EXPECT_FALSE((IntRect{0, 0, 1, 1}).isEmpty());
  EXPECT_EQ(r.toString(), "IntRect(-10, 5, 30, 5)");
  EXPECT_EQ(std::hash<IntRect>{}(r), std::hash<IntRect>{}(IntRect{-10, 5, 30, 5}));
  // Swapping left and top must change the hash, so it has to depend on the order of the fields.
  EXPECT_NE(std::hash<IntRect>{}(r), std::hash<IntRect>{}(IntRect{5, -10, 30, 5}));
  const MonitorInfo m{7, IntRect{0, 0, 1920, 1080}, IntRect{0, 0, 1920, 1040}, 1.25, true};
  EXPECT_EQ(m.toString(),
            "MonitorInfo(7, IntRect(0, 0, 1920, 1080), work: IntRect(0, 0, 1920, 1040), scale: 1.25, primary: true)");
  EXPECT_EQ((MonitorInfo{1, {}, {}, 1.0, false}).toString(),
            "MonitorInfo(1, IntRect(0, 0, 0, 0), work: IntRect(0, 0, 0, 0), scale: 1.0, primary: false)");
}

TEST(WindowGeometry, PillBounds) {
  // At scale 1.0 the right edge is 1920 - 24 = 1896 and the left 1896 - 320 = 1576. The top is
  // 1040 - 24 - 64 = 952, and the shadow is added below the pill: 1040 - 24 + 4 = 1020.
  struct Case {
    IntRect work;
    double scale;
    IntRect expected;
  };
  const Case cases[] = {
      // 320 × 64 plus a 4-pixel shadow, 24 from the right and bottom edges.
      {{0, 0, 1920, 1040}, 1.0, {1576, 952, 1896, 1020}},
      // 400 × 80 plus 5, margin 30.
      {{0, 0, 1920, 1040}, 1.25, {1490, 930, 1890, 1015}},
      // A monitor left of the primary, work area not at the origin.
      {{-1280, 100, 0, 1084}, 1.0, {-344, 996, -24, 1064}},
      // 1.5: shadow 6, margin 36, 480 × 96.
      {{0, 0, 2560, 1400}, 1.5, {2044, 1268, 2524, 1370}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pillBounds(c.work, c.scale), c.expected) << c.work.toString() << " @" << c.scale;
  }
  EXPECT_EQ(pillShadowPx(1.0), 4);
  EXPECT_EQ(pillShadowPx(1.125), 5);  // 4.5 rounds away from zero
  EXPECT_EQ(pillShadowPx(1.25), 5);
}

TEST(WindowGeometry, CenteredBounds) {
  // The window is 480 by 760 at scale 1.0, so the first case starts at (1920 - 480) / 2 = 720 and
  // (1040 - 760) / 2 = 140. In the offset case the spare width is 1281 - 480 = 801, whose half
  // truncates to 400, giving 1920 + 400 = 2320.
  struct Case {
    IntRect work;
    double scale;
    IntRect expected;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, 1.0, {720, 140, 1200, 900}},
      // Narrow work area: exactly as wide as the work area.
      {{0, 0, 400, 1040}, 1.0, {0, 140, 400, 900}},
      // Short and offset: clipped to the height; odd leftovers truncate.
      {{1920, 50, 3201, 651}, 1.0, {2320, 50, 2800, 651}},
      {{0, 0, 1920, 1040}, 1.25, {660, 45, 1260, 995}},
  };
  for (const auto& c : cases) EXPECT_EQ(centeredBounds(c.work, c.scale), c.expected) << c.work.toString();
}

TEST(WindowGeometry, MonitorAt) {
  EXPECT_FALSE(monitorAt({}).has_value());
  const auto left = monitor(1, {-1920, 0, 0, 1080});
  const auto origin = monitor(2, {0, 0, 1920, 1080});
  const auto primaryFar = monitor(3, {5000, 0, 6920, 1080}, true);
  const auto far = monitor(4, {8000, 0, 9920, 1080});
  EXPECT_EQ(monitorAt({left, origin, primaryFar})->handle, 2);  // contains (0, 0); right edge exclusive
  // left ends at x = 0 and so misses the origin; the primary then wins even though it comes last
  // in the list.
  EXPECT_EQ(monitorAt({left, far, primaryFar})->handle, 3);
  EXPECT_EQ(monitorAt({far, left})->handle, 4);  // neither at the origin nor primary: the first
}

TEST(WindowGeometry, OtherMonitors) {
  const auto a = monitor(1, {0, 0, 1920, 1080});
  const auto b = monitor(2, {1920, 0, 3840, 1080});
  // Same rectangle as a under another handle: it must be left out, so comparing handles alone
  // would not be enough.
  const auto mirror = monitor(3, {0, 0, 1920, 1080});
  EXPECT_TRUE(otherMonitors({a}, a).empty());
  const auto others = otherMonitors({a, mirror, b}, a);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].handle, 2);
}

TEST(WindowGeometry, IdleFromTicks) {
  // The tick counter is 32 bits wide and wraps, so 5 - 0xFFFFFFFB gives 10. By the same rule 0 - 1
  // gives the largest 32-bit value, not -1.
  EXPECT_EQ(idleFromTicks(5, 0xFFFFFFFBu).count(), 10);
  EXPECT_EQ(idleFromTicks(1000, 400).count(), 600);
  EXPECT_EQ(idleFromTicks(7, 7).count(), 0);
  EXPECT_EQ(idleFromTicks(0, 1).count(), 0xFFFFFFFFll);
}

TEST(WindowGeometry, ForegroundFullscreen) {
  // Starts from a window that counts as full screen, so an expected false comes from the edit made
  // by its case.
  ForegroundInfo base;
  base.windowRect = {0, 0, 1920, 1080};
  base.monitorRect = {0, 0, 1920, 1080};
  base.className = u"GameWindow";
  base.visible = true;

  struct Case {
    const char* name;
    void (*edit)(ForegroundInfo&);
    bool expected;
  };
  // A caption alone does not rule a window out; captioned and zoomed together do.
  const Case cases[] = {
      {"borderless exact", [](ForegroundInfo&) {}, true},
      {"larger than monitor",
       [](ForegroundInfo& f) {
         f.windowRect = {-8, -8, 1928, 1088};
       },
       true},
      {"captioned maximised", [](ForegroundInfo& f) { f.captioned = f.zoomed = true; }, false},
      {"captioned only", [](ForegroundInfo& f) { f.captioned = true; }, true},
      {"desktop WorkerW", [](ForegroundInfo& f) { f.className = u"WorkerW"; }, false},
      {"task switcher", [](ForegroundInfo& f) { f.className = u"MultitaskingViewFrame"; }, false},
      {"shell", [](ForegroundInfo& f) { f.isShell = true; }, false},
      {"own process", [](ForegroundInfo& f) { f.ownProcess = true; }, false},
      {"invisible", [](ForegroundInfo& f) { f.visible = false; }, false},
      {"iconic", [](ForegroundInfo& f) { f.iconic = true; }, false},
      {"cloaked", [](ForegroundInfo& f) { f.cloaked = true; }, false},
      {"smaller",
       [](ForegroundInfo& f) {
         f.windowRect = {0, 0, 1920, 1079};
       },
       false},
      {"empty monitor", [](ForegroundInfo& f) { f.monitorRect = {}; }, false},
      {"empty window",
       [](ForegroundInfo& f) {
         f.windowRect = {0, 0, 0, 1080};
       },
       false},
  };
  for (const auto& c : cases) {
    // A fresh copy per case keeps the edits from adding up.
    ForegroundInfo f = base;
    c.edit(f);
    EXPECT_EQ(isForegroundFullscreen(f), c.expected) << c.name;
  }
  EXPECT_FALSE(isForegroundFullscreen(std::nullopt));
}

}  // namespace
}  // namespace pelu
