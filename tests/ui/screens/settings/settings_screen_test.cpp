#include "ui/screens/settings/settings_screen.h"

#include <gtest/gtest.h>

#include <QTest>

#include "testing/fakes/recording_ambient_player.h"
#include "testing/job_wait.h"
#include "ui/break/break_screen.h"
#include "ui/break/rest/rest_preview.h"
#include "ui/break/rest/rest_scene_body.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/settings/range_slider_tile.h"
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
  EXPECT_TRUE(find<PeluSettingRow>("settings.night")->subtitleLabel()->text().startsWith(QString::fromUtf8("07:30\u2013")));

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
  world.run(world.controllers->settings()->change({.shortMode = ShortRestMode::eyeRoutine, .longMode = LongRestMode::timerOnly}));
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

}  // namespace
}  // namespace pelu
