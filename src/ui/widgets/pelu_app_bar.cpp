/*
 * Builds a header row once, in the constructor, from an optional back button, a title and the
 * given actions. Afterwards only the title text and the back handler change through its setters.
 */
#include "ui/widgets/pelu_app_bar.h"

#include <QHBoxLayout>

#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

PeluAppBar::PeluAppBar(const QString& title, bool showBack, QList<QWidget*> actions, QWidget* parent)
    : QWidget(parent) {
  setMinimumHeight(kMinHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (showBack) {
    back_ = new PeluIconButton(PeluIcons::back, QStringLiteral("Back"), [this] {
      // onBack_ is looked up at the click, so a handler set after construction works, and setting
      // an empty one brings the signal back.
      if (onBack_)
        onBack_();
      else
        emit backRequested();
    });
    back_->setObjectName(QStringLiteral("appBar.back"));
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addSpacing(kGap);
  }
  title_ = new PeluLabel(title, PeluTokens::appBarTitle(), &PeluTokens::ink);
  title_->setObjectName(QStringLiteral("appBar.title"));
  title_->setHeader(true);
  title_->setWrap(false);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The only item with a stretch factor: it takes the spare width and pushes the actions to the
  // far edge.
  row->addWidget(title_, 1, Qt::AlignVCenter);
  for (QWidget* action : actions) {
    row->addSpacing(kGap);
    row->addWidget(action, 0, Qt::AlignVCenter);
  }
}

void PeluAppBar::setTitle(const QString& title) { title_->setText(title); }

void PeluAppBar::setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

}  // namespace pelu
