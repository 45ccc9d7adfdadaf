/*
 * Checks how PeluControl turns mouse, keyboard and accessibility input into one pressed callback,
 * and how UiEnvironment derives the highlight mode from the latest input. The callback doubles as
 * the enabled state: without one, the control is disabled and takes no focus. Events are sent
 * straight to the widgets, and a counter shows how many activations came through.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "ui/kernel/pelu_control.h"
#include "ui/kernel/ui_environment.h"

using namespace pelu;

namespace {

class Probe : public PeluControl {
 public:
  // The fixed size gives the coordinates below their meaning: (40, 20) is the centre and (200, 10)
  // lies outside.
  Probe() { resize(80, 40); }
};

TEST(PeluControl, ActivatesOnClickEnterAndSpaceOnlyWithAnAction) {
  Probe p;
  int count = 0;
  p.setOnPressed([&] { ++count; });
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(40, 20));
  QTest::keyClick(&p, Qt::Key_Return);
  QTest::keyClick(&p, Qt::Key_Enter);
  QTest::keyClick(&p, Qt::Key_Space);
  QTest::keyClick(&p, Qt::Key_A);
  // The click, Return, Enter and Space count; the letter A does not.
  EXPECT_EQ(count, 4);

  // Activation happens on the key press, not on its auto-repeat.
  QTest::keyEvent(QTest::Press, &p, Qt::Key_Space, {}, 0);
  // The last argument marks the event as an auto-repeat. The count goes from 4 to 5 through the
  // first press alone.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
  QApplication::sendEvent(&p, &repeat);
  EXPECT_EQ(count, 5);

  p.setOnPressed({});
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(40, 20));
  QTest::keyClick(&p, Qt::Key_Space);
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(p.states().testFlag(ControlState::disabled));
  EXPECT_EQ(p.focusPolicy(), Qt::NoFocus);
}

TEST(PeluControl, ReleaseOutsideCancelsAndPressedStateFollowsTheButton) {
  Probe p;
  int count = 0;
  p.setOnPressed([&] { ++count; });
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(p.states().testFlag(ControlState::pressed));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_FALSE(p.states().testFlag(ControlState::pressed));
  EXPECT_EQ(count, 0);
}

TEST(PeluControl, OwnActionNotAncestorDecidesTheDisabledLook) {
  QWidget parent;
  auto* p = new Probe;
  p->setParent(&parent);
  p->setOnPressed([] {});
  // Qt disables children along with their parent, so isEnabled() would be false here; the
  // control's own state must not follow it.
  parent.setEnabled(false);
  EXPECT_FALSE(p->states().testFlag(ControlState::disabled));
}

TEST(PeluControl, AccessibleNodeCarriesRoleStateAndPress) {
  Probe p;
  int count = 0;
  p.setOnPressed([&] { ++count; });
  // Qt owns the interface, so the test does not delete it. The same pointer is read again after
  // the action is removed, so state and action names must be current, not stored at creation.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&p);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_FALSE(a->state().disabled);
  ASSERT_NE(a->actionInterface(), nullptr);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(count, 1);
  p.setOnPressed({});
  EXPECT_TRUE(a->state().disabled);
  EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());
}

TEST(UiEnvironment, HighlightModeFollowsInput) {
  UiEnvironment& env = UiEnvironment::instance();
  // Input must be watched before the first event is sent, or the mode would not follow it.
  env.watchInput();
  QWidget w;
  w.resize(100, 100);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The test owns the device it makes (deleting it unregisters it).
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  QTest::touchEvent(&w, touch).press(0, QPoint(10, 10));
  QTest::touchEvent(&w, touch).release(0, QPoint(10, 10));
  EXPECT_EQ(env.highlightMode(), HighlightMode::touch);
  QTest::keyClick(&w, Qt::Key_Tab);
  EXPECT_EQ(env.highlightMode(), HighlightMode::traditional);
  // The Tab key already left the mode at traditional, so it is set back to touch to make the mouse
  // click's change visible.
  env.setHighlightMode(HighlightMode::touch);
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(env.highlightMode(), HighlightMode::traditional);
}

}  // namespace
