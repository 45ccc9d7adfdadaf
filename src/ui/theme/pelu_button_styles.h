#pragma once
// The two button styles the app's own buttons paint with: the text button and the primary
// filled button. Colours resolve per control state.

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <functional>

#include "ui/kernel/pelu_control.h"
#include "ui/theme/pelu_text_style.h"
#include "ui/widgets/border_side.h"

namespace pelu {

class PeluTokens;

struct PeluButtonStyle {
  PeluTextStyle textStyle;
  std::function<QColor(ControlStates)> foreground;
  std::function<QColor(ControlStates)> background;
  BorderSide side = BorderSide::none();  // drawn on the stadium shape
  QMarginsF padding;
  QSizeF minimumSize;
  int animationMs = 0;  // colour change between states
};

// Text button: `label` text; ink on a hover tint when active (enabled and hovered or pressed),
// inkMuted on transparent otherwise (also when disabled); padding 10 left and right; minimum
// height 44; stadium without a side.
PeluButtonStyle peluTextButtonStyle(const PeluTokens& tokens);

// Primary filled button: `button` text; onPrimary on primary, or inkMuted on transparent when
// disabled; a 2.5 outline side in every state; padding 26.5 × 14.5; minimum height 52; 300 ms
// between states.
PeluButtonStyle peluFilledButtonStyle(const PeluTokens& tokens);

}  // namespace pelu
