#pragma once
// Toasts: a short message in a primary-coloured stadium near the bottom of a view, shown for
// 1.5 s and then faded out.
//
// - PeluToast: the look. Its text (plain text, never rich text) in PeluTokens::label on
//   onPrimary, padded 18 × 10 inside its 2.5 outline (40 px tall for one line), in a stadium filled with primary and
//   outlined 2.5 in outline. For assistive technology it is a notification (a live region) whose name is the text; an
//   alert event is posted when it comes up.
// - ToastHost: stacks one toast at a time over its child (the child fills the host), 16 px from
//   the left and right edges and `bottomInset` (18) from the bottom, centred; the toast never
//   takes pointer input. One host per screen.
//
//   auto* host = new ToastHost(body);          // or ToastHost::of(someDescendant)
//   host->show("Snoozed for 5 min").onSuccess([] { /* the toast is gone */ });
//
// show(message) replaces any current toast at once (completing that toast's pending result),
// fades the new one in from 0 over 200 ms (soft in-out), starts fading it out at 1500 ms and
// removes it at 1700 ms, completing its result. Under reduced motion it appears at full opacity
// and is removed at 1500 ms. Destroying the host completes a pending result and stops both
// timers. Timers run on the UI clock (ui_clock.h), so tests drive them by hand.

#include <QPointer>
#include <QWidget>

#include "base/job.h"
#include "ui/kernel/semantics.h"

namespace pelu {

class AnimationController;
class UiTimer;

class PeluToast : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr double kPadX = 18;
  static constexpr double kPadY = 10;
  static constexpr double kOutline = 2.5;

  explicit PeluToast(const QString& text, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  // Painted opacity (the host's fade), 0..1.
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  double opacity_ = 1.0;
};

class ToastHost : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShowMs = 1500;
  static constexpr int kFadeMs = 200;
  static constexpr int kSideInset = 16;

  explicit ToastHost(QWidget* child = nullptr, int bottomInset = 18, QWidget* parent = nullptr);
  ~ToastHost() override;

  void setChild(QWidget* child);
  QWidget* child() const { return child_; }
  int bottomInset() const { return bottomInset_; }

  // The nearest host at or above `widget`, or null.
  static ToastHost* of(QWidget* widget);

  using QWidget::show;
  // Puts up `message`; the result completes when this toast is removed, replaced or its host
  // goes away. Never fails.
  Job<void> show(const QString& message);

  // The message shown now (empty when idle), whether it is visible (not fading out), the
  // generation (raised by one per toast) and the toast widget (null when idle).
  QString message() const { return message_; }
  bool isToastVisible() const { return visible_; }
  int generation() const { return generation_; }
  PeluToast* toast() const { return toast_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void toastChanged();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void cancel();
  void hide_();
  void remove();
  void complete();
  void place();

  QPointer<QWidget> child_;
  int bottomInset_;
  QString message_;
  bool visible_ = false;
  int generation_ = 0;
  PeluToast* toast_ = nullptr;
  AnimationController* fade_;
  UiTimer* hideTimer_;
  UiTimer* removeTimer_;
  std::optional<Job<void>> pending_;
};

}  // namespace pelu
