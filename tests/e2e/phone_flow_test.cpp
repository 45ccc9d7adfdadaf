// End to end on the phone variants: the phone simulation's services (the fake Android host
// answering the real host channels, the iOS bridge fake) under the program's real root app, a
// 390 × 844 window under Xvfb, driven with clicks on its controls. Each run is made in the light
// and in the dark theme and keeps pictures of every screen it passes in e2e-artifacts/.
//
// Android: the monitor's heads-up pill in the app is postponed ("Postponed 5 min"); the monitor
// then opens the break activity, whose phone break flow plays the micro break, offers the full
// blink set, plays it, and reports the two as one completed break to the host, which the app
// moves into its history; the settings' "What counts" card opens the app picker over the host's
// installed apps, and a tick there reaches the configuration.
// iOS: the Shortcuts guide from the settings' "Tracked apps" card; Instagram's automation leaves a pending
// action, the app shows its break, whose Done reads "Back to Instagram"; "Not now" on the offer
// ends it, the history records it and Instagram is reopened.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/android_scheduler_controller.h"
#include "app/ios_scheduler_controller.h"
#include "startup/phone_break_entry.h"
#include "testing/phone_simulation.h"
#include "ui/break/break_screen.h"
#include "ui/break/phone_break_flow.h"
#include "ui/break/pills.h"
#include "ui/screens/app_picker/app_picker_screen.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/shell/break_activity_window.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/screens/shell/in_app_pill_layer.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/widgets/pelu_buttons.h"

#include "e2e/helpers/app_window_test.h"
#include "e2e/helpers/phone_driving.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using e2e::historyLines;
using e2e::visibleIn;
using e2e::waitVisibleIn;

// A click in the middle of a control, delivered to the window as the pointer gives it (press and
// release, not the control's own action), then a wait for what it brings. Not through the X
// server's shared pointer: the end-to-end tests run side by side on one X server.
void pointerClick(QWidget* control, const std::function<bool()>& arrived) {
  ASSERT_NE(control, nullptr);
  e2e::reveal(control);
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  EXPECT_TRUE(QTest::qWaitFor(arrived, 3000)) << control->objectName().toStdString();
  PhoneSimulation::settle();
}

// Where the phone's window stands: clear of the desktop tests' windows, pills and break buttons,
// which share the X server.
const QPoint kPhoneAt(1000, 0);

HostBytes pngIcon(QColor colour) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 12, 12);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return HostBytes(bytes.begin(), bytes.end());
}

// The phone's own window: the root app at 390 × 844 over a simulated phone at 10:05 today (a
// blink-set slot is due), its clock running in real time; screenshots are named
// "phone_<step>_<theme>.png".
class PhoneFlowTest : public e2e::AppWindowTest {
 protected:
  PhoneFlowTest() : AppWindowTest("phone") {}
  ~PhoneFlowTest() override {
    window.reset();  // before the services it shows
    sim.reset();
  }

  void open(PlatformKind kind, std::optional<ScheduleConfig> config = std::nullopt, std::vector<AppInfoMsg> apps = {}) {
    PhoneSimulation::Options options;
    options.kind = kind;
    options.folder = profile.support;
    options.start = startOfDay(NowSource::systemWallClock(), pelu::testing::localZone()) + 10h + 5min;
    options.realTime = true;
    options.theme = GetParam();
    options.config = std::move(config);
    options.installedApps = std::move(apps);
    sim = std::make_unique<PhoneSimulation>(options);
    window = sim->openWindow(kPhoneAt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(390, 844));
    EXPECT_EQ(window->isDark(), GetParam() == ThemePreference::dark);
  }
  // A picture of another window (the break activity's).
  void activityShot(QWidget* w, const QString& step) { e2e::windowShot(w, "phone_" + step + "_" + theme()); }
  PageNavigator* navigator() const { return window->navigator(); }
  // Settings, opened from the home page's app bar.
  QWidget* openSettings() {
    auto* button = waitVisibleIn<PeluControl>(window.get(), "home.settings");
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    QWidget* home = navigator()->top();
    pointerClick(button, [&] { return navigator()->top() != home; });
    return navigator()->top();
  }

  e2e::TempProfile profile;
  std::unique_ptr<PhoneSimulation> sim;
};

