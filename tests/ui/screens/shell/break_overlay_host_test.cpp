#include "ui/screens/shell/break_overlay_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "platform/windows/windows_break_presenter.h"
#include "testing/manual_shell_timers.h"
#include "ui/break/break_screen.h"
#include "ui/screens/shell/overlay_views.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/screen_world.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class BreakOverlayHostTest : public ::testing::Test {
 protected:
  BreakOverlayHostTest() {
    presenter = std::make_shared<WindowsBreakPresenter>(
        true,
        [this](WindowMode m, bool) {
          modes.emplace_back(enumName(m));
          return Job<void>::fromValue();
        },
        [] { return Job<void>::fromValue(); }, timers);
    QObject::connect(presenter.get(), &BreakPresenter::feedback,
                     [this](const BreakFeedback& f) { feedback.push_back(toString(f)); });
    QObject::connect(presenter.get(), &WindowsBreakPresenter::noticeActions,
                     [this](const NoticeAction&) { ++noticeActions; });
  }

  // The host over a page with a focusable button.
  void build(QWidget* page = nullptr) {
    if (page == nullptr) {
      page = new QWidget;
      auto* layout = new QVBoxLayout(page);
      auto* button = new PeluTextButton(QStringLiteral("Focus me"), [] {});
      button->setObjectName(QStringLiteral("page.button"));
      layout->addWidget(button);
    }
    host = std::make_unique<BreakOverlayHost>(world.controllers, presenter, page);
    host->resize(480, 700);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  void run(Job<void> job) {
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(waitForJob(presenter->barrier()));
  }
  QWidget* find(const char* key) const { return host->findChild<QWidget*>(QLatin1String(key)); }
  bool shows(const char* key) const {
    QWidget* w = find(key);
    return w != nullptr && w->isVisible();
  }

  ScreenWorld world;
  ManualShellTimers timers;
  std::vector<std::string> modes;
  std::vector<std::string> feedback;
  int noticeActions = 0;
  std::shared_ptr<WindowsBreakPresenter> presenter;
  std::unique_ptr<BreakOverlayHost> host;
};

TEST_F(BreakOverlayHostTest, PillsFollowTheSurfaceAndTheirPostponeRoutes) {
  build();
  EXPECT_EQ(host->shownName(), "app");
  EXPECT_TRUE(host->pageContent()->isVisible());

  // A heads-up with no pending break in the scheduler: no Postpone.
  run(presenter->showHeadsUp(BreakKind::micro, 10s));
  EXPECT_EQ(host->shownName(), "pill");
  EXPECT_FALSE(host->pageContent()->isVisible());  // offstage
  EXPECT_FALSE(shows("headsUp.postpone"));
  run(presenter->hideHeadsUp());
  EXPECT_EQ(host->shownName(), "app");

  // The pre-break notice offers Postpone and sends the notice action.
  run(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "Rest break in 1 min", NoticeKind::preBreakToast}));
  ASSERT_TRUE(shows("notice.postpone"));
  static_cast<PeluControl*>(find("notice.postpone"))->activate();
  EXPECT_EQ(noticeActions, 1);
  run(presenter->cancelNotice());

  // The exclusive-fullscreen notice offers none.
  run(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "Waiting", NoticeKind::d3dDeferred}));
  EXPECT_EQ(host->shownName(), "pill");
  EXPECT_FALSE(shows("notice.postpone"));
}

TEST_F(BreakOverlayHostTest, PostponeFollowsThePendingBreaksSnoozesUnderBalancedFriction) {
  ScheduleConfig::Changes c;
  c.microEvery = 30s;
  c.headsUpLead = 5s;
  world.start();
  world.run(world.scheduler().applyConfig(world.scheduler().config().copyWith(c)));
  build();
  auto snoozeOnce = [&] {
    // Work until the break is on screen, then snooze it.
    for (int i = 0; i < 400 && world.scheduler().phase() != Phase::inBreak; ++i) world.work();
    ASSERT_EQ(world.scheduler().phase(), Phase::inBreak);
    world.report(FeedbackSnoozed{BreakKind::micro, 60s});
  };
  snoozeOnce();
  ASSERT_TRUE(world.scheduler().state().pending);
  ASSERT_EQ(world.scheduler().state().pending->snoozeCount, 1);
  run(presenter->showHeadsUp(BreakKind::micro, 10s));
  ASSERT_TRUE(shows("headsUp.postpone"));
  {
    BreakRequest request;
    request.kind = BreakKind::micro;
    request.durationSec = 20;
    request.friction = Friction::balanced;
    run(presenter->showBreak(request));
    EXPECT_TRUE(shows("break.snooze.60"));
    EXPECT_TRUE(shows("break.snooze.300"));
    run(presenter->dismissBreak());
    run(presenter->showHeadsUp(BreakKind::micro, 10s));
    feedback.clear();
  }
  // Postpone: the longest postpone length, reported by the presenter, then the confirmation.
  static_cast<PeluControl*>(find("headsUp.postpone"))->activate();
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_THAT(feedback, ::testing::ElementsAre(toString(BreakFeedback(FeedbackSnoozed{BreakKind::micro, 300s}))));
  EXPECT_TRUE(shows("headsUp.postponed"));
  EXPECT_FALSE(shows("headsUp.postpone"));
  timers.advance(2s);
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_EQ(host->shownName(), "app");

  snoozeOnce();
  ASSERT_TRUE(world.scheduler().state().pending);
  ASSERT_EQ(world.scheduler().state().pending->snoozeCount, 2);
  run(presenter->showHeadsUp(BreakKind::micro, 10s));
  EXPECT_EQ(host->shownName(), "pill");
  EXPECT_FALSE(shows("notice.postpone"));
}

