/*
 * Checks how mouse moves over a real window reach the scope's data. A move marks a frame as
 * pending, and pointerChanged is emitted when that frame runs, so the tests either pump the event
 * loop or look at the state before it can run. They need a platform on which windows can be
 * exposed.
 */
#include "ui/cat/cat_scope.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "testing/job_wait.h"
#include "ui/kernel/frame_clock.h"

using namespace pelu;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asks once more after the loop, so a condition met by the last batch of events still counts
  // despite the timeout.
  return done();
}

struct ScopeWindow {
  QWidget window;
  QPushButton* button;
  CatScope* scope;
  ScopeWindow() {
    auto* layout = new QVBoxLayout(&window);
    button = new QPushButton(QStringLiteral("Press"), &window);
    button->setObjectName(QStringLiteral("scope.button"));
    layout->addWidget(button);
    scope = new CatScope(&window, true);
    window.resize(300, 200);
    window.show();
    // The tests use the native window handle and real mouse events, so the window must be exposed
    // before they begin.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

TEST(CatScopeTest, MovesOverAButtonReachTheScopeAndTheButtonStillClicks) {
  ScopeWindow w;
  QSignalSpy samples(&w.scope->data(), &CatScopeData::pointerChanged);
  QSignalSpy clicks(w.button, &QPushButton::clicked);
  QTest::mouseMove(w.button, QPoint(10, 5));
  ASSERT_TRUE(waitUntil([&] { return samples.count() > 0; }));
  // The scope reports positions in window coordinates, while the move was given in the button's
  // own.
  const QPoint expected = w.button->mapTo(&w.window, QPoint(10, 5));
  ASSERT_TRUE(w.scope->data().pointer().has_value());
  EXPECT_EQ(w.scope->data().pointer()->position.toPoint(), expected);
  QTest::mouseClick(w.button, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(CatScopeTest, ManyMovesInOneFramePublishTheLastOnly) {
  ScopeWindow w;
  QSignalSpy samples(&w.scope->data(), &CatScopeData::pointerChanged);
  // Deliver ten moves before any frame can run.
  for (int i = 0; i < 10; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(10 + i, 20), QPointF(10 + i, 20), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once without returning to the event loop, so no frame can run between
    // the moves. The x values run from 10 to 19, which makes (19, 20) the one to be published.
    QCoreApplication::sendEvent(w.window.windowHandle(), &move);
  }
  EXPECT_TRUE(w.scope->hasPendingFrame());
  EXPECT_EQ(samples.count(), 0);
  ASSERT_TRUE(waitUntil([&] { return samples.count() > 0; }));
  EXPECT_EQ(samples.count(), 1);
  EXPECT_EQ(w.scope->data().pointer()->position, QPointF(19, 20));
}

TEST(CatScopeTest, RemovedWithASampleWaitingPublishesNothing) {
  ScopeWindow w;
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w.window.windowHandle(), &move);
  ASSERT_TRUE(w.scope->hasPendingFrame());
  // Deletes the scope while its frame is still pending. The shared frame clock must then come to
  // rest, which shows that the waiting request went away with the scope.
  delete w.scope;
  processPostedEvents();
  EXPECT_TRUE(waitUntil([] { return !FrameClock::instance().isRunning(); }));
  EXPECT_EQ(CatScope::maybeOf(w.button), nullptr);
}

TEST(CatScopeTest, FoundFromBelowAndTextForm) {
  ScopeWindow w;
  EXPECT_EQ(CatScope::maybeOf(w.button), &w.scope->data());
  QWidget outside;
  EXPECT_EQ(CatScope::maybeOf(&outside), nullptr);
  // 1,234,000 us is 1.234 s, printed with six decimals.
  EXPECT_EQ((CatPointerSample{QPointF(12, 34), std::chrono::microseconds(1'234'000)}).toString(),
            "CatPointerSample(Offset(12.0, 34.0), 0:00:01.234000)");
}

}  // namespace
