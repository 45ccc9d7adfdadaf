#include "ui/screens/settings/settings_screen.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "testing/fakes/recording_ambient_player.h"
#include "testing/job_wait.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_preview.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/app_picker/app_picker_screen.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/phone_common/phone_page.h"
#include "ui/screens/phone_world.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/settings/range_slider_tile.h"
#include "ui/screens/settings/settings_rules.h"
#include "ui/screens/settings/time_of_day_dialog.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/pelu_segmented.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/setting_rows.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

class SettingsScreenTest : public ::testing::Test {
 protected:
  explicit SettingsScreenTest(ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows))
      : world(config) {}
  void build() {
    nav = std::make_unique<PageNavigator>();
    nav->setRoot(new QWidget);
    screen = new SettingsScreen(world.controllers);
    nav->push(screen);
    nav->resize(480, 900);
    nav->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
  }
  template <typename T = QWidget>
  T* find(const char* key) {
    return screen->body()->findChild<T*>(QLatin1String(key));
  }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // Lets the page take the controller's notifications in.
  void settle() {
    world.run(Job<void>::fromValue());
    QTest::qWait(1);
    QCoreApplication::processEvents();
  }
  const ScheduleConfig& config() { return world.controllers->settings()->config(); }

  ScreenWorld world;
  std::unique_ptr<PageNavigator> nav;
  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, TwoQuickEditsBothLand) {
  build();
  const ScheduleConfig before = config();
  // Two switches and a slider of the same build, before the page has rebuilt.
  click(find("settings.squeeze"));
  click(find("settings.noFarView"));
  auto* every = find<RangeSliderTile>("settings.microEvery");
  every->slider()->setFocus();
  QTest::keyClick(every->slider(), Qt::Key_Right);
  EXPECT_EQ(config().squeezeEnabled, !before.squeezeEnabled);
  EXPECT_EQ(config().noFarView, !before.noFarView);
  EXPECT_EQ(config().microEvery, before.microEvery + 1min);
  settle();
  EXPECT_EQ(find<PeluSwitchRow>("settings.squeeze")->value(), !before.squeezeEnabled);
  EXPECT_EQ(find<PeluSwitchRow>("settings.noFarView")->value(), !before.noFarView);
  EXPECT_EQ(find<RangeSliderTile>("settings.microEvery")->value(), 21);
  // The focus stays on the slider across the rebuild.
  EXPECT_EQ(nav->window()->focusWidget(), find<RangeSliderTile>("settings.microEvery")->slider());

  // A second tap on the same switch before the rebuild turns it back.
  click(find("settings.squeeze"));
  click(find("settings.squeeze"));
  settle();
  EXPECT_EQ(config().squeezeEnabled, !before.squeezeEnabled);
}

// "Preview a rest break" opens the real rest scene over the settings page; snoozing it shows its
// toast, then the page closes back to the settings, with nothing in the history.
TEST_F(SettingsScreenTest, ARestPreviewPlaysTheSceneAndClosesBackToTheSettings) {
  RecordingAmbientPlayer::Installed ambient;
  build();
  find<PeluControl>("settings.rest.preview")->activate();
  auto* page = qobject_cast<RestPreviewPage*>(nav->top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(nav->depth(), 3);
  QPointer<RestPreviewPage> alive(page);
  BreakScreen* breakScreen = page->screen();
  ASSERT_NE(breakScreen, nullptr);
  EXPECT_TRUE(breakScreen->isRestScene());
  EXPECT_EQ(breakScreen->request().exerciseId, "rest_scene_lawn");
  EXPECT_EQ(breakScreen->request().source, "preview");
  // The scene comes from the manifest beside the program.
  ASSERT_TRUE(QTest::qWaitFor([&] { return breakScreen->scene().has_value() && breakScreen->restView(); }, 5000));
  EXPECT_EQ(breakScreen->scene()->id, "lawn");
  EXPECT_EQ(breakScreen->size(), nav->size());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ambient->calls.empty(); }, 5000));

  breakScreen->restView()->noteActivity();
  QTest::qWait(50);
  auto* snooze = page->findChild<PeluControl*>("break.snooze.300");
  ASSERT_NE(snooze, nullptr);
  snooze->activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 6000));
  EXPECT_EQ(nav->top(), screen);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(ambient->calls.back(), "stop");
  EXPECT_TRUE(world.memory->events().empty());
}

