#pragma once
// BlinkSetEyes: today's blink sets as a row of small painted eyes: the first `count` open, the
// rest closed (a dashed outline), 30 × 24 each with 4 px between (3 eyes: 98 × 24). Hidden from
// assistive technology: the screen's own text ("1 of 3 today") says the same.
//
//   auto* eyes = new BlinkSetEyes(stats.blinkSets, 3);
//   eyes->setCount(2);
//
// BlinkSetEyePainter paints one eye on a 30 × 24 grid scaled to the box (the stroke scales
// too): open, an eye-white ellipse (3, 2.5)–(27, 21.5) outlined 2.5 with a pupil ellipse
// (10, 5.5)–(20, 18.5); closed, that outline in 3-unit dashes 3 units apart from its rightmost
// point, the last dash cut at the end of the path.

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "ui/kernel/semantics.h"

class QPainter;

namespace pelu {

struct BlinkSetEyePainter {
  bool open = false;
  QColor outline;
  QColor eyeWhite;
  QColor pupil;
  static inline const QRectF kOutline{3, 2.5, 24, 19};
  static inline const QRectF kPupil{10, 5.5, 10, 13};
  static constexpr double kStroke = 2.5;
  static constexpr double kDash = 3;
  static constexpr double kDashStep = 6;
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const BlinkSetEyePainter&) const = default;
};

class BlinkSetEyes : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kEyeWidth = 30;
  static constexpr int kEyeHeight = 24;
  static constexpr int kGap = 4;

  explicit BlinkSetEyes(int count, int total = 3, QWidget* parent = nullptr);
  int count() const { return count_; }
  int total() const { return total_; }
  void setCount(int count);
  void setTotal(int total);
  bool isOpen(int i) const { return i < count_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int count_;
  int total_;
};

}  // namespace pelu
