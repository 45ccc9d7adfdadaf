/*
 * Shows break counts in two views: a text table that reshapes itself to its width and a painted
 * week chart. The table measures its headers, counts and row labels, lets chooseStatsLayout pick a
 * layout, builds a new body for it and swaps out the old one. New data, a text scale change and a
 * font change force that path, while a resize rebuilds only when the layout changes. The chart
 * keeps its days and a painter made from them with the current colours and text scale; having no
 * painter means that it is still loading.
 */
#include "ui/screens/stats/stats_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/util/enum_names.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

namespace {

// Gives the width of the text on one line, rounded up to a whole pixel so that a label fixed to it
// does not lose the last fraction: 40.2 gives 41.
double textWidth(const QString& text, const PeluTextStyle& style) {
  PeluText t(text, style);
  t.setWrap(false);
  t.layout(-1);
  return std::ceil(t.maxIntrinsicWidth());
}

QString kindKey(BreakKind kind) { return QStringLiteral("stats.row.") + QString::fromLatin1(enumName(kind).data()); }

PeluLabel* cell(const QString& text, const PeluTextStyle& style, PeluColorRole role, Qt::Alignment align) {
  auto* label = new PeluLabel(text, style, role);
  label->setWrap(false);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

QVBoxLayout* column(QWidget* w, int top = 0, int bottom = 0) {
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, top, 0, bottom);
  c->setSpacing(0);
  return c;
}

}  // namespace

StatsKindTable::StatsKindTable(QWidget* parent) : QWidget(parent) {
  box_ = column(this);
  // The table takes any width it is given and picks its layout for it.
  box_->setSizeConstraint(QLayout::SetNoConstraint);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { rebuildIfNeeded(true); });
  rebuildIfNeeded(true);
}

// Forced, because new counts can leave the chosen layout as it was while the labels in the body
// still show the old numbers.
void StatsKindTable::setData(const DayStats& today, std::vector<BreakKind> kinds) {
  today_ = today;
  kinds_ = std::move(kinds);
  rebuildIfNeeded(true);
}

// Each column is as wide as its header or its widest count, plus the gap. A header of 41 over
// counts of 9 and 18 gives 41 + 12 = 53. With no kinds the header alone decides.
std::array<double, 4> StatsKindTable::columnWidths() const {
  std::array<double, 4> widths{};
  for (int c = 0; c < 4; ++c) {
    double w = textWidth(statsColumnHeaders()[static_cast<std::size_t>(c)], PeluTokens::tableHead());
    for (BreakKind k : kinds_) {
      const auto values = statsColumnValues(today_.of(k));
      w = std::max(w, textWidth(QString::number(values[static_cast<std::size_t>(c)]), PeluTokens::tableCell()));
    }
    widths[static_cast<std::size_t>(c)] = w + kColumnGap;
  }
  return widths;
}

double StatsKindTable::widestRowLabel() const {
  double w = 0;
  for (BreakKind k : kinds_) w = std::max(w, textWidth(statsRowLabel(k), PeluTokens::tableRowHead()));
  return w;
}

// The width is reported as 0, so the body's text does not hold the table open and a narrower
// layout can be reached; the height follows the current body.
QSize StatsKindTable::minimumSizeHint() const {
  return QSize(0, body_ != nullptr ? body_->minimumSizeHint().height() : 0);
}

QSize StatsKindTable::sizeHint() const { return QSize(0, body_ != nullptr ? body_->sizeHint().height() : 0); }

void StatsKindTable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuildIfNeeded(false);
}

void StatsKindTable::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) rebuildIfNeeded(true);
}