TEST_F(SettingsScreenTest, RowsOfTheDesktop) {
  build();
  EXPECT_NE(find("settings.sound"), nullptr);
  EXPECT_NE(find("settings.hearSounds"), nullptr);
  EXPECT_EQ(find("settings.haptics"), nullptr);
  EXPECT_NE(find("settings.autostart"), nullptr);
  EXPECT_EQ(find("settings.errors"), nullptr);
  EXPECT_NE(find<SectionCard>("settings.eyeBreaks")->peekCat(), nullptr);
  EXPECT_EQ(find<PeluSettingRow>("settings.night")->subtitleLabel()->text(),
            QString::fromUtf8("21:00\u201306:00 \u00b7 eyes-closed rests only"));
  EXPECT_EQ(find<PeluLabel>("settings.frictionCaption")->text(),
            "Skip after 5 s. Snooze 1 or 5 min, twice in a row at most.");
  auto* friction = find<PeluSegmentedBase>("settings.friction");
  click(friction->segment(2));
  settle();
  EXPECT_EQ(config().friction, Friction::strict);
  EXPECT_EQ(find<PeluLabel>("settings.frictionCaption")->text(),
            "No skip until the timer ends. Hold \"I need to go\" for 3 s to leave.");
}

TEST_F(SettingsScreenTest, NightWindowThroughTheTimeDialog) {
  build();
  click(find("settings.night.start"));
  auto* dialog = nav->window()->findChild<TimeOfDayDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->minuteOfDay(), 1260);
  dialog->stepHour(10);    // 21 → 07
  dialog->stepMinute(30);  // :30
  click(dialog->findChild<QWidget*>("timePicker.ok"));
  settle();
  EXPECT_EQ(config().nightStart, 450);
  EXPECT_TRUE(
      find<PeluSettingRow>("settings.night")->subtitleLabel()->text().startsWith(QString::fromUtf8("07:30\u2013")));

  // Cancel answers nothing.
  click(find("settings.night.end"));
  dialog = nav->window()->findChild<TimeOfDayDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->stepHour(1);
  QTest::keyClick(dialog, Qt::Key_Escape);
  settle();
  EXPECT_EQ(config().nightEnd, 360);
}

TEST_F(SettingsScreenTest, RestTiersSwitchOffDimAndComeBackAtTheirDefault) {
  world.run(world.controllers->settings()->change({.shortEvery = 90min}));
  build();
  auto* block = find<PeluSubBlock>("settings.rest.short.block");
  EXPECT_FALSE(block->isDisabled());
  EXPECT_EQ(find<RangeSliderTile>("settings.rest.short.every")->value(), 90);
  click(find("settings.rest.short.on"));
  settle();
  EXPECT_FALSE(config().shortEvery.has_value());
  block = find<PeluSubBlock>("settings.rest.short.block");
  EXPECT_TRUE(block->isDisabled());
  EXPECT_FALSE(block->body()->isEnabled());
  EXPECT_EQ(find<RangeSliderTile>("settings.rest.short.every")->value(), 60);
  EXPECT_TRUE(find<RangeSliderTile>("settings.rest.short.every")->isVisible());
  click(find("settings.rest.short.switch"));
  settle();
  EXPECT_EQ(config().shortEvery, std::optional<Micros>(60min));

  // Neither tier in scene mode: the scene row and the sound block are dimmed.
  world.run(world.controllers->settings()->change(
      {.shortMode = ShortRestMode::eyeRoutine, .longMode = LongRestMode::timerOnly}));
  settle();
  EXPECT_TRUE(find<PeluSubBlock>("settings.rest.scene.block")->isDisabled());
  EXPECT_TRUE(find<PeluSubBlock>("settings.rest.sound.block")->isDisabled());
  EXPECT_EQ(find<PeluListRow>("settings.rest.scene")->value(), std::optional<QString>("Shuffle"));
}

TEST_F(SettingsScreenTest, StoredMusicShowsNatureAndStaysUntilOff) {
  world.run(world.controllers->settings()->change({.restSound = RestSound::music}));
  build();
  auto* sound = find<PeluSegmentedBase>("settings.rest.sound");
  EXPECT_EQ(sound->selectedIndex(), 0);
  EXPECT_FALSE(sound->enabledAt(1));
  click(sound->segment(0));
  click(sound->segment(1));
  settle();
  EXPECT_EQ(config().restSound, RestSound::music);
  click(find<PeluSegmentedBase>("settings.rest.sound")->segment(2));
  settle();
  EXPECT_EQ(config().restSound, RestSound::off);
}

