#pragma once
// The one text helper: lays out text in a PeluTextStyle at the style's fixed line pitch, with
// the leading (pitch minus the font's ascent + descent) spread evenly above and below the
// glyphs of each line. Measuring and painting use the same layout, so what is measured is what
// is painted.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>

#include "ui/theme/pelu_text_style.h"

class QPainter;

namespace pelu {

class PeluText {
 public:
  // `textScale` < 0 takes the UI environment's text scale.
  PeluText(QString text, PeluTextStyle style, double textScale = -1);
  ~PeluText();
  PeluText(const PeluText&) = delete;
  PeluText& operator=(const PeluText&) = delete;

  void setAlignment(Qt::Alignment horizontal);  // left, centre or right within the width
  void setUnderline(bool on);
  void setWrap(bool on);  // default on; off keeps every paragraph on one line

  // Lays the text out in `maxWidth` (<= 0 or infinite: unbounded).
  void layout(double maxWidth);

  int lineCount() const;
  double linePitch() const { return pitch_; }
  // Width is the widest line (or the layout width when aligned other than left), height
  // lineCount × pitch.
  QSizeF size() const;
  // Widest unbreakable word; the narrowest width that does not break inside a word.
  double minIntrinsicWidth() const;
  // Width of the text with no wrapping (widest paragraph).
  double maxIntrinsicWidth() const;
  // Baseline of line i, from the top of the text box.
  double baseline(int line) const;

  const QFont& font() const { return font_; }

  // Paints the laid-out text with its top-left at `topLeft`.
  void paint(QPainter* painter, const QPointF& topLeft, const QColor& color) const;

  // One-call forms.
  static QSizeF measure(const QString& text, const PeluTextStyle& style, double maxWidth = -1);
  // Lays out in rect's width and paints; vertical alignment within the rect by `align`.
  static void paint(QPainter* painter, const QRectF& rect, const QString& text, const PeluTextStyle& style,
                    const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool underline = false);

 private:
  void build(QTextLayout& layout, double width) const;

  QString text_;
  PeluTextStyle style_;
  QFont font_;
  double pitch_;
  Qt::Alignment align_ = Qt::AlignLeft;
  bool wrap_ = true;
  double width_ = -1;
  double half_leading_ = 0;
  std::unique_ptr<QTextLayout> layout_;
};

}  // namespace pelu
