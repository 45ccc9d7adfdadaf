#include "ui/screens/shell/break_activity_window.h"

#include <QLocale>
#include <QPainter>

#include "ui/cat/cat_scope.h"
#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/shell/platform_appearance.h"
#include "ui/screens/shell/shell_rules.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/token_scope.h"

namespace pelu {

BreakActivityWindow::BreakActivityWindow(PhoneBreakFlowArgs flow, ThemePreference theme,
                                         std::shared_ptr<PlatformAppearance> appearance, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      appearance_(appearance ? std::move(appearance) : std::make_shared<SystemAppearance>()),
      lightTheme_(buildLightTheme()),
      darkTheme_(buildDarkTheme()),
      from_(PeluTokens::light()) {
  setWindowTitle(QStringLiteral("Pelu Pelu"));
  setObjectName(QStringLiteral("breakActivity.window"));
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QLocale::setDefault(english);
  setLocale(english);
  PeluFonts::ensureRegistered();
  new CatScope(this, true);
  themeAnim_ = new AnimationController(static_cast<int>(kThemeChangeDuration.count()), this);
  connect(themeAnim_, &AnimationController::valueChanged, this, [this](double t) {
    const PeluTokens& to = dark_ ? darkTheme_.tokens : lightTheme_.tokens;
    TokenScope::setAppTokens(from_.lerp(&to, CubicEasing::ease()(t)));
  });
  connect(themeAnim_, &AnimationController::finished, this, [this] { (dark_ ? darkTheme_ : lightTheme_).apply(); });
  applyTheme(false);
  UiEnvironment::instance().setTextScale(clampTextScale(appearance_->textScale()));
  connect(appearance_.get(), &PlatformAppearance::changed, this, [this] {
    applyTheme(true);
    UiEnvironment::instance().setTextScale(clampTextScale(appearance_->textScale()));
  });
  flow_ = new PhoneBreakFlow(std::move(flow), this);
  flow_->setGeometry(rect());
}

BreakActivityWindow::~BreakActivityWindow() {
  // The flow goes while the window still stands: a completed break it holds is reported.
  delete flow_.data();
}

void BreakActivityWindow::applyTheme(bool animate) {
  const bool dark = themeIsDark(theme_, appearance_->isDark());
  if (themed_ && dark == dark_) return;
  const PeluTheme& target = dark ? darkTheme_ : lightTheme_;
  if (!themed_ || !animate) {
    themed_ = true;
    dark_ = dark;
    themeAnim_->stop();
    target.apply();
    return;
  }
  const PeluTokens* current = TokenScope::appTokens();
  from_ = current ? *current : (dark_ ? darkTheme_.tokens : lightTheme_.tokens);
  dark_ = dark;
  themeAnim_->forward(0.0);
}

void BreakActivityWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (flow_) flow_->setGeometry(rect());
}

void BreakActivityWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), PeluTokens::of(this).background);
}

}  // namespace pelu
