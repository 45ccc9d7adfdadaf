/*
 * Checks a stack of pages in which the top one is visible and the covered ones stay alive but
 * hidden. The root counts in depth() and can be neither popped nor removed. A page that leaves the
 * stack is deleted by the navigator through the event loop, so the tests wait for a QPointer to
 * turn null.
 */
#include "ui/screens/shell/page_navigator.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

TEST(PageNavigatorTest, PagesStackAndCloseByBackButtonOrEscape) {
  PageNavigator nav;
  auto* root = new QWidget;
  nav.setRoot(root);
  nav.resize(400, 600);
  nav.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  EXPECT_FALSE(nav.canPop());
  EXPECT_FALSE(nav.pop());

  auto* page = new QWidget;
  auto* bar = new PeluAppBar(QStringLiteral("Stats"), true, {}, page);
  QPointer<QWidget> pushed(page);
  nav.push(page);
  EXPECT_EQ(nav.top(), page);
  // The bar is a child of the page, so a widget inside a page can find its navigator too.
  EXPECT_EQ(PageNavigator::of(bar), &nav);
  EXPECT_FALSE(root->isVisible());  // covered pages are hidden, not gone
  bar->backButton()->activate();
  EXPECT_EQ(nav.top(), root);
  EXPECT_TRUE(root->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.isNull(); }, 2000));

  nav.push(new QWidget);
  nav.push(new QWidget);
  EXPECT_EQ(nav.depth(), 3);
  // The key goes to the navigator itself and closes one page, from depth 3 to 2.
  QTest::keyClick(&nav, Qt::Key_Escape);
  EXPECT_EQ(nav.depth(), 2);
  nav.popToRoot();
  EXPECT_EQ(nav.depth(), 1);
  EXPECT_EQ(nav.top(), root);
}

TEST(PageNavigatorTest, APageIsRemovedFromUnderTheTopOrAsTheTop) {
  PageNavigator nav;
  auto* root = new QWidget;
  nav.setRoot(root);
  nav.resize(400, 600);
  nav.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  auto* a = new QWidget;
  QPointer<QWidget> b(new QWidget);
  auto* c = new QWidget;
  nav.push(a);
  nav.push(b);
  nav.push(c);
  // Taking b from the middle brings the depth from 4 to 3 and leaves c on top.
  EXPECT_TRUE(nav.remove(b));
  EXPECT_EQ(nav.depth(), 3);
  EXPECT_EQ(nav.top(), c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.isNull(); }, 2000));
  // The pointer is null by now, and removing null is refused like removing the root.
  EXPECT_FALSE(nav.remove(b));
  EXPECT_FALSE(nav.remove(root));
  EXPECT_TRUE(nav.remove(c));  // the top: an ordinary pop
  EXPECT_EQ(nav.top(), a);
  EXPECT_TRUE(a->isVisible());
  EXPECT_TRUE(nav.pop());
  EXPECT_EQ(nav.top(), root);
}

}  // namespace
}  // namespace pelu
