/*
 * Shows a dark rest countdown and drives it from the break clock. Each tick enters
 * PhoneRestBody::onTick(): read() stores the time, build() runs if the whole second or the end
 * state changed, and fire() sends the two one-time callbacks. build() pushes progress and labels
 * into PhoneRestScreen, whose ring reads them back when it paints, and remakes the buttons only
 * when their Plan differs. read() has to come before build() and fire(), since both work from the
 * values it stores. The buttons look at the inputs again when pressed, not when made.
 */
#include "ui/break/rest/phone_rest_body.h"

#include <QMetaObject>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "base/error_reporter.h"
#include "ui/break/action_row.h"
#include "ui/break/break_rules.h"
#include "ui/break/rest/rest_timeline.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/painters/ring_painters.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/sound_pill.h"
#include "ui/kernel/clear_scroll_area.h"

namespace pelu {

namespace {

using Micros = std::chrono::microseconds;

// The cast drops the fraction: 1,999 µs gives 1 ms.
std::int64_t wholeMs(Micros d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// Runs a callback of the break screen; nothing thrown leaves the view.
void call(const std::function<void()>& fn) {
  // An unset callback is normal here. Calling an empty std::function would throw and be reported
  // as an error.
  if (!fn) return;
  try {
    fn();
  } catch (...) {
    // The exception ends here because these callbacks start from Qt events and signals, and Qt
    // does not support exceptions passing through its event loop.
    ErrorReporter::report(std::current_exception(), "PhoneRestBody");
  }
}

// The ring with the short time left over it, spoken as one node.
class PhoneRestRing final : public QWidget, public SemanticsSource {
 public:
  // The screen is kept in its own pointer because the ring is later moved under the scroll
  // content, so its parent is no longer the screen. It stays a descendant of the screen.
  explicit PhoneRestRing(PhoneRestScreen* screen) : QWidget(screen), screen_(screen) {
    setObjectName(QStringLiteral("phoneRest.ring"));
    setFixedSize(PhoneRestScreen::kRing, PhoneRestScreen::kRing);
  }
  Semantics semantics() const override {
    Semantics s;
    s.role = QAccessible::StaticText;
    s.name = screen_->spokenLabel();
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ProgressRingPainter(screen_->progress(), QColor::fromRgba(PhoneRestScreen::kRingColor),
                        QColor::fromRgba(PhoneRestScreen::kTrackColor), 6)
        .paint(p, QSizeF(size()));
    // The label on one line, scaled down to fit 40 × 20.
    const QString label = screen_->label();
    const QSizeF natural = PeluText::measure(label, PeluTokens::ringLabel());
    // The smallest of the three factors wins and 1.0 caps it, so short text is never enlarged. A
    // 50 × 16 label gives min(1.0, 0.8, 1.25) = 0.8. An empty measure counts as 1.0 instead of
    // dividing by zero.
    const double scale = std::min({1.0, natural.width() > 0 ? 40.0 / natural.width() : 1.0,
                                   natural.height() > 0 ? 20.0 / natural.height() : 1.0});
    p.save();
    // With the origin at the ring's centre, scaling shrinks the label towards that point, and the
    // box below is laid out around zero.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    const QRectF box(-natural.width() / 2 - 1, -natural.height() / 2, natural.width() + 2, natural.height());
    PeluText::paint(&p, box, label, PeluTokens::ringLabel(), QColor::fromRgba(PhoneRestScreen::kLabelColor),
                    Qt::AlignCenter);
    p.restore();
  }

 private:
  PhoneRestScreen* screen_;
};

}  // namespace

// --- ShrinkBalanced ---------------------------------------------------------------------------

ShrinkBalanced::ShrinkBalanced(const QString& text, const PeluTextStyle& style, QColor color, bool header,
                               QWidget* parent)
    : BalancedText(text, style, parent), header_(header) {
  setColor(color);
}

Semantics ShrinkBalanced::semantics() const {
  Semantics s = BalancedText::semantics();
  s.header = header_;
  return s;
}

// --- PhoneRestScreen --------------------------------------------------------------------------

QString PhoneRestScreen::titleLines(const QString& title) {
  // Trimming comes first, so "Rest. " becomes "Rest." with no empty second line.
  return title.trimmed().replace(QStringLiteral(". "), QStringLiteral(".\n"));
}

QString PhoneRestScreen::soundLabel(RestSound sound) {
  switch (sound) {
    case RestSound::nature:
      return QStringLiteral("Nature");
    case RestSound::music:
      return QStringLiteral("Music");
    case RestSound::off:
      return QStringLiteral("Sound off");
  }
  return QStringLiteral("Nature");
}

PhoneRestScreen::PhoneRestScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("phoneRest.screen"));
  // Qt no longer clears the background for this widget, so paintEvent() must fill the whole
  // exposed area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  applyNightTokens();
  // The night set follows the ambient set (a theme change of the app).
  connect(TokenScope::notifier(), &TokenScopeNotifier::tokensChanged, this, [this](QWidget* root) {
    // A change at the screen itself, such as its own night set, or at a widget inside it cannot
    // alter the ambient set. A null root is let through.
    if (root == this || (root != nullptr && isAncestorOf(root))) return;
    applyNightTokens();
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = clearScrollArea(this);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  column->addStretch(1);

  ring_ = new PhoneRestRing(this);
  // The constructor takes the screen as both parent and data source. Only the parent changes here,
  // so the ring sits in the column with the other content.
  ring_->setParent(content);
  column->addWidget(ring_, 0, Qt::AlignHCenter);
  column->addSpacing(16);

  title_ = new ShrinkBalanced(QString(), PeluTokens::stepCopy(), QColor::fromRgba(kTitleColor), true, content);
  title_->setObjectName(QStringLiteral("phoneRest.title"));
  column->addWidget(title_);

  // The gap is a widget rather than layout spacing so that setCaption() can hide it together with
  // the caption.
  captionGap_ = new QWidget(content);
  captionGap_->setFixedHeight(16);
  column->addWidget(captionGap_);
  caption_ = new ShrinkBalanced(QString(), PeluTokens::stepCaption(), QColor::fromRgba(kCaptionColor), false, content);
  caption_->setObjectName(QStringLiteral("phoneRest.caption"));
  column->addWidget(caption_);
  // Starts without a caption. This must follow the creation of both the gap and the caption, which
  // setCaption() uses unchecked.
  setCaption(std::nullopt);

  column->addSpacing(16);
  pill_ = new SoundPill(soundLabel(RestSound::nature), false, SoundPillTone::light, content);
  pill_->setObjectName(QStringLiteral("phoneRest.sound"));
  column->addWidget(pill_, 0, Qt::AlignHCenter);

  actionsSlot_ = new QWidget(content);
  auto* slotLayout = new QVBoxLayout(actionsSlot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  slotLayout->setSpacing(0);
  column->addWidget(actionsSlot_);
  column->addStretch(1);
  // Done last, once the layout is in place. The scroll area takes ownership of the content, which
  // had no parent until now.
  scroll->setWidget(content);
}

// The search starts at the parent, because starting at the screen would find its own night set and
// derive night from night. Without a set there it falls back to the app's tokens, then to the
// light ones.
void PhoneRestScreen::applyNightTokens() {
  const QWidget* above = parentWidget();
  const PeluTokens* ambient = above != nullptr ? TokenScope::find(above) : nullptr;
  if (ambient == nullptr) ambient = TokenScope::appTokens();
  const PeluTokens night = PeluTokens::nightOf(ambient != nullptr ? *ambient : PeluTokens::light());
  const PeluTokens* mine = TokenScope::find(this);
  if (mine != nullptr && *mine == night) return;
  TokenScope::set(this, night);
}

void PhoneRestScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The screen may have been given another parent since it was built, so the ambient set is looked
  // up again.
  applyNightTokens();
}

void PhoneRestScreen::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), QColor::fromRgba(kFill));
}

