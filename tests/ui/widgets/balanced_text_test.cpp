/*
 * Checks the search for the narrowest width that keeps a text's line count, its cache, and the
 * widget built on it. The static balancedWidth() is tested first, with a separate PeluText layout
 * as the judge of line counts. Cache behaviour is seen from outside through the layout counter: a
 * hit leaves it unchanged. The cache is shared by the process, so tests that depend on its
 * contents clear it first.
 */
#include "ui/widgets/balanced_text.h"

#include <QAccessible>
#include <cmath>

#include "ui/theme/pelu_text.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

int linesAt(const QString& text, const PeluTextStyle& style, double width) {
  PeluText t(text, style, 1.0);
  t.setAlignment(Qt::AlignHCenter);
  t.layout(width);
  return t.lineCount();
}

TEST(BalancedText, NarrowestWidthWithTheSameLineCount) {
  BalancedText::clearCache();
  const PeluTextStyle& style = PeluTokens::stepCopy();
  struct Case {
    const char* text;
    double maxWidth;
  };
  for (const Case& c : {Case{"Look at something far away and let your eyes rest", 300},
                        Case{"Close your eyes gently and breathe out slowly", 420},
                        Case{"Blink fully ten times, slowly, like waking up from a nap", 260}}) {
    SCOPED_TRACE(c.text);
    const int lines = linesAt(c.text, style, c.maxWidth);
    ASSERT_GT(lines, 1);
    const double w = BalancedText::balancedWidth(style, c.text, 1.0, c.maxWidth);
    EXPECT_EQ(w, std::ceil(w));
    EXPECT_LE(w, c.maxWidth);
    // Each sample leaves slack at its maximum width, so returning the maximum unchanged would fail
    // here.
    EXPECT_LT(w, c.maxWidth);
    // At a maximum of 300 one step is 300 / 256, about 1.17, and rounding up can add almost 1
    // more, so the narrower probe is about w - 2.17.
    EXPECT_EQ(linesAt(c.text, style, w), lines);
    // One bisection step narrower (plus the rounding) needs more lines.
    EXPECT_GT(linesAt(c.text, style, w - c.maxWidth / 256 - 1), lines);
  }
}

TEST(BalancedText, OneLineTextKeepsTheMaximumWidthAndEdgeWidths) {
  BalancedText::clearCache();
  // Text on one line has nothing to balance and gets the limit back, not its own width. The same
  // holds for empty text and for an infinite limit, while a negative limit becomes 0.
  EXPECT_EQ(BalancedText::balancedWidth(PeluTokens::body(), "Short", 1.0, 400), 400);
  EXPECT_EQ(BalancedText::balancedWidth(PeluTokens::body(), "", 1.0, 400), 400);
  EXPECT_TRUE(std::isinf(BalancedText::balancedWidth(PeluTokens::body(), "Any text at all", 1.0, INFINITY)));
  EXPECT_EQ(BalancedText::balancedWidth(PeluTokens::body(), "Any", 1.0, -5), 0);
}

TEST(BalancedText, CacheHitsLayOutNothingAndTheOldestEntryGoes) {
  BalancedText::clearCache();
  const QString text = "Look at something far away and let your eyes rest";
  const PeluTextStyle& style = PeluTokens::stepCopy();
  const double first = BalancedText::balancedWidth(style, text, 1.0, 300);
  const quint64 before = BalancedText::layoutCount();
  EXPECT_EQ(BalancedText::balancedWidth(style, text, 1.0, 300), first);
  EXPECT_EQ(BalancedText::layoutCount(), before);

  // Another width or text scale is another entry.
  BalancedText::balancedWidth(style, text, 1.3, 300);
  EXPECT_GT(BalancedText::layoutCount(), before);
  EXPECT_EQ(BalancedText::cacheEntries(), 2);

  // 32 more keys push out the least recently used one; a recently used one stays.
  BalancedText::balancedWidth(style, text, 1.0, 300);  // now the most recent
  // With the 2 entries already there, these 31 new keys (200 to 230, so never 300) make 33, one
  // over the limit of 32. The entry for scale 1.3 is then the least recently used and goes.
  for (int i = 0; i < 31; ++i) BalancedText::balancedWidth(style, text, 1.0, 200 + i);
  EXPECT_EQ(BalancedText::cacheEntries(), 32);
  quint64 n = BalancedText::layoutCount();
  BalancedText::balancedWidth(style, text, 1.0, 300);
  EXPECT_EQ(BalancedText::layoutCount(), n);  // still cached
  BalancedText::balancedWidth(style, text, 1.3, 300);
  EXPECT_GT(BalancedText::layoutCount(), n);  // was dropped
  // Storing the 1.3 result again pushes out another entry, so the count stays at the limit.
  EXPECT_EQ(BalancedText::cacheEntries(), 32);
}

class BalancedTextWidget : public pelu::testing::WidgetFixture {};

TEST_F(BalancedTextWidget, PaintsCentredAtTheBalancedWidthAndReadsItsText) {
  auto* t = new BalancedText("Look at something far away and let your eyes rest", PeluTokens::stepCopy());
  column->addWidget(t);
  // The stretch takes the spare height, which leaves the text at its own height for the check
  // below.
  column->addStretch(1);
  showAt(QSize(340, 300));
  // Needs the widget's final width, so it must come after showAt().
  const double w = BalancedText::balancedWidth(PeluTokens::stepCopy(), t->text(), -1, t->width());
  PeluText laid(t->text(), PeluTokens::stepCopy());
  laid.setAlignment(Qt::AlignHCenter);
  laid.layout(w);
  EXPECT_EQ(t->height(), static_cast<int>(std::ceil(laid.size().height())));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(t);
  EXPECT_EQ(a->text(QAccessible::Name), t->text());
}

}  // namespace
