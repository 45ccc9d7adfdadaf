/*
 * Wraps the painted cat for onboarding and adds a timed upward glance. The controller is created
 * at the first show or glance, whichever comes first. glance() puts it on hold and turns the eyes,
 * and the one-shot timer later releases the hold and centres them.
 */
#include "ui/screens/onboarding/onboarding_cat.h"

#include <QTimer>
#include <QVBoxLayout>

#include "ui/cat/cat_controller.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/home/home_cat.h"

namespace pelu {

OnboardingCat::OnboardingCat(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("onboarding.cat"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cat_ = new PaintedCat(kWidth, CatVariant::full, this);
  layout->addWidget(cat_);
  back_ = new QTimer(this);
  back_->setSingleShot(true);
  back_->setInterval(kGlanceMs);
  connect(back_, &QTimer::timeout, this, [this] {
    if (!controller_) return;
    controller_->setHold(false);
    controller_->look(0, 0);
  });
}

// The painted cat is a child widget, which Qt deletes only after this class's members are gone. It
// therefore has to let go of the controller here, before the controller is disposed and destroyed.
OnboardingCat::~OnboardingCat() {
  back_->stop();
  if (controller_) {
    cat_->setController(nullptr);
    controller_->dispose();
  }
}

void OnboardingCat::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ensureController();
}

void OnboardingCat::ensureController() {
  if (controller_) return;
  controller_ = makeScreenCatController(this);
  cat_->setController(controller_.get());
}

void OnboardingCat::glance() {
  ensureController();
  CatScopeData* scope = CatScope::maybeOf(this);
  // Leaves before the hold is set, so no hold remains that the timer would have to release.
  if (UiEnvironment::instance().reducedMotion() || controller_->reducedMotion() || scope == nullptr) return;
  // Restarting the wait merges quick step changes: glances at 0 and 1000 ms look back once, at
  // 2400 ms.
  back_->stop();
  controller_->setHold(true);
  controller_->blink();
  controller_->look(0.35, -1);
  back_->start();
}

bool OnboardingCat::glancing() const { return back_->isActive(); }

}  // namespace pelu
