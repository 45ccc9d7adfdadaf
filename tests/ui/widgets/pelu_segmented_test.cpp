/*
 * Checks a segmented control from its width arithmetic up to its drawn layout. The arithmetic is
 * tested through a static function that needs no widget; the rest builds a three-way control in a
 * fixture and drives it with keys, clicks and accessibility actions. The control reports a choice
 * through its callback and leaves the selection alone, so a test that needs the new value in place
 * must hand it back with setSelected, as an owner would.
 */
#include "ui/widgets/pelu_segmented.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <cmath>

#include "ui/widgets/pelu_focus_ring.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

TEST(PeluSegmented, SegmentWidths) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> natural;
    double available;
    std::vector<double> widths;
  };
  // Widths are shared out in passes: a segment wider than the equal share keeps its natural width
  // and the others split the rest. For {40, 150, 40} in 300 the share is 100, so 150 is kept and
  // (300 - 150) / 2 = 75 goes to each neighbour. When the naturals do not fit, they shrink by one
  // factor: 90 / 180 = 0.5 gives {25, 30, 35}. An infinite or NaN width means no limit.
  const Case cases[] = {
      {{50, 60, 70}, inf, {50, 60, 70}},
      {{50, 60, 70}, NAN, {50, 60, 70}},
      {{50, 60, 70}, 90, {25, 30, 35}},       // overflow: scaled down
      {{40, 100, 40}, 300, {100, 100, 100}},  // 100 is not above the share
      {{40, 150, 40}, 300, {75, 150, 75}},    // the wide one keeps its width
      {{200, 30, 30}, 300, {200, 50, 50}},    // second pass fixes nothing more
      {{}, 300, {}},
      {{}, inf, {}},
      {{0, 0}, 10, {5, 5}},
      {{0, 0}, -4, {0, 0}},  // narrower than the dividers: never negative
      {{50, 60, 70}, -6, {0, 0, 0}},
      {{50, 60, 70}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.natural) + " in " + std::to_string(c.available));
    const std::vector<double> got = PeluSegmentedBase::segmentWidths(c.natural, c.available);
    // An assertion, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(got.size(), c.widths.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], 1e-6);
  }
}

enum class Sound { nature, music, off };

class SegmentedTest : public pelu::testing::WidgetFixture {
 protected:
  // Labels Music differently for accessibility than on screen, so a test can tell the two texts
  // apart. The callback appends to changes, which therefore holds each reported choice in order.
  PeluSegmented<Sound>* make(std::optional<Sound> selected, std::vector<Sound> disabled = {}) {
    auto* s = new PeluSegmented<Sound>({{Sound::nature, "Nature"}, {Sound::music, "Music"}, {Sound::off, "Off"}},
                                       selected, [this](const Sound& v) { changes.push_back(v); }, false, disabled,
                                       {{Sound::music, "Music, coming soon"}});
    column->addWidget(s);
    return s;
  }
  // Sends the key straight to the given widget, whether or not it has focus. sendEvent returns
  // after handling, so the event can live on the stack and its accepted flag can be read at once.
  void press(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    lastAccepted = e.isAccepted();
  }
  std::vector<Sound> changes;
  bool lastAccepted = false;
};

TEST_F(SegmentedTest, ArrowsSkipDisabledSegmentsWithoutWrapping) {
  auto* s = make(Sound::nature, {Sound::music});
  showAt(QSize(420, 120));
  // hasFocus() is true only in an active window, so activation comes before the focus checks.
  activate();
  s->segment(0)->setFocus(Qt::TabFocusReason);
  press(s->segment(0), Qt::Key_Right);
  EXPECT_EQ(changes, std::vector<Sound>{Sound::off});
  // Focus has moved to Off although the control still has Nature selected; the two are separate
  // until the owner answers.
  EXPECT_TRUE(s->segment(2)->hasFocus());
  // The owner passes the value back; from the last segment Right finds nothing but is consumed.
  s->setSelected(Sound::off);
  press(s->segment(2), Qt::Key_Right);
  EXPECT_TRUE(lastAccepted);
  EXPECT_EQ(changes.size(), 1u);
  press(s->segment(2), Qt::Key_Up);  // Up goes back, past the disabled one
  EXPECT_EQ(changes.back(), Sound::nature);
  press(s->segment(0), Qt::Key_A);
  EXPECT_FALSE(lastAccepted);
}