void PhoneRestScreen::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  ring_->update();
}

void PhoneRestScreen::setLabels(const QString& label, const QString& spoken) {
  if (label == label_ && spoken == spoken_) return;
  label_ = label;
  spoken_ = spoken;
  ring_->update();
}

void PhoneRestScreen::setSound(RestSound sound) {
  pill_->setLabel(soundLabel(sound));
  pill_->setOff(sound == RestSound::off);
}

void PhoneRestScreen::setTitle(const QString& title) { title_->setText(titleLines(title)); }

// No value hides the caption and its gap. A present but empty string still keeps both visible.
void PhoneRestScreen::setCaption(const std::optional<QString>& caption) {
  caption_->setText(caption.value_or(QString()));
  captionGap_->setVisible(caption.has_value());
  caption_->setVisible(caption.has_value());
}

void PhoneRestScreen::setActions(QWidget* actions) {
  // Passing the current widget again must stop here, or it would be scheduled for deletion while
  // still in use.
  if (actions_ == actions) return;
  if (actions_) {
    actions_->hide();
    // Deletion waits for the event loop because the replacement can be triggered by a press on one
    // of these very buttons. Hiding first keeps the old and new sets from showing together.
    actions_->deleteLater();
  }
  actions_ = actions;
  if (actions != nullptr) {
    actionsSlot_->layout()->addWidget(actions);
    // A child added to a parent that is already visible stays hidden until it is shown.
    actions->show();
  }
}

