/*
 * Shows the painted cat and ties it to a controller. The view exists from construction, the
 * controller from the first showEvent(), when the widget's place in the window is known. Until
 * then setSleeping() just records the state, which showEvent() applies.
 */
#include "ui/screens/home/home_cat.h"

#include <QVBoxLayout>

#include <random>

#include "ui/cat/cat_controller.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/ui_environment.h"

namespace pelu {

std::unique_ptr<CatController> makeScreenCatController(const QWidget* view) {
  CatScopeData* scope = CatScope::maybeOf(view);
  // A scope that is present but disabled also counts as reduced motion.
  const bool reduced = UiEnvironment::instance().reducedMotion() || scope == nullptr || !scope->enabled();
  CatControllerDeps deps;
  if (scope != nullptr) {
    if (const std::optional<unsigned> seed = scope->nextSeed()) {
      // The engine is shared so that copies of the function continue one random sequence instead
      // of each repeating it.
      auto engine = std::make_shared<std::mt19937>(*seed);
      deps.random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
  }
  CatControllerOptions options;
  options.variant = CatVariant::full;
  return std::make_unique<CatController>(reduced, options, deps);
}

HomeCat::HomeCat(bool sleeping, QWidget* parent) : QWidget(parent), sleeping_(sleeping) {
  setObjectName(QStringLiteral("home.cat"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cat_ = new PaintedCat(kWidth, CatVariant::full, this);
  layout->addWidget(cat_, 0, Qt::AlignHCenter);
}

HomeCat::~HomeCat() {
  if (controller_) {
    // The view is a child widget and outlives the controller_ member, so it must let go of the
    // pointer first.
    cat_->setController(nullptr);
    controller_->dispose();
  }
}

void HomeCat::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (controller_) return;
  controller_ = makeScreenCatController(this);
  if (sleeping_) {
    controller_->nap(true);
    // Jumps to the pose before the view is attached.
    controller_->jumpTo();
  }
  cat_->setController(controller_.get());
}

void HomeCat::setSleeping(bool sleeping) {
  if (sleeping == sleeping_) return;
  sleeping_ = sleeping;
  if (controller_) controller_->nap(sleeping);
}

}  // namespace pelu
