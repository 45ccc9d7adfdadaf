/*
 * Turns a TrayStatus into icon, tooltip and menu updates, and clicks back into commands. init,
 * setStatus and dispose change the stored state at once and queue their backend calls on chain_,
 * so updates and the removal keep their call order. apply() reads status_ when its turn comes, not
 * when it was queued, and compares the result with the last* fields, which hold what the backend
 * last accepted. Menu clicks are looked up in lastEntries_.
 */
#include "platform/windows/windows_tray.h"

#include <chrono>

#include "platform/windows/qt_tray_icon_backend.h"

namespace pelu {

WindowsTray::WindowsTray(std::shared_ptr<TrayIconBackend> backend, Clock clock)
    : backend_(std::move(backend)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::time_point_cast<Micros>(std::chrono::system_clock::now()); };
}

WindowsTray::~WindowsTray() {
  // The backend is shared and may outlive the tray, and its handlers capture this, so they are cut
  // off while the members they use still exist.
  for (const auto& c : listening_) disconnect(c);
}

Job<void> WindowsTray::init() {
  if (initialised_) return Job<void>::fromValue();
  initialised_ = true;
  listening_.push_back(
      connect(backend_.get(), &TrayIconBackend::iconEvent, this, [this](TrayIconEvent event) { onIconEvent(event); }));
  listening_.push_back(
      connect(backend_.get(), &TrayIconBackend::menuItemClicked, this, [this](int id) { onMenuItemClicked(id); }));
  return chain_.enqueue([this] { return apply(); });
}

Job<void> WindowsTray::setStatus(const TrayStatus& status) {
  status_ = status;
  if (!initialised_) return Job<void>::fromValue();
  // Of several updates waiting here, the first to run already shows the newest status; later ones
  // send only what differs by then.
  return chain_.enqueue([this] { return apply(); });
}

Job<void> WindowsTray::dispose() {
  if (!initialised_) return Job<void>::fromValue();
  initialised_ = false;
  for (const auto& c : listening_) disconnect(c);
  listening_.clear();
  // On the chain, behind any update still waiting, so none of them can show the icon again.
  return chain_.enqueue([this] {
    return invokeJob([this] { return backend_->destroy(); }).settled().then([this] {
      // The icon is gone: a later init must send all three parts again.
      lastIcon_.reset();
      lastTooltip_.reset();
      lastEntries_.reset();
    });
  });
}

Job<void> WindowsTray::apply() {
  if (!initialised_) return Job<void>::fromValue();  // disposed while this update waited
  const TrayStatus status = status_;
  const WallTime now = clock_();

  // 1. Icon; a new icon sends the tooltip again.
  const std::string icon = trayIconFor(status);
  Job<void> step = Job<void>::fromValue();
  // An empty lastIcon_ differs from any string, so the first run and the first after a dispose
  // send the icon. It is set only once setIcon has succeeded, so after a failure the next apply()
  // tries again.
  if (icon != lastIcon_) {
    step = invokeJob([this, icon] { return backend_->setIcon(icon); }).then([this, icon] {
      lastIcon_ = icon;
      lastTooltip_.reset();
    });
  }
  // 2. Tooltip.
  step = step.then([this, status, now]() -> Job<void> {
    const std::string tooltip = trayTooltip(status, now);
    if (tooltip == lastTooltip_) return Job<void>::fromValue();
    return invokeJob([this, tooltip] { return backend_->setToolTip(tooltip); }).then([this, tooltip] {
      lastTooltip_ = tooltip;
    });
  });
  // 3. Menu.
  return step.then([this, status, now]() -> Job<void> {
    auto entries = trayMenuEntries(status, now);
    if (entries == lastEntries_) return Job<void>::fromValue();
    std::vector<TrayMenuItem> items;
    items.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The id is the position in entries, separators included: an item, a separator and an item
      // get 0, 1 and 2, and a click on 2 reads lastEntries_[2]. Skipping separators in the count
      // would shift the later ids.
      const TrayMenuEntry& e = entries[i];
      if (e.separator) {
        items.push_back(TrayMenuItem{static_cast<int>(i), true, {}, {}, true});
      } else {
        items.push_back(TrayMenuItem{static_cast<int>(i), false, e.key.value_or(std::string()), e.label, !e.enabled});
      }
    }
    return invokeJob([this, items] { return backend_->setContextMenu(items); })
        .then([this, entries = std::move(entries)]() mutable { lastEntries_ = std::move(entries); });
  });
}

void WindowsTray::onIconEvent(TrayIconEvent event) {
  switch (event) {
    case TrayIconEvent::leftDown:
      addCommand(TrayCommand::openApp);
      break;
    case TrayIconEvent::rightDown:
      invokeJob([this] { return backend_->popUpContextMenu(true); });  // a failure only means no menu
      break;
    case TrayIconEvent::leftUp:
    case TrayIconEvent::rightUp:
      break;
  }
}

void WindowsTray::onMenuItemClicked(int id) {
  if (!lastEntries_ || id < 0 || static_cast<std::size_t>(id) >= lastEntries_->size()) return;
  const TrayMenuEntry& entry = (*lastEntries_)[static_cast<std::size_t>(id)];
  if (!entry.key) return;
  if (const auto command = trayCommandForKey(*entry.key)) addCommand(*command);
}

// With this as the context object, Qt drops the queued call if the tray is destroyed before
// delivery.
void WindowsTray::addCommand(TrayCommand command) {
  // Delivered on a later turn of the event loop, never inside the icon's own call stack.
  QMetaObject::invokeMethod(
      this, [this, command] { emit commands(command); }, Qt::QueuedConnection);
}

std::shared_ptr<WindowsTray> createWindowsTray() {
  return std::make_shared<WindowsTray>(std::make_shared<QtTrayIconBackend>());
}

}  // namespace pelu
