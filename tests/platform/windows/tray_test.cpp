// The tray's texts, icon and menu per status; its updates through the tray icon; its commands.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/job_wait.h"
#include "testing/fakes/fake_tray_icon_backend.h"
#include "platform/windows/qt_tray_icon_backend.h"
#include "platform/windows/tray_menu.h"
#include "platform/windows/windows_tray.h"
#include "testing/zone_guard.h"

// Lets QVariant hold a TrayCommand, so commands() can call value<TrayCommand>() on what the spy
// recorded. The macro specialises a template in the global namespace, so it has to stand outside
// pelu.
Q_DECLARE_METATYPE(pelu::TrayCommand)

namespace pelu {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Local time pinned one hour east of UTC for every test here.
struct LocalZoneGuard : pelu::testing::ZoneGuard {
  LocalZoneGuard() : ZoneGuard(3600) {}
};

// Both times may be left out: with no time to the next break a counting status reads "Next break
// soon", and with no pause end a paused one reads plain "Paused".
TrayStatus status(Phase phase, std::optional<Micros> next = std::nullopt,
                  std::optional<WallTime> until = std::nullopt) {
  return TrayStatus{phase, next, until};
}

TEST(TrayStatusLabel, FollowsThePhaseTheNextBreakAndThePauseEnd) {
  LocalZoneGuard zone;
  const WallTime now = pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9);
  struct Case {
    TrayStatus status;
    const char* label;
  };
  // Minutes are rounded up after the cut to whole seconds: 61 s gives 2, and 119.9 s is cut to 119
  // s and also gives 2. "Soon" is chosen on the uncut time, so 500 ms still shows "0 min" while 0
  // s and -5 s show "soon". For a pause the whole date is compared with today: the same day number
  // a month later, or the same day and month a year earlier, does not count as today and gets no
  // clock time.
  const std::vector<Case> cases = {
      {status(Phase::counting, 60s), "Next break in 1 min"},
      {status(Phase::counting, 61s), "Next break in 2 min"},
      {status(Phase::counting, 119900ms), "Next break in 2 min"},
      {status(Phase::counting, 500ms), "Next break in 0 min"},  // whole seconds are truncated first
      {status(Phase::counting, 0s), "Next break soon"},
      {status(Phase::counting), "Next break soon"},
      {status(Phase::deferred, 20min), "Next break in 20 min"},
      {status(Phase::headsUp, 10s), "Next break in 1 min"},
      {status(Phase::snoozed, -5s), "Next break soon"},
      {status(Phase::inBreak, 5min), "Break in progress"},
      {status(Phase::paused), "Paused"},
      {status(Phase::paused, 5min, pelu::testing::fromLocal(2024, 3, 5, 23, 59)), "Paused until 23:59"},
      {status(Phase::paused, std::nullopt, pelu::testing::fromLocal(2024, 3, 5, 9, 5)),
       "Paused until 09:05"},  // earlier today
      {status(Phase::paused, std::nullopt, pelu::testing::fromLocal(2024, 3, 6, 0, 10)), "Paused until tomorrow"},
      {status(Phase::paused, std::nullopt, pelu::testing::fromLocal(2024, 4, 5, 14, 30)), "Paused until tomorrow"},
      {status(Phase::paused, std::nullopt, pelu::testing::fromLocal(2023, 3, 5, 14, 30)), "Paused until tomorrow"},
  };
  for (const Case& c : cases) EXPECT_EQ(trayStatusLabel(c.status, now), c.label) << c.status.toString();
  EXPECT_EQ(trayTooltip(status(Phase::counting, 61s), now), "Pelu Pelu \u00b7 Next break in 2 min");
}

