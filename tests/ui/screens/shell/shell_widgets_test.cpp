#include "ui/screens/shell/shell_widgets.h"
#include "testing/manual_shell_timers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "testing/job_wait.h"
#include "core/exercises/catalog.h"
#include "platform/windows/windows_break_presenter.h"
#include "ui/cat/cat_frames.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/shell/shell_window.h"
#include "ui/theme/pelu_text.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

BreakRequest requestFor(std::string id, std::int64_t seconds, BreakKind kind = BreakKind::micro) {
  BreakRequest r;
  r.kind = kind;
  r.durationSec = seconds;
  r.exerciseId = std::move(id);
  return r;
}

// The break page shows the exercise when the catalog builds it and the plain message otherwise.
TEST(ShellBreakContentTest, ExerciseOrPlainMessage) {
  struct Case {
    BreakRequest request;
    const char* title;
    bool exercise;
  };
  const Case cases[] = {
      {requestFor("", 20), "Eye break", false},                          // none chosen
      {requestFor("rest_scene_tree", 20), "Eye break", false},           // not in the catalog
      {requestFor("far_look_blinks", 0), "Eye break", false},            // no length
      {requestFor("far_look_blinks", 90'000), "Eye break", false},       // beyond the longest
      {requestFor("", 300, BreakKind::short_), "Rest break", false},
      {requestFor("far_look_blinks", 20), "Look far away", true},
  };
  for (const Case& c : cases) {
    const ShellBreakContent content = ShellBreakContent::of(c.request);
    SCOPED_TRACE(c.request.toString());
    EXPECT_EQ(content.title.toStdString(), c.title);
    EXPECT_EQ(content.exercise.has_value(), c.exercise);
    if (!c.exercise) {
      EXPECT_EQ(content.stepAt(0us).first,
                QStringLiteral("Look at something far away for %1 seconds.").arg(c.request.durationSec));
    }
  }
}

TEST(ShellBreakContentTest, StepAtFollowsTheStepsAndHoldsTheLastOne) {
  const ShellBreakContent content = ShellBreakContent::of(requestFor("kim_far", 40));
  ASSERT_TRUE(content.exercise);
  const Exercise& e = *content.exercise;
  ASSERT_GE(e.steps.size(), 2u);
  for (int i = 0; i < static_cast<int>(e.steps.size()); ++i) {
    const auto [text, caption] = content.stepAt(e.stepStart(i));
    EXPECT_EQ(text.toStdString(), e.steps[static_cast<std::size_t>(i)].text) << i;
    EXPECT_EQ(caption.toStdString(), e.steps[static_cast<std::size_t>(i)].caption.value_or("")) << i;
  }
  EXPECT_EQ(content.stepAt(e.total() + 5s).first.toStdString(), e.steps.back().text);
}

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

// The break page names the exercise of the request and shows its first step.
TEST(ShellWindowBreakPageTest, ShowsTheExerciseTitleAndStep) {
  ManualShellTimers timers;
  auto presenter = std::make_shared<WindowsBreakPresenter>(
      true, [](WindowMode, bool) { return Job<void>::fromValue(); }, [] { return Job<void>::fromValue(); }, timers);
  ShellWindow window;
  window.setRoot(nullptr, presenter);
  ASSERT_TRUE(waitForJob(presenter->showBreak(requestFor("far_look_blinks", 20))));
  ASSERT_EQ(window.pageName(), "break");
  ExerciseOptions options;
  options.desktop = true;
  const Exercise e = buildExercise("far_look_blinks", 20, options);
  EXPECT_EQ(window.findChild<QLabel*>("break.title")->text(), QStringLiteral("Look far away"));
  EXPECT_EQ(window.findChild<QLabel*>("break.text")->text().toStdString(), e.steps.front().text);
}

}  // namespace
}  // namespace pelu
