/*
 * Sets up the top-level window in two stages. The constructor prepares what can exist without
 * controllers: locale, fonts, system appearance, tokens and the theme switcher. setRoot() then
 * adds the controllers, applies theme, chrome and text scale once, subscribes to later changes,
 * and builds the overlay host around the page navigator. From there, settings and appearance
 * changes feed the same three update methods.
 */
#include "ui/screens/shell/pelu_pelu_app.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "app/app_controllers.h"
#include "base/error_reporter.h"
#include "ui/cat/cat_scope.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/screens/shell/gate.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/platform_appearance.h"
#include "ui/screens/shell/shell_rules.h"
#include "ui/screens/shell/theme_switcher.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/token_scope.h"

namespace pelu {

PeluPeluApp::PeluPeluApp(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Pelu Pelu"));
  setObjectName(QStringLiteral("app.window"));
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QLocale::setDefault(english);
  setLocale(english);
  PeluFonts::ensureRegistered();
  // Read before any palette of the app is installed: the reader's last resort is the palette.
  appearance_ = std::make_shared<SystemAppearance>();
  // Tokens that are already installed are kept; light is only the starting value when there are
  // none.
  if (TokenScope::appTokens() == nullptr) TokenScope::setAppTokens(PeluTokens::light());
  resize(480, 760);
  // Every cat of the window follows the pointer anywhere over it.
  new CatScope(this, true);
  themes_ = new ThemeSwitcher(this);
}

PeluPeluApp::~PeluPeluApp() = default;

void PeluPeluApp::setRoot(std::shared_ptr<AppControllers> controllers, RootHooks hooks) {
  // Works once: a second call, or one with null controllers, changes nothing, so the connections
  // below are never made twice.
  if (controllers_ || !controllers) return;
  controllers_ = std::move(controllers);
  hooks_ = std::move(hooks);
  // The appearance source must be final before the changes below are connected, or the window
  // would listen to an object it no longer uses.
  if (hooks_.appearance) {
    appearance_ = hooks_.appearance;
  } else if (auto* system = dynamic_cast<SystemAppearance*>(appearance_.get())) {
    system->followUiSettings(hooks_.uiSettings);
  }

  // The first theme is applied without animation; later changes animate.
  applyTheme(false);
  syncChrome();
  syncTextScale();
  // Text scale is left out here because it depends on the platform appearance alone, not on the
  // settings.
  connect(controllers_->settings().get(), &SettingsController::changed, this, [this] {
    applyTheme(true);
    syncChrome();
  });
  connect(appearance_.get(), &PlatformAppearance::changed, this, [this] {
    applyTheme(true);
    syncChrome();
    syncTextScale();
  });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, &PeluPeluApp::onApplicationState);

  navigator_ = new PageNavigator;
  host_ = new BreakOverlayHost(controllers_, hooks_.presenter, navigator_, this);
  // No layout manages the host, so its size is set here and again on each resize.
  host_->setGeometry(rect());
  // The gate and its first page are built when the pages first show: started in the tray, the
  // program builds none until its window opens (a break or a pill keeps them offstage).
  navigator_->setRootWhenShown([this] {
    // Created without a parent; adding it to the navigator's stack gives the navigator ownership.
    gate_ = new Gate(controllers_);
    return gate_;
  });
  // A child added to a window already on screen stays hidden until it is shown explicitly.
  host_->show();
}

QString PeluPeluApp::shownName() const { return host_ ? host_->shownName() : QStringLiteral("app"); }

bool PeluPeluApp::isDark() const { return themes_->isDark(); }

void PeluPeluApp::applyTheme(bool animate) {
  themes_->show(themeIsDark(controllers_->settings()->theme(), appearance_->isDark()), animate);
}

void PeluPeluApp::syncChrome() {
  if (!hooks_.applyChrome) return;
  const bool dark = themeIsDark(controllers_->settings()->theme(), appearance_->isDark());
  try {
    // The hook is supplied from outside, so a failure in it is reported and the theme change
    // carries on.
    hooks_.applyChrome(dark ? PeluTokens::dark() : PeluTokens::light());
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "PeluPeluApp.applyChrome");
  }
}

void PeluPeluApp::syncTextScale() { UiEnvironment::instance().setTextScale(clampTextScale(appearance_->textScale())); }

void PeluPeluApp::onApplicationState(Qt::ApplicationState state) {
  const Qt::ApplicationState before = lastState_;
  lastState_ = state;
  // Only a change into the active state counts: inactive to active calls onResumed(), while active
  // to active or active to inactive does not.
  if (state != Qt::ApplicationActive || before == Qt::ApplicationActive || !controllers_) return;
  controllers_->onResumed().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "onResumed"); });
}

void PeluPeluApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (host_) host_->setGeometry(rect());
}

void PeluPeluApp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The whole window is filled with the theme's background, which shows through wherever a page
  // paints none of its own.
  p.fillRect(rect(), PeluTokens::of(this).background);
}

}  // namespace pelu