// --- PhoneRestBody ----------------------------------------------------------------------------

std::optional<Micros> PhoneRestBody::skipDelay(Friction friction) {
  switch (friction) {
    case Friction::gentle:
      return Micros(0);
    case Friction::balanced:
      return std::chrono::seconds(5);
    case Friction::strict:
      return std::nullopt;
  }
  return std::nullopt;
}

PhoneRestBody::PhoneRestBody(PhoneRestInputs inputs, ExerciseClock* elapsed, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), clock_(elapsed) {
  setObjectName(QStringLiteral("break.phoneRest"));
  screen_ = new PhoneRestScreen(this);
  screen_->setSound(in_.sound);
  screen_->setTitle(in_.title);
  screen_->setCaption(in_.caption);
  screen_->setSafeArea(false);
  if (clock_) connect(clock_, &ExerciseClock::elapsedChanged, this, [this] { onTick(); });
  // The result is ignored: at time zero read() reports no change, yet the first build() must still
  // fill the screen.
  read();
  build();
}

PhoneRestBody::~PhoneRestBody() = default;

// There is no layout here, so the screen is stretched over the body by hand.
void PhoneRestBody::resizeEvent(QResizeEvent*) { screen_->setGeometry(rect()); }

void PhoneRestBody::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  // After the first frame: a body made when 15 s or less remain gives the return cue at once.
  QPointer<PhoneRestBody> self(this);
  // Queuing keeps the callbacks out of the show event. If a tick has already sent them, the flags
  // in fire() make this call do nothing.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->fire();
      },
      Qt::QueuedConnection);
}

// Stores the current time and tells whether anything visible changed. A missing clock or a
// negative time counts as zero. The end is compared separately because it can fall inside a
// second: with a total of 60.5 s, second 60 begins before the end, and at 60.5 s only the end flag
// changes.
bool PhoneRestBody::read() {
  const Micros now = clock_ ? std::max(clock_->elapsed(), Micros(0)) : Micros(0);
  now_ = now;
  const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const bool end = now >= in_.total;
  const bool changed = second != second_ || end != atEnd_;
  second_ = second;
  atEnd_ = end;
  return changed;
}

void PhoneRestBody::onTick() {
  if (read()) build();
  // Runs on every tick, not only after a rebuild, because a cue can fall between whole seconds: a
  // 60.5 s rest is due its return cue at 45.5 s. Coming after build(), it finds the screen already
  // in its end state when onFinished runs.
  fire();
}

void PhoneRestBody::fire() {
  // For a rest shorter than the lead the limit is negative, so the cue is due at once: 10 s gives
  // −5 s. If the clock jumps past the end, both callbacks go out in this one call, return first.
  if (!returnFired_ && now_ >= in_.total - kReturnLead) {
    // Set before the call, so a callback that leads back into fire() cannot send the cue twice.
    returnFired_ = true;
    call(in_.onReturn);
  }
  if (!finishedFired_ && now_ >= in_.total) {
    finishedFired_ = true;
    call(in_.onFinished);
  }
}

void PhoneRestBody::setActive(bool active) {
  if (in_.active == active) return;
  in_.active = active;
  build();
}

void PhoneRestBody::setSnoozeOptions(std::vector<Micros> options) {
  if (in_.snoozeOptions == options) return;
  // At the end the options are stored but left out of the plan, so the Done button is not remade.
  in_.snoozeOptions = std::move(options);
  build();
}

