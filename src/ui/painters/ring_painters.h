#pragma once
// The non-cat graphics of the exercises and rest screens, as small immutable painters made
// afresh on every change; shouldRepaint() compares only the fields that change the picture.
// Each paints into the box (0, 0)-(size) and paints nothing in an empty box. m below is the
// smaller side of the box.
//
// - ProgressRingPainter: a countdown ring: the full track circle and a progress arc from the
//   top, clockwise, round caps. Radius m x 24 / 56, stroke m / 56 x strokeWidth (6).
// - BreathRingPainter: the breathing disc of stretch steps: radius 0.18 m .. 0.32 m and fill
//   alpha 0.25 .. 0.45 with the breath value; breathAt(t) inhales over 4 s, exhales over 6 s.
// - ThumbPainter: a raised thumb with a nail rising from the bottom edge, tilted -0.12 rad.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <chrono>

namespace pelu {

class PeluTokens;

class ProgressRingPainter {
 public:
  ProgressRingPainter(double progress, QColor color, QColor track, double strokeWidth = 6)
      : progress_(progress), color_(color), track_(track), strokeWidth_(strokeWidth) {}

  static double radiusFor(QSizeF size);
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const ProgressRingPainter& previous) const {
    return progress_ != previous.progress_ || color_ != previous.color_ || track_ != previous.track_;
  }

  double progress() const { return progress_; }

 private:
  double progress_;
  QColor color_;
  QColor track_;
  double strokeWidth_;
};

class BreathRingPainter {
 public:
  BreathRingPainter(double breath, QColor fill, QColor stroke, double strokeWidth = 2.5)
      : breath_(breath), fill_(fill), stroke_(stroke), strokeWidth_(strokeWidth) {}
  // fill = accent, stroke = outline, stroke width 2.5.
  static BreathRingPainter themed(const PeluTokens& tokens, double breath);

  static double radius(QSizeF size, double breath);
  static double fillAlpha(double breath);
  // The breath at t: ease-in-out-sine up over 4 s, down over 6 s, repeating every 10 s.
  static double breathAt(std::chrono::microseconds t);

  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const BreathRingPainter& previous) const {
    return breath_ != previous.breath_ || fill_ != previous.fill_ || stroke_ != previous.stroke_;
  }

 private:
  double breath_;
  QColor fill_;
  QColor stroke_;
  double strokeWidth_;
};

class ThumbPainter {
 public:
  ThumbPainter(QColor fill, QColor nail, QColor stroke, double strokeWidth = 2.5)
      : fill_(fill), nail_(nail), stroke_(stroke), strokeWidth_(strokeWidth) {}
  // fill = surface, nail = paleFill, stroke = outline, stroke width 2.5.
  static ThumbPainter themed(const PeluTokens& tokens);

  static double thumbWidth(QSizeF size);
  // The thumb's rectangle (top corners rounded by half its width) and the nail's (radius
  // 0.26 x thumb width), before the tilt.
  static QRectF thumbRRect(QSizeF size);
  static double thumbRadius(QSizeF size) { return thumbWidth(size) / 2; }
  static QRectF nailRRect(QSizeF size);
  static double nailRadius(QSizeF size) { return 0.26 * thumbWidth(size); }
  static constexpr double kTilt = -0.12;

  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const ThumbPainter& previous) const {
    return fill_ != previous.fill_ || nail_ != previous.nail_ || stroke_ != previous.stroke_;
  }

 private:
  QColor fill_;
  QColor nail_;
  QColor stroke_;
  double strokeWidth_;
};

}  // namespace pelu
