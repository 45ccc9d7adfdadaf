/*
 * Free functions that build small widgets and return them, mostly as plain QWidget, leaving it to
 * the caller to put them in a layout. Switch rows are therefore read and set by casting back to
 * their own type. plainPage() shows the pieces together: a ScreenScroll whose column takes an app
 * bar and a sectionCard() around a textLine().
 */
#include "ui/screens/common/screen_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/screens/common/screen_scroll.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/setting_rows.h"
#include "ui/widgets/section_card.h"

namespace pelu {

PeluLabel* textLine(const QString& text, const PeluTextStyle& style, PeluColorRole role, const char* key,
                    Qt::Alignment align) {
  auto* label = new PeluLabel(text, style, role);
  label->setAlignment(align);
  if (key != nullptr) label->setObjectName(QLatin1String(key));
  return label;
}

QWidget* sectionCard(QWidget* child, const std::optional<QString>& title, const QMarginsF& padding,
                     std::optional<double> topMargin) {
  auto* card = new SectionCard(child, title);
  card->setPadding(padding);
  // Setting the margin replaces all four sides, so left, right and bottom become 0 here.
  if (topMargin) card->setMargin(QMarginsF(0, *topMargin, 0, 0));
  return card;
}

QWidget* navRow(PeluIcons icon, const QString& label, std::function<void()> onTap, bool divider, const char* key) {
  auto* row = new PeluListRow(label, std::move(onTap), icon, std::nullopt, divider);
  if (key != nullptr) row->setObjectName(QLatin1String(key));
  return row;
}

QWidget* switchRow(const QString& label, bool value, std::function<void(bool)> onChanged, const char* key) {
  auto* row = new PeluSwitchRow(label, std::nullopt, value, std::move(onChanged));
  row->setObjectName(QLatin1String(key));
  return row;
}

void setSwitchRowValue(QWidget* row, bool value) {
  // qobject_cast gives null for a null pointer and for another widget type, so both are ignored.
  if (auto* r = qobject_cast<PeluSwitchRow*>(row)) r->setValue(value);
}

// False means either a switch that is off or a widget that is not a switch row; the caller cannot
// tell them apart.
bool switchRowValue(const QWidget* row) {
  const auto* r = qobject_cast<const PeluSwitchRow*>(row);
  return r != nullptr && r->value();
}

QWidget* plainPage(const QString& title, const QString& line) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScreenScroll(QMargins(20, 4, 20, 28), false, page);
  scroll->column()->addWidget(new PeluAppBar(title, true));
  scroll->column()->addWidget(
      sectionCard(textLine(line, PeluTokens::body(), &PeluTokens::inkMuted), std::nullopt, QMarginsF(16, 16, 16, 16)));
  // The stretch takes the spare height, which keeps the bar and the card at the top.
  scroll->column()->addStretch(1);
  layout->addWidget(scroll);
  return page;
}

}  // namespace pelu
