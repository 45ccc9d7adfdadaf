/*
 * Exercises the building blocks of the shell window: the choice of exercise for a break request,
 * the button that wraps a design-system body, the label that wraps to a line limit, and the break
 * page. The widget tests use real Qt widgets, and the click test waits until its window is exposed
 * before sending input. The last test joins the parts: a presenter gets a request, the window
 * shows the break page, and the page must hold the exercise that the request names.
 */
#include "ui/screens/shell/shell_widgets.h"
#include "testing/manual_shell_timers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "testing/job_wait.h"
#include "core/exercises/catalog.h"
#include "platform/windows/windows_break_presenter.h"
#include "ui/cat/cat_frames.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/shell/shell_window.h"
#include "ui/theme/pelu_text.h"
#include "ui/break/break_screen.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Only the kind, length and exercise id are set. An empty id means that no exercise was chosen,
// which makes the lookup fall back to the one that belongs to the kind.
BreakRequest requestFor(std::string id, std::int64_t seconds, BreakKind kind = BreakKind::micro) {
  BreakRequest r;
  r.kind = kind;
  r.durationSec = seconds;
  r.exerciseId = std::move(id);
  return r;
}

// The break page plays the catalog's exercise of the request, and the kind's own exercise when
// the request has none the catalog can build.
TEST(ShellExerciseForTest, CatalogExerciseOrTheKindsOwn) {
  struct Case {
    BreakRequest request;
    const char* id;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {requestFor("", 20), "far_look_blinks", 20},                       // none chosen
      {requestFor("rest_scene_tree", 20), "far_look_blinks", 20},        // not in the catalog
      {requestFor("far_look_blinks", 0), "far_look_blinks", 1},          // no length: the shortest
      {requestFor("far_look_blinks", 90'000), "far_look_blinks", 86'400},  // beyond the longest
      {requestFor("", 300, BreakKind::short_), "short_break", 300},
      {requestFor("", 600, BreakKind::long_), "long_break", 600},
      {requestFor("kim_far", 40), "kim_far", 40},
  };
  // Lengths are compared in whole seconds after the clamp to 1 to 86'400, so 0 becomes 1 and
  // 90'000 becomes 86'400. The trace prints the request, since several rows expect the same id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.toString());
    const auto e = shellExerciseFor(c.request, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->exerciseId, c.id);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(e->total()).count(), c.seconds);
  }
  BreakRequest blink = requestFor("far_look_blinks", 20);
  // The blink set decides its own length: the request asks for 20 seconds, yet the exercise lasts
  // 110.
  blink.blinkSet = true;
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(shellExerciseFor(blink, nullptr)->total()).count(), 110);
}

// The design-system body is what the user presses; the push button callers hold reports it.
TEST(ShellButtonTest, TheBodyClicksThePushButton) {
  for (const auto kind : {ShellButton::Kind::primary, ShellButton::Kind::text}) {
    QWidget host;
    auto* button = new ShellButton(kind, QStringLiteral("Done"), &host);
    // The button has no layout to size it, so it takes its hint here. The body must then cover the
    // whole button, or presses near the edge would miss it.
    button->resize(button->sizeHint());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget* body = button->body();
    EXPECT_EQ(body->geometry(), button->rect());
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(clicked.count(), 1);
    // Space on the body must reach the same clicked signal as the mouse, which raises the count
    // from 1 to 2.
    button->body()->setFocus();
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    // A disabled push button takes no clicks through its body.
    button->setEnabled(false);
    // The count stays at 2, so disabling the outer button is enough; the body is never disabled
    // separately here.
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(clicked.count(), 2);
  }
}

// The text lives in two places, the push button and its body. Both must change together, and the
// size hint must grow so that a layout makes room for the longer label.
TEST(ShellButtonTest, SetLabelRenamesBothAndResizesTheHint) {
  ShellButton button(ShellButton::Kind::text, QStringLiteral("Skip"));
  const int before = button.sizeHint().width();
  button.setLabel(QStringLiteral("Postpone for a while"));
  EXPECT_EQ(button.text(), QStringLiteral("Postpone for a while"));
  EXPECT_EQ(qobject_cast<PeluTextButton*>(button.body())->label(), QStringLiteral("Postpone for a while"));
  EXPECT_GT(button.sizeHint().width(), before);
}

TEST(ShellLabelTest, HeightFollowsTheLinesUpToTheLimit) {
  ShellLabel label(PeluTokens::pill());
  label.setText(QStringLiteral("A long notice message that cannot fit on one line of a narrow pill at all"));
  // The expected heights come from the line pitch of the same text and style, not from fixed
  // pixels, so the test does not depend on the installed font.
  const double pitch = PeluText(label.text(), PeluTokens::pill()).linePitch();
  const int narrow = label.heightForWidth(120);
  // Without a limit, the text needs at least three lines at a width of 120. The limit of 2 then
  // cuts the height to two pitches, rounded up so that the last line is not clipped.
  EXPECT_GE(narrow, static_cast<int>(3 * pitch));
  label.setMaxLines(2);
  EXPECT_EQ(label.heightForWidth(120), static_cast<int>(std::ceil(2 * pitch)));
  // The limit is a maximum and not a fixed height: at a width of 10'000 the text fits on one line
  // and takes one pitch.
  EXPECT_EQ(label.heightForWidth(10'000), static_cast<int>(std::ceil(pitch)));
}

// The break page is the break screen playing the request's exercise.
TEST(ShellWindowBreakPageTest, ShowsTheBreakScreenWithTheExercise) {
  ManualShellTimers timers;
  // Both callbacks return jobs that are already finished, so showing a break does not wait for a
  // real window change.
  auto presenter = std::make_shared<WindowsBreakPresenter>(
      true, [](WindowMode, bool) { return Job<void>::fromValue(); }, [] { return Job<void>::fromValue(); }, timers);
  ShellWindow window;
  window.setRoot(nullptr, presenter);
  ASSERT_TRUE(waitForJob(presenter->showBreak(requestFor("far_look_blinks", 20))));
  ASSERT_EQ(window.pageName(), "break");
  ASSERT_NE(window.breakScreen(), nullptr);
  EXPECT_EQ(window.findChild<PeluLabel*>("break.title")->text(), QStringLiteral("Look far away"));
  EXPECT_EQ(window.breakScreen()->exercise()->exerciseId, "far_look_blinks");
}

}  // namespace
}  // namespace pelu