// Without force, replacing an existing body needs both a different layout and a width or scale
// other than the last build's, so dragging a window edge keeps the body until the layout choice
// changes. The texts are still measured on every call, because the choice depends on them.
void StatsKindTable::rebuildIfNeeded(bool force) {
  const std::array<double, 4> widths = columnWidths();
  double sum = 0;
  for (double w : widths) sum += w;
  // A table without a width yet is laid out as if it had 10000 pixels.
  const int available = width() > 0 ? width() : 10000;
  const StatsTableLayout next = chooseStatsLayout(available, sum, widestRowLabel());
  const double scale = UiEnvironment::instance().textScale();
  if (!force && next == layout_ && body_ != nullptr) return;
  if (!force && body_ != nullptr && available == builtWidth_ && scale == builtScale_) return;
  layout_ = next;
  builtWidth_ = available;
  builtScale_ = scale;
  QWidget* body = nullptr;
  switch (layout_) {
    case StatsTableLayout::inlineTable:
      body = buildTable(widths, false);
      break;
    case StatsTableLayout::stacked:
      body = buildTable(widths, true);
      break;
    case StatsTableLayout::list:
      body = buildList();
      break;
  }
  // Removing the body from the layout leaves it a child of the table, and deleteLater frees it
  // only once control is back in the event loop. Hiding it keeps it from being drawn along with
  // the new body until then.
  if (body_ != nullptr) {
    box_->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  body_ = body;
  box_->addWidget(body_);
  body_->show();
  updateGeometry();
}

// The stretch pushes the four columns to the right edge, where countsRow puts columns of the same
// widths, so headers and counts line up.
QWidget* StatsKindTable::headRow(const std::array<double, 4>& widths) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 9, 0, 9);
  h->setSpacing(0);
  h->addStretch(1);
  for (int c = 0; c < 4; ++c) {
    auto* head = cell(statsColumnHeaders()[static_cast<std::size_t>(c)], PeluTokens::tableHead(), &PeluTokens::inkMuted,
                      Qt::AlignRight);
    // The gap lies inside the fixed width: of 53 pixels, 12 are margin and 41 are left for the
    // text.
    head->setFixedWidth(static_cast<int>(std::ceil(widths[static_cast<std::size_t>(c)])));
    head->setContentsMargins(static_cast<int>(kColumnGap), 0, 0, 0);
    h->addWidget(head);
  }
  return row;
}

// A label takes the free space left of the counts; an empty one, as in the stacked layout, leaves
// a stretch there, so the columns stay in place either way.
QWidget* StatsKindTable::countsRow(BreakKind kind, const std::array<double, 4>& widths, const QString& label, int top,
                                   int bottom) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, top, 0, bottom);
  h->setSpacing(0);
  if (!label.isEmpty()) {
    auto* head = cell(label, PeluTokens::tableRowHead(), &PeluTokens::ink, Qt::AlignLeft);
    head->setSemanticsHidden(true);
    h->addWidget(head, 1);
  } else {
    h->addStretch(1);
  }
  const auto values = statsColumnValues(today_.of(kind));
  for (int c = 0; c < 4; ++c) {
    auto* count = cell(QString::number(values[static_cast<std::size_t>(c)]), PeluTokens::tableCell(), &PeluTokens::ink,
                       Qt::AlignRight);
    count->setFixedWidth(static_cast<int>(std::ceil(widths[static_cast<std::size_t>(c)])));
    count->setContentsMargins(static_cast<int>(kColumnGap), 0, 0, 0);
    count->setAccessibleName(statsColumnHeaders()[static_cast<std::size_t>(c)]);
    h->addWidget(count);
  }
  return row;
}

// The table under its head row: a dashed divider over each kind, then its counts beside the
// kind's name (inline), or under the kind's name as a heading of its own (stacked).
QWidget* StatsKindTable::buildTable(const std::array<double, 4>& widths, bool stacked) {
  auto* table = new QWidget;
  auto* c = column(table);
  c->addWidget(headRow(widths));
  for (BreakKind k : kinds_) {
    auto* block = new QWidget;
    block->setObjectName(kindKey(k));
    block->setAccessibleName(statsSemanticLabel(k));
    auto* b = column(block);
    b->addWidget(new DashedDivider);
    if (stacked) {
      b->addSpacing(9);
      auto* heading = cell(statsHeading(k), PeluTokens::tableRowHead(), &PeluTokens::ink, Qt::AlignLeft);
      heading->setSemanticsHidden(true);
      b->addWidget(heading);
      b->addWidget(countsRow(k, widths, QString(), 6, 9));
    } else {
      b->addWidget(countsRow(k, widths, statsRowLabel(k), 9, 9));
    }
    c->addWidget(block);
  }
  return table;
}

