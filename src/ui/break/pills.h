#pragma once
// The pills shown shortly before a break and for short notices:
// - PillFrame: the stadium card (exactly 320 wide, at least 64 high, growing with two-line
//   text), a hard shadow 4 below it, surface fill and a 2.5 outline; inside, insets of 12.5 left
//   and 10.5 right and one centred row: the cat, a gap of 10, the content (the remaining width)
//   and, when given, a gap of 10 and the trailing control (at most 116.5 wide).
// - HeadsUpPill: the cat's head, "Eye break in <n> s" / "Rest break in <n> s" counting down
//   whole seconds (rounded up) from `lead` on its own ExerciseClock, and "Postpone"
//   ("headsUp.postpone") when a postpone callback is given. At 0 the clock stops and the cat
//   blinks once (only when the count came down to 0, not when it started there).
// - NoticePill: a fixed message (a live region) with an optional "Postpone" ("notice.postpone").
// - PillWindowLayout: lays its child out at the top centre of its width, clipped to its area.
// - PillWindowBackdrop: fills its area with the `shadow` colour (the pill window's hard shadow)
//   and lays its child out with PillWindowLayout.
//
// The texts the pill's owners share: HeadsUpPill::label, postponeFor and postponedLabel.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "ui/kernel/semantics.h"

namespace pelu {

class ExerciseClock;
class PaintedCat;
class PeluLabel;
class PeluTextButton;
class TickerProvider;

class PillFrame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kMinHeight = 64;
  static constexpr int kShadow = 4;
  static constexpr double kInsetLeft = 12.5;
  static constexpr double kInsetRight = 10.5;
  static constexpr int kGap = 10;
  static constexpr double kTrailingMax = 116.5;

  // Takes ownership of the three views (trailing may be null).
  PillFrame(QWidget* cat, QWidget* content, QWidget* trailing = nullptr, QWidget* parent = nullptr);

  QWidget* cat() const { return cat_; }
  QWidget* content() const { return content_; }
  QWidget* trailing() const { return trailing_; }

  // The stadium's height (the widget adds the shadow below it).
  int pillHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int contentWidth() const;
  QWidget* cat_;
  QWidget* content_;
  QWidget* trailing_;
};

class HeadsUpPill final : public QWidget {
  Q_OBJECT
 public:
  // `ticker`: frame ticks of the countdown clock (the program's frame clock when null).
  HeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone = {}, TickerProvider* ticker = nullptr,
              QWidget* parent = nullptr);
  ~HeadsUpPill() override;

  // "Eye break in 10 s" (micro) / "Rest break in 10 s" (hourly or longer).
  static QString label(BreakKind kind, std::int64_t n);
  // The longest postpone the friction offers for the kind.
  static Micros postponeFor(Friction friction, BreakKind kind);
  // "Postponed 45 s" under one whole minute, else "Postponed 5 min" (whole minutes, truncated).
  static QString postponedLabel(Micros d);

  // Whole seconds left: the lead minus the clock's published time, rounded up; 0 when not positive.
  std::int64_t secondsLeft() const;
  QString text() const;
  ExerciseClock& clock() const { return *clock_; }
  PillFrame* frame() const { return frame_; }
  PaintedCat* cat() const { return cat_; }
  int blinks() const { return blinks_; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void onTick();

  BreakKind kind_;
  Micros lead_;
  ExerciseClock* clock_;
  PaintedCat* cat_;
  PeluLabel* text_;
  PillFrame* frame_;
  std::int64_t lastCount_ = -1;
  int blinks_ = 0;
};

class NoticePill final : public QWidget {
  Q_OBJECT
 public:
  NoticePill(const QString& message, std::function<void()> onPostpone = {}, QWidget* parent = nullptr);

  QString message() const { return message_; }
  PillFrame* frame() const { return frame_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QString message_;
  PillFrame* frame_;
  bool announced_ = false;
};

class PillWindowLayout final : public QWidget {
  Q_OBJECT
 public:
  explicit PillWindowLayout(QWidget* child = nullptr, QWidget* parent = nullptr);
  void setChild(QWidget* child);
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  QPointer<QWidget> child_;
};

class PillWindowBackdrop final : public QWidget {
  Q_OBJECT
 public:
  explicit PillWindowBackdrop(QWidget* child = nullptr, QWidget* parent = nullptr);
  void setChild(QWidget* child);
  QWidget* child() const;
  PillWindowLayout* layoutBox() const { return layout_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  PillWindowLayout* layout_;
};

}  // namespace pelu
