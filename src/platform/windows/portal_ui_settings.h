#pragma once
// The desktop's reduced-motion and text-scale settings.
//
// Linux: the desktop settings portal over D-Bus (org.freedesktop.portal.Desktop,
// /org/freedesktop/portal/desktop, org.freedesktop.portal.Settings): ReadOne (Read on portals
// that lack it) of
//   org.freedesktop.appearance   reduced-motion       (uint: 1 = reduced)
//   org.gnome.desktop.interface  enable-animations    (bool: false = reduced)
//   org.gnome.desktop.interface  text-scaling-factor  (double)
// and their SettingChanged signals. The appearance key wins over the GNOME one when both
// answer. Without a session bus, a portal or a key, the defaults hold (normal motion, 1.0). A
// text scale that is not a finite number above 0 is taken as 1.0.
// Windows: the defaults (the native layer has no reading of these settings yet).

#include <QDBusConnection>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/interfaces/desktop_ui_settings.h"
#include "platform/windows/desktop_ui_settings_factory.h"

class QDBusVariant;

namespace pelu {

// The settings as far as the portal has answered, and the reading they give.
struct PortalUiState {
  std::optional<bool> appearanceReducedMotion;
  std::optional<bool> gnomeAnimations;
  std::optional<double> gnomeTextScale;

  // Takes one portal value; answers whether it was one of the keys read here.
  bool apply(const QString& ns, const QString& key, const QVariant& value);
  UiSettingsReading reading() const;
};

class PortalUiSettings : public DesktopUiSettings {
  Q_OBJECT
 public:
  static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
  static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
  static inline const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

  // `bus` defaults to the session bus.
  explicit PortalUiSettings(std::optional<QDBusConnection> bus = std::nullopt, QObject* parent = nullptr);
  ~PortalUiSettings() override;

  UiSettingsReading current() const override { return state_.reading(); }
  void start() override;
  // Whether every first read has answered (or failed).
  bool isSettled() const { return pending_ == 0; }

 private slots:
  void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& ns, const QString& key, bool fallbackToRead);
  void take(const QString& ns, const QString& key, const QVariant& value);

  std::unique_ptr<QDBusConnection> bus_;
  PortalUiState state_;
  bool started_ = false;
  int pending_ = 0;
};

}  // namespace pelu
