#pragma once
// LongPressEscapeButton: a hold-to-confirm stadium. Its action runs only after it was held for
// the whole hold time (by the pointer, or by Space, Enter or numpad Enter while it has focus),
// while an accent fill sweeps across it from left to right; the label reads in onAccent over
// the fill and in ink elsewhere, split exactly at the fill edge.
//
//   auto* escape = new LongPressEscapeButton([&] { leave(); }, "I need to go", std::chrono::seconds(3));
//   escape->setObjectName("break.escape");
//
// - Holding runs the fill linearly towards full over what is left of the hold time; letting go
//   (pointer up, pointer dragged off, key up, focus lost) runs it back to empty over 250 ms
//   (ease-out cubic), from wherever it stands. A new press during the run-back rises again from
//   there. Key auto-repeat (X11 sends a held key as release/press pairs) is ignored both ways.
// - Reduced motion does not shorten the hold (nor the run-back).
// - onComplete runs exactly once for the life of the widget, whatever mix of pointer, keys and
//   the accessibility "longPress" action arrives; completed() is emitted just before it. After
//   completion the fill stays full and every input is ignored.
// - Accessibility: one button named "<label>. Press and hold for <s> seconds." whose one action,
//   "longPress", completes at once.
// - Size: the label (PeluTokens::label) plus 26.5 px on each side, 160..360 px wide, at least
//   44 px tall (a label too long for 360 px wraps). In a wider slot the body stays at that width,
//   centred.

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <chrono>
#include <functional>

#include "ui/kernel/semantics.h"

class QPainter;

namespace pelu {

class AnimationController;
class PeluFocusRing;

// The stadium's outline and the fill up to `progress` (0..1) inside it.
struct HoldFillPainter {
  double progress = 0;
  QColor fill;
  QColor outline;
  static constexpr double kOutline = 2.5;
  // The filled rectangle for a box of `size` (empty at progress 0).
  static QRectF fillRect(const QSizeF& size, double progress);
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const HoldFillPainter&) const = default;
};

// Which part of the label a layer keeps: the filled side (0..edge) or the unfilled one
// (edge..w), the edge being x = (w − 5) × progress + 2.5, the fill's own edge.
struct HoldLabelClipper {
  double progress = 0;
  bool filledSide = false;
  static double edge(double width, double progress) { return (width - 5) * progress + 2.5; }
  QRectF clip(const QSizeF& size) const;
  bool operator==(const HoldLabelClipper&) const = default;
};

class LongPressEscapeButton : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 160;
  static constexpr int kMaxWidth = 360;
  static constexpr int kMinHeight = 44;
  static constexpr double kPadX = 26.5;
  static constexpr double kPadY = 2.5;
  static constexpr int kReleaseMs = 250;
  static inline const QString kLongPressAction = QStringLiteral("longPress");

  LongPressEscapeButton(std::function<void()> onComplete, const QString& label,
                        std::chrono::milliseconds holdDuration = std::chrono::seconds(3), QWidget* parent = nullptr);
  ~LongPressEscapeButton() override;

  QString label() const { return label_; }
  std::chrono::milliseconds holdDuration() const { return hold_; }
  // The fill, 0..1.
  double progress() const;
  bool isCompleted() const { return completed_; }
  // The stadium in widget coordinates.
  QRectF bodyRect() const;
  AnimationController& fill() { return *fill_; }
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 signals:
  void completed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  static bool isHoldKey(int key);
  double bodyWidth(double available) const;
  double bodyHeight(double bodyWidth) const;
  void down();
  void release();
  void complete();

  std::function<void()> onComplete_;
  QString label_;
  std::chrono::milliseconds hold_;
  AnimationController* fill_;
  PeluFocusRing* ring_;
  bool completed_ = false;
  bool pointerDown_ = false;
};

}  // namespace pelu
