// pelu-test-two-screens: run by StandInScreens.TwoScreens on Qt's offscreen platform with two
// screens side by side. The break goes to the screen under the pointer and the other one is
// dimmed. Prints "two-screens-child-ok" when every check passed.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/windows/ffi/standin/standin_fixture.h"

namespace pelu {
namespace {

TEST_F(StandIn, TwoScreens) {
  const auto screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  QCursor::setPos(screens[1]->geometry().center());
  // The break goes to the screen under the pointer, the other one is dimmed.
  QScreen* target = QGuiApplication::screenAt(QCursor::pos());
  ASSERT_NE(target, nullptr);
  QScreen* other = target == screens[0] ? screens[1] : screens[0];
  ASSERT_TRUE(waitForJob(controller.init(false)));
  go(WindowMode::breakOverlay);
  EXPECT_EQ(frame(), rectOf(target->geometry()));
  // The other screen is dimmed by a black window that fades in to 200 / 255.
  ASSERT_EQ(controller.dims().windows().size(), 1u);
  QWindow* dim = api.window(controller.dims().windows()[0]);
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(rectOf(dim->geometry()), rectOf(other->geometry()));
  EXPECT_EQ(dim->title(), "Pelu Pelu dim");
  EXPECT_TRUE(dim->flags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(dim->flags() & Qt::Tool);
  EXPECT_TRUE(settle([&] { return std::abs(dim->opacity() - 200.0 / 255.0) < 1e-3; }, 2000)) << dim->opacity();
  go(WindowMode::pill);
  EXPECT_EQ(frame(), pillBounds(rectOf(target->availableGeometry()), 1.0));
  EXPECT_TRUE(controller.dims().windows().empty());
  std::printf("two-screens-child-ok\n");
}

}  // namespace
}  // namespace pelu
