/*
 * Arranges buttons by their size hints, without a Qt layout. Measuring and placing share the same
 * greedy line breaking, so the height reported for a width matches what is placed at that width.
 * Hidden children take no room, so a change of visibility needs a relayout.
 */
#include "ui/break/action_row.h"

#include <algorithm>

namespace pelu {

void ActionRow::relayout() {
  updateGeometry();
  place(width());
}

int ActionRow::heightForWidth(int w) const { return std::max(kMinHeight, measure(w)); }

QSize ActionRow::sizeHint() const {
  int w = 0;
  for (QWidget* c : shown()) w += c->sizeHint().width() + (w > 0 ? kGap : 0);
  return {w, heightForWidth(std::max(w, 1))};
}

std::vector<QWidget*> ActionRow::shown() const {
  std::vector<QWidget*> out;
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) out.push_back(w);
  return out;
}

// Example for width 200 with three children 90 wide: the second ends at 188 and stays, the third
// would end at 286 and opens a new line. A child wider than the row is still placed, because an
// empty line takes whatever comes first.
std::vector<std::vector<QWidget*>> ActionRow::lines(int width) const {
  std::vector<std::vector<QWidget*>> out(1);
  int x = 0;
  for (QWidget* c : shown()) {
    const int cw = c->sizeHint().width();
    if (!out.back().empty() && x + kGap + cw > width) {
      out.emplace_back();
      x = 0;
    }
    x += (out.back().empty() ? 0 : kGap) + cw;
    out.back().push_back(c);
  }
  return out;
}

int ActionRow::measure(int width) const {
  int h = 0;
  for (const auto& line : lines(width)) {
    int lh = 0;
    for (QWidget* c : line) lh = std::max(lh, c->sizeHint().height());
    h += lh;
  }
  return h;
}

void ActionRow::place(int width) {
  const int total = std::max(kMinHeight, measure(width));
  int y = (height() - total) / 2;
  for (const auto& line : lines(width)) {
    int lw = 0;
    int lh = 0;
    for (QWidget* c : line) {
      lw += c->sizeHint().width() + (lw > 0 ? kGap : 0);
      lh = std::max(lh, c->sizeHint().height());
    }
    int x = (width - lw) / 2;
    for (QWidget* c : line) {
      const QSize s = c->sizeHint();
      c->setGeometry(x, y + (lh - s.height()) / 2, s.width(), s.height());
      x += s.width() + kGap;
    }
    y += lh;
  }
}

}  // namespace pelu
