#pragma once
// The home screen's cat, 168 px wide: awake while reminders run, asleep while they are off or
// paused. A cat that starts asleep is shown asleep at once; later changes animate.

#include <QWidget>

namespace pelu {

class ShellCatHead;

class HomeCat final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 168;
  explicit HomeCat(bool sleeping, QWidget* parent = nullptr);

  bool sleeping() const { return sleeping_; }
  void setSleeping(bool sleeping);

 private:
  bool sleeping_;
  ShellCatHead* head_;
};

}  // namespace pelu
