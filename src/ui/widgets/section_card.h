#pragma once
// SectionCard: the card that groups a screen's content. A sticker (surface fill, 2.5 outline,
// corner radius 20, hard shadow (0, 4)) with an optional title (PeluTokens::cardTitle in ink, a
// heading, 8 px above the content), optionally tappable, optionally topped by the cat's head
// peeking over its top edge.
//
//   auto* card = new SectionCard(content, "Today");
//   card->setOnTap([&] { openStats(); });      // now a button: hover tint, press, focus ring
//   card->setPeekCat(SectionCard::makePeekCat());
//
// - Padding (default 16 on all sides) lies inside the outline. Margin: the given one, else 16
//   above (78 with a peeking cat) and nothing elsewhere. 4 px below the body are kept for the
//   hard shadow.
// - Tappable (an action set): hover blends the hover tint over surface; a press sinks the card
//   3 px while its shadow shrinks to (0, 1) (StickerPress, 120 ms); dragging off cancels; click,
//   Enter / Space while focused and the accessibility press action call the action; the focus
//   ring (radius 20) shows in the traditional highlight mode. Untappable: no focus stop, tint,
//   press or button semantics (a grouping named by the title), but the hard shadow stays.
// - Peeking cat: a view placed in an 88 × 70 box whose top lies 67.5 above the card's top edge
//   and whose right edge lies 22.5 in from the card's right edge, clipped to the box, letting
//   pointer input through; it moves with the press. makePeekCat() builds the app's peeking cat
//   through a replaceable factory (setPeekCatFactory; the cat module installs the painted
//   head); until one is installed it is PeekCatPlaceholder, a plain head outline of that size.

#include <QMarginsF>
#include <QPointer>
#include <functional>
#include <optional>

#include "ui/kernel/pelu_control.h"

namespace pelu {

class PeluFocusRing;
class PeluLabel;
class StickerPress;

// The stand-in for the painted cat's peeking head: an outlined round head with two ears.
class PeekCatPlaceholder : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  explicit PeekCatPlaceholder(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(88, 70); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class SectionCard : public PeluControl {
  Q_OBJECT
 public:
  static constexpr double kRadius = 20;
  static constexpr double kBorder = 2.5;
  static constexpr double kTitleGap = 8;
  static constexpr double kShadowSpace = 4;
  static constexpr double kDefaultTopMargin = 16;
  static constexpr double kCatTopMargin = 78;
  static inline const QSizeF kCatBox{88, 70};
  static constexpr double kCatRise = 67.5;   // the cat box's top above the card's top edge
  static constexpr double kCatInset = 22.5;  // the cat box's right edge in from the card's

  using PeekCatFactory = std::function<QWidget*()>;
  // The app's peeking cat (the installed factory's, else a PeekCatPlaceholder).
  static QWidget* makePeekCat();
  static void setPeekCatFactory(PeekCatFactory factory);

  explicit SectionCard(QWidget* child = nullptr, const std::optional<QString>& title = std::nullopt,
                       QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  void setChild(QWidget* child);
  std::optional<QString> title() const;
  void setTitle(const std::optional<QString>& title);
  // Makes the card a button; an empty function makes it plain again.
  void setOnTap(std::function<void()> onTap) { setOnPressed(std::move(onTap)); }
  bool isTappable() const { return hasAction(); }
  QMarginsF padding() const { return padding_; }
  void setPadding(const QMarginsF& padding);
  // The view peeking over the card (owned by the card); null removes it.
  void setPeekCat(QWidget* cat);
  QWidget* peekCat() const { return cat_; }
  void setMargin(std::optional<QMarginsF> margin);
  QMarginsF margin() const;

  // The card's body at rest (without the press), in widget coordinates.
  QRectF bodyRect() const;
  QRectF catRect() const;  // at rest
  StickerPress& press() { return *press_; }
  PeluFocusRing& focusRing() { return *ring_; }
  PeluLabel* titleLabel() const { return title_; }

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
  double bodyHeightFor(double bodyWidth) const;
  double contentHeightFor(double contentWidth) const;
  void place();

  QPointer<QWidget> child_;
  PeluLabel* title_ = nullptr;
  QPointer<QWidget> cat_;
  QMarginsF padding_{16, 16, 16, 16};
  std::optional<QMarginsF> margin_;
  StickerPress* press_;
  PeluFocusRing* ring_;
};

}  // namespace pelu
