/*
 * Shows a tray icon and its menu through Qt and turns clicks into the backend's signals. The icon
 * object is made by the first setIcon() or setToolTip(), but is shown only after setIcon() has
 * loaded an image. The menu is separate: setContextMenu() fills it, popUpContextMenu() opens it,
 * and choosing an entry emits its item id.
 */
#include "platform/windows/qt_tray_icon_backend.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace pelu {

QtTrayIconBackend::QtTrayIconBackend(QString assetRoot) : assetRoot_(std::move(assetRoot)) {
  if (assetRoot_.isEmpty()) assetRoot_ = QCoreApplication::applicationDirPath();
}

QtTrayIconBackend::~QtTrayIconBackend() {
  if (icon_) {
    icon_->hide();
    delete icon_;
  }
}

QSystemTrayIcon* QtTrayIconBackend::ensureIcon() {
  if (icon_) return icon_;
  icon_ = new QSystemTrayIcon(this);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      // Qt reports a click as one activation, so the down and up events are sent as a pair. Double
      // and middle clicks fall to the default and emit nothing.
      case QSystemTrayIcon::Trigger:
        emit iconEvent(TrayIconEvent::leftDown);
        emit iconEvent(TrayIconEvent::leftUp);
        break;
      case QSystemTrayIcon::Context:
        emit iconEvent(TrayIconEvent::rightDown);
        emit iconEvent(TrayIconEvent::rightUp);
        break;
      default:
        break;
    }
  });
  return icon_;
}

Job<void> QtTrayIconBackend::setIcon(const std::string& assetPath) {
  // Both checks below come before the icon is touched, so a failed call leaves the current image
  // and visibility as they were.
  const QString path = QDir(assetRoot_).filePath(QString::fromStdString(assetPath));
  if (!QFileInfo::exists(path)) return Job<void>::fromError("no such tray icon: " + assetPath);
  const QIcon image(path);
  if (image.isNull()) return Job<void>::fromError("unreadable tray icon: " + assetPath);
  QSystemTrayIcon* icon = ensureIcon();
  icon->setIcon(image);
  if (!icon->isVisible()) icon->show();
  return Job<void>::fromValue();
}

Job<void> QtTrayIconBackend::setToolTip(const std::string& text) {
  ensureIcon()->setToolTip(QString::fromStdString(text));
  return Job<void>::fromValue();
}

Job<void> QtTrayIconBackend::setContextMenu(const std::vector<TrayMenuItem>& items) {
  // Rebuilt in place, so a menu that is open shows the new lines.
  if (!menu_) menu_ = std::make_unique<QMenu>();
  QMenu* menu = menu_.get();
  // Clearing deletes the menu's old actions and with them their connections, so ids from the
  // previous list can no longer be emitted.
  menu->clear();
  for (const TrayMenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromStdString(item.label));
    action->setData(QString::fromStdString(item.key));
    action->setProperty("trayItemId", item.id);
    action->setEnabled(!item.disabled);
    // Copied for the lambda, which outlives the caller's item list.
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { emit menuItemClicked(id); });
  }
  return Job<void>::fromValue();
}

Job<void> QtTrayIconBackend::popUpContextMenu(bool bringAppToFront) {
  if (!menu_) return Job<void>::fromValue();
  menu_->popup(QCursor::pos());
  if (bringAppToFront) menu_->activateWindow();
  return Job<void>::fromValue();
}

// Only hides: both objects stay, and a later setIcon() shows the icon again.
Job<void> QtTrayIconBackend::destroy() {
  if (menu_) menu_->hide();
  if (icon_) icon_->hide();
  return Job<void>::fromValue();
}

}  // namespace pelu
