/*
 * Checks text layout against numbers worked out from the style tokens and from Qt's metrics for
 * the same font, then checks that painted pixels land where the layout says. Most tests pass a
 * text scale of 1.0 so that the process-wide setting can't move the results. The one test that
 * changes that setting puts it back.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

using namespace pelu;

namespace {

TEST(PeluText, LinesSitOnTheStylePitch) {
  const QString text = QStringLiteral("Look at something far away and blink fully, slowly and gently");
  PeluText t(text, PeluTokens::body(), 1.0);
  // Width -1 sets no limit, so the whole sentence stays on one 24 px line.
  t.layout(-1);
  EXPECT_EQ(t.lineCount(), 1);
  EXPECT_DOUBLE_EQ(t.size().height(), 24);

  t.layout(120);
  const int lines = t.lineCount();
  EXPECT_GT(lines, 3);
  EXPECT_DOUBLE_EQ(t.size().height(), lines * 24.0);
  EXPECT_LE(t.size().width(), 120);

  // A new object can be measured without a layout() call; the newline alone gives 2 lines of 18
  // px, 36 in total.
  PeluText two(QStringLiteral("one\ntwo"), PeluTokens::caption(), 1.0);
  EXPECT_EQ(two.lineCount(), 2);
  EXPECT_DOUBLE_EQ(two.size().height(), 36);
}

TEST(PeluText, LeadingIsSpreadEvenly) {
  struct Case {
    const char* name;
    const PeluTextStyle& style;
  };
  // When glyphs are taller than the line, as can happen with pill (size 16 on a 16 px line), both
  // halves of the leading are negative and must still match.
  for (const Case& c : {Case{"countdown", PeluTokens::countdown()}, Case{"pill", PeluTokens::pill()},
                        Case{"menuItem", PeluTokens::menuItem()}}) {
    SCOPED_TRACE(c.name);
    PeluText t(QStringLiteral("12 a\n34 b"), c.style, 1.0);
    const QFontMetricsF fm(t.font());
    const double glyphs = fm.ascent() + fm.descent();
    // Space above the ascent of the first line equals the space below the descent.
    const double above = t.baseline(0) - fm.ascent();
    const double below = c.style.line - (t.baseline(0) + fm.descent());
    EXPECT_NEAR(above, below, 1e-6);
    EXPECT_NEAR(above, (c.style.line - glyphs) / 2, 1e-6);
    EXPECT_DOUBLE_EQ(t.baseline(1) - t.baseline(0), c.style.line);
  }
}

TEST(PeluText, IntrinsicWidths) {
  const QString word = QStringLiteral("Extraordinarily");
  PeluText lone(word, PeluTokens::body(), 1.0);
  PeluText sentence(QStringLiteral("a ") + word + QStringLiteral(" b c"), PeluTokens::body(), 1.0);
  EXPECT_NEAR(sentence.minIntrinsicWidth(), lone.maxIntrinsicWidth(), 1.0);
  EXPECT_GT(sentence.maxIntrinsicWidth(), sentence.minIntrinsicWidth());
  // Laid out at its min intrinsic width, no word breaks inside itself.
  sentence.layout(sentence.minIntrinsicWidth());
  // The lines are "a", the long word, and "b c", which fits on the third line as a pair.
  EXPECT_EQ(sentence.lineCount(), 3);
  // At its max intrinsic width it fits one line.
  sentence.layout(sentence.maxIntrinsicWidth());
  EXPECT_EQ(sentence.lineCount(), 1);
  EXPECT_NEAR(PeluText::measure(word, PeluTokens::body()).width(), lone.maxIntrinsicWidth(), 1.0);
}

TEST(PeluText, TextScaleScalesSizeAndPitch) {
  PeluText one(QStringLiteral("Hello"), PeluTokens::body(), 1.0);
  PeluText two(QStringLiteral("Hello"), PeluTokens::body(), 2.0);
  EXPECT_DOUBLE_EQ(two.linePitch(), 48);
  EXPECT_EQ(two.font().pixelSize(), 34);
  // Glyph advances may be rounded at each pixel size, so doubling the font need not double the
  // width exactly.
  EXPECT_NEAR(two.maxIntrinsicWidth(), 2 * one.maxIntrinsicWidth(), 3.0);

  UiEnvironment::instance().setTextScale(1.5);
  // With no scale argument the text takes the environment's: 24 * 1.5 = 36.
  PeluText env(QStringLiteral("Hello"), PeluTokens::body());
  EXPECT_DOUBLE_EQ(env.linePitch(), 36);
  UiEnvironment::instance().setTextScale(1.0);
}

TEST(PeluText, PaintsWhereItMeasures) {
  QImage img(200, 60, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    PeluText::paint(&p, QRectF(10, 10, 180, 40), QStringLiteral("Hg"), PeluTokens::label(), Qt::black,
                    Qt::AlignLeft | Qt::AlignTop);
  }
  // The bounds start inside out. If no dark pixel is found, bottom stays -1 and the assertion
  // after the loop stops the test before the bounds are used.
  int top = img.height(), bottom = -1, left = img.width();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
  ASSERT_GE(bottom, 0);
  PeluText t(QStringLiteral("Hg"), PeluTokens::label(), 1.0);
  const QFontMetricsF fm(t.font());
  // baseline(0) counts from the top of the text, so the paint rectangle's top, 10, is added to get
  // image coordinates.
  const double baseline = 10 + t.baseline(0);
  EXPECT_NEAR(top, baseline - fm.capHeight(), 2.0);
  EXPECT_GT(bottom, baseline);  // the descender of g
  EXPECT_GE(left, 10);
}

}  // namespace
