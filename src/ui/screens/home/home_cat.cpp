#include "ui/screens/home/home_cat.h"

#include <QVBoxLayout>

#include "ui/cat/cat_frames.h"
#include "ui/screens/shell/shell_widgets.h"

namespace pelu {

namespace {
constexpr int kAwake = CatFrames::headOfSteps(2, 2, 0);
constexpr int kAsleep = CatFrames::kNapFirst + CatFrames::kNapFrames - 1;
}  // namespace

HomeCat::HomeCat(bool sleeping, QWidget* parent) : QWidget(parent), sleeping_(sleeping) {
  setObjectName(QStringLiteral("home.cat"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  head_ = new ShellCatHead(sleeping ? kAsleep : kAwake, kWidth, this);
  layout->addWidget(head_, 0, Qt::AlignHCenter);
}

void HomeCat::setSleeping(bool sleeping) {
  if (sleeping == sleeping_) return;
  sleeping_ = sleeping;
  head_->setFrame(sleeping ? kAsleep : kAwake);
}

}  // namespace pelu