TEST(TrayMenu, ElevenLinesWithThePhaseDecidingWhatIsEnabled) {
  LocalZoneGuard zone;
  const WallTime now = pelu::testing::fromLocal(2024, 3, 5, 14, 0);
  std::vector<std::string> lines;
  for (const auto& e : trayMenuEntries(status(Phase::counting, 90s), now)) lines.push_back(e.toString());
  // The positions matter as much as the texts: separators are at 1, 3 and 8, "Take a break now" is
  // at 2 and "Resume" at 7. The tests below index entries and click ids by these numbers, so a new
  // line in the menu shifts them.
  EXPECT_THAT(
      lines, ElementsAre("Next break in 2 min (disabled)", "---", "Take a break now", "---", "Pause 30 min",
                         "Pause 1 hour", "Pause until tomorrow", "Resume (disabled)", "---", "Open Pelu Pelu", "Quit"));

  struct Case {
    Phase phase;
    bool takeBreak;
    bool resume;
    const char* icon;
  };
  // Taking a break is refused just while one is running, and Resume is offered just while paused.
  // The paused icon goes with the paused phase; the other five phases share the normal one.
  for (const Case& c : {Case{Phase::counting, true, false, "assets/tray/tray.ico"},
                        Case{Phase::deferred, true, false, "assets/tray/tray.ico"},
                        Case{Phase::headsUp, true, false, "assets/tray/tray.ico"},
                        Case{Phase::inBreak, false, false, "assets/tray/tray.ico"},
                        Case{Phase::snoozed, true, false, "assets/tray/tray.ico"},
                        Case{Phase::paused, true, true, "assets/tray/tray_paused.ico"}}) {
    const auto entries = trayMenuEntries(status(c.phase), now);
    // An assertion that ends the test, because entries 2 and 7 are read right below and a shorter
    // list would be read past its end.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[2].key, "takeBreakNow");
    EXPECT_EQ(entries[2].enabled, c.takeBreak) << enumName(c.phase);
    EXPECT_EQ(entries[7].key, "resume");
    EXPECT_EQ(entries[7].enabled, c.resume) << enumName(c.phase);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_EQ(trayIconFor(status(c.phase)), c.icon);
  }
  const auto sep = TrayMenuEntry::separatorLine();
  // Entries compare by value, so a separator made on its own equals the one at position 1 of a
  // real menu. It has no key at all, rather than an empty one.
  EXPECT_EQ(sep, trayMenuEntries(status(Phase::paused), now)[1]);
  EXPECT_FALSE(sep.key.has_value());
  // The enabled flag takes part in the hash: these two entries differ in nothing else.
  EXPECT_NE(std::hash<TrayMenuEntry>{}(TrayMenuEntry::item("quit", "Quit", true)),
            std::hash<TrayMenuEntry>{}(TrayMenuEntry::item("quit", "Quit", false)));
}

TEST(TrayMenu, KeysMapToCommandsByName) {
  EXPECT_EQ(trayCommandForKey("takeBreakNow"), TrayCommand::takeBreakNow);
  EXPECT_EQ(trayCommandForKey("pause30m"), TrayCommand::pause30m);
  EXPECT_EQ(trayCommandForKey("pause1h"), TrayCommand::pause1h);
  EXPECT_EQ(trayCommandForKey("pauseUntilTomorrow"), TrayCommand::pauseUntilTomorrow);
  EXPECT_EQ(trayCommandForKey("resume"), TrayCommand::resume);
  EXPECT_EQ(trayCommandForKey("openApp"), TrayCommand::openApp);
  EXPECT_EQ(trayCommandForKey("quit"), TrayCommand::quit);
  // The match is exact in case and length. "status" is the key of the menu's first line, yet it
  // stands for no command.
  for (const char* other : {"status", "", "Quit", "quit "}) EXPECT_FALSE(trayCommandForKey(other)) << other;
}

// --- the tray over the fake icon -------------------------------------------------------------

class WindowsTrayTest : public ::testing::Test {
 protected:
  // The metatype is registered before the spy is made, since QSignalSpy can record an argument
  // only if its type is known to Qt. The tray gets a clock that reads now_ at each call, so its
  // labels do not depend on the real time.
  void SetUp() override {
    qRegisterMetaType<TrayCommand>();
    backend_ = std::make_shared<FakeTrayIconBackend>();
    tray_ = std::make_unique<WindowsTray>(backend_, [this] { return now_; });
    spy_ = std::make_unique<QSignalSpy>(tray_.get(), &TrayService::commands);
  }

