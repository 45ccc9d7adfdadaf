/*
 * Drives BreakOverlayHost through real presenters and checks which of three views it gives: the
 * app page, a pill or a break. A test calls build() first, because the host does not exist before
 * it, then calls the presenter, waits for the returned job and looks widgets up by object name.
 * What a view reports comes back through the presenter's feedback signal and is kept as text in
 * order of arrival. One fixture hands a WindowsBreakPresenter to the host directly; the other
 * gives an InAppBreakPresenter to the controllers. A table test between them checks the choice of
 * exercise without a host.
 */
#include "ui/screens/shell/break_overlay_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "platform/windows/windows_break_presenter.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/fakes/fake_notification_service.h"
#include "ui/break/phone_break_flow.h"
#include "ui/break/pills.h"
#include "ui/kernel/ui_clock.h"
#include "ui/screens/shell/in_app_pill_layer.h"
#include "testing/manual_timer_source.h"
#include "ui/break/break_screen.h"
#include "ui/screens/shell/overlay_views.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/screen_world.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

// Here a pill takes the place of the page, so shownName() moves between "app", "pill" and "break"
// and the page is hidden for the last two. The presenter gets its timers from the fixture, so a
// test ends a timed state with timers.advance() instead of waiting.
class BreakOverlayHostTest : public ::testing::Test {
 protected:
  // The members below are already constructed when this body runs, so the lambdas may write to
  // them through this. The connections have no context object and last as long as the presenter
  // does.
  BreakOverlayHostTest() {
    presenter = std::make_shared<WindowsBreakPresenter>(
        true,
        [this](WindowMode m, bool) {
          // Keeps the name of the mode asked for and answers with a ready job, so no real window
          // has to change. Tests read the last entry to see where the presenter left the window.
          modes.emplace_back(enumName(m));
          return Job<void>::fromValue();
        },
        [] { return Job<void>::fromValue(); }, timers);
    QObject::connect(presenter.get(), &BreakPresenter::feedback,
                     [this](const BreakFeedback& f) { feedback.push_back(toString(f)); });
    // Notice actions are only counted; which action it was is not kept.
    QObject::connect(presenter.get(), &WindowsBreakPresenter::noticeActions,
                     [this](const NoticeAction&) { ++noticeActions; });
  }

  // The host over a page with a focusable button.
  void build(QWidget* page = nullptr) {
    // A test that needs a real page, such as HomeScreen, passes its own and this one is not made.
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
    // The wait matters because the tests ask isVisible() and wait for a first frame. A failed
    // ASSERT leaves build() only, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  // Waits for the call's own job and then for the presenter's barrier, so the checks after run()
  // see the outcome of both. It returns void because ASSERT_TRUE needs that.
  void run(Job<void> job) {
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(waitForJob(presenter->barrier()));
  }
  // Searches the whole tree under the host and also returns hidden widgets, which the test of the
  // covered page uses. The result is null when the name is not there.
  QWidget* find(const char* key) const { return host->findChild<QWidget*>(QLatin1String(key)); }
  // A missing widget and a hidden one both count as not shown. A widget under a hidden parent is
  // not visible either, so this also covers buttons on an offstage page.
  bool shows(const char* key) const {
    QWidget* w = find(key);
    return w != nullptr && w->isVisible();
  }

  // Destruction runs in reverse order: the host goes first, then the fixture's hold on the
  // presenter, then the lists its lambdas write to and the timers it was given. Keep host last and
  // the lists above presenter.
  ScreenWorld world;
  ManualTimerSource timers;
  std::vector<std::string> modes;
  std::vector<std::string> feedback;
  int noticeActions = 0;
  std::shared_ptr<WindowsBreakPresenter> presenter;
  std::unique_ptr<BreakOverlayHost> host;
};

// Both kinds of pill report the name "pill", so the test tells them apart by the Postpone button.
// The button depends on the surface: a heads-up without a pending break has none, a preBreakToast
// notice has one, a d3dDeferred notice has none.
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
  // Must be an ASSERT, since the next line uses the result of find() without a null check. The
  // cast is unchecked too, so the name has to belong to a PeluControl.
  ASSERT_TRUE(shows("notice.postpone"));
  static_cast<PeluControl*>(find("notice.postpone"))->activate();
  EXPECT_EQ(noticeActions, 1);
  run(presenter->cancelNotice());

