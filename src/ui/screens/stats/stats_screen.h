#pragma once
// StatsScreen: the statistics page. Today's breaks per kind (StatsKindTable), today's full blink
// sets, the longest unbroken stretch and the far-look time, and the last seven days as a chart.
// It asks the stats controller for one refresh when it opens (the history is read off the UI
// thread there) and follows the stats and settings controllers' notifications; it changes
// nothing.
//
//   nav->push(new StatsScreen(controllers));

#include <QWidget>

#include <memory>

namespace pelu {

class AppControllers;
class BlinkSetEyes;
class PeluLabel;
class ScreenScroll;
class StatsKindTable;
class WeekChartView;

class StatsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StatsScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent = nullptr);
  ~StatsScreen() override;

  StatsKindTable* kindTable() const { return table_; }
  WeekChartView* chart() const { return chart_; }
  // Rebuilds the content from the controllers (done on each of their notifications); the chart
  // takes the week again only when the statistics changed.
  void refresh(bool statsChanged = true);

 private:
  std::shared_ptr<AppControllers> controllers_;
  ScreenScroll* scroll_;
  StatsKindTable* table_;
  BlinkSetEyes* eyes_;
  PeluLabel* blinkSets_;
  PeluLabel* longest_;
  PeluLabel* farLook_;
  WeekChartView* chart_;
};

}  // namespace pelu
