#pragma once
// PeluSwitch: the painted on/off switch, 54 × 32. A track (track colour off, accent on) in a
// 2.5 outline stadium and a 21 px surface knob with the same outline, 5.5 px in from the end.
//
//   auto* sw = new PeluSwitch(enabled, [&](bool v) { settings.setSoundCues(v); }, "Sound cues");
//   sw->setValue(v);   // the owner passes the new value back; the switch never changes it itself
//
// - A click, Enter / Space while focused, and the accessibility press or toggle action call
//   onChanged(!value) once.
// - A value change animates over 200 ms (the track colour on the standard ease, the knob on
//   ease-out cubic), at once under reduced motion; a new switch shows its value without moving.
// - The focus ring (radius 999) shows while it has keyboard focus in the traditional mode.
// - Accessibility: a toggle button, checked when on, named by `semanticLabel` (none inside a
//   switch row, whose texts name the row).

#include <QColor>
#include <optional>

#include "ui/kernel/pelu_control.h"

class QPainter;

namespace pelu {

class AnimationController;
class PeluFocusRing;

struct PeluSwitchPainter {
  QColor track;
  QColor outline;
  QColor knob;
  double knobOffset = 0;  // 0 off .. 22 on
  static constexpr double kOutline = 2.5;
  // Left 5.5 + offset, top 5.5, 21 × 21.
  static QRectF knobRect(double offset) { return QRectF(5.5 + offset, 5.5, 21, 21); }
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const PeluSwitchPainter&) const = default;
};

class PeluSwitch : public PeluControl {
  Q_OBJECT
 public:
  static constexpr int kWidth = 54;
  static constexpr int kHeight = 32;
  static constexpr double kTravel = 22;
  static constexpr int kDurationMs = 200;

  PeluSwitch(bool value, std::function<void(bool)> onChanged, std::optional<QString> semanticLabel = std::nullopt,
             QWidget* parent = nullptr);

  bool value() const { return value_; }
  // Animates to the new value (when it differs).
  void setValue(bool value);
  void setOnChanged(std::function<void(bool)> onChanged);
  // The position now, 0 off .. 1 on (linear in time; the painter eases it), and its animation.
  double position() const;
  AnimationController& positionAnimation() { return *anim_; }
  // What the switch paints now.
  PeluSwitchPainter painter() const;
  PeluFocusRing& focusRing() { return *ring_; }
  // Inside a row that reads as one control, the switch adds no node of its own.
  void setMergedIntoParent(bool merged) { merged_ = merged; }

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;
  bool doSemanticsAction(const QString& action) override;

 private:
  void toggle();
  bool value_;
  std::function<void(bool)> onChanged_;
  std::optional<QString> label_;
  AnimationController* anim_;
  PeluFocusRing* ring_;
  bool merged_ = false;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace pelu
