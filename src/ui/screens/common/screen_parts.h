#pragma once
// Small pieces the screens share: a text line in a style, colour role and key; a section card
// around a content widget; a list row that opens a page; a switch row.

#include <QMarginsF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/theme/pelu_text_style.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_icons.h"

namespace pelu {

class PeluLabel;

// A wrapping line of text, named `key` (none: unnamed).
PeluLabel* textLine(const QString& text, const PeluTextStyle& style, PeluColorRole role, const char* key = nullptr,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

// A section card holding `child`, with an optional title and the given padding; `topMargin`
// above it (none: the card's own, 16).
QWidget* sectionCard(QWidget* child, const std::optional<QString>& title, const QMarginsF& padding,
                     std::optional<double> topMargin = std::nullopt);

// A list row with an icon, a label and a chevron that runs `onTap`; with `divider`, a dashed
// divider above it.
QWidget* navRow(PeluIcons icon, const QString& label, std::function<void()> onTap, bool divider,
                const char* key = nullptr);

// A row with a label and a switch; `onChanged` gets the new value. Set the value with
// setSwitchRowValue (no callback).
QWidget* switchRow(const QString& label, bool value, std::function<void(bool)> onChanged, const char* key);
void setSwitchRowValue(QWidget* row, bool value);
bool switchRowValue(const QWidget* row);

// A page with an app bar (back button shown) and one line, for pages still to come.
QWidget* plainPage(const QString& title, const QString& line);

}  // namespace pelu
