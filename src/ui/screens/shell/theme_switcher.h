#pragma once
// ThemeSwitcher: the light and dark themes of a window (built once) and the switch between them.
//
// The first choice applies at once; a later change either applies at once or blends the app's
// colours from what is on screen now (mid-change, the blend) to the new theme over 400 ms, then
// applies the whole new theme.
//
//   auto* themes = new ThemeSwitcher(window);
//   themes->show(isDark, /*animate=*/false);   // at start
//   themes->show(isDark, /*animate=*/true);    // when the preference or the platform changes

#include <QObject>

#include "ui/theme/pelu_theme.h"

namespace pelu {

class AnimationController;

class ThemeSwitcher final : public QObject {
  Q_OBJECT
 public:
  explicit ThemeSwitcher(QObject* parent = nullptr);

  // Shows the dark theme or the light one; nothing happens when it already shows (or blends
  // towards) that one.
  void show(bool dark, bool animate);
  // Whether the dark theme applies (the target of a change under way).
  bool isDark() const { return dark_; }

 private:
  const PeluTheme& target() const { return dark_ ? darkTheme_ : lightTheme_; }

  PeluTheme lightTheme_;
  PeluTheme darkTheme_;
  PeluTokens from_;
  bool dark_ = false;
  bool shown_ = false;
  AnimationController* anim_ = nullptr;
};

}  // namespace pelu
