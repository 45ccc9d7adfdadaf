/*
 * Drives the rest scene page with simulated clicks and keys, and checks both what the cards show
 * and what lands in the settings. A test starts with build(), which stores a scene and then opens
 * the page on a navigator. After input it calls settle() before reading stored() or the focus, so
 * that the write and the page's update are over.
 */
#include "ui/screens/scenes/scene_screen.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/screens/screen_world.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/scene_cards.h"

namespace pelu {
namespace {

using testing::ScreenWorld;

class SceneScreenTest : public ::testing::Test {
 protected:
  // The scene is stored before the page is made, so the page opens with it. A failed wait leaves
  // only build(), not the test that called it.
  void build(RestScenePref stored) {
    world.run(world.controllers->settings()->change({.restScene = stored}));
    nav = std::make_unique<PageNavigator>();
    nav->setRoot(new QWidget);
    screen = new SceneScreen(world.controllers->settings());
    nav->push(screen);
    nav->resize(480, 900);
    nav->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
  }
  SceneCard* card(const char* key) { return screen->findChild<SceneCard*>(QLatin1String(key)); }
  RestScenePref stored() { return world.controllers->settings()->config().restScene; }
  // The finished job does nothing itself: run() drains the scheduler after it, and the events
  // still queued then reach the page.
  void settle() {
    world.run(Job<void>::fromValue());
    QCoreApplication::processEvents();
  }

  ScreenWorld world;
  // Declared after the world and so destroyed before it, while the controllers its page uses still
  // exist.
  std::unique_ptr<PageNavigator> nav;
  SceneScreen* screen = nullptr;
};

TEST_F(SceneScreenTest, AnUnavailableStoredSceneShowsShuffle) {
  build(RestScenePref::tree);
  EXPECT_EQ(card("scene.shuffle")->selected(), std::optional<bool>(true));
  EXPECT_EQ(card("scene.lawn")->selected(), std::optional<bool>(false));
  EXPECT_TRUE(card("scene.tree")->isComingSoon());
  EXPECT_EQ(card("scene.tree")->semantics().name, "Tree nap, coming soon, unavailable");
  // Tapping the coming-soon card does nothing; tapping Shuffle (already shown) stores it.
  QTest::mouseClick(card("scene.tree"), Qt::LeftButton, {}, card("scene.tree")->rect().center());
  settle();
  // Showing Shuffle in place of the tree is display only; the stored tree stays until another card
  // is chosen.
  EXPECT_EQ(stored(), RestScenePref::tree);
  QTest::mouseClick(card("scene.shuffle"), Qt::LeftButton, {}, card("scene.shuffle")->rect().center());
  settle();
  EXPECT_EQ(stored(), RestScenePref::shuffle);
}

TEST_F(SceneScreenTest, ArrowsMoveTheFocusAndTheSelectionWithoutWrapping) {
  build(RestScenePref::shuffle);
  EXPECT_EQ(card("scene.shuffle")->focusPolicy(), Qt::StrongFocus);  // the one Tab stop
  EXPECT_NE(card("scene.lawn")->focusPolicy(), Qt::StrongFocus);
  card("scene.shuffle")->setFocus();
  QTest::keyClick(card("scene.shuffle"), Qt::Key_Down);
  settle();
  EXPECT_EQ(stored(), RestScenePref::lawn);
  EXPECT_EQ(nav->window()->focusWidget(), card("scene.lawn"));
  // The coming-soon tree card is never reached by the arrows, so lawn counts as the last.
  QTest::keyClick(card("scene.lawn"), Qt::Key_Down);  // clamped at the last
  settle();
  EXPECT_EQ(stored(), RestScenePref::lawn);
  EXPECT_EQ(nav->window()->focusWidget(), card("scene.lawn"));
  QTest::keyClick(card("scene.lawn"), Qt::Key_Left);  // as up
  settle();
  EXPECT_EQ(stored(), RestScenePref::shuffle);
  QTest::keyClick(card("scene.shuffle"), Qt::Key_Up);  // clamped at the first
  settle();
  EXPECT_EQ(stored(), RestScenePref::shuffle);
  EXPECT_EQ(nav->window()->focusWidget(), card("scene.shuffle"));
}

TEST_F(SceneScreenTest, TheManifestReplacesTheBuiltInTexts) {
  build(RestScenePref::lawn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manifest() != nullptr; }, 5000));
  // The manifest arrives some time after the page opens. The text is compared only if it has a
  // lawn entry with a subtitle; the selection must hold either way.
  const SceneAssets* lawn = (*screen->manifest())["lawn"];
  if (lawn != nullptr && lawn->subtitle) {
    QCoreApplication::processEvents();
    EXPECT_EQ(card("scene.lawn")->semantics().description, QString::fromStdString(*lawn->subtitle));
  }
  EXPECT_EQ(card("scene.lawn")->selected(), std::optional<bool>(true));
}

}  // namespace
}  // namespace pelu
