#pragma once
// SoundPill: the small stadium that names the ambient sound under a rest scene ("Nature",
// "Sound off"), with a speaker glyph. The label is plain text.
//
//   auto* pill = new SoundPill("Nature", /*off=*/false, SoundPillTone::normal);
//   pill->setTone(SoundPillTone::dimmed);   // fades to the pale colours over 1200 ms
//
// Tone: `normal` paints in the theme's tokens; `dimmed` and `light` in pale cream colours over
// the scene. The change to `dimmed` and back to `normal` takes 1200 ms on the soft in-out curve;
// `light` applies at once (and so does every change under reduced motion). A new pill starts at
// its tone's colours. The colours at t (0 normal .. 1 pale) are the channel-wise blends of
// SoundPill::colorsAt.
//
// Look: at least 32 px tall, a 2 px border in a stadium, 10 px before the glyph and 12 px after
// the label inside the border; the glyph (18 × 14), 7 px, then the label in PeluTokens::hint. In
// a narrow slot the label is elided, the glyph keeps its size.
// Accessibility: one node named "Sound: " + label; nothing inside it is read.
//
// SoundWaveIcon / SoundOffIcon: the 18 × 14 glyphs in a colour (the 3..21 × 5..19 part of the
// soundWave / soundOff icons), hidden from assistive technology.

#include <QColor>
#include <QWidget>

#include "ui/kernel/semantics.h"
#include "ui/widgets/pelu_icons.h"

class QPainter;

namespace pelu {

class AnimationController;
class PeluTokens;

enum class SoundPillTone { normal, dimmed, light };

struct SoundGlyphPainter {
  PeluIcons icon;
  QColor color;
  static constexpr double kWidth = 18;
  static constexpr double kHeight = 14;
  // Scales the canvas by width / 18 and shows the icon's grid from (3, 5).
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const SoundGlyphPainter&) const = default;
};

class SoundGlyph : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  SoundGlyph(PeluIcons icon, const QColor& color, QWidget* parent = nullptr);
  PeluIcons icon() const { return icon_; }
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  QSize sizeHint() const override { return QSize(18, 14); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PeluIcons icon_;
  QColor color_;
};

class SoundWaveIcon : public SoundGlyph {
  Q_OBJECT
 public:
  explicit SoundWaveIcon(const QColor& color, QWidget* parent = nullptr)
      : SoundGlyph(PeluIcons::soundWave, color, parent) {}
};

class SoundOffIcon : public SoundGlyph {
  Q_OBJECT
 public:
  explicit SoundOffIcon(const QColor& color, QWidget* parent = nullptr)
      : SoundGlyph(PeluIcons::soundOff, color, parent) {}
};

class SoundPill : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 32;
  static constexpr double kBorder = 2;
  static constexpr double kPadLeft = 10;
  static constexpr double kPadRight = 12;
  static constexpr double kGap = 7;
  static constexpr int kFadeMs = 1200;

  struct Colors {
    QColor fill, border, content;
    bool operator==(const Colors&) const = default;
  };
  // t = 0: surface / outline / ink; t = 1: 0x0FFFF1C9 / 0x66FFF1C9 / 0xE6FFF1C9.
  static Colors colorsAt(const PeluTokens& tokens, double t);

  SoundPill(const QString& label, bool off, SoundPillTone tone = SoundPillTone::normal, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);
  bool isOff() const { return off_; }
  void setOff(bool off);
  SoundPillTone tone() const { return tone_; }
  void setTone(SoundPillTone tone);
  // The colour blend now, 0..1.
  double toneT() const;
  AnimationController& toneAnimation() { return *anim_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  bool off_;
  SoundPillTone tone_;
  AnimationController* anim_;
};

}  // namespace pelu
