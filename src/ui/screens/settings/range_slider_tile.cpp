/*
 * Draws a horizontal slider that works in whole index steps, and wraps it in a labelled row that
 * turns those steps into numbers with a unit. The row maps index to value as range minimum plus
 * index times step, and back by rounding to the nearest step. While the thumb is held, sliderMoved
 * only fills drag_ and the label; after the release valueChanged hands the number to onCommit_.
 * Values from outside enter through setValue() and sync(), which moves the thumb under the
 * syncing_ flag so that this is not taken for a user's choice.
 */
#include "ui/screens/settings/range_slider_tile.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/screens/settings/settings_rules.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

PeluSlider::PeluSlider(QWidget* parent) : QAbstractSlider(parent) {
  setOrientation(Qt::Horizontal);
  // With tracking off, setSliderPosition() during a press emits sliderMoved but leaves value()
  // alone, so valueChanged can serve as the commit signal.
  setTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  ring_ = new PeluFocusRing(this, CornerRadii::all(999));
  // Given as a function rather than a fixed rectangle, because the thumb's place changes with the
  // position and the widget's width.
  ring_->setOutlineRect([this] {
    const double x = xOf(sliderPosition());
    return QRectF(x - kKnob / 2, (height() - kKnob) / 2, kKnob, kKnob);
  });
}

// The knob's centre runs from 12 to width − 12, so the knob is not cut off at the ends. At width
// 224 with indices 0 to 50, index 25 lies at 12 + 200 × 25 / 50 = 112. An empty range puts it at
// the left end and avoids dividing by zero.
double PeluSlider::xOf(double index) const {
  const double left = kKnob / 2;
  const double span = std::max(0.0, width() - kKnob);
  const int range = maximum() - minimum();
  if (range <= 0) return left;
  return left + span * (index - minimum()) / range;
}

// Inverse of xOf(), rounded to the nearest index: at width 224 with indices 0 to 50, x = 115 gives
// 0.515 × 50 = 25.75, so 26. Points beyond the knob's travel clamp to the first or last index, and
// the span of at least 1 keeps the division valid in a very narrow widget.
int PeluSlider::indexAt(double x) const {
  const double span = std::max(1.0, width() - kKnob);
  const double t = std::clamp((x - kKnob / 2) / span, 0.0, 1.0);
  return minimum() + static_cast<int>(std::lround(t * (maximum() - minimum())));
}

void PeluSlider::paintEvent(QPaintEvent*) {
  const PeluTokens& t = PeluTokens::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double cy = height() / 2.0;
  // Inset by half the 2.5 pen, so the outline's outer edge stays inside the widget at both ends.
  const QRectF track(1.25, cy - kTrack / 2, width() - 2.5, kTrack);
  p.setPen(QPen(t.outline, 2.5));
  p.setBrush(t.track);
  p.drawRoundedRect(track, kTrack / 2, kTrack / 2);
  const double x = xOf(sliderPosition());
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? t.accent : t.inkMuted);
  QPainterPath filled;
  // The fill ends under the knob's centre. At the first index that is 12 − 1.25 = 10.75 wide, just
  // above the floor of kTrack.
  filled.addRoundedRect(QRectF(track.left(), track.top(), std::max(kTrack, x - track.left()), kTrack), kTrack / 2,
                        kTrack / 2);
  p.drawPath(filled);
  // The outline is stroked a second time because the fill has covered its inner half.
  p.setPen(QPen(t.outline, 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(track, kTrack / 2, kTrack / 2);
  p.setBrush(t.surface);
  p.drawEllipse(QPointF(x, cy), kKnob / 2 - 1.25, kKnob / 2 - 1.25);
}

void PeluSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractSlider::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  // Must come before the position is set: sliderMoved is emitted only while the slider is down,
  // and the tile's label depends on that signal.
  setSliderDown(true);
  setSliderPosition(indexAt(e->position().x()));
  update();
  e->accept();
}

void PeluSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!isSliderDown()) return;
  setSliderPosition(indexAt(e->position().x()));
  update();
  e->accept();
}

void PeluSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isSliderDown()) return;
  // Takes the final point while still down, so the release commits what is under the pointer even
  // if no move event came before it.
  setSliderPosition(indexAt(e->position().x()));
  setSliderDown(false);  // tracking is off: the value follows the position now
  update();
  e->accept();
}

void PeluSlider::focusInEvent(QFocusEvent* e) {
  QAbstractSlider::focusInEvent(e);
  update();
}

void PeluSlider::focusOutEvent(QFocusEvent* e) {
  QAbstractSlider::focusOutEvent(e);
  update();
}

