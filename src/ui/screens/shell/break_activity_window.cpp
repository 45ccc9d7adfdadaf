/*
 * Sets up a standalone window around one break flow, with its own locale, fonts, theme and text
 * scale. The constructor applies all of these before it creates the flow, so the flow is built
 * with them in place. Later changes of the platform's appearance update theme and scale again, and
 * resizing keeps the flow as large as the window.
 */
#include "ui/screens/shell/break_activity_window.h"

#include <QLocale>
#include <QPainter>

#include "ui/cat/cat_scope.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/shell/platform_appearance.h"
#include "ui/screens/shell/shell_rules.h"
#include "ui/screens/shell/theme_switcher.h"
#include "ui/theme/pelu_fonts.h"

namespace pelu {

// A null `appearance` is replaced by the system's, so the rest of the class can use appearance_
// without a check.
BreakActivityWindow::BreakActivityWindow(PhoneBreakFlowArgs flow, ThemePreference theme,
                                         std::shared_ptr<PlatformAppearance> appearance, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      appearance_(appearance ? std::move(appearance) : std::make_shared<SystemAppearance>()),
      themes_(new ThemeSwitcher(this)) {
  setWindowTitle(QStringLiteral("Pelu Pelu"));
  setObjectName(QStringLiteral("breakActivity.window"));
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QLocale::setDefault(english);
  setLocale(english);
  PeluFonts::ensureRegistered();
  new CatScope(this, true);
  // The first theme is set without a blend, as there is no earlier one to blend from; changes that
  // arrive later are animated.
  applyTheme(false);
  UiEnvironment::instance().setTextScale(clampTextScale(appearance_->textScale()));
  connect(appearance_.get(), &PlatformAppearance::changed, this, [this] {
    applyTheme(true);
    UiEnvironment::instance().setTextScale(clampTextScale(appearance_->textScale()));
  });
  flow_ = new PhoneBreakFlow(std::move(flow), this);
  flow_->setGeometry(rect());
}

// Left to the QWidget base, the child would be deleted after this class's own members are gone.
BreakActivityWindow::~BreakActivityWindow() {
  // The flow goes while the window still stands: a completed break it holds is reported.
  delete flow_.data();
}

void BreakActivityWindow::applyTheme(bool animate) {
  themes_->show(themeIsDark(theme_, appearance_->isDark()), animate);
}

bool BreakActivityWindow::isDark() const { return themes_->isDark(); }

void BreakActivityWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The flow is held by a guarded pointer and may be absent when a resize arrives.
  if (flow_) flow_->setGeometry(rect());
}

void BreakActivityWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

void BreakActivityWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), PeluTokens::of(this).background);
}

}  // namespace pelu
