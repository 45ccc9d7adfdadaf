#pragma once
// A shown window in the light set with a column to put controls in, the UI clock in manual time
// (advance() drives animations and timers by hand) and normal motion.

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/kernel/ui_clock.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_background.h"
#include "ui/theme/token_scope.h"

namespace pelu::testing {

class WidgetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UiClock::instance().setManual(true);
    UiEnvironment::instance().setReducedMotion(false);
    UiEnvironment::instance().setHighlightMode(HighlightMode::traditional);
    window = new PeluBackground;
    TokenScope::set(window, PeluTokens::light());
    page = new QWidget;
    column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    window->setChild(page);
  }
  void TearDown() override {
    delete window;
    UiEnvironment::instance().setReducedMotion(false);
    UiClock::instance().setManual(false);
  }
  void showAt(QSize size) {
    window->resize(size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
  }
  void activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  static void advance(qint64 ms) { UiClock::instance().advance(ms); }
  // Waits (on real events, up to 2 s) until `done` holds; answers whether it did.
  template <typename F>
  static bool waitFor(F done) {
    for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
    return done();
  }
  QImage shot() { return window->grab().toImage(); }
  // Pointer moves sent to the widget itself (the real pointer is shared by every test on the
  // display, so it is never warped): a hover with no button, or a drag with the left one held.
  static void hover(QWidget* w, QPoint p) {
    QEnterEvent enter(p, w->mapTo(w->window(), p), w->mapToGlobal(p));
    QApplication::sendEvent(w, &enter);
    move(w, p, Qt::NoButton);
  }
  static void drag(QWidget* w, QPoint p) { move(w, p, Qt::LeftButton); }
  static void move(QWidget* w, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapTo(w->window(), QPointF(p)), w->mapToGlobal(QPointF(p)),
                  Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QColor pixelAt(QWidget* w, QPointF p) { return shot().pixelColor(w->mapTo(window, p.toPoint())); }

  PeluBackground* window = nullptr;
  QWidget* page = nullptr;
  QVBoxLayout* column = nullptr;
};

}  // namespace pelu::testing