Semantics PeluSlider::semantics() const {
  Semantics s;
  s.role = QAccessible::Slider;
  s.name = accessibleName();
  // Reads the position, not value(), which lags behind the thumb during a drag.
  s.value = valueText ? valueText(sliderPosition()) : QString::number(sliderPosition());
  s.enabled = isEnabled();
  s.focusable = true;
  s.actions = {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
  return s;
}

// Goes through the same step actions as the arrow keys, so valueChanged fires and the tile commits
// at once. At either end the action still counts as handled, though nothing changes.
bool PeluSlider::doSemanticsAction(const QString& action) {
  if (!isEnabled()) return false;
  if (action == QAccessibleActionInterface::increaseAction()) {
    triggerAction(SliderSingleStepAdd);
    return true;
  }
  if (action == QAccessibleActionInterface::decreaseAction()) {
    triggerAction(SliderSingleStepSub);
    return true;
  }
  return false;
}

// A step below 1 is raised to 1, because indexOf() divides by it.
RangeSliderTile::RangeSliderTile(const QString& label, const QString& unit, IntRange range, int step, int value,
                                 std::function<void(int)> onCommit, std::optional<QString> semanticLabel,
                                 QWidget* parent)
    : QWidget(parent),
      label_(label),
      unit_(unit),
      range_(range),
      step_(std::max(1, step)),
      value_(value),
      onCommit_(std::move(onCommit)),
      semanticLabel_(std::move(semanticLabel)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* title = new PeluLabel(label, PeluTokens::sliderLabel(), &PeluTokens::ink);
  // Both labels are hidden from screen readers since the slider carries the name and the value
  // itself.
  title->setSemanticsHidden(true);
  valueLabel_ = new PeluLabel(QString(), PeluTokens::sliderValue(), &PeluTokens::ink);
  valueLabel_->setWrap(false);
  valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  valueLabel_->setSemanticsHidden(true);
  row->addWidget(title, 1);
  row->addWidget(valueLabel_, 0);
  column->addLayout(row);
  slider_ = new PeluSlider;
  slider_->setRange(0, divisions());
  slider_->setSingleStep(1);
  // A page is a fifth of the way: 50 divisions give 10 steps, and fewer than five divisions still
  // give 1.
  slider_->setPageStep(std::max(1, divisions() / 5));
  slider_->setAccessibleName(semanticLabel_.value_or(label_));
  slider_->valueText = [this](int index) { return semanticValue(valueAtIndex(index)); };
  column->addWidget(slider_);

  connect(slider_, &QAbstractSlider::sliderMoved, this, [this](int index) {
    drag_ = valueAtIndex(index);
    sync();
  });
  // The release comes before the value follows the position: leave the slider where it is.
  connect(slider_, &QAbstractSlider::sliderReleased, this, [this] {
    // Calling sync() here would set the slider back to value_ before Qt compares position and
    // value, and the drag's commit would be lost.
    drag_.reset();
    valueLabel_->setText(valueText());
  });
  // With tracking off the value changes once per drag (at the release) and once per key step.
  connect(slider_, &QAbstractSlider::valueChanged, this, [this](int index) {
    if (syncing_) return;
    drag_.reset();
    const int committed = static_cast<int>(std::lround(valueAtIndex(index)));
    // Puts thumb and label back to value_, so a committed number stays visible only once the owner
    // passes it in or replaces the tile.
    sync();
    if (onCommit_) onCommit_(committed);
  });
  sync();
}

int RangeSliderTile::divisions() const { return sliderDivisions(range_, step_); }

// The cap matters when the step does not divide the range: 10 to 60 by 20 has 3 divisions, and
// index 3 would give 70 instead of 60.
double RangeSliderTile::valueAtIndex(int index) const {
  return std::min<double>(range_.max, range_.min + static_cast<double>(index) * step_);
}

// Nearest division only: with 10 to 60 by 5, a stored 23 puts the thumb at index 3 (25) while the
// label still says 23.
int RangeSliderTile::indexOf(double value) const {
  return static_cast<int>(std::lround((std::clamp<double>(value, range_.min, range_.max) - range_.min) / step_));
}

double RangeSliderTile::shownValue() const {
  const double x = drag_ ? *drag_ : static_cast<double>(value_);
  return std::clamp<double>(x, range_.min, range_.max);
}

int RangeSliderTile::shownNumber() const { return static_cast<int>(std::lround(shownValue())); }

QString RangeSliderTile::valueText() const { return QString::number(shownNumber()) + QLatin1Char(' ') + unit_; }

QString RangeSliderTile::semanticValue(double v) const {
  return semanticLabel_.value_or(label_) + QLatin1Char(' ') + QString::number(std::lround(v)) + QLatin1Char(' ') +
         unit_;
}

void RangeSliderTile::setValue(int value) {
  value_ = value;
  sync();
}

// During a drag only the label is refreshed, from drag_. A value set from outside meanwhile waits
// in value_ and does not pull the thumb away.
void RangeSliderTile::sync() {
  valueLabel_->setText(valueText());
  if (!drag_ && !slider_->isSliderDown()) {
    syncing_ = true;
    slider_->setValue(indexOf(value_));
    syncing_ = false;
  }
  slider_->update();
}

}  // namespace pelu
