#pragma once
// PeluTokens: one look of the app — its brightness, 22 colour roles and the shared text styles.
//
// Two built-in sets exist (light and dark); a widget reads the set that applies to it with
// PeluTokens::of(widget), which walks up to the nearest token scope (see token_scope.h) and falls
// back to the app-wide set, and to the built-in dark set when none was installed.

#include <QColor>
#include <QString>
#include <optional>

#include "ui/theme/pelu_text_style.h"

class QWidget;

namespace pelu {

enum class Brightness { light, dark };

// Fields to replace in PeluTokens::copyWith; absent fields keep their value. catOutline is
// cleared through `clearCatOutline`.
struct PeluTokensPatch {
  std::optional<Brightness> brightness{};
  std::optional<QColor> backgroundAlt{};
  std::optional<QColor> background{};
  std::optional<QColor> surface{};
  std::optional<QColor> ink{};
  std::optional<QColor> inkMuted{};
  std::optional<QColor> outline{};
  std::optional<QColor> shadow{};
  std::optional<QColor> windowBorder{};
  std::optional<QColor> primary{};
  std::optional<QColor> onPrimary{};
  std::optional<QColor> catOutline{};
  std::optional<QColor> backgroundTint{};
  std::optional<QColor> track{};
  std::optional<QColor> divider{};
  std::optional<QColor> hover{};
  std::optional<QColor> surfaceSunken{};
  std::optional<QColor> accent{};
  std::optional<QColor> onAccent{};
  std::optional<QColor> paleFill{};
  std::optional<QColor> pupil{};
  std::optional<QColor> catShadow{};
  std::optional<QColor> panel{};
  bool clearCatOutline = false;
};

class PeluTokens {
 public:
  Brightness brightness = Brightness::dark;
  QColor backgroundAlt;
  QColor background;
  QColor surface;
  QColor ink;
  QColor inkMuted;
  QColor outline;
  QColor shadow;
  QColor windowBorder;
  QColor primary;
  QColor onPrimary;
  std::optional<QColor> catOutline;  // the only optional role; the light set has none
  QColor backgroundTint;
  QColor track;
  QColor divider;
  QColor hover;
  QColor surfaceSunken;
  QColor accent;
  QColor onAccent;
  QColor paleFill;
  QColor pupil;
  QColor catShadow;
  QColor panel;

  // The built-in sets. Each is one constant object: two reads give the same address.
  static const PeluTokens& light();
  static const PeluTokens& dark();

  // The night set of the phone rest screen, derived from `current` with copyWith.
  static PeluTokens nightOf(const PeluTokens& current);

  // The set that applies to `widget`: its nearest token scope, else the app-wide set, else the
  // built-in dark set. Never fails. The reference stays valid until that scope changes.
  static const PeluTokens& of(const QWidget* widget);

  PeluTokens copyWith(const PeluTokensPatch& patch) const;

  // Blend towards `other` at t (0 = this, 1 = other). With no other set, this set unchanged.
  PeluTokens lerp(const PeluTokens* other, double t) const;

  bool isDark() const { return brightness == Brightness::dark; }

  bool operator==(const PeluTokens&) const = default;

  // The typographic scale. Each style is made once, on first use, and carries no colour.
  static const PeluTextStyle& listRow();
  static const PeluTextStyle& stepTitle();
  static const PeluTextStyle& rowSubtitle();
  static const PeluTextStyle& caption();
  static const PeluTextStyle& pill();
  static const PeluTextStyle& label();
  static const PeluTextStyle& tableRowHead();
  static const PeluTextStyle& completion();
  static const PeluTextStyle& stepCopy();
  static const PeluTextStyle& ringLabel();
  static const PeluTextStyle& title();
  static const PeluTextStyle& countdownInline();
  static const PeluTextStyle& countdown();
  static const PeluTextStyle& stepCaption();
  static const PeluTextStyle& counter();
  static const PeluTextStyle& cardTitle();
  static const PeluTextStyle& button();
  static const PeluTextStyle& body();
  static const PeluTextStyle& body2();
  static const PeluTextStyle& sliderValue();
  static const PeluTextStyle& sliderLabel();
  static const PeluTextStyle& rowValue();
  static const PeluTextStyle& chip();
  static const PeluTextStyle& tooltip();
  static const PeluTextStyle& hint();
  static const PeluTextStyle& menuItem();
  static const PeluTextStyle& rowTitle();
  static const PeluTextStyle& appBarTitle();
  static const PeluTextStyle& subHeader();
  static const PeluTextStyle& tableCell();
  static const PeluTextStyle& tableHead();
  static const PeluTextStyle& barLabel();
  static const PeluTextStyle& tag();
  static const PeluTextStyle& sectionHeader();
};

// A colour role of a token set, for widgets that are told which role to paint in.
using PeluColorRole = QColor PeluTokens::*;

// Channel-by-channel linear blend of two colours (alpha, red, green, blue), rounded.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// Colour as 0xAARRGGBB text, e.g. "0xFF231A15".
QString colorHex(const QColor& c);

}  // namespace pelu
