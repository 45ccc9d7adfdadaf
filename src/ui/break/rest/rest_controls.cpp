/*
 * Decides when idle controls hide, and builds the panel of break controls. RestControlsVisibility
 * turns activity, pointer and focus reports into one visible flag, which drops when the idle timer
 * fires with neither pointer nor focus holding it. RestControls keeps a state and its actions;
 * setState() compares the new state with the old and either remakes the column in rebuild() or
 * only swaps the handlers on the existing buttons. The two classes do not call each other here.
 */
#include "ui/break/rest/rest_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/break/break_rules.h"
#include "ui/kernel/ui_clock.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

// --- visibility ---------------------------------------------------------------------------------

RestControlsVisibility::RestControlsVisibility(QObject* parent) : QObject(parent) {
  idle_ = new UiTimer(this);
  connect(idle_, &UiTimer::timeout, this, &RestControlsVisibility::onIdle);
}

void RestControlsVisibility::arm() { idle_->start(kIdleMs); }

void RestControlsVisibility::activity() {
  if (disposed_) return;
  // Armed even while already visible, so that continued activity keeps putting off the hiding.
  arm();
  if (!visible_) {
    visible_ = true;
    emit visibleChanged(true);
  }
}

void RestControlsVisibility::onIdle() {
  // A held pointer or focus inside just lets this timeout pass. The later release or focus loss
  // arms the timer again, so the controls stay for a full idle period after it.
  if (disposed_ || focusInside_ || pointerDown_ || !visible_) return;
  visible_ = false;
  emit visibleChanged(false);
}

// A press counts as activity and brings hidden controls back. A release only restarts the
// countdown.
void RestControlsVisibility::setPointerDown(bool down) {
  if (disposed_ || pointerDown_ == down) return;
  pointerDown_ = down;
  if (down)
    activity();
  else
    arm();
}

// Works like the pointer, and either one alone holds the controls. If focus leaves while the
// pointer is still down, onIdle() keeps them visible until the release arms the timer again.
void RestControlsVisibility::setFocusInside(bool inside) {
  if (disposed_ || focusInside_ == inside) return;
  focusInside_ = inside;
  if (inside)
    activity();
  else
    arm();
}

// The visible flag stays as it was and no signal is sent; later reports are ignored.
void RestControlsVisibility::dispose() {
  if (disposed_) return;
  disposed_ = true;
  idle_->stop();
}

// --- panel ----------------------------------------------------------------------------------------

namespace {
// 10, 12, 10, 8 inside the 2.5 outline, and 4 px below for the hard shadow.
constexpr int kShadow = 4;
// Each side adds the outline to the inner space and rounds up: 10 + 2.5 gives 13, 12 + 2.5 gives
// 15 and 8 + 2.5 gives 11, plus the shadow at the bottom.
constexpr QMargins kPadding(13, 15, 13, 11 + kShadow);
}  // namespace

RestControls::RestControls(RestControlsState state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("rest.controls"));
  setAccessibleName(QStringLiteral("Break options"));
  // The layout must exist before rebuild(), which fetches it through layout() and casts it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kPadding);
  outer->setSpacing(0);
  rebuild();
}

void RestControls::setState(const RestControlsState& state) {
  if (state == state_) return;
  // True when the set of widgets or the Done label changes. doneEnabled matters only under strict
  // friction, where it decides whether the caption is there. A change of active is left out
  // because it affects handlers alone.
  const bool structural = state.friction != state_.friction || state.done != state_.done ||
                          state.snoozeOptions != state_.snoozeOptions || state.showSkip != state_.showSkip ||
                          state.showEscape != state_.showEscape ||
                          (state.doneEnabled != state_.doneEnabled && state.friction == Friction::strict) ||
                          state.doneLabel != state_.doneLabel;
  state_ = state;
  if (structural) {
    rebuild();
    return;
  }
  // Only the enabled states changed.
  if (auto* done = column_->findChild<PeluPrimaryButton*>(QStringLiteral("break.done"))) {
    done->setOnPressed(state_.active && state_.doneEnabled ? actions_.onDone : std::function<void()>());
  }
  // The search starts at the current column rather than the panel, because a replaced column can
  // still be a child of the panel under the same object names until it is deleted.
  for (auto* b : column_->findChildren<PeluTextButton*>()) {
    if (b->objectName() == QStringLiteral("break.skip")) {
      b->setOnPressed(state_.active ? actions_.onSkip : std::function<void()>());
    } else {
      // The object name leads back to the duration, so it must stay the key that rebuild() gave
      // the button.
      const QString key = b->objectName();
      for (Micros d : state_.snoozeOptions)
        if (BreakRules::snoozeKey(d) == key)
          b->setOnPressed(state_.active ? std::function<void()>([this, d] {
            if (actions_.onSnooze) actions_.onSnooze(d);
          })
                                        : std::function<void()>());
    }
  }
}

