#pragma once
// The stats page's two composite views.
//
// - StatsKindTable: today's counts per shown break kind in one of three layouts (inline table,
//   stacked blocks, plain list), chosen from the measured text widths for the width it has and
//   chosen again whenever that width or the text scale changes. Rows or blocks are named
//   "stats.row.<kind>" and read by their screen-reader label ("Eye breaks", ...).
// - WeekChartView: 130 px of WeekChartPainter over the week's days, one screen-reader element
//   ("Monday: 3 of 4 taken. ..."), named "stats.chart"; "Loading…" until a week is given.

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/history/stats.h"
#include "ui/kernel/semantics.h"
#include "ui/painters/week_chart_painter.h"
#include "ui/screens/stats/stats_rules.h"

class QVBoxLayout;

namespace pelu {

class PeluLabel;

class StatsKindTable : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kColumnGap = 12;

  explicit StatsKindTable(QWidget* parent = nullptr);

  // Today's counts for the kinds to show, in order.
  void setData(const DayStats& today, std::vector<BreakKind> kinds);
  StatsTableLayout layoutKind() const { return layout_; }

  // Measured widths (at the UI's text scale): each column's (header or widest count + 12), their
  // sum, and the widest inline row label.
  std::array<double, 4> columnWidths() const;
  double widestRowLabel() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuildIfNeeded(bool force);
  QWidget* buildTable(const std::array<double, 4>& widths, bool stacked);
  QWidget* buildList();
  QWidget* headRow(const std::array<double, 4>& widths);
  QWidget* countsRow(BreakKind kind, const std::array<double, 4>& widths, const QString& label, int top, int bottom);

  DayStats today_;
  std::vector<BreakKind> kinds_{BreakKind::micro};
  StatsTableLayout layout_ = StatsTableLayout::inlineTable;
  QWidget* body_ = nullptr;
  QVBoxLayout* box_;
  int builtWidth_ = -1;
  double builtScale_ = 0;
};

class WeekChartView : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kHeight = 130;

  explicit WeekChartView(QWidget* parent = nullptr);
  // None: "Loading…".
  void setWeek(const std::optional<WeekStats>& week);
  bool isLoading() const { return !painter_.has_value(); }
  const std::optional<WeekChartPainter>& chartPainter() const { return painter_; }
  int repaints() const { return repaints_; }

  QSize sizeHint() const override { return QSize(300, kHeight); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuildPainter();
  std::shared_ptr<const std::vector<DayStats>> days_;
  std::optional<WeekChartPainter> painter_;
  PeluLabel* loading_;
  int repaints_ = 0;
};

}  // namespace pelu
