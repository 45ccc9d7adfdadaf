#pragma once
// A shown window in the light set with a column to put controls in, the UI clock in manual time
// (advance() drives animations and timers by hand) and normal motion.

#include <QApplication>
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
  QColor pixelAt(QWidget* w, QPointF p) { return shot().pixelColor(w->mapTo(window, p.toPoint())); }

  PeluBackground* window = nullptr;
  QWidget* page = nullptr;
  QVBoxLayout* column = nullptr;
};

}  // namespace pelu::testing
