#pragma once
// BreakActivityWindow: the whole window of the Android break activity, which runs apart from the
// app and holds none of its controllers. Titled "Pelu Pelu", English (United States), it shows
// one page, the phone break flow, inside an enabled cat scope, with the platform's text scale
// clamped to at most 2.0 and the light or dark theme of the stored theme preference ("System"
// follows the platform's brightness, blending over 400 ms when that changes). Its owner closes it
// once the break's outcome has been delivered.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "data/prefs_store.h"
#include "ui/break/phone_break_flow.h"
#include "ui/theme/pelu_theme.h"

namespace pelu {

class ThemeSwitcher;
class PlatformAppearance;

class BreakActivityWindow final : public QWidget {
  Q_OBJECT
 public:
  // `appearance`: the platform's brightness and text scale (the system's when null).
  BreakActivityWindow(PhoneBreakFlowArgs flow, ThemePreference theme,
                      std::shared_ptr<PlatformAppearance> appearance = nullptr, QWidget* parent = nullptr);
  ~BreakActivityWindow() override;

  PhoneBreakFlow* flow() const { return flow_; }
  bool isDark() const;

 signals:
  // The window was closed (the activity is finishing).
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyTheme(bool animate);

  ThemePreference theme_;
  std::shared_ptr<PlatformAppearance> appearance_;
  ThemeSwitcher* themes_;
  QPointer<PhoneBreakFlow> flow_;
};

}  // namespace pelu