  // The exclusive-fullscreen notice offers none.
  run(presenter->showNotice(PillSurface{BreakKind::short_, 0us, "Waiting", NoticeKind::d3dDeferred}));
  EXPECT_EQ(host->shownName(), "pill");
  EXPECT_FALSE(shows("notice.postpone"));
}

// Two parts work side by side here. The scheduler in world holds the pending break and its snooze
// count, while the presenter is told by hand what to show; the host reads both to decide on
// Postpone.
TEST_F(BreakOverlayHostTest, PostponeFollowsThePendingBreaksSnoozesUnderBalancedFriction) {
  // Short intervals bring a micro break on after 30 seconds of work, so the loop below needs few
  // steps. The other settings are copied from the current configuration.
  ScheduleConfig::Changes c;
  c.microEvery = 30s;
  c.headsUpLead = 5s;
  world.start();
  world.run(world.scheduler().applyConfig(world.scheduler().config().copyWith(c)));
  build();
  // Works in steps until the scheduler enters a break, then reports a 60 second snooze, which
  // leaves the break pending with its count one higher. The limit of 400 steps makes a scheduler
  // that never gets there fail at the ASSERT instead of looping forever. That ASSERT leaves the
  // lambda only, so the caller checks the pending state again.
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
    // The break itself, with the same pending state, offers both lengths, 60 and 300 seconds. This
    // fixes what the heads-up can choose from when it takes the longest below.
    BreakRequest request;
    request.kind = BreakKind::micro;
    request.durationSec = 20;
    request.friction = Friction::balanced;
    run(presenter->showBreak(request));
    EXPECT_TRUE(shows("break.snooze.60"));
    EXPECT_TRUE(shows("break.snooze.300"));
    run(presenter->dismissBreak());
    run(presenter->showHeadsUp(BreakKind::micro, 10s));
    // Drops what the break on screen reported, so that the exact list expected below holds the
    // postpone alone.
    feedback.clear();
  }
  // Postpone: the longest postpone length, reported by the presenter, then the confirmation.
  static_cast<PeluControl*>(find("headsUp.postpone"))->activate();
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  // Of the 60 and 300 seconds offered, 300 is reported. ElementsAre also fails on a second report,
  // so one press must give one snooze.
  EXPECT_THAT(feedback, ::testing::ElementsAre(toString(BreakFeedback(FeedbackSnoozed{BreakKind::micro, 300s}))));
  EXPECT_TRUE(shows("headsUp.postponed"));
  EXPECT_FALSE(shows("headsUp.postpone"));
  // The confirmation runs on the presenter's timers, so two seconds of manual time end it and the
  // page returns.
  timers.advance(2s);
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_EQ(host->shownName(), "app");

  // The second snooze of the same pending break: the count goes from 1 to 2, which shows that the
  // scheduler kept the break and did not start a new one.
  snoozeOnce();
  ASSERT_TRUE(world.scheduler().state().pending);
  ASSERT_EQ(world.scheduler().state().pending->snoozeCount, 2);
  run(presenter->showHeadsUp(BreakKind::micro, 10s));
  EXPECT_EQ(host->shownName(), "pill");
  EXPECT_FALSE(shows("notice.postpone"));
}