class SettingsErrorsTest : public SettingsScreenTest {
 protected:
  SettingsErrorsTest()
      : SettingsScreenTest(ScheduleConfig::forPlatform(PlatformKind::windows).copyWith({.microEvery = 25min + 30s})) {}
};

TEST_F(SettingsErrorsTest, ARejectedEditShowsTheErrorsCardUntilAnEditPasses) {
  build();
  EXPECT_EQ(find<RangeSliderTile>("settings.microEvery")->valueText(), "25 min");
  click(find("settings.squeeze"));
  settle();
  EXPECT_TRUE(config().squeezeEnabled);  // refused as a whole
  auto* errors = find<SectionCard>("settings.errors");
  ASSERT_NE(errors, nullptr);
  EXPECT_NE(errors->peekCat(), nullptr);
  EXPECT_EQ(find<SectionCard>("settings.eyeBreaks")->peekCat(), nullptr);
  EXPECT_TRUE(find<PeluSwitchRow>("settings.squeeze")->value());  // the stored value again
  EXPECT_EQ(errors->findChild<PeluLabel*>()->text(), "Micro break interval must be whole minutes.");

  // Releasing the "Every" slider writes whole minutes, which passes.
  auto* every = find<RangeSliderTile>("settings.microEvery");
  every->slider()->setFocus();
  QTest::keyClick(every->slider(), Qt::Key_Left);
  settle();
  EXPECT_EQ(config().microEvery, 24min);
  EXPECT_EQ(find("settings.errors"), nullptr);
  EXPECT_NE(find<SectionCard>("settings.eyeBreaks")->peekCat(), nullptr);
}

// --- phones, opened from the home page of the root app at phone size --------------------------

class PhoneSettingsTest : public ::testing::Test {
 protected:
  void open(testing::PhoneWorld& w, ThemePreference theme = ThemePreference::light) {
    w.open(theme);
    w.click(w.find("home.settings"));
    ASSERT_NE(qobject_cast<SettingsScreen*>(w.top()), nullptr);
  }
  // The section cards of the page, top to bottom, by their titles ("" for an untitled card).
  static QStringList cardTitles(testing::PhoneWorld& w) {
    QList<SectionCard*> cards;
    for (auto* card : w.top()->findChildren<SectionCard*>())
      if (card->isVisible()) cards << card;
    std::sort(cards.begin(), cards.end(), [&](SectionCard* a, SectionCard* b) {
      return a->mapTo(w.top(), QPoint()).y() < b->mapTo(w.top(), QPoint()).y();
    });
    QStringList titles;
    for (auto* card : cards) titles << card->title().value_or(QString());
    return titles;
  }
  static const ScheduleConfig& config(testing::PhoneWorld& w) { return w.controllers->settings()->config(); }
};

// The cards and rows each platform shows, in order, in both themes.
TEST_F(PhoneSettingsTest, EachPlatformHasItsCardsAndRows) {
  const struct {
    PlatformKind platform;
    QStringList cards;
    const char* trackedCard;
  } platforms[] = {
      {PlatformKind::android,
       {"Eye breaks", "Hourly prompt", "How firm breaks are", "Exercises", "What counts", "Appearance", ""},
       "settings.androidApps"},
      {PlatformKind::ios,
       {"Eye breaks", "Hourly prompt", "How firm breaks are", "Exercises", "Tracked apps", "Appearance", ""},
       "settings.iosApps"},
  };
  for (const auto& p : platforms) {
    for (ThemePreference theme : {ThemePreference::light, ThemePreference::dark}) {
      SCOPED_TRACE(enumText(p.platform) + " " + enumText(theme));
      testing::PhoneWorld w(p.platform, true);
      open(w, theme);
      EXPECT_EQ(cardTitles(w), p.cards);
      EXPECT_NE(w.find(p.trackedCard), nullptr);
      EXPECT_NE(w.find("settings.haptics"), nullptr);
      for (const char* desktopOnly :
           {"settings.sound", "settings.hearSounds", "settings.autostart", "settings.rest", "settings.rest.long.mode"})
        EXPECT_EQ(w.find(desktopOnly), nullptr) << desktopOnly;
      w.shootWhole(QStringLiteral("%1_settings_%2")
                       .arg(QString::fromStdString(std::string(enumName(p.platform))),
                            theme == ThemePreference::dark ? "dark" : "light"));
    }
  }
}

