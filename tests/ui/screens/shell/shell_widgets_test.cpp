#include "ui/screens/shell/shell_widgets.h"
#include "testing/manual_shell_timers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "ui/cat/cat_frames.h"
#include "ui/kernel/pelu_control.h"
#include "ui/theme/pelu_text.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

// The design-system body is what the user presses; the push button callers hold reports it.
TEST(ShellButtonTest, TheBodyClicksThePushButton) {
  for (const auto kind : {ShellButton::Kind::primary, ShellButton::Kind::text}) {
    QWidget host;
    auto* button = new ShellButton(kind, QStringLiteral("Done"), &host);
    button->resize(button->sizeHint());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget* body = button->body();
    EXPECT_EQ(body->geometry(), button->rect());
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(clicked.count(), 1);
    button->body()->setFocus();
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    // A disabled push button takes no clicks through its body.
    button->setEnabled(false);
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(clicked.count(), 2);
  }
}

TEST(ShellButtonTest, SetLabelRenamesBothAndResizesTheHint) {
  ShellButton button(ShellButton::Kind::text, QStringLiteral("Skip"));
  const int before = button.sizeHint().width();
  button.setLabel(QStringLiteral("Postpone for a while"));
  EXPECT_EQ(button.text(), QStringLiteral("Postpone for a while"));
  EXPECT_EQ(qobject_cast<PeluTextButton*>(button.body())->label(), QStringLiteral("Postpone for a while"));
  EXPECT_GT(button.sizeHint().width(), before);
}

TEST(ShellLabelTest, HeightFollowsTheLinesUpToTheLimit) {
  ShellLabel label(PeluTokens::pill());
  label.setText(QStringLiteral("A long notice message that cannot fit on one line of a narrow pill at all"));
  const double pitch = PeluText(label.text(), PeluTokens::pill()).linePitch();
  const int narrow = label.heightForWidth(120);
  EXPECT_GE(narrow, static_cast<int>(3 * pitch));
  label.setMaxLines(2);
  EXPECT_EQ(label.heightForWidth(120), static_cast<int>(std::ceil(2 * pitch)));
  EXPECT_EQ(label.heightForWidth(10'000), static_cast<int>(std::ceil(pitch)));
}

}  // namespace
}  // namespace pelu
