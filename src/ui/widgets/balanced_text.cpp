/*
 * Shows centred text in the narrowest block that needs no more lines than the full width would, so
 * the lines come out similar in length. balancedWidth finds that width by repeated trial layouts
 * and keeps recent results in a cache shared by all instances. heightForWidth and paintEvent both
 * go through it with the same inputs, so the reserved height matches the lines painted.
 */
#include "ui/widgets/balanced_text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <list>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"

namespace pelu {
namespace {

struct Key {
  QString text;
  PeluTextStyle style;
  double maxWidth;
  double textScale;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  bool operator==(const Key& o) const {
    return text == o.text && style == o.style && maxWidth == o.maxWidth && textScale == o.textScale;
  }
};

struct Cache {
  // A list lets a hit move to the front by relinking, without copying the entry or invalidating
  // the iterator being returned from.
  std::list<std::pair<Key, double>> entries;  // most recent first
  quint64 layouts = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

int lineCountAt(const PeluTextStyle& style, const QString& text, double scale, double width) {
  ++cache().layouts;
  PeluText t(text, style, scale);
  t.setAlignment(Qt::AlignHCenter);
  t.layout(width);
  return t.lineCount();
}

}  // namespace

double BalancedText::balancedWidth(const PeluTextStyle& style, const QString& text, double textScale, double maxWidth,
                                   Qt::LayoutDirection direction) {
  // An infinite width cannot be halved, so it is returned as it came.
  if (!std::isfinite(maxWidth)) return maxWidth;
  if (maxWidth <= 0) return 0;
  // A negative scale means the current environment scale. It is resolved before the key is built,
  // so a scale change misses the old entries instead of reusing their widths.
  const double scale = textScale < 0 ? UiEnvironment::instance().textScale() : textScale;
  Cache& c = cache();
  const Key key{text, style, maxWidth, scale, direction};
  for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
    if (it->first == key) {
      c.entries.splice(c.entries.begin(), c.entries, it);
      return it->second;
    }
  }
  const int lines = lineCountAt(style, text, scale, maxWidth);
  double result = maxWidth;
  if (lines > 1) {
    // Binary search: `high` is always a width that keeps the line count, while `low` is 0 or one
    // that needs more lines. If two lines need 190.3 of 320, 160 is too narrow, 240 and 200 fit,
    // 180 does not, and so on towards 190.3.
    double low = 0, high = maxWidth;
    for (int i = 0; i < kSteps; ++i) {
      const double mid = (low + high) / 2;
      if (lineCountAt(style, text, scale, mid) > lines)
        low = mid;
      else
        high = mid;
    }
    // Rounding up can only widen the block, so the line count holds. The clamp matters for
    // fractional limits: 100.5 would round to 101 and is brought back to 100.5.
    result = std::clamp(std::ceil(high), 0.0, maxWidth);
  }
  c.entries.emplace_front(key, result);
  // The entry at the back is the least recently used, as hits move to the front.
  if (static_cast<int>(c.entries.size()) > kCacheSize) c.entries.pop_back();
  return result;
}

quint64 BalancedText::layoutCount() { return cache().layouts; }
// Leaves the layout counter running, so layoutCount() still includes earlier work.
void BalancedText::clearCache() { cache().entries.clear(); }
int BalancedText::cacheEntries() { return static_cast<int>(cache().entries.size()); }

BalancedText::BalancedText(const QString& text, std::optional<PeluTextStyle> style, QWidget* parent)
    : QWidget(parent), text_(text), style_(style.value_or(PeluTokens::body())) {
  installPeluAccessibility();
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Layouts call heightForWidth() only when the size policy says so; otherwise wrapped text would
  // get the single-line height of sizeHint().
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { changed(); });
}

void BalancedText::changed() {
  // Makes the parent layout ask for the sizes again. Colour setters skip this, since colour does
  // not affect size.
  updateGeometry();
  update();
}

void BalancedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  changed();
}

void BalancedText::setStyle(const PeluTextStyle& style) {
  style_ = style;
  changed();
}

void BalancedText::setColorRole(PeluColorRole role) {
  role_ = role;
  update();
}

void BalancedText::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

QSize BalancedText::sizeHint() const {
  PeluText t(text_, style_);
  // Describes the text unwrapped on one line; the height for a real width comes from
  // heightForWidth().
  return QSize(static_cast<int>(t.maxIntrinsicWidth()), static_cast<int>(std::ceil(t.linePitch())));
}

QSize BalancedText::minimumSizeHint() const {
  PeluText t(text_, style_);
  return QSize(static_cast<int>(t.minIntrinsicWidth()), static_cast<int>(std::ceil(t.linePitch())));
}

int BalancedText::heightForWidth(int w) const {
  const double bw = balancedWidth(style_, text_, -1, w);
  PeluText t(text_, style_);
  t.setAlignment(Qt::AlignHCenter);
  t.layout(bw);
  return static_cast<int>(std::ceil(t.size().height()));
}

Semantics BalancedText::semantics() const {
  Semantics s;
  s.role = QAccessible::StaticText;
  s.name = text_;
  return s;
}

void BalancedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double bw = balancedWidth(style_, text_, -1, width());
  PeluText t(text_, style_);
  t.setAlignment(Qt::AlignHCenter);
  t.layout(bw);
  // Centres the narrowed block in the widget: width 300 with a block of 200 starts at x = 50. An
  // explicit colour wins over the role, which is read from the set in force at paint time.
  t.paint(&p, QPointF((width() - bw) / 2, 0), color_.value_or(PeluTokens::of(this).*role_));
}

}  // namespace pelu
