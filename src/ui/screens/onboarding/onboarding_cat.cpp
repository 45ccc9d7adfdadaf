#include "ui/screens/onboarding/onboarding_cat.h"

#include <QTimer>
#include <QVBoxLayout>

#include "ui/cat/cat_frames.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/shell/shell_widgets.h"

namespace pelu {

namespace {
constexpr int kAhead = CatFrames::headOfSteps(2, 2, 0);
constexpr int kUp = CatFrames::headOfSteps(3, 0, 0);
}  // namespace

OnboardingCat::OnboardingCat(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("onboarding.cat"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  head_ = new ShellCatHead(kAhead, kWidth, this);
  layout->addWidget(head_);
  back_ = new QTimer(this);
  back_->setSingleShot(true);
  back_->setInterval(kGlanceMs);
  connect(back_, &QTimer::timeout, this, [this] { head_->setFrame(kAhead); });
}

void OnboardingCat::glance() {
  if (UiEnvironment::instance().reducedMotion()) return;
  head_->setFrame(kUp);
  back_->start();
}

bool OnboardingCat::glancing() const { return back_->isActive(); }

}  // namespace pelu
