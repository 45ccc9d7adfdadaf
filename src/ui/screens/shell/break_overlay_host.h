#pragma once
// BreakOverlayHost: the view around every page of the app. It follows the desktop break
// presenter's overlay surface: no surface shows the pages; a pill surface shows the heads-up or
// notice pill filling the small pill window; a break surface shows the full-screen break.
//
// While a pill or a break covers the app, the pages stay alive but offstage: hidden (neither
// painted nor hit-tested, their timers quiet because they check isVisible()), with their
// navigation stack, scroll positions and state intact; the focused control gets its focus back
// when they return.
//
// On phones (no desktop presenter, but the services carry the in-app presenter) it follows the
// in-app presenter instead: without a request, the app with the in-app heads-up pill over its
// bottom-right corner (InAppPillLayer; the app stays live under it); with a request, the phone
// break flow over the offstage app (on phone platforms; a plain break screen on others), keyed
// by the request value, so an equal request keeps its view. A break opened from an iOS app gets
// the Done label "Back to <app>". A view's reports reach the presenter only while the
// presenter still shows that view's request: a view replaced by a newer break never ends it.
//
// Overlays are keyed by the surface object: a new break surface makes a new break view even
// when its request equals the last one, and so does a new heads-up. The postponed confirmation
// is keyed by name, so a second confirmation keeps the pill. Whether Snooze and Postpone are
// offered is decided afresh each time a view is built (shell_rules.h).

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "core/scheduler/break_request.h"
#include "platform/interfaces/overlay_surface.h"

namespace pelu {

class AppControllers;
class InAppPillLayer;
class InAppPresenter;
class OverlayHost;

class BreakOverlayHost final : public QWidget {
  Q_OBJECT
 public:
  // Without a presenter the host shows the pages alone.
  BreakOverlayHost(std::shared_ptr<AppControllers> controllers, std::shared_ptr<OverlayHost> presenter,
                   QWidget* pageContent, QWidget* parent = nullptr);
  ~BreakOverlayHost() override;

  QWidget* pageContent() const { return pages_; }
  // The pill or break view on top, or null.
  QWidget* overlay() const { return overlay_; }
  // "app", "pill" or "break".
  QString shownName() const;
  // The phones' pill layer while no in-app break shows (null otherwise and on the desktop).
  InAppPillLayer* pillLayer() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onSurface();
  void showOverlay(QWidget* view, const void* identity, std::string name, bool isBreak);
  void clearOverlay();
  QWidget* buildPill(const PillSurface& pill);
  QWidget* buildBreak(const BreakSurface& surface);
  void onInAppRequest();
  QWidget* buildInAppBreak(const BreakRequest& request);

  std::shared_ptr<AppControllers> controllers_;
  std::shared_ptr<OverlayHost> presenter_;
  QWidget* pages_;
  QPointer<QWidget> overlay_;
  bool overlayIsBreak_ = false;
  // The key of the overlay on screen: the surface object, or a name.
  const void* identity_ = nullptr;
  std::string name_;
  SurfaceRef shown_;  // held so a new surface never reuses the address of the one on screen
  QPointer<QWidget> savedFocus_;
  std::shared_ptr<InAppPresenter> inApp_;
  QPointer<InAppPillLayer> pillLayer_;
  std::optional<BreakRequest> inAppShown_;  // the request of the in-app break on show
};

}  // namespace pelu