// The view is tied to the published surface: the same surface keeps its widget, and a later break
// gets a new one even when its request is equal. The test follows the widget by address and by
// lifetime.
TEST_F(BreakOverlayHostTest, EveryBreakSurfaceGetsAFreshViewAndItsFeedbackGoesToThePresenter) {
  build();
  BreakRequest request;
  request.kind = BreakKind::micro;
  request.durationSec = 20;
  request.exerciseId = "far_look_blinks";
  request.friction = Friction::gentle;  // Skip from the start
  run(presenter->showBreak(request));
  EXPECT_EQ(host->shownName(), "break");
  // A QPointer turns null when its widget is destroyed, which is how the end of the old view is
  // seen later. A plain pointer could not show it.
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
  // Skip does not end the view within the call, so the return to the app is waited for. The
  // barrier after it lets the presenter finish before the modes are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->shownName() == "app"; }, 3000));
  ASSERT_TRUE(waitForJob(presenter->barrier()));
  EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackShown(BreakKind.micro)", "FeedbackSkipped(BreakKind.micro)"));
  EXPECT_EQ(modes.back(), "app");

  // An equal request after another surface: a new view.
  run(presenter->showBreak(request));
  // The old view has to be gone, not just hidden. With first null, the overlay found on the next
  // line must be another widget.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 3000));
  EXPECT_NE(host->overlay(), nullptr);
  EXPECT_EQ(host->shownName(), "break");
}

// An empty or unknown id falls back to the exercise of the break's kind: far_look_blinks for
// micro, short_break for short_, long_break for long_. The length is held between 1 and 86,400
// seconds, so 0 becomes 1 and 90,000 becomes 86,400. A known id such as kim_far is kept as asked.
TEST(BreakExerciseForTest, TheSchedulersExerciseOrTheKindsOwn) {
  // The kind defaults to micro, so only the rows for short_ and long_ name one.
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
    // The cast drops fractions of a second, so a total slightly over the expected length would
    // still pass.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(e->total()).count(), c.seconds);
  }
  // The blink set lengthens the exercise: a request for 20 seconds gives a total of 110, which is
  // 90 more than asked.
  BreakRequest blink = requestFor("far_look_blinks", 20);
  blink.blinkSet = true;
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(breakExerciseFor(blink, nullptr)->total()).count(), 110);
}

// Covering the page must cost it nothing: no refresh while hidden, one or more on return, and the
// same widgets with the same focus. Refreshes are compared with a count taken just before the
// pill, since start-up causes some of its own.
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
  // Equal pointers show that the button was not built again, which would also have lost the focus
  // checked next.
  EXPECT_EQ(find("home.pause30"), pause);   // the same page, not a new one
  EXPECT_EQ(host->focusWidget(), pause);
}

// --- phones ---------------------------------------------------------------------------------

