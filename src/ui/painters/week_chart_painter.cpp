/*
 * Draws one bar per day, scaled to the day with the most offered, and a weekday letter under each.
 * paint() asks boxRect() for every bar, and boxRect() first takes labelHeight() and a gap off the
 * height so the letters have room below. The static helpers turn a day into counts and names for
 * both the drawing and semanticLabel(). Geometry is worked out afresh from the day list and the
 * given size.
 */
#include "ui/painters/week_chart_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>

#include "base/now_source.h"
#include "core/time/local_time.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {

// 0 = Monday .. 6 = Sunday.
int isoWeekdayIndex(const DayStats& day) {
  // The weekday follows the local calendar date: an instant that is still Sunday in UTC but
  // already Monday in the system zone counts as Monday.
  const LocalDateTime local = systemZone()->toLocal(day.day);
  const std::chrono::year_month_day ymd{std::chrono::year(local.year),
                                        std::chrono::month(static_cast<unsigned>(local.month)),
                                        std::chrono::day(static_cast<unsigned>(local.day))};
  const unsigned iso = std::chrono::weekday(std::chrono::sys_days(ymd)).iso_encoding();  // 1 = Monday
  // Sunday is encoded as 7, so the result stays within 0..6 and can index the seven-entry tables
  // directly.
  return static_cast<int>(iso) - 1;
}

