#pragma once
// PeluListRow: the tappable navigation row of cards and settings: an optional icon, a title with
// an optional subtitle, an optional value at the right, and a chevron. Texts are plain text.
//
//   auto* row = new PeluListRow("Stats", [&] { openStats(); }, PeluIcons::stats);
//   row->setObjectName("home.stats");
//   auto* next = new PeluListRow("Scene", open, std::nullopt, std::nullopt, /*divider=*/true, "Meadow");
//
// - Without an action the row is disabled: title, icon and chevron in inkMuted, no hover tint,
//   no focus, no ring, the arrow cursor, read as a disabled button.
// - A row with `divider` or `inBlock` is flat: a 2 px dashed divider at its top, square corners,
//   at least 50 px of content below the divider; otherwise the corner radius is 14 and the row is
//   at least 52 px tall. Side padding is 2 in a block, else 6. `inBlock` adds 4 px above the row.
// - Content: icon (22 px) and 14 px; title (PeluTokens::listRow) over subtitle (rowSubtitle,
//   inkMuted), wrapping in the free width; 14 px; the value (rowValue, inkMuted, end-aligned, at
//   most half the width inside the padding) and 14 px; the chevron (22 px). Centred vertically.
// - Hover tints the row with `hover` (rounded as the row); the focus ring (same radius) shows
//   while the row has keyboard focus in the traditional mode. Click anywhere, Enter or Space
//   activate it.
// - Accessibility: one button named by the title (and subtitle, on a second line), with the
//   value as its value.

#include <optional>

#include "ui/kernel/pelu_control.h"
#include "ui/widgets/pelu_icons.h"

namespace pelu {

class PeluFocusRing;

class PeluListRow : public PeluControl {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 52;
  static constexpr int kFlatMinHeight = 50;
  static constexpr double kRadius = 14;
  static constexpr double kIconSize = 22;
  static constexpr double kGap = 14;
  static constexpr int kBlockSpace = 4;

  PeluListRow(const QString& title, std::function<void()> onTap = {}, std::optional<PeluIcons> icon = std::nullopt,
              std::optional<QString> subtitle = std::nullopt, bool divider = false,
              std::optional<QString> value = std::nullopt, bool inBlock = false, QWidget* parent = nullptr);

  QString title() const { return title_; }
  void setTitle(const QString& title);
  std::optional<QString> subtitle() const { return subtitle_; }
  void setSubtitle(std::optional<QString> subtitle);
  std::optional<QString> value() const { return value_; }
  void setValue(std::optional<QString> value);
  std::optional<PeluIcons> icon() const { return icon_; }
  void setIcon(std::optional<PeluIcons> icon);
  bool hasDivider() const { return divider_; }
  bool isInBlock() const { return inBlock_; }
  bool isFlat() const { return divider_ || inBlock_; }
  void setOnTap(std::function<void()> onTap) { setOnPressed(std::move(onTap)); }

  // The row's own box (below the extra block space), its content box and where the parts are
  // laid out, in widget coordinates.
  QRectF rowRect() const;
  struct Parts {
    QRectF icon, title, subtitle, value, chevron;
  };
  Parts parts() const;
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  Semantics semantics() const override;

 protected:
  QRectF hitRect() const override { return rowRect(); }
  void paintEvent(QPaintEvent*) override;

 private:
  double sidePadding() const { return inBlock_ ? 2 : 6; }
  double topSpace() const { return inBlock_ ? kBlockSpace : 0; }
  double dividerSpace() const { return isFlat() ? 2 : 0; }
  Parts layoutFor(double width, double* contentHeight) const;
  void changed();

  QString title_;
  std::optional<QString> subtitle_;
  std::optional<QString> value_;
  std::optional<PeluIcons> icon_;
  bool divider_;
  bool inBlock_;
  PeluFocusRing* ring_;
};

}  // namespace pelu