// The host of a phone kind (or of the desktop kind over the in-app presenter) over a page with a
// button, its controllers over memory stores and the phone fakes.
class InAppOverlayHostTest : public ::testing::Test {
 protected:
  // The presenter comes from its default initializer, so it exists before this body connects to
  // it.
  InAppOverlayHostTest() {
    QObject::connect(presenter.get(), &BreakPresenter::feedback,
                     [this](const BreakFeedback& f) { feedback.push_back(toString(f)); });
  }
  // Builds the controllers for the given platform and puts a new page and host over them. The
  // friction is saved to the key-value store first, because the controllers take their settings
  // from there and not from an argument.
  void build(PlatformKind kind, Friction friction = Friction::gentle) {
    ScheduleConfig config = ScheduleConfig::forPlatform(kind);
    config.friction = friction;
    PrefsStore prefs(kv, kind);
    ASSERT_TRUE(waitForJob(prefs.saveConfig(config)));
    PlatformServices p;
    p.kind = kind;
    p.history = history;
    p.presenter = presenter;
    p.notifications = std::make_shared<FakeNotificationService>();
    // Only the phone kinds get a bridge, and each its own: the monitor for Android, the iOS bridge
    // for iOS. The Windows kind runs with neither.
    if (kind == PlatformKind::android) p.monitor = std::make_shared<FakeMonitorBridge>();
    if (kind == PlatformKind::ios) p.iosBridge = std::make_shared<FakeIosBridge>();
    auto job = AppControllers::create(AppServices{p, prefs, history, presenter, nullptr, {}});
    ASSERT_TRUE(waitForJob(job));
    // The job can finish with an error, so this is checked before value() is read, and the error
    // text goes into the failure message.
    ASSERT_TRUE(job.isOk()) << job.errorText();
    controllers = job.value();
    page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    button = new PeluTextButton(QStringLiteral("Still here"), [this] { ++pagePresses; });
    button->setObjectName(QStringLiteral("page.button"));
    layout->addWidget(button);
    // No presenter is passed here; the host gets it through the controllers, which were created
    // with the one this fixture holds.
    host = std::make_unique<BreakOverlayHost>(controllers, nullptr, page);
    host->resize(390, 844);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  // The host goes before the scheduler is disposed, so no view is left over a stopped scheduler.
  // The controllers are null when build() failed early. UiClock is shared by the whole process, so
  // manual time left on would stop the clock for later tests.
  void TearDown() override {
    host.reset();
    if (controllers) controllers->scheduler()->dispose();
    UiClock::instance().setManual(false);
  }
  // The source decides the label of the closing button: "ios:instagram" gives "Back to Instagram",
  // while "takeNow" gives "Done".
  static BreakRequest requestFrom(std::string source, Friction friction = Friction::gentle) {
    BreakRequest r;
    r.kind = BreakKind::micro;
    r.durationSec = 20;
    r.friction = friction;
    r.exerciseId = "far_look_blinks";
    r.source = std::move(source);
    return r;
  }
  // Returns the first visible match, unlike the other fixture's find(). A replaced view can live
  // on beside the new one with the same object names, and taking the first child of that name
  // could press a button of the old view.
  template <typename T = QWidget>
  T* find(const char* key) const {
    for (T* w : host->findChildren<T*>(QLatin1String(key)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // Null when there is no overlay and also when the overlay is a plain BreakScreen, so it doubles
  // as the test for the phone view.
  PhoneBreakFlow* flow() const { return qobject_cast<PhoneBreakFlow*>(host->overlay()); }
  // processEvents() does not carry out deleteLater(), so deferred deletes are sent by hand.
  // Several rounds are needed because handling one event can post another.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  std::shared_ptr<ObservableHistoryStore> history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<MemoryHistoryStore>());
  std::shared_ptr<InAppBreakPresenter> presenter = std::make_shared<InAppBreakPresenter>();
  std::shared_ptr<AppControllers> controllers;
  std::vector<std::string> feedback;
  QWidget* page = nullptr;
  PeluTextButton* button = nullptr;
  int pagePresses = 0;
  std::unique_ptr<BreakOverlayHost> host;
};

// Strict friction takes the snooze button away from a micro break but leaves Done and the escape
// button, so the user still has a way out. The view is a PhoneBreakFlow that wraps a BreakScreen
// holding the very request that was shown.
TEST_F(InAppOverlayHostTest, APhoneBreakIsThePhoneFlowOverTheOffstageApp) {
  build(PlatformKind::ios, Friction::strict);
  EXPECT_EQ(host->shownName(), "app");
  ASSERT_NE(host->pillLayer(), nullptr);
  const BreakRequest request = requestFrom("ios:instagram", Friction::strict);
  ASSERT_TRUE(waitForJob(presenter->showBreak(request)));
  EXPECT_EQ(host->shownName(), "break");
  ASSERT_NE(flow(), nullptr);
  EXPECT_EQ(host->pillLayer(), nullptr) << "the pill layer ends with the break";
  EXPECT_FALSE(page->isVisible()) << "the app is offstage";
  BreakScreen* screen = flow()->screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->request(), request);
  EXPECT_TRUE(screen->rules().snoozeOptions().size() > 0);
  // Phones always allow a snooze; strict friction still offers none for a micro break.
  auto* done = find<PeluPrimaryButton>("break.done");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->label(), "Back to Instagram");
  EXPECT_EQ(find("break.snooze.300"), nullptr);
  EXPECT_NE(find("break.escape"), nullptr);
}

// Both phones run through the same steps on one presenter and one set of stores, with new
// controllers and a new host in each round. The list is cleared first, since the second round
// would otherwise still hold the reports of the first.
TEST_F(InAppOverlayHostTest, PhonesAlwaysOfferSnoozeAndReportsReachThePresenter) {
  for (PlatformKind kind : {PlatformKind::android, PlatformKind::ios}) {
    SCOPED_TRACE(std::string(enumName(kind)));
    feedback.clear();
    build(kind, Friction::balanced);
    ASSERT_TRUE(waitForJob(presenter->showBreak(requestFrom("takeNow", Friction::balanced))));
    ASSERT_NE(flow(), nullptr);
    ASSERT_NE(find("break.snooze.300"), nullptr);
    EXPECT_EQ(find<PeluPrimaryButton>("break.done")->label(), "Done");
    // Shown must be in before the snooze is pressed, because the list below is checked in order.
    // The snooze of 300 seconds is written as 0:05:00.000000.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback.empty(); }, 3000));
    static_cast<PeluControl*>(find("break.snooze.300"))->activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->shownName() == "app"; }, 3000));
    EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackShown(BreakKind.micro)",
                                                 "FeedbackSnoozed(BreakKind.micro, 0:05:00.000000)"));
    EXPECT_TRUE(page->isVisible());
    EXPECT_NE(host->pillLayer(), nullptr);
    host.reset();
    controllers->scheduler()->dispose();
  }
}

