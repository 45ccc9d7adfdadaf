/*
 * Fills in the two button styles from a token set, with the colours as functions that turn a
 * control's states into a colour.
 */
#include "ui/theme/pelu_button_styles.h"

#include "ui/theme/pelu_tokens.h"

namespace pelu {

PeluButtonStyle peluTextButtonStyle(const PeluTokens& t) {
  // Disabled wins over hovered and pressed, so a disabled button under the pointer keeps its
  // resting colours.
  const auto active = [](ControlStates s) {
    return !s.testFlag(ControlState::disabled) &&
           (s.testFlag(ControlState::hovered) || s.testFlag(ControlState::pressed));
  };
  PeluButtonStyle st;
  st.textStyle = PeluTokens::label();
  // The colours are copied out so that the functions, which may outlive t, hold no reference to
  // it.
  const QColor ink = t.ink, muted = t.inkMuted, hover = t.hover;
  st.foreground = [=](ControlStates s) { return active(s) ? ink : muted; };
  st.background = [=](ControlStates s) { return active(s) ? hover : QColor(0, 0, 0, 0); };
  st.side = BorderSide::none();
  st.padding = QMarginsF(10, 0, 10, 0);
  st.minimumSize = QSizeF(0, 44);
  st.animationMs = 0;
  return st;
}

PeluButtonStyle peluFilledButtonStyle(const PeluTokens& t) {
  PeluButtonStyle st;
  st.textStyle = PeluTokens::button();
  const QColor primary = t.primary, onPrimary = t.onPrimary, muted = t.inkMuted;
  st.background = [=](ControlStates s) { return s.testFlag(ControlState::disabled) ? QColor(0, 0, 0, 0) : primary; };
  st.foreground = [=](ControlStates s) { return s.testFlag(ControlState::disabled) ? muted : onPrimary; };
  st.side = BorderSide{t.outline, 2.5, BorderStyle::solid};
  st.padding = QMarginsF(26.5, 14.5, 26.5, 14.5);
  st.minimumSize = QSizeF(0, 52);
  st.animationMs = 300;
  return st;
}

}  // namespace pelu
