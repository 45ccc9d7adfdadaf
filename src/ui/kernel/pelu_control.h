#pragma once
// Base of the app's pressable controls: an action (absent = disabled look and no focus), hover,
// press and focus states, activation by click or by Enter / Space on key press, the pointer
// cursor, and one accessibility node (SemanticsSource). Dragging off a pressed control cancels
// the press (no action on release).
//
// The disabled look follows the control's own action only; an ancestor being disabled does not
// change how the control paints.

#include <QFlags>
#include <QWidget>
#include <functional>

#include "ui/kernel/semantics.h"

namespace pelu {

enum class ControlState {
  hovered = 0x1,
  focused = 0x2,
  pressed = 0x4,
  disabled = 0x8,
  selected = 0x10,
};
Q_DECLARE_FLAGS(ControlStates, ControlState)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlStates)

class PeluControl : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  explicit PeluControl(QWidget* parent = nullptr);

  // The control's action; an empty function disables it.
  void setOnPressed(std::function<void()> action);
  bool hasAction() const { return static_cast<bool>(onPressed_); }

  ControlStates states() const;
  bool isHovered() const { return hovered_; }
  bool isPressedDown() const { return pressed_; }

  // Runs the action, as a click or Enter / Space would.
  void activate();

  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 signals:
  void statesChanged();
  void activated();

 protected:
  // The area that takes clicks and hover, in widget coordinates (default: the whole rect).
  virtual QRectF hitRect() const { return QRectF(rect()); }
  // Called after the states changed; default repaints.
  virtual void onStatesChanged() { update(); }

  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void setHovered(bool on);
  void setPressed(bool on);
  void refreshInteractivity();

  std::function<void()> onPressed_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace pelu