TEST_P(PhoneFlowTest, AndroidPillPostponeThenTheBreakActivityWithTheBlinkSet) {
  const std::vector<AppInfoMsg> apps = {
      {"com.example.video", "Video Player", pngIcon(QColor(0xE5, 0x4B, 0x4B))},
      {"com.example.maps", "Maps", pngIcon(QColor(0x3C, 0x9D, 0x5D))},
      {"com.example.camera", "Camera", std::nullopt},
      {"com.example.chat", "Chat", pngIcon(QColor(0x4B, 0x7B, 0xE5))},
  };
  open(PlatformKind::android, std::nullopt, apps);
  PhoneSimulation& sim = *this->sim;
  BreakOverlayHost* host = window->overlayHost();
  ASSERT_NE(host, nullptr);
  screenshot("android_home");

  // The monitor's heads-up pill over the bottom-right corner; the app stays live under it.
  sim.monitorHeadsUp(BreakKind::micro, 10s);
  ASSERT_NE(host->pillLayer(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HeadsUpPill*>(host->pillLayer()->pill()) != nullptr; }, 3000));
  auto* pill = qobject_cast<HeadsUpPill*>(host->pillLayer()->pill());
  EXPECT_TRUE(pill->text().startsWith("Eye break in ")) << pill->text().toStdString();
  EXPECT_EQ(window->shownName(), "app");
  EXPECT_TRUE(host->pageContent()->isVisible());
  screenshot("android_pill");

  // Postpone with the pointer: the confirmation, and the snooze reaches the presenter.
  auto* postpone = waitVisibleIn<PeluControl>(host->pillLayer(), "headsUp.postpone");
  ASSERT_NE(postpone, nullptr) << "a postpone button exists: "
                               << (host->pillLayer()->findChild<QWidget*>("headsUp.postpone") != nullptr)
                               << ", layer visible: " << host->pillLayer()->isVisible();
  pointerClick(postpone, [&] { return qobject_cast<NoticePill*>(host->pillLayer()->pill()) != nullptr; });
  auto* confirmation = qobject_cast<NoticePill*>(host->pillLayer()->pill());
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->message(), "Postponed 5 min");
  EXPECT_EQ(confirmation->objectName(), "headsUp.postponed");
  EXPECT_EQ(sim.presenterFeedback(), std::vector<std::string>{"FeedbackSnoozed(BreakKind.micro, 0:05:00.000000)"});
  screenshot("android_postponed");
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->pillLayer()->pill() == nullptr; }, 4000)) << "gone after 1.6 s";

  // Five minutes on, the monitor opens the break activity over the app.
  sim.clock().advance(5min);
  e2e::FastBreaks fast(8);
  auto app = sim.openBreakActivity(BreakKindMsg::micro, 20, "snooze");
  ASSERT_TRUE(app->session()->blinkSlot.has_value());
  auto activity = sim.showBreakActivity(*app, window.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(activity.get()));
  PhoneBreakFlow* flow = activity->flow();
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->screen() && flow->screen()->shownSent(); }, 5000));
  EXPECT_EQ(activity->size(), QSize(390, 844));
  QTest::qWait(400);
  activityShot(activity.get(), "android_break");

  // The break plays to its end; Done with the pointer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->screen()->finished(); }, 15000));
  auto* done = waitVisibleIn<PeluPrimaryButton>(activity.get(), "break.done");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->label(), "Done");
  pointerClick(done, [&] { return flow->screen() == nullptr || flow->screen()->completed(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->stage() == FlowStage::offer; }, 5000));
  EXPECT_TRUE(sim.host().outcomes().empty()) << "nothing reported while the offer waits";
  QTest::qWait(300);
  activityShot(activity.get(), "android_offer");

  // "Start": the 90 s blink set, then Done.
  auto* start = waitVisibleIn<PeluControl>(activity.get(), "offer.start");
  ASSERT_NE(start, nullptr);
  pointerClick(start, [&] { return flow->stage() == FlowStage::blinkSet; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->stage() == FlowStage::blinkSet; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->screen() && flow->screen()->shownSent(); }, 5000));
  QTest::qWait(400);
  activityShot(activity.get(), "android_blink_set");
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->screen()->finished(); }, 20000));
  pointerClick(waitVisibleIn<PeluPrimaryButton>(activity.get(), "break.done"),
               [&] { return flow->screen()->completed(); });

  // One completed break with the blink set reaches the host.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.host().outcomes().empty(); }, 5000));
  ASSERT_EQ(sim.host().outcomes().size(), 1u);
  const BreakOutcomeMsg& outcome = sim.host().outcomes()[0];
  EXPECT_EQ(outcome.outcome, OutcomeMsg::completed);
  EXPECT_TRUE(outcome.blinkSet);
  EXPECT_GE(outcome.actualSec, 110) << "the break's seconds and the set's, summed";
  EXPECT_FALSE(sim.hapticPulses().empty()) << "the steps' ends were felt";

  // The activity finishes by itself; the app, in front again, takes the host's record into its
  // history.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activity->isVisible(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return historyLines(sim.folder()).size() == 1; }, 5000));
  activity.reset();
  const auto lines = historyLines(sim.folder());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value("outcome", ""), "completed");
  EXPECT_EQ(lines[0].value("blinkSet", false), true);

  // Settings, "What counts": the app picker over the host's installed apps.
  QWidget* page = openSettings();
  ASSERT_NE(page, nullptr);
  auto* hold = waitVisibleIn<PeluControl>(page, "settings.deferApps");
  ASSERT_NE(hold, nullptr);
  pointerClick(hold, [&] { return qobject_cast<AppPickerScreen*>(navigator()->top()) != nullptr; });
  auto* picker = qobject_cast<AppPickerScreen*>(navigator()->top());
  ASSERT_NE(picker, nullptr);
  auto* maps = waitVisibleIn<AppCheckRow>(picker, "apps.com.example.maps");
  ASSERT_NE(maps, nullptr);
  EXPECT_NE(visibleIn(picker, "apps.com.example.camera"), nullptr);
  screenshot("android_app_picker");
  pointerClick(maps, [&] { return maps->isTicked(); });
  // The tick joins the apps that already held breaks back.
  const std::vector<std::string> before = ScheduleConfig::forPlatform(PlatformKind::android).deferApps;
  auto holds = [&] { return sim.controllers()->settings()->config().deferApps; };
  ASSERT_TRUE(QTest::qWaitFor([&] { return holds().size() == before.size() + 1; }, 3000));
  EXPECT_NE(std::find(holds().begin(), holds().end(), "com.example.maps"), holds().end());
  for (const std::string& id : before) EXPECT_NE(std::find(holds().begin(), holds().end(), id), holds().end()) << id;
  screenshot("android_app_picker_ticked");
}

