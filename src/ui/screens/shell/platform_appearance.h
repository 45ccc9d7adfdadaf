#pragma once
// What the root app reads of the platform's appearance: whether it is dark (for the "System"
// theme and the title bar) and its text-scale setting, with one signal when either changes.
// SystemAppearance reads the real settings; tests give a fake.

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;

namespace pelu {

class DesktopUiSettings;

class PlatformAppearance : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isDark() const = 0;
  // The platform's text scale (1 = normal); not clamped.
  virtual double textScale() const = 0;

 signals:
  void changed();
};

// The platform's settings: the brightness from the colour-scheme reader (read once at
// construction, before the app installs its own palette, then again from the platform's own
// setting whenever the platform announces a theme change or a GTK or KDE settings file
// changes); the text scale from the desktop's settings reader once one is followed (1.0
// before). Nothing polls.
class SystemAppearance final : public PlatformAppearance {
  Q_OBJECT
 public:
  explicit SystemAppearance(QObject* parent = nullptr);
  bool isDark() const override { return dark_; }
  double textScale() const override { return textScale_; }

  // Takes the text scale from `settings` (which outlives this object) from now on.
  void followUiSettings(DesktopUiSettings* settings);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reread();
  bool dark_;
  double textScale_ = 1.0;
  QFileSystemWatcher* watcher_ = nullptr;
  DesktopUiSettings* uiSettings_ = nullptr;
};

}  // namespace pelu
