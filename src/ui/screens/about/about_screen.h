#pragma once
// AboutScreen: the read-only page with the medical disclaimer (the same text the onboarding
// shows), how the app works, the version and the privacy line.
//
//   nav->push(new AboutScreen("0.1.0"));

#include <QString>
#include <QWidget>

namespace pelu {

class AboutScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AboutScreen(const QString& version, QWidget* parent = nullptr);

  // "Pelu Pelu <version> · No accounts, no tracking. Your history stays on this device."
  static QString footerText(const QString& version);
};

}  // namespace pelu
