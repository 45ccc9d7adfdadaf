#pragma once
// PeluPeluApp: the program's one window and the root of everything it shows.
//
// Start-up creates it empty (so the shell can take the window early), then hands it the app
// controllers once with setRoot. From then on it
// - holds the light and dark themes (built once) and applies the one the theme preference asks
//   for ("System" follows the platform's brightness), blending the colours over 400 ms when the
//   theme changes;
// - keeps the title-bar colours in step through the chrome hook (the built-in dark token set for
//   a dark theme, the light set otherwise);
// - gives every page the platform's text scale, at most 2.0;
// - calls AppControllers::onResumed whenever the application becomes active again;
// - shows, from the outside in: the cat scope, the break overlay host, the page navigator whose
//   first page is the gate (onboarding, then home).
// The window is titled "Pelu Pelu", speaks English (United States), and paints the theme's
// background itself.

#include <QWidget>

#include <functional>
#include <memory>

#include "ui/theme/pelu_tokens.h"

namespace pelu {

class AppControllers;
class BreakOverlayHost;
class DesktopUiSettings;
class Gate;
class PageNavigator;
class PlatformAppearance;
class ThemeSwitcher;
class OverlayHost;

struct RootHooks {
  // The desktop break presenter; none: the pages alone, no overlays.
  std::shared_ptr<OverlayHost> presenter;
  // Repaints the title bar in a token set's colours; none where the platform has no title bar
  // to colour.
  std::function<void(const PeluTokens&)> applyChrome;
  // The platform's brightness and text scale; none: the window's own SystemAppearance, with
  // the text scale of `uiSettings` (when given).
  std::shared_ptr<PlatformAppearance> appearance;
  DesktopUiSettings* uiSettings = nullptr;
};

class PeluPeluApp final : public QWidget {
  Q_OBJECT
 public:
  explicit PeluPeluApp(QWidget* parent = nullptr);
  ~PeluPeluApp() override;

  // Builds the pages over the controllers (once).
  void setRoot(std::shared_ptr<AppControllers> controllers, RootHooks hooks = {});

  PageNavigator* navigator() const { return navigator_; }
  BreakOverlayHost* overlayHost() const { return host_; }
  // The gate, once the pages have first shown (null before).
  Gate* gate() const { return gate_; }
  // Whether the dark theme applies (the target of a change under way).
  bool isDark() const;
  // "app", "pill" or "break": what the window shows.
  QString shownName() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyTheme(bool animate);
  void syncChrome();
  void syncTextScale();
  void onApplicationState(Qt::ApplicationState state);

  std::shared_ptr<AppControllers> controllers_;
  RootHooks hooks_;
  std::shared_ptr<PlatformAppearance> appearance_;
  ThemeSwitcher* themes_ = nullptr;
  BreakOverlayHost* host_ = nullptr;
  PageNavigator* navigator_ = nullptr;
  Gate* gate_ = nullptr;
  Qt::ApplicationState lastState_ = Qt::ApplicationActive;
};

}  // namespace pelu
