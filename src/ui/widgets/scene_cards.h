#pragma once
// Scene cards: the large selectable cards of the rest-scene choices and the gallery. Texts are
// plain text.
//
//   auto* card = new SceneCard("Meadow", new SceneThumbnail("assets/relax/meadow_poster.webp", true));
//   card->setSubtitle("Birdsong and wind");
//   card->setSelected(true);                   // a choice in a set: shows a StickerRadio
//   card->setOnTap([&] { choose("meadow"); });
//   auto* soon = new SceneCard("Rain", new SceneThumbnail(std::nullopt, true));
//   soon->setComingSoon(true);                 // dashed outline, muted, "Coming soon" tag
//
// SceneCard
// - Content: leading view, 14 px, title (cardTitle) over the subtitle (caption, inkMuted, 2 px
//   below) and, when coming soon, a PeluTag 6 px below; then, when there is an end view, 14 px
//   and the end view: a StickerRadio when `selected` is set (and the card is not coming soon),
//   else `trailing`.
// - Normal look: a sticker (surface, radius 20, hard shadow (0, 4)) whose outline is 3.5 when
//   selected and 2.5 otherwise, the content padded so it never moves (9/9/13/9 inside the 3.5
//   outline, 10/10/14/10 inside the 2.5 one); the press sinks it 3 px (StickerPress); the focus
//   ring (radius 20) shows while it has keyboard focus in the traditional mode.
// - Enabled when not coming soon and an action is set: click, Enter / Space and the
//   accessibility press call it; otherwise no press, no focus, the arrow cursor.
// - Coming soon: a dashed outline (DashedRRectPainter, outline, 2.5, radius 20) instead of the
//   sticker, title in inkMuted, padding 12.5/12.5/16.5/12.5, no radio, no action, no focus.
// - Accessibility: a button when `selected` is unset, else a radio button checked as selected;
//   named by semanticLabel or the title ("<title>, coming soon" when coming soon), the subtitle
//   as description; not enabled when disabled or coming soon.
// - An owner that runs its own arrow-key navigation (the scene picker) watches the cards' key
//   events and moves focus between them with setFocus().
//
// StickerRadio: 26 × 26, 2.5 outline, accent fill and a 10 × 10 onAccent dot when selected,
// surface otherwise. SceneThumbnail: 118 × 66 (landscape) or 78 × 104; an image inside a 2.5
// outline (radius 14, image clipped to 11.5 and scaled to cover), decoded off the UI thread by
// loadAssetImage; the previous picture stays until the new one is decoded; without an image (or
// when it cannot be decoded) a dashed placeholder with the tree icon. SceneIconBadge: a 52 px
// background-filled circle, 2.5 outline, the icon at 24 px in ink. DashedRRectPainter: a rounded
// outline in dashes (DashPattern::css along each contour; radius clamped to a stadium).

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kernel/asset_images.h"
#include "ui/kernel/pelu_control.h"
#include "ui/widgets/pelu_icons.h"

class QPainter;

namespace pelu {

class PeluFocusRing;
class PeluLabel;
class PeluTag;
class StickerPress;

struct DashedRRectPainter {
  QColor color;
  double strokeWidth = 2.5;
  double radius = 20;
  // The centre line of the stroke: the box shrunk by 1.25 with radius − 1.25, clamped to
  // 0..half the shorter side.
  static QPainterPath outline(const QSizeF& size, double radius);
  void paint(QPainter* painter, const QSizeF& size) const;
  bool operator==(const DashedRRectPainter&) const = default;
};

// Decorative parts of a card: hidden from assistive technology (the card speaks for them).
class DecorativeWidget : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  explicit DecorativeWidget(QWidget* parent = nullptr);
  Semantics semantics() const override;
};

class StickerRadio : public DecorativeWidget {
  Q_OBJECT
 public:
  explicit StickerRadio(bool selected, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override { return QSize(26, 26); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_;
};

class SceneThumbnail : public DecorativeWidget {
  Q_OBJECT
 public:
  static inline const QSize kLandscape{118, 66};
  static inline const QSize kPortrait{78, 104};

  SceneThumbnail(std::optional<QString> imageAsset, bool landscape, QWidget* parent = nullptr);

  bool isLandscape() const { return landscape_; }
  // Loads another picture (none: the placeholder); the shown one stays until it is decoded.
  void setImageAsset(std::optional<QString> asset);
  void setImage(SharedImage image);
  SharedImage image() const { return image_; }
  bool showsPlaceholder() const { return !image_; }
  // Whether a decode is under way.
  bool isLoading() const { return loading_ > 0; }

  QSize sizeHint() const override { return landscape_ ? kLandscape : kPortrait; }

 signals:
  void imageChanged();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool landscape_;
  std::optional<QString> asset_;
  SharedImage image_;
  int request_ = 0;
  int loading_ = 0;
};

// The plain colour tile of a scene without a still picture, at a thumbnail's size: radius 14,
// a 2.5 outline.
class SceneColorTile : public DecorativeWidget {
  Q_OBJECT
 public:
  SceneColorTile(QColor color, bool landscape, QWidget* parent = nullptr);
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

class SceneIconBadge : public DecorativeWidget {
  Q_OBJECT
 public:
  explicit SceneIconBadge(PeluIcons icon = PeluIcons::shuffle, QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(52, 52); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PeluIcons icon_;
};

class SceneCard : public PeluControl {
  Q_OBJECT
 public:
  static constexpr double kRadius = 20;
  static constexpr double kGap = 14;
  static constexpr int kShadowSpace = 4;

  SceneCard(const QString& title, QWidget* leading, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(std::optional<QString> subtitle);
  void setSelected(std::optional<bool> selected);
  std::optional<bool> selected() const { return selected_; }
  void setOnTap(std::function<void()> onTap);
  void setTrailing(QWidget* trailing);
  void setComingSoon(bool comingSoon, const QString& tagLabel = QStringLiteral("Coming soon"));
  bool isComingSoon() const { return comingSoon_; }
  void setSemanticLabel(std::optional<QString> label);
  bool isEnabledCard() const { return hasAction(); }

  QWidget* leading() const { return leading_; }
  StickerRadio* radio() const { return radio_; }
  PeluTag* tag() const { return tag_; }
  PeluLabel* titleLabel() const { return title_; }
  // The card's body at rest, and where its content starts (inside outline and padding).
  QRectF bodyRect() const;
  QPointF contentOrigin() const;
  double borderWidth() const;
  StickerPress& press() { return *press_; }
  PeluFocusRing& focusRing() { return *ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  Semantics semantics() const override;

 protected:
  QRectF hitRect() const override { return bodyRect(); }
  void onStatesChanged() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  QMarginsF padding() const;
  double shadowSpace() const { return comingSoon_ ? 0 : kShadowSpace; }
  QWidget* endView() const;
  double contentHeight(double width) const;
  void refresh();
  void place();

  QPointer<QWidget> leading_;
  PeluLabel* title_;
  PeluLabel* subtitle_ = nullptr;
  PeluTag* tag_ = nullptr;
  StickerRadio* radio_ = nullptr;
  QPointer<QWidget> trailing_;
  std::optional<bool> selected_;
  std::function<void()> onTap_;
  bool comingSoon_ = false;
  std::optional<QString> semanticLabel_;
  StickerPress* press_;
  PeluFocusRing* ring_;
};

}  // namespace pelu
