#pragma once
// PeluFocusRing: the keyboard focus indicator of the app's pressable controls. A ring 3 px
// wide in the token set's ink, 2 to 5 px outside the control's outline. Rings are painted by
// one transparent, mouse-transparent overlay per window (FocusRingOverlay), so they may extend
// beyond their control's box.
//
// Attach one to a control: `new PeluFocusRing(control, CornerRadii::all(999))`. Without `show`
// the ring follows focus: it shows while the control's subtree has focus and the highlight mode
// is the traditional one. With `show` set, the owner decides.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/widgets/border_side.h"

class QPainter;

namespace pelu {

struct PeluFocusRingPainter {
  QColor color;
  CornerRadii radii;
  static constexpr double kGap = 3.5;  // the outline grows by this much
  static constexpr double kStroke = 3.0;
  // The ring for a child box `rect`: radii clamped to half the shorter side, grown by 3.5.
  static QPainterPath ringPath(const QRectF& rect, const CornerRadii& radii);
  void paint(QPainter* painter, const QRectF& rect) const;
  bool operator==(const PeluFocusRingPainter&) const = default;
};

class PeluFocusRing : public QObject {
  Q_OBJECT
 public:
  PeluFocusRing(QWidget* target, CornerRadii radii, std::optional<bool> show = std::nullopt);
  ~PeluFocusRing() override;

  QWidget* target() const { return target_; }
  const CornerRadii& radii() const { return radii_; }
  void setRadii(const CornerRadii& radii);

  void setShow(std::optional<bool> show);
  // The outline the ring surrounds, in the target's coordinates (default: its whole rect).
  void setOutlineRect(std::function<QRectF()> outline);
  QRectF outlineRect() const;

  bool isShown() const;
  bool subtreeHasFocus() const { return focused_; }

  // Asks the overlay to repaint when the outline moved (call after moving the body).
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onFocusChanged();
  void attachOverlay();

  QPointer<QWidget> target_;
  CornerRadii radii_;
  std::optional<bool> show_;
  std::function<QRectF()> outline_;
  bool focused_ = false;
  bool autoFocused_ = false;  // focused by the window's activation only
  bool userFocused_ = false;
  QPointer<QWidget> overlay_;
};

// The per-window overlay that paints every shown focus ring of its window.
class FocusRingOverlay : public QWidget {
  Q_OBJECT
 public:
  static FocusRingOverlay* forWindow(QWidget* window);
  void addRing(PeluFocusRing* ring);
  void removeRing(PeluFocusRing* ring);
  // Repaints when a ring's painted rect changed since the last paint.
  void ringChanged(PeluFocusRing* ring);

 protected:
  explicit FocusRingOverlay(QWidget* window);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF paintedRect(PeluFocusRing* ring) const;
  QList<QPointer<PeluFocusRing>> rings_;
  QHash<PeluFocusRing*, QRectF> lastRects_;
};

}  // namespace pelu
