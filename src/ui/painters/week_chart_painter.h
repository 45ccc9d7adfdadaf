#pragma once
// WeekChartPainter: the stats page's seven-day chart. One outlined box per day whose height
// follows the day's offered breaks, filled from the bottom by the share that was taken, with the
// weekday's initial under each box (the newest day's initial in the strong colour).
//
//   WeekChartPainter chart(week.days, WeekChartPainter::Colors::themed(tokens), textScale);
//   chart.paint(&painter, QSizeF(width(), 130));
//
// - Sizes: label height L = 12 × text scale (PeluTokens::barLabel); chart height
//   C = max(0, H − L − 6); box width B = max(0, (W − (n − 1) × 10) / n); tallest count
//   M = max(1, most offered in a day).
// - Box i: height min(C, max(5, offered × C / M)), from x = i × (B + 10), standing on y = C.
// - Paint: box fill, then the taken share (clipped to the box's rounded shape), then a 2.5 ring
//   (outer radii 10 top / 6 bottom, inner 7.5 / 3.5), then the letter centred under the box with
//   its top at H − L. Nothing without days or without a positive width and height.
// An immutable value: `shouldRepaint` compares the day list by identity and the rest by value.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

#include "core/history/stats.h"
#include "ui/theme/pelu_text_style.h"

class QPainter;

namespace pelu {

class PeluTokens;

class WeekChartPainter {
 public:
  struct Colors {
    QColor ring;         // outline
    QColor box;          // background
    QColor fill;         // ink
    QColor label;        // inkMuted
    QColor strongLabel;  // ink
    static Colors themed(const PeluTokens& tokens);
    bool operator==(const Colors&) const = default;
  };

  static constexpr double kGap = 10;
  static constexpr double kLabelGap = 6;
  static constexpr double kMinBox = 5;
  static constexpr double kRing = 2.5;

  WeekChartPainter(std::shared_ptr<const std::vector<DayStats>> days, Colors colors, double textScale = 1.0);

  void paint(QPainter* painter, const QSizeF& size) const;
  QRectF boxRect(int index, const QSizeF& size) const;
  double labelHeight() const;
  bool shouldRepaint(const WeekChartPainter& old) const;

  const std::vector<DayStats>& days() const { return *days_; }
  const Colors& colors() const { return colors_; }
  const PeluTextStyle& labelStyle() const { return style_; }

  // Offered (completed + skipped + escaped + interrupted over every kind) and taken (completed).
  static std::int64_t offeredOf(const DayStats& day);
  static std::int64_t takenOf(const DayStats& day);
  // "M", "T", "W", "T", "F", "S", "S" by the day's local date.
  static QString letterOf(const DayStats& day);
  // "Monday" .. "Sunday" by the day's local date.
  static QString weekdayOf(const DayStats& day);
  // "<weekday>: <taken> of <offered> taken" per day, oldest first, joined by ". ".
  static QString semanticLabel(const std::vector<DayStats>& days);

 private:
  std::shared_ptr<const std::vector<DayStats>> days_;
  Colors colors_;
  double textScale_;
  PeluTextStyle style_;
};

}  // namespace pelu