// A rectangle with its own radius at the top and at the bottom corners.
QPainterPath roundedBox(const QRectF& r, double top, double bottom) {
  QPainterPath path;
  if (r.width() <= 0 || r.height() <= 0) return path;
  // A radius above half the shorter side would make the corners overlap. A box 40 wide and 5 high
  // cuts radii of 10 and 6 both down to 2.5.
  const double half = std::min(r.width(), r.height()) / 2;
  const double t = std::clamp(top, 0.0, half);
  const double b = std::clamp(bottom, 0.0, half);
  path.moveTo(r.left() + t, r.top());
  path.lineTo(r.right() - t, r.top());
  // Qt counts arc angles counter-clockwise from three o'clock, so the sweep of -90 continues the
  // outline clockwise, as do the other corners.
  path.arcTo(QRectF(r.right() - 2 * t, r.top(), 2 * t, 2 * t), 90, -90);
  path.lineTo(r.right(), r.bottom() - b);
  path.arcTo(QRectF(r.right() - 2 * b, r.bottom() - 2 * b, 2 * b, 2 * b), 0, -90);
  path.lineTo(r.left() + b, r.bottom());
  path.arcTo(QRectF(r.left(), r.bottom() - 2 * b, 2 * b, 2 * b), 270, -90);
  path.lineTo(r.left(), r.top() + t);
  path.arcTo(QRectF(r.left(), r.top(), 2 * t, 2 * t), 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

WeekChartPainter::Colors WeekChartPainter::Colors::themed(const PeluTokens& tokens) {
  return Colors{tokens.outline, tokens.background, tokens.ink, tokens.inkMuted, tokens.ink};
}

// A null list becomes an empty one, so days_ can be dereferenced without a check. A text scale of
// zero, below zero or NaN becomes 1.
WeekChartPainter::WeekChartPainter(std::shared_ptr<const std::vector<DayStats>> days, Colors colors, double textScale)
    : days_(days ? std::move(days) : std::make_shared<const std::vector<DayStats>>()),
      colors_(colors),
      textScale_(textScale > 0 ? textScale : 1.0),
      style_(PeluTokens::barLabel()) {}

std::int64_t WeekChartPainter::offeredOf(const DayStats& day) { return day.total().offered(); }

std::int64_t WeekChartPainter::takenOf(const DayStats& day) { return day.total().completed; }

QString WeekChartPainter::letterOf(const DayStats& day) {
  static const char* const letters[] = {"M", "T", "W", "T", "F", "S", "S"};
  return QString::fromLatin1(letters[isoWeekdayIndex(day)]);
}

QString WeekChartPainter::weekdayOf(const DayStats& day) {
  static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  return QString::fromLatin1(names[isoWeekdayIndex(day)]);
}

QString WeekChartPainter::semanticLabel(const std::vector<DayStats>& days) {
  QStringList parts;
  for (const DayStats& d : days)
    parts << QStringLiteral("%1: %2 of %3 taken").arg(weekdayOf(d)).arg(takenOf(d)).arg(offeredOf(d));
  return parts.join(QStringLiteral(". "));
}

double WeekChartPainter::labelHeight() const {
  const double size = style_.size > 0 ? style_.size : 12;
  const double factor = style_.line > 0 && style_.size > 0 ? style_.height() : 1;
  return textScale_ * size * factor;
}

QRectF WeekChartPainter::boxRect(int index, const QSizeF& size) const {
  const auto n = static_cast<double>(days_->size());
  if (n <= 0 || index < 0 || index >= static_cast<int>(days_->size())) return {};
  const double chart = std::max(0.0, size.height() - labelHeight() - kLabelGap);
  const double box = std::max(0.0, (size.width() - (n - 1) * kGap) / n);
  // Starting at 1 keeps the division below valid when no day offered anything.
  std::int64_t most = 1;
  for (const DayStats& d : *days_) most = std::max(most, offeredOf(d));
  const double offered = static_cast<double>(offeredOf((*days_)[static_cast<std::size_t>(index)]));
  // With a chart height of 112 and a busiest day of 8, a day with 4 offered gets 56 and one with
  // none gets the minimum 5. The outer min keeps even that minimum inside a very low chart.
  const double h = std::min(chart, std::max(kMinBox, offered * chart / static_cast<double>(most)));
  const double x = index * (box + kGap);
  return QRectF(x, chart - h, box, h);
}

void WeekChartPainter::paint(QPainter* painter, const QSizeF& size) const {
  if (days_->empty() || !(size.width() > 0) || !(size.height() > 0)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  const double labelH = labelHeight();
  const int last = static_cast<int>(days_->size()) - 1;
  for (int i = 0; i <= last; ++i) {
    const DayStats& day = (*days_)[static_cast<std::size_t>(i)];
    const QRectF box = boxRect(i, size);
    const QRectF inner = box.adjusted(kRing, kRing, -kRing, -kRing);
    const QPainterPath outer = roundedBox(box, 10, 6);
    // A box of the minimum height 5 loses 2.5 at top and bottom, which leaves no inside; the empty
    // path then makes the whole box ring.
    const QPainterPath innerPath =
        inner.width() > 0 && inner.height() > 0 ? roundedBox(inner, 7.5, 3.5) : QPainterPath();
    painter->fillPath(outer, colors_.box);
    const std::int64_t offered = offeredOf(day);
    const std::int64_t taken = takenOf(day);
    if (offered > 0 && taken > 0 && inner.height() > 0) {
      const double share = std::min(1.0, static_cast<double>(taken) / static_cast<double>(offered));
      painter->save();
      painter->setClipPath(outer);
      const double top = inner.bottom() - inner.height() * share;
      // The share is measured on the inner height, but the rectangle runs out to the box edges.
      // The ring is painted afterwards and covers the overhang, so no gap shows between fill and
      // ring.
      painter->fillRect(QRectF(QPointF(box.left(), top), QPointF(box.right(), box.bottom())), colors_.fill);
      painter->restore();
    }
    painter->fillPath(outer.subtracted(innerPath), colors_.ring);

    PeluText letter(letterOf(day), style_, textScale_);
    letter.setWrap(false);
    // The letter must be laid out before its width can be read for centring.
    letter.layout(-1);
    const double w = letter.size().width();
    letter.paint(painter, QPointF(box.center().x() - w / 2, size.height() - labelH),
                 i == last ? colors_.strongLabel : colors_.label);
  }
  painter->restore();
}

bool WeekChartPainter::shouldRepaint(const WeekChartPainter& old) const {
  return days_ != old.days_ || !(colors_ == old.colors_) || !(style_ == old.style_) || textScale_ != old.textScale_;
}

}  // namespace pelu
