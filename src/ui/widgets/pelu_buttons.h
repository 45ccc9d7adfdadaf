#pragma once
// The app's buttons:
// - PeluPrimaryButton: the one filled, full-width call to action of a screen (up to 320 px,
//   centred), a sticker that sinks when pressed; disabled (no action) it shows a dashed outline.
// - PeluTextButton: the secondary text-only button, and its underlined link variant.
// - PeluIconButton: a round 44 × 44 sticker with a painted icon and a tooltip (also its
//   accessible name).
// Each draws its own focus ring (PeluFocusRing) and activates on click, Enter or Space.

#include <QString>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/pelu_control.h"
#include "ui/widgets/pelu_icons.h"

namespace pelu {

class PeluFocusRing;
class StickerPress;

class PeluPrimaryButton : public PeluControl {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 320;

  explicit PeluPrimaryButton(const QString& label, std::function<void()> onPressed = {}, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);

  // The button's body (the stadium) in widget coordinates, at rest.
  QRectF bodyRect() const;
  StickerPress& press() { return *press_; }
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  Semantics semantics() const override;

 protected:
  QRectF hitRect() const override { return bodyRect(); }
  void onStatesChanged() override;
  void paintEvent(QPaintEvent*) override;

 private:
  double bodyHeight() const;
  void syncPress();
  // Fill and label colours, blended over the style's 300 ms when the state changes them.
  std::pair<QColor, QColor> animatedColors(const QColor& background, const QColor& foreground);
  QString label_;
  StickerPress* press_;
  PeluFocusRing* ring_;
  AnimationController* colorAnim_;
  QColor fromBg_, fromFg_, toBg_, toFg_;
};

class PeluTextButton : public PeluControl {
  Q_OBJECT
 public:
  PeluTextButton(const QString& label, std::function<void()> onPressed = {}, bool link = false,
                 QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);
  bool isLink() const { return link_; }
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  bool link_;
  PeluFocusRing* ring_;
};

class PeluIconButton : public PeluControl {
  Q_OBJECT
 public:
  static constexpr int kSize = 44;
  static constexpr int kIconSize = 22;

  PeluIconButton(PeluIcons icon, const QString& tooltip, std::function<void()> onPressed = {},
                 QWidget* parent = nullptr);

  PeluIcons icon() const { return icon_; }
  void setIcon(PeluIcons icon);
  QString tooltip() const { return tooltip_; }
  QRectF bodyRect() const { return QRectF(0, 0, kSize, kSize); }
  StickerPress& press() { return *press_; }
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Semantics semantics() const override;

 protected:
  QRectF hitRect() const override { return bodyRect(); }
  void onStatesChanged() override;
  void paintEvent(QPaintEvent*) override;

 private:
  PeluIcons icon_;
  QString tooltip_;
  StickerPress* press_;
  PeluFocusRing* ring_;
};

}  // namespace pelu