// The presenter is the same as in the phone tests, so it is the platform kind alone that selects
// the plain screen here.
TEST_F(InAppOverlayHostTest, OtherPlatformsGetThePlainBreakScreen) {
  build(PlatformKind::windows, Friction::gentle);
  ASSERT_TRUE(waitForJob(presenter->showBreak(requestFrom("takeNow"))));
  EXPECT_EQ(flow(), nullptr);
  EXPECT_NE(qobject_cast<BreakScreen*>(host->overlay()), nullptr);
  // The desktop kind without a pending break allows no snooze.
  EXPECT_EQ(find("break.snooze.300"), nullptr);
}

TEST_F(InAppOverlayHostTest, AReplacedFlowNeverEndsTheNewerBreak) {
  build(PlatformKind::ios);
  ASSERT_TRUE(waitForJob(presenter->showBreak(requestFrom("ios:instagram"))));
  // The flow is about to be replaced, so its end is followed through a QPointer.
  QPointer<QWidget> first = host->overlay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !feedback.empty(); }, 3000));
  // Skip starts the first flow's exit; another request comes before its fade is over: a new
  // flow, and the first one's skip, owed as it goes, does not end the new break.
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow()->screen()->enterValue() >= 1.0; }, 3000));
  static_cast<PeluControl*>(find("break.skip"))->activate();
  const BreakRequest second = requestFrom("ios:youtube");
  ASSERT_TRUE(waitForJob(presenter->showBreak(second)));
  EXPECT_NE(host->overlay(), first.data());
  EXPECT_EQ(find<PeluPrimaryButton>("break.done")->label(), "Back to YouTube");
  // The deferred delete of the first flow runs here, and with it the skip it still owed. The
  // checks after this line would prove little if they came before it.
  settle();
  EXPECT_TRUE(first.isNull());
  ASSERT_TRUE(presenter->shownRequest());
  EXPECT_EQ(*presenter->shownRequest(), second);
  // A little more event loop time, so that a late report from the old flow would reach the list
  // before it is checked.
  QTest::qWait(50);
  EXPECT_THAT(feedback, ::testing::Each(::testing::StartsWith("FeedbackShown"))) << "the skip went nowhere";
}

