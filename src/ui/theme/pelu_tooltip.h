#pragma once
// In-window tooltips: the tooltip of any widget is shown as a child of its window (a bubble
// in `primary` with `tooltip` text in `onPrimary`, corner radius 10) instead of a top-level
// pop-up, which shows black corners without a compositor.

#include <QPointer>
#include <QWidget>

class QTimer;

namespace pelu {

class PeluTooltipBubble : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPadH = 10;
  static constexpr int kPadV = 7;
  explicit PeluTooltipBubble(QWidget* window);
  void setText(const QString& text);
  QString text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

class PeluTooltipHost : public QObject {
  Q_OBJECT
 public:
  static void install();  // idempotent
  // Shows `text` for `anchor` now (below it, centred; above when there is no room).
  static void showFor(QWidget* anchor, const QString& text);
  static void hide();
  static PeluTooltipBubble* currentBubble();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PeluTooltipHost();
  QPointer<PeluTooltipBubble> bubble_;
  QPointer<QWidget> anchor_;
  QTimer* hideTimer_;
};

}  // namespace pelu