// The hourly tier on a phone: "On" shows or hides the tiles and the type; the sound block
// follows the switch alone, the scene row the scene rule.
TEST_F(PhoneSettingsTest, TheHourlyPromptCard) {
  testing::PhoneWorld w(PlatformKind::android, true);
  open(w);
  ASSERT_TRUE(config(w).shortEvery.has_value());
  auto* on = w.find<PeluSwitchRow>("settings.short.on");
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(on->value());
  EXPECT_EQ(on->titleLabel()->text(), "On");
  auto* every = w.find<RangeSliderTile>("settings.short.every");
  auto* length = w.find<RangeSliderTile>("settings.short.length");
  ASSERT_TRUE(every && length);
  EXPECT_EQ(every->value(), 60);
  EXPECT_EQ(every->divisions(), 18);
  EXPECT_EQ(every->valueText(), "60 min");
  EXPECT_EQ(length->divisions(), 7);
  EXPECT_EQ(length->value(), minutesOf(config(w).shortDuration));
  auto* mode = w.find<PeluSegmentedBase>("settings.rest.short.mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->labelAt(0), "Rest scene");
  EXPECT_EQ(mode->labelAt(1), "Sound only");
  EXPECT_EQ(mode->parentWidget()->accessibleName(), "Hourly prompt type");

  // One step to the right on the interval: 65 minutes, written on release.
  every->slider()->setFocus();
  QTest::keyClick(every->slider(), Qt::Key_Right);
  w.settle();
  EXPECT_EQ(config(w).shortEvery, std::optional<Micros>(65min));

  // "Sound only": the scene row dims (no scene in use), the sound block stays live.
  w.click(w.find<PeluSegmentedBase>("settings.rest.short.mode")->segment(1));
  EXPECT_EQ(config(w).shortMode, ShortRestMode::eyeRoutine);
  EXPECT_TRUE(w.find<PeluSubBlock>("settings.rest.scene.block")->isDisabled());
  EXPECT_FALSE(w.find<PeluSubBlock>("settings.rest.sound.block")->isDisabled());

  // Off: no tiles, no type, the sound block dimmed.
  w.click(w.find("settings.short.on"));
  EXPECT_FALSE(config(w).shortEvery.has_value());
  for (const char* gone : {"settings.short.every", "settings.short.length", "settings.rest.short.mode"})
    EXPECT_EQ(w.find(gone), nullptr) << gone;
  EXPECT_TRUE(w.find<PeluSubBlock>("settings.rest.sound.block")->isDisabled());
  EXPECT_TRUE(w.find<PeluSubBlock>("settings.rest.scene.block")->isDisabled());
  EXPECT_NE(w.find("settings.rest.preview"), nullptr);
  w.shootWhole("android_settings_hourly_off_light");

  // On again: 60 minutes, not the 65 it had.
  w.click(w.find("settings.short.on"));
  EXPECT_EQ(config(w).shortEvery, std::optional<Micros>(60min));
  EXPECT_EQ(w.find<RangeSliderTile>("settings.short.every")->value(), 60);
}

// iOS offers "Gentle" alone whatever is stored, and tapping it writes nothing; phones switch
// haptics through the controller.
TEST_F(PhoneSettingsTest, IosFrictionIsGentleAndHapticsSwitch) {
  testing::PhoneWorld w(PlatformKind::ios, true,
                        ScheduleConfig::forPlatform(PlatformKind::ios).copyWith({.friction = Friction::strict}));
  open(w);
  auto* friction = w.find<PeluSegmentedBase>("settings.friction");
  ASSERT_NE(friction, nullptr);
  EXPECT_EQ(friction->count(), 1);
  EXPECT_EQ(friction->labelAt(0), "Gentle");
  EXPECT_EQ(friction->selectedIndex(), 0);
  EXPECT_EQ(w.find<PeluLabel>("settings.frictionCaption")->text(),
            "iOS uses Gentle for now. Skip any time. Snooze 5 min as often as you like.");
  w.click(friction->segment(0));
  EXPECT_EQ(config(w).friction, Friction::strict);

  auto* haptics = w.find<PeluSwitchRow>("settings.haptics");
  ASSERT_NE(haptics, nullptr);
  EXPECT_EQ(haptics->titleLabel()->text(), "Haptic cues");
  const bool before = w.controllers->settings()->haptics();
  EXPECT_EQ(haptics->value(), before);
  w.click(haptics);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.controllers->settings()->haptics() == !before; }, 3000));
  w.settle();
  EXPECT_EQ(w.find<PeluSwitchRow>("settings.haptics")->value(), !before);
}