  // Waits for the job and then runs the posted events, so that work left for a later turn of the
  // event loop is also done before the test looks at the backend. A job that does not finish is
  // reported but does not stop the test. The job is handed back so that its result can be checked
  // in the same expression.
  template <typename T>
  Job<T> settle(Job<T> job) {
    EXPECT_TRUE(waitForJob(job, 2000));
    processPostedEvents();
    return job;
  }

  // Reads the first argument of each recorded signal, in the order sent. The spy is not emptied,
  // so a later call returns the earlier commands again in front of the new ones.
  std::vector<TrayCommand> commands() const {
    std::vector<TrayCommand> out;
    for (const auto& args : *spy_) out.push_back(args.at(0).value<TrayCommand>());
    return out;
  }

  // Declared first because members are initialised in this order: now_ is worked out from local
  // time and needs the pinned zone. Destruction runs the other way, so the spy goes before the
  // tray it watches and the zone is given back last.
  LocalZoneGuard zone_;
  WallTime now_ = pelu::testing::fromLocal(2024, 3, 5, 14, 0);
  std::shared_ptr<FakeTrayIconBackend> backend_;
  std::unique_ptr<WindowsTray> tray_;
  std::unique_ptr<QSignalSpy> spy_;
};

TEST_F(WindowsTrayTest, AStatusSetBeforeInitIsShownByInit) {
  // The job is already complete on return, without a wait: before init a status is just kept for
  // later and the icon is not touched.
  EXPECT_TRUE(tray_->setStatus(status(Phase::paused)).isOk());
  processPostedEvents();
  EXPECT_TRUE(backend_->calls.empty());

  EXPECT_TRUE(settle(tray_->init()).isOk());
  EXPECT_THAT(backend_->calls, ElementsAre("setIcon(assets/tray/tray_paused.ico)",
                                           "setToolTip(Pelu Pelu \u00b7 Paused)", "setContextMenu(11)"));
  ASSERT_EQ(backend_->menu.size(), 11u);
  // The fields are id, separator, key, text and disabled. The id is the position in the menu, and
  // the last flag has the opposite sense of the entry's enabled: Resume is false here because it
  // can be used while paused, the status line is true. A separator is sent with empty texts and as
  // disabled.
  EXPECT_EQ(backend_->menu[1], (TrayMenuItem{1, true, "", "", true}));
  EXPECT_EQ(backend_->menu[7], (TrayMenuItem{7, false, "resume", "Resume", false}));
  EXPECT_EQ(backend_->menu[0], (TrayMenuItem{0, false, "status", "Paused", true}));

  backend_->calls.clear();
  EXPECT_TRUE(settle(tray_->init()).isOk());  // a second init does nothing
  EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(WindowsTrayTest, SendsOnlyWhatChanged) {
  settle(tray_->init());
  settle(tray_->setStatus(status(Phase::counting, 5min)));
  backend_->calls.clear();

  settle(tray_->setStatus(status(Phase::counting, 5min)));
  // 4 min 30 s is 270 s, which rounds up to 5 minutes. Tooltip and menu come out the same as
  // before, so nothing is sent although the status itself differs.
  settle(tray_->setStatus(status(Phase::counting, 4min + 30s)));  // still "5 min"
  EXPECT_TRUE(backend_->calls.empty());

  settle(tray_->setStatus(status(Phase::counting, 4min)));
  // The icon is missing from the list because counting keeps the one already shown. The menu is
  // sent as a whole, since its first line carries the new text.
  EXPECT_THAT(backend_->calls, ElementsAre("setToolTip(Pelu Pelu \u00b7 Next break in 4 min)", "setContextMenu(11)"));

  backend_->calls.clear();
  settle(tray_->setStatus(status(Phase::paused, std::nullopt, pelu::testing::fromLocal(2024, 3, 5, 15, 0))));
  EXPECT_THAT(backend_->calls, ElementsAre("setIcon(assets/tray/tray_paused.ico)",
                                           "setToolTip(Pelu Pelu \u00b7 Paused until 15:00)", "setContextMenu(11)"));
}

TEST_F(WindowsTrayTest, AFailedCallFailsTheCallerAndIsSentAgainNextTime) {
  // The fake still records a call that is set to fail, so the lists below show attempts, not
  // successes.
  backend_->failing = {"setToolTip"};
  auto first = settle(tray_->init());
  EXPECT_TRUE(first.isFailed());
  EXPECT_THAT(backend_->calls,
              ElementsAre("setIcon(assets/tray/tray.ico)", "setToolTip(Pelu Pelu \u00b7 Next break soon)"));

  backend_->failing.clear();
  backend_->throwing = {"setContextMenu"};
  backend_->calls.clear();
  // Each part counts as shown only once its call has succeeded. The icon got through in the first
  // round and is left out here; the tooltip failed and is tried again, and the menu, not reached
  // before, now throws. In the next round the menu alone is still owed.
  auto second = settle(tray_->setStatus(status(Phase::counting)));  // same status
  EXPECT_TRUE(second.isFailed());                                   // a throwing call fails the job too
  EXPECT_THAT(backend_->calls, ElementsAre("setToolTip(Pelu Pelu \u00b7 Next break soon)", "setContextMenu(11)"));

  backend_->throwing.clear();
  backend_->calls.clear();
  EXPECT_TRUE(settle(tray_->setStatus(status(Phase::counting))).isOk());
  EXPECT_THAT(backend_->calls, ElementsAre("setContextMenu(11)"));

  // A failed icon ends the update: nothing after it is sent, and the icon is tried again.
  backend_->failing = {"setIcon"};
  backend_->calls.clear();
  EXPECT_TRUE(settle(tray_->setStatus(status(Phase::paused))).isFailed());
  EXPECT_THAT(backend_->calls, ElementsAre("setIcon(assets/tray/tray_paused.ico)"));
  backend_->failing.clear();
  backend_->calls.clear();
  settle(tray_->setStatus(status(Phase::paused)));
  EXPECT_THAT(backend_->calls, ElementsAre("setIcon(assets/tray/tray_paused.ico)",
                                           "setToolTip(Pelu Pelu \u00b7 Paused)", "setContextMenu(11)"));
}

TEST_F(WindowsTrayTest, ABurstOfStatusesShowsTheLatest) {
  settle(tray_->init());
  backend_->calls.clear();
  // The three calls are made without running the event loop in between, so the first two are
  // overtaken before anything is sent. The paused icon never reaches the backend, and as counting
  // uses the icon init had already set, no setIcon is expected at all.
  tray_->setStatus(status(Phase::paused));
  tray_->setStatus(status(Phase::inBreak));
  auto last = tray_->setStatus(status(Phase::counting, 3min));
  settle(last);
  EXPECT_THAT(backend_->calls, ElementsAre("setToolTip(Pelu Pelu \u00b7 Next break in 3 min)", "setContextMenu(11)"));
  EXPECT_EQ(backend_->icon, "assets/tray/tray.ico");
}

TEST_F(WindowsTrayTest, IconAndMenuClicksBecomeCommands) {
  backend_->press(TrayIconEvent::leftDown);  // not initialised: not listening
  processPostedEvents();
  EXPECT_TRUE(commands().empty());

  settle(tray_->init());
  backend_->calls.clear();
  // A full left click gives one openApp and a full right click opens the menu once, so one half of
  // each press and release pair must do nothing.
  backend_->press(TrayIconEvent::leftDown);
  backend_->press(TrayIconEvent::leftUp);
  backend_->press(TrayIconEvent::rightDown);
  backend_->press(TrayIconEvent::rightUp);
  EXPECT_TRUE(commands().empty());  // delivered on a later turn
  processPostedEvents();
  EXPECT_THAT(commands(), ElementsAre(TrayCommand::openApp));
  EXPECT_THAT(backend_->calls, ElementsAre("popUpContextMenu(true)"));

  // The ids are menu positions. The status line (0), a separator (1) and ids outside the eleven
  // lines (11 and -1) give no command. Id 7 gives resume although nothing is paused: a click is
  // turned into its command by position, whatever the phase. The expected list starts with the
  // openApp of the left click above.
  for (int id : {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, -1}) backend_->click(id);
  processPostedEvents();
  EXPECT_THAT(commands(), ElementsAre(TrayCommand::openApp, TrayCommand::takeBreakNow, TrayCommand::pause30m,
                                      TrayCommand::pause1h, TrayCommand::pauseUntilTomorrow, TrayCommand::resume,
                                      TrayCommand::openApp, TrayCommand::quit));
}

TEST_F(WindowsTrayTest, DisposeRemovesTheIconAndALaterInitShowsItAgain) {
  settle(tray_->init());
  backend_->failing = {"destroy"};
  tray_->setStatus(status(Phase::paused));  // still waiting when dispose comes
  auto disposed = tray_->dispose();
  settle(disposed);
  EXPECT_TRUE(disposed.isOk());  // a failing removal is ignored
  // The paused status was still waiting when dispose was called; the removal stays the last call,
  // so nothing is drawn after it.
  EXPECT_EQ(backend_->calls.back(), "destroy");
  EXPECT_FALSE(tray_->initialised());

  backend_->press(TrayIconEvent::leftDown);
  processPostedEvents();
  EXPECT_TRUE(commands().empty());
  // While disposed a status is accepted and kept, as before the first init. The later init shows
  // this counting status, not the paused one given earlier, and sends icon, tooltip and menu in
  // full.
  EXPECT_TRUE(settle(tray_->setStatus(status(Phase::counting))).isOk());
  EXPECT_EQ(backend_->calls.back(), "destroy");  // nothing shown while disposed

  backend_->failing.clear();
  backend_->calls.clear();
  settle(tray_->init());
  EXPECT_THAT(backend_->calls, ElementsAre("setIcon(assets/tray/tray.ico)",
                                           "setToolTip(Pelu Pelu \u00b7 Next break soon)", "setContextMenu(11)"));
}

// --- the Qt tray icon ------------------------------------------------------------------------

TEST(QtTrayIconBackend, BuildsTheMenuWithKeysAndReportsClicksById) {
  // The temporary folder takes the place of the program's folder: the backend looks up the
  // relative icon path below the root it is given. The icon is written here, so the test does not
  // need the generated assets.
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("assets/tray");
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(dir.filePath("assets/tray/tray.ico"), "ICO"));

  QtTrayIconBackend backend(dir.path());
  EXPECT_TRUE(backend.setIcon("assets/tray/tray.ico").isOk());
  EXPECT_TRUE(backend.setIcon("assets/tray/missing.ico").isFailed());
  EXPECT_TRUE(backend.setToolTip("Pelu Pelu \u00b7 Paused").isOk());

  const std::vector<TrayMenuItem> items = {
      {0, false, "status", "Paused", true}, {1, true, "", "", true}, {2, false, "quit", "Quit", false}};
  ASSERT_TRUE(backend.setContextMenu(items).isOk());
  ASSERT_TRUE(backend.setContextMenu(items).isOk());  // rebuilt, not appended
  const auto actions = backend.menu()->actions();
  // Three and not six, although the menu was set twice.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isSeparator());
  // The key travels in the action's data, while the click signal carries the id, here 2 for
  // "quit".
  EXPECT_EQ(actions[2]->data().toString(), "quit");
  EXPECT_EQ(actions[2]->text(), "Quit");

  QSignalSpy clicks(&backend, &TrayIconBackend::menuItemClicked);
  actions[2]->trigger();
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
  EXPECT_TRUE(backend.destroy().isOk());
}

TEST(QtTrayIconBackend, ShowsTheGeneratedIcons) {
  // The default backend is tried on the real icons beside the test program. Where they have not
  // been built, the test is skipped instead of failing.
  if (!QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("assets/tray/tray.ico")))
    GTEST_SKIP() << "assets not generated";
  QtTrayIconBackend backend;
  EXPECT_TRUE(backend.setIcon("assets/tray/tray.ico").isOk());
  EXPECT_TRUE(backend.setIcon("assets/tray/tray_paused.ico").isOk());
  EXPECT_TRUE(backend.destroy().isOk());
}

}  // namespace
}  // namespace pelu
