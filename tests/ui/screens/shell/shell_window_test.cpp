#include "ui/screens/shell/shell_window.h"
#include "testing/manual_shell_timers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "testing/job_wait.h"
#include "core/scheduler/friction_rules.h"
#include "platform/windows/windows_break_presenter.h"
#include "startup/desktop_startup.h"
#include "ui/break/break_screen.h"
#include "ui/break/pills.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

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
  ASSERT_TRUE(waitForJob(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "wait", NoticeKind::d3dDeferred})));
  EXPECT_EQ(window.pageName(), "pill");  // dropped: the heads-up stays
  // Postpone on the heads-up pill: the longest postpone of the friction, then the label.
  window.findChild<PeluTextButton*>("headsUp.postpone")->activate();
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0], toString(BreakFeedback(FeedbackSnoozed{
                             BreakKind::micro, FrictionPolicy::longestSnoozeFor(Friction::balanced, BreakKind::micro)})));
  ASSERT_NE(qobject_cast<NoticePill*>(window.pill()), nullptr);
  EXPECT_THAT(window.findChild<PeluLabel*>("notice.text")->text().toStdString(), ::testing::StartsWith("Postponed "));
  EXPECT_EQ(window.findChild<PeluTextButton*>("notice.postpone"), nullptr);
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback.empty(); }, 5000));
  EXPECT_EQ(feedback, std::vector<std::string>{"FeedbackShown(BreakKind.micro)"});
  // Skip under gentle friction: one report after the fade-out, then the app page again.
  window.findChild<PeluTextButton*>("break.skip")->activate();
  window.findChild<PeluTextButton*>("break.skip")->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.pageName() == "app"; }, 5000));
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_EQ(feedback, (std::vector<std::string>{"FeedbackShown(BreakKind.micro)", "FeedbackSkipped(BreakKind.micro)"}));
  EXPECT_EQ(modes.back(), "app");
}

}  // namespace
}  // namespace pelu
