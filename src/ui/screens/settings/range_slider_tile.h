#pragma once
// RangeSliderTile: the slider row of the settings page. The label and "<n> <unit>" on one line,
// the slider under them. Dragging moves the shown number with the thumb and commits nothing;
// the release commits once, with the whole value under the thumb. Arrow keys, Page Up/Down and
// Home/End step by divisions and commit at once.
//
//   auto* every = new RangeSliderTile("Every", "min", {10, 60}, 1, 20,
//                                     [&](int v) { settings.change({.microEvery = minutes(v)}); });
//   every->setObjectName("settings.microEvery");
//
// - Shown value x: the drag value while dragging, else the tile's value, clamped to the range;
//   n = round(x). A stored value between two divisions is shown as it is and kept until the
//   user moves the slider.
// - The slider has round((max − min) ÷ step) divisions; positions snap to them.
// - Accessible value: "<accessible label or label> <n> <unit>" (e.g. "Hourly rest every 60 min").

#include <QAbstractSlider>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/config_checks.h"
#include "ui/kernel/semantics.h"

namespace pelu {

class PeluFocusRing;
class PeluLabel;

// The painted slider: a track in an outlined stadium, the filled part in accent, a round knob.
// Index positions 0..divisions; tracking is off (the value follows at the release).
class PeluSlider : public QAbstractSlider, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kHeight = 36;
  static constexpr double kKnob = 24;
  static constexpr double kTrack = 10;

  explicit PeluSlider(QWidget* parent = nullptr);
  // What screen readers read as the value; set by the tile.
  std::function<QString(int index)> valueText;

  // The index under a point's x.
  int indexAt(double x) const;
  double xOf(double index) const;

  QSize sizeHint() const override { return QSize(200, kHeight); }
  QSize minimumSizeHint() const override { return QSize(60, kHeight); }
  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  PeluFocusRing* ring_;
};

class RangeSliderTile : public QWidget {
  Q_OBJECT
 public:
  RangeSliderTile(const QString& label, const QString& unit, IntRange range, int step, int value,
                  std::function<void(int)> onCommit, std::optional<QString> semanticLabel = std::nullopt,
                  QWidget* parent = nullptr);

  int value() const { return value_; }
  // The stored value changed (the page passes it back after a commit was accepted).
  void setValue(int value);
  std::optional<double> dragValue() const { return drag_; }
  // round(shown value) and the text beside the label ("25 min").
  int shownNumber() const;
  QString valueText() const;
  int divisions() const;
  PeluSlider* slider() const { return slider_; }
  PeluLabel* valueLabel() const { return valueLabel_; }
  // The accessible value at a slider position.
  QString semanticValue(double v) const;

 private:
  double shownValue() const;
  double valueAtIndex(int index) const;
  int indexOf(double value) const;
  void sync();

  QString label_;
  QString unit_;
  IntRange range_;
  int step_;
  int value_;
  std::function<void(int)> onCommit_;
  std::optional<QString> semanticLabel_;
  std::optional<double> drag_;
  bool syncing_ = false;
  PeluLabel* valueLabel_;
  PeluSlider* slider_;
};

}  // namespace pelu
