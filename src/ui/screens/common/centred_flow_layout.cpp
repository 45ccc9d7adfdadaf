/*
 * Wraps items into centred rows. The arrange method does the work for both setGeometry and
 * heightForWidth, so the height promised for a width comes from the same row breaks as the
 * placement. Empty items, such as hidden widgets, are skipped in measuring and in placing, and
 * take no spacing either.
 */
#include "ui/screens/common/centred_flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace pelu {

CentredFlowLayout::CentredFlowLayout(int hSpacing, int vSpacing, QWidget* parent)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

CentredFlowLayout::~CentredFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void CentredFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Hands the item over to the caller. An index out of range gives null, which is what ends the
// destructor's loop once the list is empty.
QLayoutItem* CentredFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize CentredFlowLayout::sizeHint() const {
  // One row of everything.
  int w = 0, h = 0, n = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // Spacing is added from the second visible item on: widths 30, 40 and 50 with a spacing of 8
    // give 136.
    w += s.width() + (n++ > 0 ? hSpacing_ : 0);
    h = std::max(h, s.height());
  }
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// Since items can wrap, the layout can shrink until the widest minimum just fits; the height
// covers the tallest single item, not the wrapped rows.
QSize CentredFlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CentredFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Returns the height used, margins included, and moves items only when apply is true. With no
// visible item the one row stays empty and the result is just the margins.
int CentredFlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int width = std::max(1, area.width());
  struct Row {
    std::vector<std::pair<QLayoutItem*, QSize>> items;
    int width = 0;
    int height = 0;
  };
  std::vector<Row> rows(1);
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize s = item->sizeHint();
    s.setWidth(std::min(s.width(), width));
    Row* row = &rows.back();
    // Example with width 100 and spacing 10: items of 40 and 50 need exactly 100 and share a row,
    // and a third of 30 would need 140, so it starts the next row. That row is then placed at x =
    // (100 - 30) / 2 = 35.
    const int needed = row->items.empty() ? s.width() : row->width + hSpacing_ + s.width();
    if (!row->items.empty() && needed > width) {
      rows.emplace_back();
      row = &rows.back();
    }
    row->width = row->items.empty() ? s.width() : row->width + hSpacing_ + s.width();
    row->height = std::max(row->height, s.height());
    row->items.emplace_back(item, s);
  }
  int y = area.top();
  bool first = true;
  for (const Row& row : rows) {
    if (row.items.empty()) continue;
    if (!first) y += vSpacing_;
    first = false;
    if (apply) {
      int x = area.left() + (width - row.width) / 2;
      for (const auto& [item, s] : row.items) {
        // Lower items are centred within the height of their row.
        item->setGeometry(QRect(QPoint(x, y + (row.height - s.height()) / 2), s));
        x += s.width() + hSpacing_;
      }
    }
    y += row.height;
  }
  return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace pelu
