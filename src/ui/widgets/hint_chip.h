#pragma once
// HintChip: the small stadium a rest scene shows near the bottom of the screen ("Tap for
// options"), fading in and out. Hidden from assistive technology (the scene says it otherwise).
//
//   auto* hint = new HintChip("Move the mouse for options", /*visible=*/true, /*scale=*/1.0);
//   hint->setShown(false);   // fades out over 1 s (soft in-out), at once under reduced motion
//
// Look: the text (plain text) in PeluTokens::hint in ink, on surface, in a stadium outlined in
// outline 2 × scale wide and padded 14 × scale by 8 × scale inside the outline. `scale` is the
// rest scene's text-scale factor. An invisible chip keeps its full size; a new chip starts at
// its visibility's opacity; a change restarts the fade from the current opacity.

#include <QWidget>

#include "ui/kernel/semantics.h"

namespace pelu {

class AnimationController;

class HintChip : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 1000;
  static constexpr double kBorder = 2;
  static constexpr double kPadX = 14;
  static constexpr double kPadY = 8;

  HintChip(const QString& text, bool visible = true, double scale = 1.0, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  bool isShown() const { return shown_; }
  void setShown(bool visible);
  double scale() const { return scale_; }
  void setScale(double scale);
  // The painted opacity now, 0..1, and its animation.
  double opacity() const;
  AnimationController& fade() { return *fade_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool shown_;
  double scale_;
  AnimationController* fade_;
};

}  // namespace pelu