void RestControls::rebuild() {
  auto* outer = static_cast<QVBoxLayout*>(layout());
  if (column_ != nullptr) {
    outer->removeWidget(column_);
    column_->hide();
    // Deletion is put off because a press in this column may be what caused the rebuild.
    column_->deleteLater();
  }
  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  const bool active = state_.active;
  auto* done = new PeluPrimaryButton(state_.doneLabel.value_or(QStringLiteral("Done")),
                                     active && state_.doneEnabled ? actions_.onDone : std::function<void()>(), column_);
  done->setObjectName(QStringLiteral("break.done"));
  column->addWidget(done);

  if (!state_.done) {
    const bool skipDelay = state_.friction != Friction::strict;
    // Without strict friction the row is made even when empty, and its minimum height holds the
    // place where Skip can appear. Under strict friction it needs a snooze option or Skip.
    if (!state_.snoozeOptions.empty() || state_.showSkip || skipDelay) {
      auto* row = new QWidget(column_);
      row->setObjectName(QStringLiteral("rest.options"));
      row->setMinimumHeight(44);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(8);
      h->addStretch(1);
      for (Micros d : state_.snoozeOptions) {
        auto* b = new PeluTextButton(BreakRules::snoozeLabel(d),
                                     active ? std::function<void()>([this, d] {
                                       if (actions_.onSnooze) actions_.onSnooze(d);
                                     })
                                            : std::function<void()>(),
                                     false, row);
        b->setObjectName(BreakRules::snoozeKey(d));
        h->addWidget(b, 0, Qt::AlignVCenter);
      }
      if (state_.showSkip) {
        auto* skip =
            new PeluTextButton(QStringLiteral("Skip"), active ? actions_.onSkip : std::function<void()>(), false, row);
        skip->setObjectName(QStringLiteral("break.skip"));
        h->addWidget(skip, 0, Qt::AlignVCenter);
      }
      h->addStretch(1);
      column->addWidget(row);
    }
    // Shown only while strict friction still locks Done, which is why unlocking it has to rebuild
    // the column.
    if (state_.friction == Friction::strict && !state_.doneEnabled) {
      column->addSpacing(2);
      auto* caption = new PeluLabel(QStringLiteral("Done unlocks when the timer ends."), PeluTokens::caption(),
                                    &PeluTokens::inkMuted, column_);
      caption->setObjectName(QStringLiteral("rest.strictCaption"));
      caption->setAlignment(Qt::AlignHCenter);
      column->addWidget(caption);
      column->addSpacing(4);
    }
    if (state_.showEscape) {
      auto* escape = new LongPressEscapeButton(
          [this] {
            // The active flag is read when the hold completes, so setState() need not replace this
            // handler.
            if (state_.active && actions_.onEscape) actions_.onEscape();
          },
          QStringLiteral("I need to go"), std::chrono::seconds(3), column_);
      escape->setObjectName(QStringLiteral("break.escape"));
      column->addWidget(escape, 0, Qt::AlignHCenter);
    }
  }
  outer->addWidget(column_);
  // Needed on later rebuilds, since a child created under a visible panel starts hidden.
  column_->show();
  // The size hint comes from the new column, so the parent layout has to ask for it again.
  updateGeometry();
}

// The padding is added by hand to the column's hint: 200 × 100 inside becomes 226 × 130.
QSize RestControls::sizeHint() const {
  const QSize inner = column_ ? column_->sizeHint() : QSize();
  return {inner.width() + kPadding.left() + kPadding.right(), inner.height() + kPadding.top() + kPadding.bottom()};
}

int RestControls::heightForWidth(int width) const {
  if (!column_) return 0;
  // The column gets only what the side padding leaves, so a width of 300 is measured as 274.
  const int inner = width - kPadding.left() - kPadding.right();
  const int h = column_->hasHeightForWidth() ? column_->heightForWidth(inner) : column_->sizeHint().height();
  return h + kPadding.top() + kPadding.bottom();
}

void RestControls::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Looked up at each paint, so a repaint is enough to pick up new tokens.
  const PeluTokens& tokens = PeluTokens::of(this);
  // The shadow falls below the card: the card leaves room for it.
  StickerDecoration::of(tokens).paint(&p, QRectF(0, 0, width(), height() - kShadow));
}

void RestControls::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace pelu
