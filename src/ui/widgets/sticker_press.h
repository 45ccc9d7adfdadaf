#pragma once
// StickerPress: the press motion of a sticker. A pressed sticker sinks by `depth` while its
// hard shadow shrinks from the resting offset to the pressed offset, over 120 ms, so that the
// shadow's bottom edge stays where it was. An interrupted move continues from where it is;
// under reduced motion the sticker jumps.
//
// The owner widget sets `pressed` from its own state, translates its body by translation()
// and calls paintShadow() before painting the body. StickerPressBox (below) does this for a
// container of child widgets.

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "ui/kernel/animation_controller.h"
#include "ui/widgets/border_side.h"

class QPainter;

namespace pelu {

struct StickerPressConfig {
  std::optional<QPointF> shadowOffset = QPointF(0, 4);  // resting shadow; none = no shadow
  QPointF pressedShadowOffset = QPointF(0, 1);
  double depth = 3;
  CornerRadii borderRadius = CornerRadii::all(20);
  bool circle = false;
};

class StickerPress : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDurationMs = 120;

  explicit StickerPress(StickerPressConfig config, bool pressed = false, QObject* parent = nullptr);

  const StickerPressConfig& config() const { return config_; }
  void setConfig(const StickerPressConfig& config);

  bool pressed() const { return pressed_; }
  // Starts the move when the value changes (and only then).
  void setPressed(bool pressed);

  double move() const;     // 0 up .. 1 down
  double shadowT() const;  // 0 resting .. 1 pressed shadow
  double translation() const { return config_.depth * move(); }
  // The current shadow offset, or none when the sticker has no resting shadow.
  std::optional<QPointF> shadowOffset() const;

  // Paints the shadow of the body `rect` (given at rest; the translation is applied here).
  void paintShadow(QPainter* painter, const QRectF& rect, const QColor& shadowColor) const;

  AnimationController& controller() { return controller_; }
  double moveFrom() const { return moveFrom_; }
  double moveTo() const { return moveTo_; }

 signals:
  void changed();

 private:
  StickerPressConfig config_;
  AnimationController controller_;
  bool pressed_;
  double moveFrom_, moveTo_, shadowFrom_, shadowTo_;
};

// A container that lays out one child widget (its body) and gives it the sticker press: the
// child moves down by the press and the shadow is drawn behind it. The box reserves the
// resting shadow's height below the child.
class StickerPressBox : public QWidget {
  Q_OBJECT
 public:
  StickerPressBox(QWidget* child, StickerPressConfig config, QWidget* parent = nullptr);

  StickerPress& press() { return *press_; }
  QWidget* child() const { return child_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int shadowSpace() const;
  void place();
  QWidget* child_;
  StickerPress* press_;
};

}  // namespace pelu