TEST_F(SegmentedTest, TabStopAndDisabledSegmentsTakeNoFocus) {
  auto* none = make(std::nullopt);
  // Selected and disabled at once: the selection stays at index 1, but the tab stop falls to index
  // 0, the first segment that can take focus.
  auto* disabledSelected = make(Sound::music, {Sound::music});
  showAt(QSize(420, 200));
  EXPECT_EQ(none->tabStop(), 0);
  EXPECT_EQ(none->segment(0)->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(none->segment(1)->focusPolicy(), Qt::ClickFocus);  // skipped by Tab
  EXPECT_EQ(disabledSelected->tabStop(), 0);
  EXPECT_EQ(disabledSelected->segment(1)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(disabledSelected->selectedIndex(), 1);
}

TEST_F(SegmentedTest, ClicksChooseOnlyOtherEnabledSegmentsAndMoveFocus) {
  auto* s = make(Sound::nature, {Sound::music});
  showAt(QSize(420, 120));
  activate();
  QTest::mouseClick(s->segment(0), Qt::LeftButton, {}, s->segment(0)->rect().center());
  EXPECT_TRUE(changes.empty());  // the selected one: nothing, but focus moves there
  EXPECT_TRUE(s->segment(0)->hasFocus());
  QTest::mouseClick(s->segment(1), Qt::LeftButton, {}, s->segment(1)->rect().center());
  EXPECT_TRUE(changes.empty());
  QTest::mouseClick(s->segment(2), Qt::LeftButton, {}, s->segment(2)->rect().center());
  EXPECT_EQ(changes, std::vector<Sound>{Sound::off});
  EXPECT_EQ(s->selectedIndex(), 0);  // the control never changes its own selection
}

TEST_F(SegmentedTest, SegmentsAreKeyedRadioButtonsWithSemanticLabels) {
  auto* s = make(Sound::nature, {Sound::music});
  showAt(QSize(420, 120));
  EXPECT_EQ(s->findChild<QWidget*>("PeluSegmented.segment.2"), s->segment(2));
  QAccessibleInterface* nature = QAccessible::queryAccessibleInterface(s->segment(0));
  QAccessibleInterface* music = QAccessible::queryAccessibleInterface(s->segment(1));
  EXPECT_EQ(nature->role(), QAccessible::RadioButton);
  EXPECT_TRUE(nature->state().checked);
  EXPECT_EQ(nature->text(QAccessible::Name), "Nature");
  EXPECT_EQ(music->text(QAccessible::Name), "Music, coming soon");
  EXPECT_TRUE(music->state().disabled);
  // The accessibility press must reach the same callback as a click, so assistive tools can choose
  // a segment too.
  QAccessible::queryAccessibleInterface(s->segment(2))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(changes, std::vector<Sound>{Sound::off});
}

TEST_F(SegmentedTest, FitsTheWidthAndShrinksLabelsThatDoNotFit) {
  auto* s = make(Sound::nature);
  showAt(QSize(420, 120));
  // Segments fill the row inside the outline, 2 px dividers between them.
  const QRectF a = s->segmentRect(0), b = s->segmentRect(1), c = s->segmentRect(2);
  EXPECT_EQ(a.left(), 2.5);
  EXPECT_DOUBLE_EQ(b.left(), a.right() + 2);
  EXPECT_DOUBLE_EQ(c.left(), b.right() + 2);
  EXPECT_DOUBLE_EQ(c.right(), s->width() - 2.5);
  EXPECT_EQ(a.height(), 42);
  // An empty textScale means the label fits at its normal size.
  for (const auto& e : s->layoutFor(s->width())) EXPECT_FALSE(e.textScale.has_value());

  // Far too narrow: widths stay at 0 or above and the labels scale down (0 when nothing fits).
  const auto tight = s->layoutFor(60);
  for (const auto& e : tight) {
    EXPECT_GE(e.width, 0);
    ASSERT_TRUE(e.textScale.has_value());
    EXPECT_LT(*e.textScale, 1.0);
  }
  // The outlines take 2 × 2.5 and the two dividers 2 × 2, so a width of 3 leaves 3 - 9 = -6, which
  // the width arithmetic turns into zeros. The fallback of -1 makes a missing scale fail the check
  // instead of passing as 0.
  for (const auto& e : s->layoutFor(3)) {
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.textScale.value_or(-1), 0.0);
  }
  // Repeats the narrow case on the live widget. Events are processed first so that the resize and
  // any posted layout work have taken effect before the rectangles are read.
  s->setFixedWidth(40);
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) EXPECT_GE(s->segmentRect(i).width(), 0);
}

}  // namespace
