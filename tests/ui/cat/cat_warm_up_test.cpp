/*
 * Checks that warming the atlas waits until a window has painted, then asks for two decodes, and
 * that a failed one ends as a single report while the other sheet is still kept. The decodes are
 * jobs the tests finish by hand, and their results count only after posted events have run, so
 * each test finishes the jobs, pumps, and then asserts.
 */
#include "ui/cat/cat_warm_up.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTest>

#include "base/error_reporter.h"
#include "testing/job_wait.h"
#include "cat_test_support.h"
#include "testing/manual_wake_timers.h"

using namespace pelu;
using namespace pelu::testing;

namespace {

TEST(CatWarmUpTest, StartsAfterTheFirstFrameAndOnlyReportsAFailure) {
  FakeSheetDecoder decodes;
  ManualWakeTimers timers;
  CatAtlas atlas(decodes.decoder(), &timers);
  ErrorCapture capture;
  warmUpCatAtlasAfterFirstFrame(&atlas);
  EXPECT_TRUE(decodes.calls.empty());  // nothing before a frame
  QWidget window;
  window.resize(100, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The loop below gives up after 3 s without failing; the assert after it is what turns a timeout
  // into a test failure.
  QElapsedTimer t;
  t.start();
  while (decodes.calls.size() < 2 && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(decodes.calls.size(), 2u);
  // The order of the calls matters: the second one is the body sheet, which is why the body image
  // is expected below although the first job failed.
  decodes.calls[0].job.fail(std::make_exception_ptr(JobError("no head sheet")));
  decodes.calls[1].job.complete(tinyImage());
  processPostedEvents();
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].context, "while warming up the cat atlas");
  EXPECT_TRUE(atlas.hasImage(CatSheet::body, CatTier::half));
}

// Started hidden in the tray, the program paints nothing: the warm-up (and the memory of the
// decoded sheets) waits for the window's first frame, with no timer armed meanwhile.
TEST(CatWarmUpTest, AHiddenStartStaysColdUntilAWindowPaints) {
  FakeSheetDecoder decodes;
  ManualWakeTimers timers;
  CatAtlas atlas(decodes.decoder(), &timers);
  warmUpCatAtlasAfterFirstFrame(&atlas);
  processPostedEvents();
  // The watch is looked up by name as a direct child of the application. That no timer is
  // registered for it shows it waits for a paint and does not poll.
  QObject* watch = qApp->findChild<QObject*>(QStringLiteral("pelu.catWarmUpWatch"), Qt::FindDirectChildrenOnly);
  ASSERT_NE(watch, nullptr);
  EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(watch).isEmpty());
  EXPECT_TRUE(decodes.calls.empty());
  QWidget window;
  window.resize(80, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return decodes.calls.size() == 2; }, 3000));
  for (auto& call : decodes.calls) call.job.complete(tinyImage());
  processPostedEvents();
  EXPECT_TRUE(atlas.hasImage(CatSheet::head, CatTier::half));
  // The watch removes itself once its work is done; this is awaited because the removal may need
  // further turns of the event loop.
  EXPECT_TRUE(
      QTest::qWaitFor([] { return qApp->findChild<QObject*>(QStringLiteral("pelu.catWarmUpWatch")) == nullptr; }));
}

}  // namespace
