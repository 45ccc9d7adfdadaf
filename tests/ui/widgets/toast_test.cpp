/*
 * Runs toasts through their whole life on a manual clock and checks fading, replacement,
 * completion, placement and accessibility. A ToastHost wrapped round a button sits in the
 * fixture's column, and show() hands back a Job that is done once its toast has gone or been
 * replaced, or the host is destroyed. The UI clock moves only through advance(), so a check can
 * pin the state to an exact millisecond.
 */
#include "ui/widgets/toast.h"

#include <QAccessible>

#include "ui/widgets/pelu_buttons.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

class ToastTest : public pelu::testing::WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    body = new PeluPrimaryButton("Under", [this] { ++taps; });
    body->setMinimumHeight(300);
    host = new ToastHost(body);
    column->addWidget(host);
  }
  PeluPrimaryButton* body = nullptr;
  ToastHost* host = nullptr;
  int taps = 0;
};

TEST_F(ToastTest, ANewerToastReplacesTheOlderAndCompletesItsResult) {
  showAt(QSize(480, 400));
  Job<void> a = host->show("Saved");
  EXPECT_EQ(host->toast()->opacity(), 0.0);
  advance(100);
  EXPECT_GT(host->toast()->opacity(), 0.0);
  advance(100);
  EXPECT_EQ(host->toast()->opacity(), 1.0);
  advance(300);
  EXPECT_FALSE(a.isDone());

  Job<void> b = host->show("Snoozed for 5 min");  // at 500 ms
  EXPECT_TRUE(a.isDone());
  EXPECT_EQ(host->message(), "Snoozed for 5 min");
  EXPECT_EQ(host->generation(), 2);
  EXPECT_EQ(host->toast()->opacity(), 0.0);  // fades in afresh
  // The second toast's time counts from its own show at 500 ms, so this reaches 1999 ms with the
  // toast still up. A timer left over from the first toast would have fired at 1500 ms, inside
  // this stretch.
  advance(1499);
  EXPECT_TRUE(host->isToastVisible());
  advance(1);  // 2000 ms: starts fading out
  EXPECT_FALSE(host->isToastVisible());
  advance(100);
  EXPECT_GT(host->toast()->opacity(), 0.0);
  EXPECT_LT(host->toast()->opacity(), 1.0);
  EXPECT_FALSE(b.isDone());
  advance(100);  // 2200 ms
  EXPECT_TRUE(b.isDone());
  EXPECT_EQ(host->toast(), nullptr);
  EXPECT_TRUE(host->message().isEmpty());
}

TEST_F(ToastTest, ReducedMotionShowsAtOnceAndRemovesAt1500) {
  UiEnvironment::instance().setReducedMotion(true);
  showAt(QSize(480, 400));
  Job<void> a = host->show("Saved");
  EXPECT_EQ(host->toast()->opacity(), 1.0);
  advance(1499);
  EXPECT_FALSE(a.isDone());
  advance(1);
  EXPECT_TRUE(a.isDone());
  EXPECT_EQ(host->toast(), nullptr);
}

TEST_F(ToastTest, DestroyingTheHostReleasesTheWaitingCaller) {
  showAt(QSize(480, 400));
  Job<void> a = host->show("Saved");
  // Deleting the host also detaches it from its parent, so TearDown's delete of the window does
  // not free it a second time.
  delete host;
  host = nullptr;
  EXPECT_TRUE(a.isDone());
  advance(3000);  // no timer outlives the host
}

TEST_F(ToastTest, ToastSitsAboveTheBottomAndLetsClicksThrough) {
  showAt(QSize(480, 400));
  host->show("Saved");
  advance(200);
  PeluToast* toast = host->toast();
  ASSERT_NE(toast, nullptr);
  // QRect::bottom() is top + height - 1, hence the + 1 to get the true lower edge.
  EXPECT_EQ(toast->geometry().bottom() + 1, host->height() - 18);
  EXPECT_NEAR(toast->geometry().center().x(), host->width() / 2.0, 1);
  EXPECT_EQ(toast->height(), 40);
  EXPECT_EQ(ToastHost::of(body), host);

  const QPoint onToast = toast->geometry().center();
  // The toast is transparent to the pointer: what lies under it takes the click.
  EXPECT_EQ(host->childAt(onToast), body);

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toast);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Notification);
  EXPECT_EQ(a->text(QAccessible::Name), "Saved");
}

TEST_F(ToastTest, LongMessagesWrapInsideTheSideInsets) {
  showAt(QSize(240, 400));
  host->show("A much longer message than fits on one line of this narrow view");
  PeluToast* toast = host->toast();
  EXPECT_GE(toast->x(), 16);
  EXPECT_LE(toast->geometry().right() + 1, host->width() - 16);
  EXPECT_GT(toast->height(), 40);
}

}  // namespace