// Gives each kind a heading and four lines, header on the left and count on the right, so no
// column widths are needed. There is no head row here, hence no divider over the first kind.
QWidget* StatsKindTable::buildList() {
  auto* table = new QWidget;
  auto* c = column(table);
  bool first = true;
  for (BreakKind k : kinds_) {
    auto* block = new QWidget;
    block->setObjectName(kindKey(k));
    block->setAccessibleName(statsSemanticLabel(k));
    auto* b = column(block);
    if (!first) b->addWidget(new DashedDivider);
    first = false;
    b->addSpacing(9);
    auto* heading = cell(statsHeading(k), PeluTokens::tableRowHead(), &PeluTokens::ink, Qt::AlignLeft);
    heading->setSemanticsHidden(true);
    b->addWidget(heading);
    const auto values = statsColumnValues(today_.of(k));
    for (int i = 0; i < 4; ++i) {
      auto* line = new QWidget;
      auto* h = new QHBoxLayout(line);
      // The last line, i = 3, adds the 9 pixels that close the block.
      h->setContentsMargins(0, 6, 0, i == 3 ? 9 : 0);
      h->setSpacing(static_cast<int>(kColumnGap));
      const QString header = statsColumnHeaders()[static_cast<std::size_t>(i)];
      const QString count = QString::number(values[static_cast<std::size_t>(i)]);
      auto* head = cell(header, PeluTokens::tableHead(), &PeluTokens::inkMuted, Qt::AlignLeft);
      auto* value = cell(count, PeluTokens::tableCell(), &PeluTokens::ink, Qt::AlignRight);
      // Header and count are hidden as single labels and read together through the line's name,
      // which is the header, a space and the number.
      head->setSemanticsHidden(true);
      value->setSemanticsHidden(true);
      line->setAccessibleName(header + QLatin1Char(' ') + count);
      h->addWidget(head, 1, Qt::AlignBaseline);
      h->addWidget(value, 0, Qt::AlignBaseline);
      b->addWidget(line);
    }
    c->addWidget(block);
  }
  return table;
}

WeekChartView::WeekChartView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stats.chart"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  loading_ = new PeluLabel(QString::fromUtf8("Loading\u2026"), PeluTokens::caption(), &PeluTokens::inkMuted, this);
  loading_->setWrap(false);
  loading_->move(0, 0);
  loading_->resize(loading_->sizeHint());
  // The painter holds the colours and text scale it was built with, so a change of either needs a
  // new one.
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { rebuildPainter(); });
  connect(TokenScope::notifier(), &TokenScopeNotifier::tokensChanged, this, [this] { rebuildPainter(); });
}

// Without a week both the days and the painter are dropped, which makes isLoading() true and
// brings the label back.
void WeekChartView::setWeek(const std::optional<WeekStats>& week) {
  if (!week) {
    days_.reset();
    painter_.reset();
    loading_->show();
    update();
    return;
  }
  days_ = std::make_shared<const std::vector<DayStats>>(week->days);
  loading_->hide();
  rebuildPainter();
}

void WeekChartView::rebuildPainter() {
  if (!days_) return;
  WeekChartPainter next(days_, WeekChartPainter::Colors::themed(PeluTokens::of(this)),
                        UiEnvironment::instance().textScale());
  // Compared before emplace, which destroys the old painter and moves from the new one. The
  // painter is replaced even when no repaint is needed; only the update is saved.
  const bool repaint = !painter_ || next.shouldRepaint(*painter_);
  painter_.emplace(std::move(next));
  if (repaint) update();
}

void WeekChartView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) rebuildPainter();
}

void WeekChartView::paintEvent(QPaintEvent*) {
  if (!painter_) return;
  ++repaints_;
  QPainter p(this);
  painter_->paint(&p, QSizeF(width(), height()));
}

Semantics WeekChartView::semantics() const {
  Semantics s;
  s.role = QAccessible::Graphic;
  s.name = painter_ ? WeekChartPainter::semanticLabel(painter_->days()) : QString::fromUtf8("Loading\u2026");
  return s;
}

}  // namespace pelu
