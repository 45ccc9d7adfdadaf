/*
 * Checks when the rest controls appear and hide, and what the panel offers for a given state. The
 * visibility tests put the shared UiClock in manual mode through their fixture, so idle time
 * passes only when they advance it. The panel tests build a RestControls from a RestControlsState,
 * look its children up by object name and press them while a log records which callbacks ran.
 * Later states go in through setState, and the event loop then has to turn before the children are
 * looked up again.
 */
#include "ui/break/rest/rest_controls.h"

#include <QTest>

#include <gtest/gtest.h>

#include "ui/kernel/ui_clock.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// The clock is one shared instance, so TearDown has to end manual mode or later tests would run on
// time that nobody advances.
class ManualClock : public ::testing::Test {
 protected:
  void SetUp() override { UiClock::instance().setManual(true); }
  void TearDown() override { UiClock::instance().setManual(false); }
  void advance(int ms) { UiClock::instance().advance(ms); }
};

using RestControlsVisibilityTest = ManualClock;

TEST_F(RestControlsVisibilityTest, ShowsOnActivityAndHidesWhenIdle) {
  RestControlsVisibility v;
  std::vector<bool> heard;
  QObject::connect(&v, &RestControlsVisibility::visibleChanged, [&](bool on) { heard.push_back(on); });
  EXPECT_FALSE(v.visible());
  v.activity();
  advance(2000);
  v.activity();  // only restarts the timer
  // This is 4.9 s after the first activity but only 2.9 s after the second. The next 200 ms make
  // it 3.1 s, so the idle limit lies between those two values.
  advance(2900);
  EXPECT_TRUE(v.visible());
  advance(200);
  EXPECT_FALSE(v.visible());
  // The exact list also proves that the second activity sent no second true.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(RestControlsVisibilityTest, PointerDownAndFocusHoldIt) {
  RestControlsVisibility v;
  v.setPointerDown(true);  // counts as activity
  EXPECT_TRUE(v.visible());
  advance(10000);
  EXPECT_TRUE(v.visible());
  // Release starts a full idle period, however long the pointer was held: still up after 2.9 s,
  // gone after 3.1 s.
  v.setPointerDown(false);
  advance(2900);
  EXPECT_TRUE(v.visible());
  advance(200);
  EXPECT_FALSE(v.visible());

  v.setFocusInside(true);
  EXPECT_TRUE(v.visible());
  advance(8000);
  EXPECT_TRUE(v.visible());
  v.setFocusInside(false);
  advance(3100);
  EXPECT_FALSE(v.visible());
}

TEST_F(RestControlsVisibilityTest, DisposedDoesNothing) {
  RestControlsVisibility v;
  v.activity();
  v.dispose();
  advance(4000);
  EXPECT_TRUE(v.visible());  // the timer was cancelled
  // Calls after dispose must be harmless, since late input can still arrive.
  v.activity();
  v.setPointerDown(true);
  EXPECT_TRUE(v.disposed());
}

struct Built {
  std::unique_ptr<RestControls> panel;
  std::vector<std::string> pressed;
};

// The callbacks keep the raw log pointer, so the vector must outlive the panel. The tests declare
// it before the panel, which destroys it afterwards.
std::unique_ptr<RestControls> build(const RestControlsState& s, std::vector<std::string>* log) {
  RestControls::Actions a;
  a.onDone = [log] { log->push_back("done"); };
  a.onSnooze = [log](std::chrono::microseconds d) {
    log->push_back("snooze " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()));
  };
  a.onSkip = [log] { log->push_back("skip"); };
  a.onEscape = [log] { log->push_back("escape"); };
  auto p = std::make_unique<RestControls>(s, a);
  p->resize(420, p->heightForWidth(420));
  p->show();
  return p;
}

// Gives null unless a descendant has both this object name and type T, so the tests also use it to
// prove that a control is absent.
template <typename T>
T* key(QWidget* w, const char* name) {
  return w->findChild<T*>(QString::fromLatin1(name));
}

TEST(RestControls, SnoozeLabelsAndKeys) {
  std::vector<std::string> log;
  RestControlsState s;
  s.snoozeOptions = {30s, 60s, 90s, 300s};
  s.showSkip = true;
  s.doneEnabled = true;
  auto p = build(s, &log);
  // Below a minute the label counts seconds; from 60 s it counts whole minutes and drops the rest,
  // so 90 s reads as 1 min.
  const std::pair<const char*, const char*> cases[] = {{"break.snooze.30", "Snooze 30 s"},
                                                       {"break.snooze.60", "Snooze 1 min"},
                                                       {"break.snooze.90", "Snooze 1 min"},
                                                       {"break.snooze.300", "Snooze 5 min"}};
  for (const auto& [k, label] : cases) {
    auto* b = key<PeluTextButton>(p.get(), k);
    ASSERT_NE(b, nullptr) << k;
    EXPECT_EQ(b->label(), QString::fromUtf8(label));
  }
  key<PeluTextButton>(p.get(), "break.snooze.300")->activate();
  key<PeluTextButton>(p.get(), "break.skip")->activate();
  key<PeluPrimaryButton>(p.get(), "break.done")->activate();
  EXPECT_EQ(log, (std::vector<std::string>{"snooze 300", "skip", "done"}));
}

TEST(RestControls, StrictBeforeTheEndAndDone) {
  std::vector<std::string> log;
  RestControlsState s;
  s.friction = Friction::strict;
  s.showEscape = true;
  auto p = build(s, &log);
  EXPECT_FALSE(key<PeluPrimaryButton>(p.get(), "break.done")->hasAction());
  auto* caption = key<PeluLabel>(p.get(), "rest.strictCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Done unlocks when the timer ends.");
  EXPECT_EQ(key<QWidget>(p.get(), "rest.options"), nullptr);  // no snooze, no skip
  EXPECT_NE(key<QWidget>(p.get(), "break.escape"), nullptr);

  // Done: only the Done button remains.
  s.done = true;
  s.doneEnabled = true;
  s.showEscape = false;
  p->setState(s);
  // Turns the event loop so that widgets replaced by setState and waiting for deletion are gone
  // before the lookups.
  QTest::qWait(1);
  EXPECT_TRUE(key<PeluPrimaryButton>(p.get(), "break.done")->hasAction());
  EXPECT_EQ(key<PeluLabel>(p.get(), "rest.strictCaption"), nullptr);
  EXPECT_EQ(key<QWidget>(p.get(), "break.escape"), nullptr);
  EXPECT_EQ(key<QWidget>(p.get(), "rest.options"), nullptr);
}

TEST(RestControls, GentleKeepsAnEmptyRowAndInactiveDisablesAll) {
  std::vector<std::string> log;
  RestControlsState s;
  s.friction = Friction::gentle;
  s.doneEnabled = true;
  auto p = build(s, &log);
  ASSERT_NE(key<QWidget>(p.get(), "rest.options"), nullptr);
  // With no snooze options and no skip, gentle friction still keeps the row at its height, unlike
  // strict, which has no row at all.
  EXPECT_GE(key<QWidget>(p.get(), "rest.options")->minimumHeight(), 44);
  s.snoozeOptions = {300s};
  s.showSkip = true;
  p->setState(s);
  s.active = false;
  p->setState(s);
  QTest::qWait(1);  // the replaced column goes
  for (auto* b : p->findChildren<PeluControl*>())
    EXPECT_FALSE(b->hasAction()) << b->metaObject()->className() << " " << b->objectName().toStdString() << " "
                                 << (b->parentWidget() ? b->parentWidget()->metaObject()->className() : "");
}

}  // namespace
}  // namespace pelu
