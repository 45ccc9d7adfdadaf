/*
 * Runs the shell window against a real Windows break presenter whose window callbacks are replaced
 * by stubs. Calls on the presenter return jobs that the tests wait for, and the window then
 * switches between its app, pill and break pages. User actions travel the other way: activating a
 * button on a pill or break makes the presenter emit feedback, which the test collects as strings.
 * The remaining tests cover the command-line flag for a hidden start and the painted cats on each
 * page.
 */
#include "ui/screens/shell/shell_window.h"
#include "testing/manual_shell_timers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "testing/job_wait.h"
#include "core/scheduler/friction_rules.h"
#include "platform/windows/windows_break_presenter.h"
#include "ui/break/break_screen.h"
#include "ui/break/pills.h"
#include "startup/desktop_startup.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// The flag may stand at any position after the first, but it must match as a whole, so a suffix or
// an added value does not count.
TEST(DesktopStartupTest, OnlyTheExactArgumentStartsHidden) {
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--hidden"}));
  EXPECT_TRUE(wantsHiddenStart({"pelu-pelu", "--other", "--hidden"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hidden=1"}));
  EXPECT_FALSE(wantsHiddenStart({"pelu-pelu", "--hiddenx"}));
  EXPECT_FALSE(wantsHiddenStart({"--hidden"}));  // the program's own name is not an argument
}

// The minimal overlay host renders the presenter's surface and reports the break's feedback.
TEST(ShellWindowTest, RendersTheSurfaceAndReportsShownThenOneFinalFeedback) {
  ManualShellTimers timers;
  // Records the name of each requested window mode, so the end of the test can check that the
  // window was handed back to the app.
  std::vector<std::string> modes;
  auto presenter = std::make_shared<WindowsBreakPresenter>(
      true,
      [&](WindowMode m, bool) {
        modes.emplace_back(enumName(m));
        return Job<void>::fromValue();
      },
      [] { return Job<void>::fromValue(); }, timers);
  std::vector<std::string> feedback;
  QObject::connect(presenter.get(), &BreakPresenter::feedback,
                   [&](const BreakFeedback& f) { feedback.push_back(toString(f)); });
  ShellWindow window;
  window.setRoot(nullptr, presenter);
  EXPECT_EQ(window.pageName(), "app");

  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 10s)));
  EXPECT_EQ(window.pageName(), "pill");
  ASSERT_NE(qobject_cast<HeadsUpPill*>(window.pill()), nullptr);
  EXPECT_EQ(window.findChild<PeluLabel*>("headsUp.text")->text(), "Eye break in 10 s");
  EXPECT_NE(window.findChild<PeluTextButton*>("headsUp.postpone"), nullptr);
  // The awaited job succeeds even though the notice is not shown, so success here says nothing
  // about which pill is visible. The Postpone button found below still belongs to the heads-up.
  ASSERT_TRUE(waitForJob(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "wait", NoticeKind::d3dDeferred})));
  EXPECT_EQ(window.pageName(), "pill");  // dropped: the heads-up stays
  // Postpone on the heads-up pill: the longest postpone of the friction, then the label.
  window.findChild<PeluTextButton*>("headsUp.postpone")->activate();
  // Waits for the presenter to work through the postpone before the feedback and the new pill are
  // read.
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  ASSERT_EQ(feedback.size(), 1u);
  // The heads-up was shown without a friction, and the expected length is the one for balanced. It
  // is looked up in the policy, so a change of the limits there does not break this test.
  EXPECT_EQ(feedback[0], toString(BreakFeedback(FeedbackSnoozed{
                             BreakKind::micro, FrictionPolicy::longestSnoozeFor(Friction::balanced, BreakKind::micro)})));
  ASSERT_NE(qobject_cast<NoticePill*>(window.pill()), nullptr);
  EXPECT_THAT(window.findChild<PeluLabel*>("notice.text")->text().toStdString(), ::testing::StartsWith("Postponed "));
  // The confirmation is a notice pill too, but it must not offer another postpone.
  EXPECT_EQ(window.findChild<PeluTextButton*>("notice.postpone"), nullptr);
  // Emptied so that the comparisons below can check the whole list of reports for the break alone.
  feedback.clear();

  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = 20;
  request.friction = Friction::gentle;
  window.resize(900, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(waitForJob(presenter->showBreak(request)));
  EXPECT_EQ(window.pageName(), "break");
  ASSERT_NE(window.breakScreen(), nullptr);
  // The shown report does not have to be there when the showBreak job ends, so the test keeps
  // events running for up to 5 seconds until it arrives.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback.empty(); }, 5000));
  EXPECT_EQ(feedback, std::vector<std::string>{"FeedbackShown(BreakKind.micro)"});
  // Skip under gentle friction: one report after the fade-out, then the app page again.
  window.findChild<PeluTextButton*>("break.skip")->activate();
  // A second press during the fade-out must not add a second report. The button still has to exist
  // at this point, as its pointer is used without a check.
  window.findChild<PeluTextButton*>("break.skip")->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.pageName() == "app"; }, 5000));
  // Lets outstanding presenter work finish before the list is compared, so a late duplicate report
  // would show up as an extra entry.
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_EQ(feedback, (std::vector<std::string>{"FeedbackShown(BreakKind.micro)", "FeedbackSkipped(BreakKind.micro)"}));
  EXPECT_EQ(modes.back(), "app");
}

// The window's cats are painted cats inside the window's cat scope: the app page's head at the
// sheets' half tier, the heads-up pill's 44 px head, and the break screen's stage cat holding
// the exercise's poses.
TEST(ShellWindowTest, ShowsThePaintedCatInTheAppPagePillAndBreak) {
  ManualShellTimers timers;
  auto presenter = std::make_shared<WindowsBreakPresenter>(
      true, [](WindowMode, bool) { return Job<void>::fromValue(); }, [] { return Job<void>::fromValue(); }, timers);
  ShellWindow window;
  window.setRoot(nullptr, presenter);
  // Each cat must exist, have a cat scope above it and find that scope enabled. The checks on
  // variant and size follow outside, since they differ from page to page.
  const auto inScope = [](PaintedCat* cat) {
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(CatScope::maybeOf(cat), nullptr);
    EXPECT_TRUE(CatScope::maybeOf(cat)->enabled());
  };
  auto* home = window.findChild<PaintedCat*>("home.cat");
  inScope(home);
  EXPECT_EQ(home->variant(), CatVariant::head);
  EXPECT_EQ(CatAtlas::tierFor(home->variant(), home->catWidth(), 1), CatTier::half);
  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 10s)));
  auto* pillCat = window.findChild<PaintedCat*>("headsUp.cat");
  inScope(pillCat);
  EXPECT_EQ(pillCat->variant(), CatVariant::head);
  EXPECT_EQ(pillCat->catWidth(), 44);
  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = 20;
  request.exerciseId = "far_look_blinks";
  ASSERT_TRUE(waitForJob(presenter->showBreak(request)));
  auto* stageCat = window.findChild<PaintedCat*>("stage.cat");
  inScope(stageCat);
  EXPECT_EQ(stageCat->variant(), CatVariant::full);
  window.show();
  // The sheets are not there at once; they arrive while events are processed. The loop therefore
  // pumps the event queue until the home cat has them, and gives up after 20 seconds so that a
  // failed load ends in the assertion below instead of a hang.
  QElapsedTimer t;
  t.start();
  while (!home->sheets() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(home->sheets().has_value());
  EXPECT_EQ(home->sheets()->tier, CatTier::half);
}

}  // namespace
}  // namespace pelu
