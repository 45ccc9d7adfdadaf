/*
 * Turns the desktop portal's answers into one reading of reduced motion and text scale. start()
 * subscribes to changes, then sends three asynchronous reads. Replies and change signals both end
 * in take(), which updates the shared state and emits changed only when the resulting reading
 * differs.
 */
#include "platform/windows/portal_ui_settings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cmath>

namespace pelu {
namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// Read answers a variant inside a variant; ReadOne one level.
QVariant unwrap(QVariant v) {
  // A ReadOne answer is peeled once, a Read answer twice. The bound of three ends the loop on
  // deeper nesting, which comes back still wrapped.
  for (int i = 0; i < 3 && v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
    v = qvariant_cast<QDBusVariant>(v).variant();
  return v;
}

class DefaultUiSettings : public DesktopUiSettings {
 public:
  UiSettingsReading current() const override { return {}; }
  void start() override {}
};

}  // namespace

// A recognised key returns true even when its value is unusable: the field is then cleared, so an
// earlier good value does not linger.
bool PortalUiState::apply(const QString& ns, const QString& key, const QVariant& raw) {
  const QVariant v = unwrap(raw);
  if (ns == kAppearance && key == QLatin1String("reduced-motion")) {
    bool ok = false;
    const uint n = v.toUInt(&ok);
    // Values 0 and 2 both store false, which still counts as an answer and so overrides the GNOME
    // key in reading().
    appearanceReducedMotion = ok ? std::optional<bool>(n == 1) : std::nullopt;
    return true;
  }
  if (ns == kGnome && key == QLatin1String("enable-animations")) {
    // toBool() would also convert numbers and strings, so the exact type is required: an integer 0
    // leaves this unset instead of meaning animations off.
    gnomeAnimations = v.metaType() == QMetaType::fromType<bool>() ? std::optional<bool>(v.toBool()) : std::nullopt;
    return true;
  }
  if (ns == kGnome && key == QLatin1String("text-scaling-factor")) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    gnomeTextScale = ok && std::isfinite(d) && d > 0 ? std::optional<double>(d) : std::nullopt;
    return true;
  }
  return false;
}

UiSettingsReading PortalUiState::reading() const {
  UiSettingsReading r;
  if (appearanceReducedMotion)
    r.reducedMotion = *appearanceReducedMotion;
  else if (gnomeAnimations)
    r.reducedMotion = !*gnomeAnimations;
  r.textScale = gnomeTextScale.value_or(1.0);
  return r;
}

PortalUiSettings::PortalUiSettings(std::optional<QDBusConnection> bus, QObject* parent)
    : DesktopUiSettings(parent), bus_(std::make_unique<QDBusConnection>(bus ? *bus : QDBusConnection::sessionBus())) {}

PortalUiSettings::~PortalUiSettings() = default;

void PortalUiSettings::start() {
  if (started_) return;
  // Set before the bus test, so a start without a bus is not retried by a later call.
  started_ = true;
  if (!bus_->isConnected()) return;  // no session bus: the defaults hold
  // The slot's argument types must be known to the D-Bus layer before it can be connected.
  qRegisterMetaType<QDBusVariant>();
  // Subscribed before the first reads, so a change made while they are under way still arrives. If
  // this fails, the reads are sent anyway.
  if (!bus_->connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QString, QString, QDBusVariant))))
    qWarning("Desktop settings portal: cannot follow setting changes");
  read(kAppearance, QStringLiteral("reduced-motion"), true);
  read(kGnome, QStringLiteral("enable-animations"), true);
  read(kGnome, QStringLiteral("text-scaling-factor"), true);
}

void PortalUiSettings::read(const QString& ns, const QString& key, bool fallbackToRead) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kPath, kInterface, fallbackToRead ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
  call << ns << key;
  // Counts calls in flight. A retry with Read raises it again within the same handler, so the
  // event loop never sees isSettled() true between the two attempts.
  ++pending_;
  auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, ns, key, fallbackToRead] {
    watcher->deleteLater();
    --pending_;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      take(ns, key, reply.arguments().first());
      return;
    }
    // Portals before version 2 have no ReadOne; a missing key is simply not set.
    if (fallbackToRead && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
      read(ns, key, false);
  });
}

void PortalUiSettings::take(const QString& ns, const QString& key, const QVariant& value) {
  // Readings are compared, not fields: once reduced-motion has answered, a flip of
  // enable-animations changes the state but emits nothing.
  const UiSettingsReading before = state_.reading();
  if (!state_.apply(ns, key, value)) return;
  const UiSettingsReading after = state_.reading();
  if (after != before) emit changed(after);
}

void PortalUiSettings::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
  take(ns, key, value.variant());
}

std::unique_ptr<DesktopUiSettings> makeDesktopUiSettings() {
#ifdef _WIN32
  return std::make_unique<DefaultUiSettings>();
#else
  return std::make_unique<PortalUiSettings>();
#endif
}

}  // namespace pelu