// Android's "What counts" on the settings page: the picker opens over it, every tick lands in
// the configuration in force, and the page shows the count when it comes back.
TEST_F(PhoneSettingsTest, AndroidPicksAppsFromTheSettingsPage) {
  testing::PhoneWorld w(PlatformKind::android, true);
  w.monitor->setInstalledApps(
      {AppInfo{"com.example.zeta", "Zeta", std::nullopt}, AppInfo{"com.example.alpha", "<b>Alpha</b>", std::nullopt}});
  open(w);
  w.click(w.find("settings.trackedMode"));
  EXPECT_FALSE(config(w).wholePhone);
  EXPECT_EQ(w.find<TickRow>("settings.trackedMode")->subtitle(), std::optional<QString>("0 apps selected."));
  w.click(w.find("settings.trackedApps"));
  auto* picker = qobject_cast<AppPickerScreen*>(w.top());
  ASSERT_NE(picker, nullptr);
  auto* zeta = w.waitFind<AppCheckRow>("apps.com.example.zeta");
  auto* alpha = w.find<AppCheckRow>("apps.com.example.alpha");
  ASSERT_TRUE(zeta && alpha);
  w.shoot("android_settings_picker_light");
  // Two ticks in a row, before anything rebuilt: both land, sorted.
  QTest::mouseClick(zeta, Qt::LeftButton, {}, zeta->rect().center());
  QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->rect().center());
  EXPECT_EQ(config(w).trackedApps, (std::vector<std::string>{"com.example.alpha", "com.example.zeta"}));
  QTest::keyClick(w.navigator(), Qt::Key_Escape);
  w.settle();
  ASSERT_NE(qobject_cast<SettingsScreen*>(w.top()), nullptr);
  EXPECT_EQ(w.find<TickRow>("settings.trackedMode")->subtitle(), std::optional<QString>("2 apps selected."));
}

// iOS's "Tracked apps" on the settings page: quick ticks all land in table order, the page
// keeps its scroll position and focus as it rebuilds, and the guide opens for the ticked apps.
TEST_F(PhoneSettingsTest, IosTicksLandInTableOrderAndTheGuideFollowsThem) {
  testing::PhoneWorld w(PlatformKind::ios, true,
                        ScheduleConfig::forPlatform(PlatformKind::ios).copyWith({.trackedApps = {{"youtube"}}}));
  open(w);
  // At the bottom of the page, where a rebuild that lost height would pull the page up.
  auto* area = w.top()->findChild<QScrollArea*>();
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  w.settle();
  const int scrolled = area->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  auto* whatsapp = w.find<TickRow>("settings.ios.whatsapp");
  auto* reddit = w.find<TickRow>("settings.ios.reddit");
  ASSERT_TRUE(whatsapp && reddit);
  QTest::mouseClick(whatsapp, Qt::LeftButton, {}, whatsapp->rect().center());
  QTest::mouseClick(reddit, Qt::LeftButton, {}, reddit->rect().center());
  EXPECT_EQ(config(w).trackedApps, (std::vector<std::string>{"youtube", "reddit", "whatsapp"}));
  w.settle();
  EXPECT_TRUE(w.find<TickRow>("settings.ios.whatsapp")->isTicked());
  EXPECT_EQ(area->verticalScrollBar()->value(), scrolled);
  // From the keyboard: the focus stays on the row through the rebuild.
  auto* safari = w.find<TickRow>("settings.ios.safari");
  safari->setFocus(Qt::TabFocusReason);
  QTest::keyClick(safari, Qt::Key_Space);
  w.settle();
  EXPECT_EQ(config(w).trackedApps, (std::vector<std::string>{"youtube", "reddit", "whatsapp", "safari"}));
  ASSERT_NE(w.app->focusWidget(), nullptr);
  EXPECT_EQ(w.app->focusWidget()->objectName(), "settings.ios.safari");
  EXPECT_NE(w.app->focusWidget(), safari);
  w.shoot("ios_settings_tracked_light");

  w.click(w.find("settings.ios.guide"));
  auto* guide = qobject_cast<IosShortcutGuideScreen*>(w.top());
  ASSERT_NE(guide, nullptr);
  std::vector<std::string> offered;
  for (const TrackedAppInfo& app : guide->apps()) offered.push_back(app.id);
  EXPECT_EQ(offered, (std::vector<std::string>{"youtube", "reddit", "whatsapp", "safari"}));
}

}  // namespace
}  // namespace pelu
