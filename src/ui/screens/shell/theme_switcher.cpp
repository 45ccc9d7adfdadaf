/*
 * Changes the app-wide token set by publishing a mix of the starting and target colours on each
 * animation tick, then applying the target theme whole at the finish.
 */
#include "ui/screens/shell/theme_switcher.h"

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/screens/shell/shell_rules.h"
#include "ui/theme/token_scope.h"

namespace pelu {

ThemeSwitcher::ThemeSwitcher(QObject* parent)
    : QObject(parent), lightTheme_(buildLightTheme()), darkTheme_(buildDarkTheme()), from_(PeluTokens::light()) {
  anim_ = new AnimationController(static_cast<int>(kThemeChangeDuration.count()), this);
  connect(anim_, &AnimationController::valueChanged, this,
          [this](double t) { TokenScope::setAppTokens(from_.lerp(&target().tokens, CubicEasing::ease()(t))); });
  connect(anim_, &AnimationController::finished, this, [this] { target().apply(); });
}

void ThemeSwitcher::show(bool dark, bool animate) {
  if (shown_ && dark == dark_) return;
  if (!shown_ || !animate) {
    shown_ = true;
    dark_ = dark;
    anim_->stop();
    target().apply();
    return;
  }
  // From the colours on screen now (mid-change, the blend), to the new theme.
  const PeluTokens* current = TokenScope::appTokens();
  // With no app tokens set, target() still yields the outgoing theme here, since dark_ changes
  // only on the next line. The copy stays fixed while the ticks replace the app's tokens.
  from_ = current ? *current : target().tokens;
  dark_ = dark;
  anim_->forward(0.0);
}

}  // namespace pelu
