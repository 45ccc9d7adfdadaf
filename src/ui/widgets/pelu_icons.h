#pragma once
// The app's painted icon set: twelve line icons on a 24 × 24 grid, each one stroked path with
// its own stroke width (in grid units), cap and join. PeluIconPainter scales a path to any box;
// PeluIcon is the square widget that shows one.

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <array>
#include <optional>
#include <string_view>

#include "core/util/enum_names.h"
#include "ui/kernel/semantics.h"

class QPainter;

namespace pelu {

enum class PeluIcons { settings, stats, eye, chevronRight, back, bolt, apps, play, shuffle, tree, soundWave, soundOff };

template <>
struct EnumInfo<PeluIcons> {
  static constexpr std::string_view typeName = "PeluIcons";
  static constexpr std::array<std::pair<PeluIcons, std::string_view>, 12> values = {{
      {PeluIcons::settings, "settings"},
      {PeluIcons::stats, "stats"},
      {PeluIcons::eye, "eye"},
      {PeluIcons::chevronRight, "chevronRight"},
      {PeluIcons::back, "back"},
      {PeluIcons::bolt, "bolt"},
      {PeluIcons::apps, "apps"},
      {PeluIcons::play, "play"},
      {PeluIcons::shuffle, "shuffle"},
      {PeluIcons::tree, "tree"},
      {PeluIcons::soundWave, "soundWave"},
      {PeluIcons::soundOff, "soundOff"},
  }};
};

struct PeluIconStroke {
  double width;
  Qt::PenCapStyle cap;
  Qt::PenJoinStyle join;
};

PeluIconStroke iconStroke(PeluIcons icon);
// A new path on the 24 × 24 grid, built afresh on every call.
QPainterPath iconPath(PeluIcons icon);

// Paints an icon stretched into a box (scale w / 24 by h / 24); the path is only ever stroked.
struct PeluIconPainter {
  PeluIcons icon;
  QColor color;
  void paint(QPainter* painter, const QRectF& box) const;
  bool operator==(const PeluIconPainter&) const = default;
};

// The colour an icon takes inside `widget` when none is given: the nearest icon-colour scope
// (PeluIconTheme), else the token set's ink.
class PeluIconTheme {
 public:
  static void set(QWidget* root, const QColor& color);
  static void clear(QWidget* root);
  static std::optional<QColor> find(const QWidget* widget);
};

class PeluIcon : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  PeluIcon(PeluIcons icon, int size, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

  PeluIcons icon() const { return icon_; }
  void setIcon(PeluIcons icon);
  void setColor(std::optional<QColor> color);
  // The colour it paints in now.
  QColor effectiveColor() const;

  QSize sizeHint() const override { return QSize(size_, size_); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PeluIcons icon_;
  int size_;
  std::optional<QColor> color_;
};

}  // namespace pelu
