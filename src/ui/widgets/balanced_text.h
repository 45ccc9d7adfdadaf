#pragma once
// BalancedText: a centred text laid out at the narrowest width at which it still takes no more
// lines than at the full width offered, so its lines come out of nearly equal length (no lone
// last word). The text is plain text, never rich text.
//
//   auto* copy = new BalancedText("Look at something far away and let your eyes rest",
//                                 PeluTokens::stepCopy());
//   copy->setColorRole(&PeluTokens::ink);
//
// BalancedText::balancedWidth is the search itself, for other layouts to call: for a text that
// takes L > 1 lines at maxWidth it bisects 8 times between 0 and maxWidth (a mid that needs more
// than L lines raises the low end, otherwise it lowers the high end) and answers the high end
// taken up to a whole number, clamped to 0..maxWidth; a one-line text answers maxWidth. The last
// 32 answers stay in one process-wide cache keyed by text, style, maxWidth and text scale (the
// least recently used is dropped first); a hit lays out nothing.
//
// The widget paints the text top-centred in a box of the balanced width of its own width; its
// height for a width is the text's height at the balanced width.

#include <QWidget>
#include <optional>

#include "ui/kernel/semantics.h"
#include "ui/theme/pelu_text_style.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

class BalancedText : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr int kCacheSize = 32;
  static constexpr int kSteps = 8;

  // `style` defaults to PeluTokens::body().
  explicit BalancedText(const QString& text, std::optional<PeluTextStyle> style = std::nullopt,
                        QWidget* parent = nullptr);

  // `textScale` < 0 takes the UI environment's text scale. A non-finite maxWidth is returned
  // unchanged (no search); a negative one gives 0.
  // The direction is part of the cache key's hash only (the app lays out left to right).
  static double balancedWidth(const PeluTextStyle& style, const QString& text, double textScale, double maxWidth,
                              Qt::LayoutDirection direction = Qt::LeftToRight);
  // How many text layouts balancedWidth has run in this process (for checking cache hits).
  static quint64 layoutCount();
  static void clearCache();
  static int cacheEntries();

  QString text() const { return text_; }
  void setText(const QString& text);
  PeluTextStyle style() const { return style_; }
  void setStyle(const PeluTextStyle& style);
  void setColorRole(PeluColorRole role);
  void setColor(std::optional<QColor> color);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void changed();
  QString text_;
  PeluTextStyle style_;
  PeluColorRole role_ = &PeluTokens::ink;
  std::optional<QColor> color_;
};

}  // namespace pelu
