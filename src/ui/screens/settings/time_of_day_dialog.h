#pragma once
// TimeOfDayDialog: the app's own time-of-day picker, a modal card over the window that opened
// it. Hours and minutes each have a step-up and a step-down button (hours by 1, minutes by 5,
// wrapping round the clock) and follow the arrow keys by 1 while focused; OK (or Enter) answers
// hour × 60 + minute, Cancel, Escape or a click beside the card answer nothing.
//
//   TimeOfDayDialog::open(this, config.nightStart, [&](int minute) { ... });
//
// Never runs a nested event loop: the answer comes through the callback.

#include <QWidget>

#include <functional>

namespace pelu {

class PeluLabel;

class TimeOfDayDialog : public QWidget {
  Q_OBJECT
 public:
  // Opens the dialog over `over`'s window, started at `minuteOfDay` (taken modulo a day).
  static TimeOfDayDialog* open(QWidget* over, int minuteOfDay, std::function<void(int)> onPicked);

  int hour() const { return hour_; }
  int minute() const { return minute_; }
  int minuteOfDay() const { return hour_ * 60 + minute_; }
  void stepHour(int by);
  void stepMinute(int by);
  // OK: calls back and closes. Cancel: closes.
  void accept();
  void reject();

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TimeOfDayDialog(QWidget* window, int minuteOfDay, std::function<void(int)> onPicked);
  void sync();
  QWidget* card_ = nullptr;
  PeluLabel* hourLabel_ = nullptr;
  PeluLabel* minuteLabel_ = nullptr;
  QWidget* hourColumn_ = nullptr;
  QWidget* minuteColumn_ = nullptr;
  int hour_;
  int minute_;
  std::function<void(int)> onPicked_;
  bool done_ = false;
};

}  // namespace pelu