TEST_F(BreakOverlayHostTest, EveryBreakSurfaceGetsAFreshViewAndItsFeedbackGoesToThePresenter) {
  build();
  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = 20;
  request.exerciseId = "far_look_blinks";
  request.friction = Friction::gentle;  // Skip from the start
  run(presenter->showBreak(request));
  EXPECT_EQ(host->shownName(), "break");
  QPointer<QWidget> first = host->overlay();
  auto* screen = qobject_cast<BreakScreen*>(first.data());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->exercise()->exerciseId, "far_look_blinks");
  // The same surface published again keeps the view.
  emit presenter->surfaceChanged();
  EXPECT_EQ(host->overlay(), first.data());
  // The first frame reports Shown; Skip ends the break and gives the app back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback.empty(); }, 3000));
  auto* skip = host->findChild<PeluControl*>("break.skip");
  ASSERT_NE(skip, nullptr);
  skip->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->shownName() == "app"; }, 3000));
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackShown(BreakKind.micro)", "FeedbackSkipped(BreakKind.micro)"));
  EXPECT_EQ(modes.back(), "app");

  // An equal request after another surface: a new view.
  run(presenter->showBreak(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 3000));
  EXPECT_NE(host->overlay(), nullptr);
  EXPECT_EQ(host->shownName(), "break");
}

TEST(BreakExerciseForTest, TheSchedulersExerciseOrTheKindsOwn) {
  auto requestFor = [](std::string id, std::int64_t seconds, BreakKind kind = BreakKind::micro) {
    BreakRequest r;
    r.kind = kind;
    r.durationSec = seconds;
    r.exerciseId = std::move(id);
    return r;
  };
  const struct {
    BreakRequest request;
    const char* id;
    std::int64_t seconds;
  } cases[] = {
      {requestFor("", 20), "far_look_blinks", 20},                         // none chosen
      {requestFor("rest_scene_tree", 20), "far_look_blinks", 20},          // not in the catalog
      {requestFor("far_look_blinks", 0), "far_look_blinks", 1},            // no length: the shortest
      {requestFor("far_look_blinks", 90'000), "far_look_blinks", 86'400},  // beyond the longest
      {requestFor("", 300, BreakKind::short_), "short_break", 300},
      {requestFor("", 600, BreakKind::long_), "long_break", 600},
      {requestFor("kim_far", 40), "kim_far", 40},
  };
  for (const auto& c : cases) {
    const auto e = breakExerciseFor(c.request, nullptr);
    EXPECT_EQ(e->exerciseId, c.id) << c.request.toString();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(e->total()).count(), c.seconds);
  }
  BreakRequest blink = requestFor("far_look_blinks", 20);
  blink.blinkSet = true;
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(breakExerciseFor(blink, nullptr)->total()).count(), 110);
}

TEST_F(BreakOverlayHostTest, TheCoveredPageStaysAliveQuietAndComesBackUnchanged) {
  world.start();
  auto* home = new HomeScreen(world.controllers);
  build(home);
  QWidget* pause = find("home.pause30");
  ASSERT_NE(pause, nullptr);
  // The window's focus widget (tests beside this one share the X server, so the window itself
  // may not be the active one).
  pause->setFocus();
  ASSERT_EQ(host->focusWidget(), pause);
  const int before = home->refreshCount();

  run(presenter->showHeadsUp(BreakKind::micro, 10s));
  EXPECT_FALSE(home->isVisible());
  world.work(5);  // the scheduler notifies every tick: the covered page does not refresh
  EXPECT_EQ(home->refreshCount(), before);
  run(presenter->hideHeadsUp());
  EXPECT_TRUE(home->isVisible());
  EXPECT_GT(home->refreshCount(), before);  // caught up on showing
  EXPECT_EQ(find("home.pause30"), pause);   // the same page, not a new one
  EXPECT_EQ(host->focusWidget(), pause);
}

}  // namespace
}  // namespace pelu
