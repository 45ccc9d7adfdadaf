/*
 * Checks the rules that turn an exercise into a gallery preview, then the gallery page itself,
 * reached from home by a real click. One page test replaces the preview openers with recorders and
 * inspects the requests; the other lets a preview play to its end on a sped-up clock and checks
 * that history, home and the scheduler are as before. The openers and the clock source are global
 * hooks, which the fixture resets after each test.
 */
#include "ui/screens/gallery/exercise_gallery_screen.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/break/break_screen.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/screens/common/preview_seams.h"
#include "ui/screens/gallery/gallery_rules.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/screen_world.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_segmented.h"
#include "ui/widgets/scene_cards.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::ScreenWorld;

Exercise exerciseOf(const char* id, std::vector<Micros> steps, bool offScreen = false) {
  Exercise e;
  e.exerciseId = id;
  e.title = "Title";
  e.offScreen = offScreen;
  for (Micros d : steps) {
    ExerciseStep step;
    step.duration = d;
    step.text = "Look";
    e.steps.push_back(step);
  }
  return e;
}

TEST(GalleryRulesTest, SubtitlesKindsAndRequests) {
  const Exercise x = exerciseOf("x", {10s, 10s, 5s, 5s, 5s, 5s});
  // The length is the sum of the steps: 10 + 10 + 4 × 5 = 40 s.
  EXPECT_EQ(galleryExerciseSubtitle(x), QString::fromUtf8("x \u00b7 40 s \u00b7 6 steps"));
  EXPECT_EQ(galleryExerciseSubtitle(exerciseOf("long_break", {600s}, true)),
            QString::fromUtf8("long_break \u00b7 600 s \u00b7 1 steps \u00b7 off-screen"));

  struct Case {
    Micros total;
    bool offScreen;
    BreakKind kind;
  };
  // Below 180 s the kind is micro, even off-screen. A long break needs both 600 s and off-screen:
  // 600 s on screen and 599 s off-screen are both short.
  const Case cases[] = {{179s, false, BreakKind::micro},  {180s, false, BreakKind::short_},
                        {600s, false, BreakKind::short_}, {600s, true, BreakKind::long_},
                        {599s, true, BreakKind::short_},  {90s, true, BreakKind::micro}};
  for (const Case& c : cases)
    EXPECT_EQ(galleryKindFor(exerciseOf("e", {c.total}, c.offScreen)), c.kind) << c.total.count() << c.offScreen;

  // The steps add up to 90.9 s, and the request keeps the whole seconds, 90.
  const BreakRequest r = galleryRequest(exerciseOf("blink_set", {60s, 30s + 900ms}), Friction::strict);
  EXPECT_EQ(r.kind, BreakKind::micro);
  EXPECT_EQ(r.durationSec, 90);
  EXPECT_EQ(r.friction, Friction::strict);
  EXPECT_EQ(r.exerciseId, "blink_set");
  EXPECT_FALSE(r.blinkSet);
  EXPECT_EQ(r.source, "gallery");
}

class GalleryTest : public ::testing::Test {
 protected:
  GalleryTest() : world(ScheduleConfig::forPlatform(PlatformKind::windows).copyWith({.friction = Friction::gentle})) {}
  // The hooks outlive the test, while the lambdas put into them refer to its local vectors.
  // Leaving them set would let a later test write to vectors that are gone.
  ~GalleryTest() override {
    setExercisePreviewOpener({});
    setRestPreviewOpener({});
    ExerciseClock::setMonoSource({});
  }
  // Call this after any world.start(), so that home is built on a running scheduler. A failed
  // ASSERT in here leaves just this function; the calling test goes on with whatever was set up.
  void build() {
    nav = std::make_unique<PageNavigator>();
    home = new HomeScreen(world.controllers);
    nav->setRoot(home);
    nav->resize(480, 900);
    nav->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
    click(home->findChild<QWidget*>("home.gallery"));
    gallery = qobject_cast<ExerciseGalleryScreen*>(nav->top());
    ASSERT_NE(gallery, nullptr);
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }

  ScreenWorld world;
  std::unique_ptr<PageNavigator> nav;
  HomeScreen* home = nullptr;
  ExerciseGalleryScreen* gallery = nullptr;
};

TEST_F(GalleryTest, PreviewFrictionIsTheGallerysOwn) {
  std::vector<ExercisePreviewRequest> opened;
  setExercisePreviewOpener([&](QWidget*, const ExercisePreviewRequest& r) { opened.push_back(r); });
  std::vector<RestPreviewRequest> rests;
  setRestPreviewOpener([&](QWidget*, const RestPreviewRequest& r) { rests.push_back(r); });
  build();
  auto* friction = gallery->findChild<PeluSegmentedBase*>("gallery.friction");
  EXPECT_EQ(friction->labelAt(friction->selectedIndex()), "gentle");
  // Segments count from zero, so this is the third one, strict. The preview must carry it in both
  // its request and its config, while the saved setting stays gentle.
  click(friction->segment(2));
  EXPECT_EQ(gallery->friction(), Friction::strict);
  click(gallery->findChild<QWidget*>("gallery.far_look_blinks"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].request.friction, Friction::strict);
  EXPECT_EQ(opened[0].config.friction, Friction::strict);
  EXPECT_EQ(opened[0].request.source, "gallery");
  EXPECT_FALSE(opened[0].haptics);
  EXPECT_EQ(world.controllers->settings()->config().friction, Friction::gentle);

  // The rest scene: lawn previews; the tree card is coming soon and does nothing.
  click(gallery->findChild<QWidget*>("gallery.rest.lawn"));
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0].sceneId, "lawn");
  EXPECT_EQ(rests[0].source, "gallery");
  EXPECT_FALSE(rests[0].phone);
  auto* tree = gallery->findChild<SceneCard*>("gallery.rest.tree");
  EXPECT_TRUE(tree->isComingSoon());
  click(tree);
  EXPECT_EQ(rests.size(), 1u);
}

TEST_F(GalleryTest, APreviewPlaysInTheBreakScreenAndLeavesHistoryAndHomeAlone) {
  world.start();
  build();
  const QString todayBefore = home->findChild<PeluLabel*>("home.todayBreaks")->text();
  // Time runs 50 times faster for the break's stopwatch.
  const Micros start = ExerciseClock::monoNow();
  // Continues from the reading taken above, so the stopwatch doesn't jump when the source is
  // swapped. The origin is fixed on the first call; from then on 0.2 s of real time counts as 10
  // s.
  ExerciseClock::setMonoSource([start] {
    const auto real = std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
    static const Micros origin = real;
    return start + (real - origin) * 50;
  });
  click(gallery->findChild<QWidget*>("gallery.far_look_blinks"));
  auto* screen = nav->top()->findChild<BreakScreen*>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->request().source, "gallery");
  // To its end, then Done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->finished(); }, 10000));
  QWidget* done = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        done = screen->findChild<QWidget*>("break.done");
        return done != nullptr && done->isVisible();
      },
      5000));
  click(done);
  ASSERT_TRUE(QTest::qWaitFor([&] { return nav->top() == gallery; }, 5000));
  // The checks below expect nothing to have happened, so they would pass too early if a late write
  // or refresh were still on its way.
  QTest::qWait(50);
  EXPECT_TRUE(world.memory->events().empty());
  EXPECT_EQ(home->findChild<PeluLabel*>("home.todayBreaks")->text(), todayBefore);
  EXPECT_FALSE(world.scheduler().state().pending.has_value());
}

}  // namespace
}  // namespace pelu
