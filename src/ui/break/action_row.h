#pragma once
// ActionRow: the break views' row of text buttons (Snooze, Skip): its shown children centred in
// both directions, wrapping onto further lines when they do not fit, at least 44 high.

#include <QWidget>

#include <vector>

namespace pelu {

class ActionRow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 8;
  static constexpr int kMinHeight = 44;

  explicit ActionRow(QWidget* parent = nullptr) : QWidget(parent) {}
  // Lays the children out again (after one was shown or hidden).
  void relayout();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, kMinHeight}; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width()); }

 private:
  std::vector<QWidget*> shown() const;
  std::vector<std::vector<QWidget*>> lines(int width) const;
  int measure(int width) const;
  void place(int width);
};

}  // namespace pelu