void PhoneRestBody::build() {
  ++builds_;
  const std::int64_t total = wholeMs(in_.total);
  // Before the end, time counts in whole seconds: 12.7 s of 60 s shows 12,000 ms, a progress of
  // 0.2 with 48,000 ms left. At the end the exact total is used, so a fractional total still gives
  // a full ring and zero left.
  const std::int64_t shown = atEnd_ ? total : second_ * 1000;
  const double progress =
      total <= 0 ? 1.0 : std::clamp(static_cast<double>(shown) / static_cast<double>(total), 0.0, 1.0);
  screen_->setProgress(progress);
  screen_->setLabels(QString::fromStdString(restMinLeft(total - shown)),
                     QString::fromStdString(restTimeLeftSemantics(total - shown)));
  Plan plan;
  plan.atEnd = atEnd_;
  plan.active = in_.active;
  if (!atEnd_) {
    const std::optional<Micros> delay = skipDelay(in_.friction);
    // The delays are whole seconds, so a build on each new second meets them on time: under
    // balanced friction second 4 gives no Skip and second 5 does.
    plan.skip = delay.has_value() && now_ >= *delay;
    plan.snooze = in_.snoozeOptions;
  }
  // The plan is empty before the first build, so that one always makes controls. Later an equal
  // plan keeps the same widgets, and a press or hold in progress is not cut off by the next
  // second. Friction and the Done label are not part of the plan because they stay fixed after
  // construction.
  if (plan_ == plan) return;
  plan_ = plan;
  screen_->setActions(controls(plan));
}

QWidget* PhoneRestBody::controls(const Plan& plan) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("phoneRest.actions"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QPointer<PhoneRestBody> self(this);
  // Each action runs only while the break is still on (read at the press).
  auto whenActive = [self](std::function<void()> PhoneRestInputs::*member) {
    return [self, member] {
      if (self && self->in_.active) call(self->in_.*member);
    };
  };
  if (plan.atEnd) {
    column->addSpacing(24);
    auto* done = new PeluPrimaryButton(in_.doneLabel.value_or(QStringLiteral("Done")), {}, box);
    done->setObjectName(QStringLiteral("break.done"));
    if (plan.active) done->setOnPressed(whenActive(&PhoneRestInputs::onDone));
    column->addWidget(done, 0, Qt::AlignHCenter);
    return box;
  }
  // The buttons are made without a parent, since the row that will own them is created only if it
  // is needed.
  std::vector<QWidget*> buttons;
  for (Micros option : plan.snooze) {
    auto* b = new PeluTextButton(BreakRules::snoozeLabel(option), {});
    b->setObjectName(BreakRules::snoozeKey(option));
    if (plan.active) {
      b->setOnPressed([self, option] {
        if (!self || !self->in_.active || !self->in_.onSnooze) return;
        // The same handling as call(), written out because this callback takes an argument.
        try {
          self->in_.onSnooze(option);
        } catch (...) {
          ErrorReporter::report(std::current_exception(), "PhoneRestBody");
        }
      });
    }
    buttons.push_back(b);
  }
  if (plan.skip) {
    auto* skip = new PeluTextButton(QStringLiteral("Skip"), {});
    skip->setObjectName(QStringLiteral("break.skip"));
    if (plan.active) skip->setOnPressed(whenActive(&PhoneRestInputs::onSkip));
    buttons.push_back(skip);
  }
  // Under gentle or balanced friction the row is made even when empty, as in the first 5 s of a
  // balanced rest without snooze. Strict friction never plans a Skip, so there the row depends on
  // snooze options alone.
  if (!buttons.empty() || in_.friction != Friction::strict) {
    column->addSpacing(24);
    auto* row = new ActionRow(box);
    row->setObjectName(QStringLiteral("phoneRest.options"));
    for (QWidget* b : buttons) b->setParent(row);
    column->addWidget(row);
  }
  if (in_.friction == Friction::strict) {
    column->addSpacing(24);
    // The handler is attached even in an inactive plan; whenActive then makes a completed hold do
    // nothing.
    auto* escape = new LongPressEscapeButton(whenActive(&PhoneRestInputs::onEscape), QStringLiteral("I need to go"),
                                             std::chrono::seconds(3), box);
    escape->setObjectName(QStringLiteral("break.escape"));
    column->addWidget(escape, 0, Qt::AlignHCenter);
  }
  return box;
}

}  // namespace pelu
