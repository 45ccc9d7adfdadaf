#pragma once
// What the desktop asks of the app's look: reduced motion and the text scale. The platform's
// reader answers the current reading (defaults until the desktop answers: normal motion, scale
// 1.0) and announces each change; start-up hands every reading to the UI environment.

#include <QObject>

namespace pelu {

struct UiSettingsReading {
  bool reducedMotion = false;
  double textScale = 1.0;
  bool operator==(const UiSettingsReading&) const = default;
};

class DesktopUiSettings : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~DesktopUiSettings() override = default;

  virtual UiSettingsReading current() const = 0;
  // Starts reading (asynchronously) and following changes; idempotent.
  virtual void start() = 0;

 signals:
  // The reading changed (also after the first answers arrive, when they differ from the
  // defaults).
  void changed(const pelu::UiSettingsReading& reading);
};

}  // namespace pelu
