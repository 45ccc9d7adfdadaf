/*
 * Checks how a presenter that shows breaks inside the app tracks what is on screen and what it
 * reports. Calls to it change two pieces of state, the shown request and the heads-up pill, while
 * feedback leaves through a signal. The fixture records that signal, so the tests drive the calls
 * and then compare state, change notices and recorded feedback.
 */
#include "platform/inapp/in_app_break_presenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace pelu {
namespace {

using namespace std::chrono_literals;

class InAppBreakPresenterTest : public ::testing::Test {
 protected:
  InAppBreakPresenterTest() {
    // There is no receiver object here, so the lambda runs directly inside the emit, and
    // shownRequest() read in it gives the state at that very moment.
    QObject::connect(&presenter, &BreakPresenter::feedback, [this](const BreakFeedback& f) {
      sent.push_back(f);
      requestWhenSent.push_back(presenter.shownRequest().has_value());
    });
  }
  InAppBreakPresenter presenter;
  std::vector<BreakFeedback> sent;
  std::vector<bool> requestWhenSent;
  BreakRequest request{BreakKind::short_, 300, Friction::balanced, "short_break", false, "scheduler"};
};

TEST_F(InAppBreakPresenterTest, ABreakEndsWithItsFirstTerminalFeedback) {
  presenter.showBreak(request);
  presenter.report(FeedbackShown{BreakKind::short_});
  EXPECT_EQ(presenter.shownRequest(), request);  // kept while shown
  presenter.report(FeedbackSkipped{BreakKind::short_});
  EXPECT_FALSE(presenter.shownRequest().has_value());
  // The skip above already ended the break, so this second ending has no break to belong to and
  // the recorded count stays at two.
  presenter.report(FeedbackCompleted{BreakKind::short_, 300, 0, false, true});  // dropped
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<FeedbackShown>(sent[0]));
  EXPECT_TRUE(std::holds_alternative<FeedbackSkipped>(sent[1]));
  // A listener of the terminal feedback already sees no break on screen.
  EXPECT_EQ(requestWhenSent, (std::vector<bool>{true, false}));
}

TEST_F(InAppBreakPresenterTest, ReportsWithoutABreakAreDropped) {
  presenter.report(FeedbackShown{});
  presenter.report(FeedbackEscaped{});
  EXPECT_TRUE(sent.empty());
}

// Silently means without feedback: the pill's change signal still fires, once for the pill
// appearing and once when showBreak clears it.
TEST_F(InAppBreakPresenterTest, ShowingABreakHidesThePillSilently) {
  QSignalSpy headsUp(&presenter, &InAppPresenter::headsUpChanged);
  QSignalSpy shown(&presenter, &InAppPresenter::shownRequestChanged);
  presenter.showHeadsUp(BreakKind::micro, 60s);
  presenter.showHeadsUp(BreakKind::micro, 60s);  // equal: no second notice
  EXPECT_EQ(headsUp.count(), 1);
  EXPECT_EQ(presenter.headsUp(), (InAppHeadsUp{BreakKind::micro, 60s}));
  presenter.showBreak(request);
  EXPECT_FALSE(presenter.headsUp().has_value());
  EXPECT_EQ(headsUp.count(), 2);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_TRUE(sent.empty());
  presenter.dismissBreak();
  EXPECT_FALSE(presenter.shownRequest().has_value());
  EXPECT_EQ(shown.count(), 2);
}

TEST_F(InAppBreakPresenterTest, PostponeFromThePillSendsASnooze) {
  presenter.postponeFromPill(300s);  // no pill: nothing
  EXPECT_TRUE(sent.empty());
  presenter.showHeadsUp(BreakKind::short_, 30s);
  presenter.postponeFromPill(300s);
  EXPECT_FALSE(presenter.headsUp().has_value());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<FeedbackSnoozed>(sent[0]), (FeedbackSnoozed{BreakKind::short_, 300s}));
  // A pill that was hidden counts as no pill, so the late postpone adds nothing to the one snooze
  // already recorded.
  presenter.showHeadsUp(BreakKind::micro, 10s);
  presenter.hideHeadsUp();
  presenter.postponeFromPill(300s);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(InAppBreakPresenterTest, AClosedStreamDropsFeedback) {
  presenter.showBreak(request);
  presenter.close();
  presenter.report(FeedbackSkipped{BreakKind::short_});
  EXPECT_FALSE(presenter.shownRequest().has_value());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ((InAppHeadsUp{BreakKind::micro, 60s}).toString(), "InAppHeadsUp(BreakKind.micro, 0:01:00.000000)");
}

}  // namespace
}  // namespace pelu
