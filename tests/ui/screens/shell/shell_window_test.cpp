#include "ui/screens/shell/shell_window.h"
#include "testing/manual_shell_timers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "testing/job_wait.h"
#include "core/scheduler/friction_rules.h"
#include "platform/windows/windows_break_presenter.h"
#include "startup/desktop_startup.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"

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
  EXPECT_TRUE(window.findChild<QPushButton*>("pill.postpone")->isVisibleTo(&window));
  ASSERT_TRUE(waitForJob(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "wait", NoticeKind::d3dDeferred})));
  EXPECT_EQ(window.pageName(), "pill");  // dropped: the heads-up stays
  // Postpone on the heads-up pill: the longest postpone of the friction, then the label.
  window.findChild<QPushButton*>("pill.postpone")->click();
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0], toString(BreakFeedback(FeedbackSnoozed{
                             BreakKind::micro, FrictionPolicy::longestSnoozeFor(Friction::balanced, BreakKind::micro)})));
  EXPECT_THAT(window.findChild<QLabel*>("pill.text")->text().toStdString(), ::testing::StartsWith("Postponed "));
  EXPECT_FALSE(window.findChild<QPushButton*>("pill.postpone")->isVisibleTo(&window));
  feedback.clear();

  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = 20;
  ASSERT_TRUE(waitForJob(presenter->showBreak(request)));
  EXPECT_EQ(window.pageName(), "break");
  window.findChild<QPushButton*>("break.done")->click();
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_EQ(window.pageName(), "app");
  EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackShown(BreakKind.micro)",
                                               ::testing::StartsWith("FeedbackCompleted(BreakKind.micro, actual: 0")));
  EXPECT_EQ(modes.back(), "app");
}

// The window's cats are painted cats inside the window's cat scope, at the sheets' half tier.
TEST(ShellWindowTest, ShowsThePaintedCatInTheAppPagePillAndBreak) {
  ShellWindow window;
  for (const char* key : {"home.cat", "pill.cat", "break.cat"}) {
    SCOPED_TRACE(key);
    auto* cat = window.findChild<PaintedCat*>(QString::fromLatin1(key));
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->variant(), CatVariant::head);
    EXPECT_EQ(CatAtlas::tierFor(cat->variant(), cat->catWidth(), 1), CatTier::half);
    ASSERT_NE(CatScope::maybeOf(cat), nullptr);
    EXPECT_TRUE(CatScope::maybeOf(cat)->enabled());
  }
  EXPECT_EQ(window.findChild<PaintedCat*>("pill.cat")->catWidth(), 44);
  EXPECT_TRUE(window.findChild<PaintedCat*>("break.cat")->hasLayers());  // a held pose
  window.show();
  auto* cat = window.findChild<PaintedCat*>("home.cat");
  QElapsedTimer t;
  t.start();
  while (!cat->sheets() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(cat->sheets().has_value());
  EXPECT_EQ(cat->sheets()->tier, CatTier::half);
}

}  // namespace
}  // namespace pelu
