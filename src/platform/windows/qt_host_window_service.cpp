#include "platform/windows/qt_host_window_service.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "base/error_reporter.h"

namespace pelu {

QtHostWindowService::QtHostWindowService() = default;
QtHostWindowService::~QtHostWindowService() = default;

QtHostWindowService& QtHostWindowService::shared() {
  static QtHostWindowService service;
  return service;
}

// A widget's events are followed on the widget itself: Qt may replace its QWindow when the
// window flags change.
void QtHostWindowService::attach(QWidget* widget) {
  if (widget_) widget_->removeEventFilter(this);
  if (window_) window_->removeEventFilter(this);
  window_ = nullptr;
  widget_ = widget;
  firstFrameDone_ = false;
  if (widget != nullptr) widget->installEventFilter(this);
}

void QtHostWindowService::attach(QWindow* window) {
  if (widget_) widget_->removeEventFilter(this);
  if (window_) window_->removeEventFilter(this);
  widget_ = nullptr;
  window_ = window;
  firstFrameDone_ = false;
  if (window != nullptr) window->installEventFilter(this);
}

QWindow* QtHostWindowService::window() const {
  if (widget_) return widget_->windowHandle();
  return window_;
}

Job<void> QtHostWindowService::ensureInitialized() { return Job<void>::fromValue(); }

Job<void> QtHostWindowService::waitUntilReadyToShow() {
  constexpr auto abnormal = Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized;
  if (widget_ && (widget_->windowState() & abnormal)) widget_->setWindowState(Qt::WindowNoState);
  if (window_ && (window_->windowStates() & abnormal)) window_->setWindowStates(Qt::WindowNoState);
  return Job<void>::fromValue();
}

Job<void> QtHostWindowService::setPreventClose(bool on) {
  preventClose_ = on;
  return Job<void>::fromValue();
}

void QtHostWindowService::setListener(std::function<void(HostWindowEvent)> listener) {
  listener_ = std::move(listener);
}

Job<std::intptr_t> QtHostWindowService::nativeHandle() {
  return Job<std::intptr_t>::fromValue(hostWindowHandle(widget_, window_));
}

Job<void> QtHostWindowService::destroy() {
  preventClose_ = false;
  if (widget_) {
    widget_->close();
  } else if (window_) {
    window_->close();
  }
  return Job<void>::fromValue();
}

// A widget paints its content as it is shown, so a window that is not visible yet is ready as
// soon as the events already queued (polish, layout) have run; a visible one after its first
// paint.
void QtHostWindowService::onFirstFrame(std::function<void()> callback) {
  const bool visible = widget_ ? widget_->isVisible() : (window_ && window_->isVisible());
  if (firstFrameDone_ || !visible) {
    QTimer::singleShot(0, this, std::move(callback));
    return;
  }
  firstFrame_.push_back(std::move(callback));
}

// Widgets paint inside the event loop's expose and update handling; a job never runs in the
// middle of a frame.
bool QtHostWindowService::frameIdle() { return true; }

void QtHostWindowService::post(HostWindowEvent e) {
  // Events reach the listener queued, never inside the window system's call stack.
  QTimer::singleShot(0, this, [this, e] {
    if (!listener_) return;
    try {
      listener_(e);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "QtHostWindowService");
    }
  });
}

void QtHostWindowService::firstFrameShown() {
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  auto callbacks = std::move(firstFrame_);
  firstFrame_.clear();
  // After the expose has been painted.
  for (auto& cb : callbacks) QTimer::singleShot(0, this, std::move(cb));
}

bool QtHostWindowService::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nullptr || (watched != widget_.data() && watched != window_.data())) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (preventClose_) {
        event->ignore();
        post(HostWindowEvent::close);
        return true;
      }
      break;
    case QEvent::Show:
      post(HostWindowEvent::shown);
      break;
    case QEvent::Paint:
      firstFrameShown();
      break;  // a widget's first paint
    case QEvent::Expose:
      if (window_ && window_->isExposed()) firstFrameShown();
      break;
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
      post(HostWindowEvent::focus);
      break;
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
      post(HostWindowEvent::blur);
      break;
    case QEvent::Resize:
      post(HostWindowEvent::resized);
      break;
    case QEvent::Move:
      post(HostWindowEvent::moved);
      break;
    case QEvent::WindowStateChange: {
      const Qt::WindowStates now = widget_ ? widget_->windowState() : window_->windowStates();
      const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
      if (now & Qt::WindowMinimized) {
        post(HostWindowEvent::minimize);
      } else if (now & Qt::WindowMaximized) {
        post(HostWindowEvent::maximize);
      } else if (now & Qt::WindowFullScreen) {
        post(HostWindowEvent::enterFullScreen);
      } else if (old & Qt::WindowFullScreen) {
        post(HostWindowEvent::leaveFullScreen);
      } else if (old & Qt::WindowMaximized) {
        post(HostWindowEvent::unmaximize);
      } else {
        post(HostWindowEvent::restore);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace pelu
