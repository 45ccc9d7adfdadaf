#pragma once
// The home screen's "Today" card: today's eye breaks and rest breaks, the snoozes and skips,
// the blink sets with their eyes, and the note on blink sets.

#include <QWidget>

#include "ui/screens/home/home_rules.h"

namespace pelu {

class BlinkSetEyes;
class PeluLabel;

class TodayCard final : public QWidget {
  Q_OBJECT
 public:
  explicit TodayCard(QWidget* parent = nullptr);
  // Shows `lines`; answers whether anything changed.
  bool show(const TodayLines& lines);

 private:
  PeluLabel* breaks_;
  PeluLabel* rest_;
  QWidget* snoozeBox_;
  PeluLabel* snoozes_;
  BlinkSetEyes* eyes_;
  PeluLabel* blinkSets_;
  int shownEyes_ = -1;
};

}  // namespace pelu