TEST_P(PhoneFlowTest, IosGuideThenABreakFromInstagramReturnsToIt) {
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::ios);
  config.trackedApps = {"instagram", "youtube", "safari"};
  open(PlatformKind::ios, config);
  PhoneSimulation& sim = *this->sim;
  screenshot("ios_home");

  // The Shortcuts guide from the settings' "Tracked apps" card.
  QWidget* settings = openSettings();
  ASSERT_NE(settings, nullptr);
  auto* guideRow = waitVisibleIn<PeluControl>(settings, "settings.ios.guide");
  ASSERT_NE(guideRow, nullptr);
  e2e::reveal(guideRow);
  screenshot("ios_tracked_apps");
  ASSERT_NE(guideRow, nullptr);
  pointerClick(guideRow, [&] { return qobject_cast<IosShortcutGuideScreen*>(navigator()->top()) != nullptr; });
  auto* guide = qobject_cast<IosShortcutGuideScreen*>(navigator()->top());
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->app().id, "instagram");
  screenshot("ios_guide");
  auto* youtube = waitVisibleIn<PeluControl>(guide, "guide.chip.youtube");
  ASSERT_NE(youtube, nullptr);
  pointerClick(youtube, [&] { return guide->app().id == "youtube"; });
  EXPECT_EQ(guide->app().id, "youtube");
  screenshot("ios_guide_youtube");
  navigator()->popToRoot();
  PhoneSimulation::settle();

  // Instagram opens: its automation's pending action brings the break into the app.
  e2e::FastBreaks fast(8);
  sim.openTrackedApp("instagram", BreakKind::micro);
  BreakOverlayHost* host = window->overlayHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->shownName() == "break"; }, 5000));
  auto* flow = qobject_cast<PhoneBreakFlow*>(host->overlay());
  ASSERT_NE(flow, nullptr);
  ASSERT_NE(flow->screen(), nullptr);
  EXPECT_EQ(flow->screen()->request().source, "ios:instagram");
  auto* done = waitVisibleIn<PeluPrimaryButton>(host, "break.done");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->label(), "Back to Instagram");
  QTest::qWait(400);
  screenshot("ios_break");
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->screen()->finished(); }, 15000));
  screenshot("ios_break_finished");
  pointerClick(done, [&] { return flow->stage() == FlowStage::offer; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->stage() == FlowStage::offer; }, 5000));
  QTest::qWait(300);
  screenshot("ios_offer");

  // "Not now": the micro break alone is recorded, and Instagram is reopened.
  auto* notNow = waitVisibleIn<PeluControl>(host, "offer.notNow");
  ASSERT_NE(notNow, nullptr);
  pointerClick(notNow, [&] { return window->shownName() == "app"; });
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return sim.launcher().launched() == std::vector<std::string>{"instagram://"}; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return historyLines(sim.folder()).size() == 1; }, 5000));
  const auto line = historyLines(sim.folder())[0];
  EXPECT_EQ(line.value("outcome", ""), "completed");
  EXPECT_EQ(line.value("blinkSet", true), false);
  EXPECT_EQ(window->shownName(), "app");
}

INSTANTIATE_TEST_SUITE_P(Themes, PhoneFlowTest, ::testing::Values(ThemePreference::light, ThemePreference::dark),
                         [](const ::testing::TestParamInfo<ThemePreference>& info) {
                           return info.param == ThemePreference::dark ? std::string("Dark") : std::string("Light");
                         });

}  // namespace
}  // namespace pelu