// An in-app pill lies over a live page: the host still reports "app" and the page takes presses.
// The layer then goes from heads-up to confirmation to empty, and the type of its pill tells which
// stage it is in.
TEST_F(InAppOverlayHostTest, PostponingTheInAppPillShowsTheConfirmationForASecondAndAHalf) {
  // Time now moves only through advance(), which makes the limits below exact. It is set before
  // build(), so the host and its layer start under the manual clock.
  UiClock::instance().setManual(true);
  build(PlatformKind::android, Friction::balanced);
  InAppPillLayer* layer = host->pillLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->pill(), nullptr);
  EXPECT_FALSE(layer->isVisible());

  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::short_, 10s)));
  auto* pill = qobject_cast<HeadsUpPill*>(layer->pill());
  ASSERT_NE(pill, nullptr);
  EXPECT_TRUE(layer->isVisible());
  // The bottom-right corner: 24 from the right, 20 from the bottom, 320 × 68.
  EXPECT_EQ(layer->geometry(), QRect(390 - 24 - 320, 844 - 20 - 68, 320, 68));
  // The app stays live under the pill.
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(host->shownName(), "app");
  button->activate();
  EXPECT_EQ(pagePresses, 1);

  auto* postpone = find<PeluControl>("headsUp.postpone");
  ASSERT_NE(postpone, nullptr) << "phones always allow a postpone";
  postpone->activate();
  settle();
  EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackSnoozed(BreakKind.short, 0:05:00.000000)"));
  auto* label = qobject_cast<NoticePill*>(layer->pill());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->message(), "Postponed 5 min");
  EXPECT_EQ(label->objectName(), "headsUp.postponed");
  // At 1500 ms the confirmation must still be there, and 120 ms later, at 1620 ms in total, it
  // must be gone and the layer hidden.
  UiClock::instance().advance(1500);
  settle();
  EXPECT_NE(qobject_cast<NoticePill*>(layer->pill()), nullptr);
  UiClock::instance().advance(120);
  settle();
  EXPECT_EQ(layer->pill(), nullptr);
  EXPECT_FALSE(layer->isVisible());

  // A new heads-up during the confirmation replaces it at once.
  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 10s)));
  find<PeluControl>("headsUp.postpone")->activate();
  settle();
  ASSERT_NE(qobject_cast<NoticePill*>(layer->pill()), nullptr);
  // Only 500 ms in, so the confirmation is still running when the next heads-up arrives.
  UiClock::instance().advance(500);
  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 8s)));
  settle();
  EXPECT_NE(qobject_cast<HeadsUpPill*>(layer->pill()), nullptr);
  EXPECT_FALSE(layer->postponedLabel().has_value());
  // Takes the time to 2500 ms since the postpone, past the 1620 ms at which the first confirmation
  // had gone. A timer left behind would have removed the new pill by now.
  UiClock::instance().advance(2000);
  settle();
  EXPECT_NE(qobject_cast<HeadsUpPill*>(layer->pill()), nullptr) << "the dropped label's timer is gone";
}

TEST_F(InAppOverlayHostTest, ThePostponeLengthFollowsTheSettingsFriction) {
  // No break request carries a friction in this test, so the strict setting can only come from the
  // saved configuration.
  build(PlatformKind::ios, Friction::strict);
  ASSERT_TRUE(waitForJob(presenter->showHeadsUp(BreakKind::micro, 10s)));
  auto* postpone = find<PeluControl>("headsUp.postpone");
  ASSERT_NE(postpone, nullptr) << "phones allow it even under strict friction";
  postpone->activate();
  settle();
  EXPECT_THAT(feedback, ::testing::ElementsAre("FeedbackSnoozed(BreakKind.micro, 0:05:00.000000)"));
}

}  // namespace
}  // namespace pelu
