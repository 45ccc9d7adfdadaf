/*
 * Turns mouse, keyboard, focus and assistive-technology input into one pressable control whose
 * behaviour depends on whether it holds an action. Event handlers update the hovered and pressed
 * flags, and a change is announced by statesChanged() followed by the onStatesChanged() hook. A
 * click, a key press and doSemanticsAction() all end in activate(), which runs the action. Focus
 * is not stored here: states() reads it from the widget.
 */
#include "ui/kernel/pelu_control.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>

namespace pelu {

PeluControl::PeluControl(QWidget* parent) : QWidget(parent) {
  installPeluAccessibility();
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  refreshInteractivity();
}

void PeluControl::setOnPressed(std::function<void()> action) {
  const bool had = hasAction();
  onPressed_ = std::move(action);
  // Swapping one action for another leaves focus policy, cursor and states as they were, so
  // nothing is announced.
  if (had == hasAction()) return;
  // Written directly, not through setPressed(), because the notification below already covers it.
  if (!hasAction()) pressed_ = false;
  refreshInteractivity();
  emit statesChanged();
  onStatesChanged();
}

void PeluControl::refreshInteractivity() {
  // Tab focus only: a click does not move focus, so the ring stays a keyboard sign.
  setFocusPolicy(hasAction() ? Qt::TabFocus : Qt::NoFocus);
  if (hasAction())
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  // Clearing focus runs focusOutEvent(), which sends its own state notification before
  // setOnPressed() sends one.
  if (!hasAction() && hasFocus()) clearFocus();
}

ControlStates PeluControl::states() const {
  ControlStates s;
  if (!hasAction()) s |= ControlState::disabled;
  if (hovered_) s |= ControlState::hovered;
  if (hasFocus()) s |= ControlState::focused;
  if (pressed_) s |= ControlState::pressed;
  return s;
}

void PeluControl::activate() {
  if (!hasAction()) return;
  // Copy first: the action may replace itself or delete this control.
  auto action = onPressed_;
  // Emitted before the action runs, since the action may delete this control; no member is touched
  // after action().
  emit activated();
  action();
}

Semantics PeluControl::semantics() const {
  Semantics s;
  s.role = QAccessible::Button;
  s.enabled = hasAction();
  // Stays true without an action; PeluAccessible::state() combines it with enabled before
  // reporting it.
  s.focusable = true;
  s.actions = {QAccessibleActionInterface::pressAction()};
  return s;
}

bool PeluControl::doSemanticsAction(const QString& action) {
  if (action != QAccessibleActionInterface::pressAction() || !hasAction()) return false;
  activate();
  return true;
}

void PeluControl::setHovered(bool on) {
  if (hovered_ == on) return;
  hovered_ = on;
  emit statesChanged();
  onStatesChanged();
}

void PeluControl::setPressed(bool on) {
  if (pressed_ == on) return;
  pressed_ = on;
  emit statesChanged();
  onStatesChanged();
}

void PeluControl::enterEvent(QEnterEvent* e) {
  setHovered(hitRect().contains(e->position()));
  QWidget::enterEvent(e);
}

void PeluControl::leaveEvent(QEvent* e) {
  setHovered(false);
  QWidget::leaveEvent(e);
}

void PeluControl::mouseMoveEvent(QMouseEvent* e) {
  const bool inside = hitRect().contains(e->position());
  setHovered(inside);
  // Dragging off a pressed control cancels the press: it springs back and the release does
  // nothing.
  if (pressed_ && !inside) setPressed(false);
  if (hasAction()) {
    // hitRect() may be smaller than the widget, so the cursor follows the hit area and not the
    // widget's edge.
    if (inside)
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
  }
  QWidget::mouseMoveEvent(e);
}

void PeluControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && hasAction() && hitRect().contains(e->position())) {
    setPressed(true);
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PeluControl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && pressed_) {
    // The press is cleared and the event accepted before activate(), because the action may delete
    // this control.
    setPressed(false);
    e->accept();
    if (hitRect().contains(e->position())) activate();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PeluControl::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (hasAction()) {
        e->accept();
        // Repeats of a held key are accepted but ignored, so holding Enter runs the action once.
        if (!e->isAutoRepeat()) activate();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(e);
}

void PeluControl::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  emit statesChanged();
  onStatesChanged();
}

void PeluControl::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // Losing focus cancels a press in progress; the flag is set directly so one notification covers
  // both changes.
  if (pressed_) pressed_ = false;
  emit statesChanged();
  onStatesChanged();
}

}  // namespace pelu
