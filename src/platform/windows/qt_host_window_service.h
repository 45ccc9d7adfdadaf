#pragma once
// The host window service over a Qt top-level window (a QWidget's or a bare QWindow).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

#include "platform/windows/host_window_service.h"

namespace pelu {

class QtHostWindowService final : public QObject, public HostWindowService {
  Q_OBJECT
 public:
  QtHostWindowService();
  ~QtHostWindowService() override;

  // The process-wide service the shared window controller uses.
  static QtHostWindowService& shared();

  // The window to serve (its native window is created if needed).
  void attach(QWidget* widget);
  void attach(QWindow* window);
  QWindow* window() const;
  bool preventClose() const { return preventClose_; }

  Job<void> ensureInitialized() override;
  Job<void> waitUntilReadyToShow() override;
  Job<void> setPreventClose(bool on) override;
  void setListener(std::function<void(HostWindowEvent)> listener) override;
  Job<std::intptr_t> nativeHandle() override;
  Job<void> destroy() override;
  void onFirstFrame(std::function<void()> callback) override;
  bool frameIdle() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void post(HostWindowEvent e);
  void firstFrameShown();

  QPointer<QWindow> window_;
  QPointer<QWidget> widget_;
  bool preventClose_ = false;
  bool firstFrameDone_ = false;
  std::function<void(HostWindowEvent)> listener_;
  std::vector<std::function<void()>> firstFrame_;
};

// The native handle of a Qt top-level widget or window: its HWND on Windows, the stand-in's
// handle on Linux.
std::intptr_t hostWindowHandle(QWidget* widget, QWindow* window);

}  // namespace pelu
