/*
 * Lays out the "Today" card once and then fills it from a TodayLines value. The constructor
 * creates empty labels and hides the two optional lines; show() compares each text, visibility and
 * the eye count with what is on screen and writes only differences. Its result tells the caller
 * whether anything changed.
 */
#include "ui/screens/home/today_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/screens/common/screen_parts.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

TodayCard::TodayCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("home.today"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  breaks_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "home.todayBreaks");
  rest_ = textLine(QString(), PeluTokens::body(), &PeluTokens::ink, "home.todayRest");
  // The box carries the 2 px gap above the snooze line, so line and gap vanish together.
  snoozeBox_ = new QWidget;
  auto* snoozeLayout = new QVBoxLayout(snoozeBox_);
  snoozeLayout->setContentsMargins(0, 2, 0, 0);
  snoozes_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "home.todaySnoozes");
  snoozeLayout->addWidget(snoozes_);
  auto* eyesRow = new QHBoxLayout;
  eyesRow->setContentsMargins(0, 0, 0, 0);
  eyesRow->setSpacing(10);
  eyes_ = new BlinkSetEyes(0, 3);
  eyes_->setObjectName(QStringLiteral("home.blinkEyes"));
  blinkSets_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "home.blinkSets");
  eyesRow->addWidget(eyes_, 0, Qt::AlignVCenter);
  eyesRow->addWidget(blinkSets_, 1, Qt::AlignVCenter);
  column->addWidget(breaks_);
  column->addWidget(rest_);
  column->addWidget(snoozeBox_);
  column->addSpacing(12);
  column->addLayout(eyesRow);
  column->addSpacing(2);
  column->addWidget(textLine(QString::fromUtf8(kHomeBlinkNote), PeluTokens::caption(), &PeluTokens::inkMuted));
  // Both lines stay hidden until show() receives a text for them, so an unfilled card has no blank
  // rows here.
  rest_->hide();
  snoozeBox_->hide();
}

// This overload hides QWidget::show() for callers that use the TodayCard type; the plain one is
// then reached through a QWidget pointer or setVisible().
bool TodayCard::show(const TodayLines& lines) {
  bool changed = false;
  auto setLine = [&](PeluLabel* label, QWidget* box, const std::optional<std::string>& text) {
    const bool visible = text.has_value();
    const QString t = visible ? QString::fromStdString(*text) : QString();
    if (label->text() != t) {
      label->setText(t);
      changed = true;
    }
    // Measured relative to the card, so the answer is right even while the whole page is hidden.
    if (box->isVisibleTo(this) != visible) {
      box->setVisible(visible);
      changed = true;
    }
  };
  setLine(breaks_, breaks_, lines.breaks);
  setLine(rest_, rest_, lines.rest);
  setLine(snoozes_, snoozeBox_, lines.snoozes);
  setLine(blinkSets_, blinkSets_, lines.blinkSets);
  // shownEyes_ starts at -1, so a first count of 0 still reaches the eyes and reports a change; a
  // second 0 does neither.
  if (shownEyes_ != lines.blinkSetsShown) {
    shownEyes_ = lines.blinkSetsShown;
    eyes_->setCount(shownEyes_);
    changed = true;
  }
  return changed;
}

}  // namespace pelu
