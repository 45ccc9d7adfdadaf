/*
 * Swaps between two screens in a single layout slot. The constructor and each onboarding
 * notification run the same refresh, which works out the answer again and leaves the current
 * screen alone when it is unchanged.
 */
#include "ui/screens/shell/gate.h"

#include <QVBoxLayout>

#include "app/app_controllers.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/onboarding/onboarding_screen.h"
#include "ui/screens/shell/shell_rules.h"

namespace pelu {

Gate::Gate(std::shared_ptr<AppControllers> controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
  setObjectName(QStringLiteral("app.gate"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(controllers_->onboarding().get(), &OnboardingController::changed, this, &Gate::refresh);
  refresh();
}

void Gate::refresh() {
  const auto& onboarding = controllers_->onboarding();
  const bool home = gateShowsHome(onboarding->onboarded(), onboarding->disclaimerAcceptedAt());
  // The null check matters on the first call: showsHome_ starts false, which would otherwise pass
  // for an onboarding screen already built.
  if (page_ != nullptr && home == showsHome_) return;
  showsHome_ = home;
  QWidget* next = home ? static_cast<QWidget*>(new HomeScreen(controllers_, this))
                       : static_cast<QWidget*>(new OnboardingScreen(controllers_, this));
  if (page_ != nullptr) {
    layout()->removeWidget(page_);
    page_->hide();
    // Deletion waits for the event loop, since the notification may come from code still running
    // inside the old screen.
    page_->deleteLater();
  }
  page_ = next;
  layout()->addWidget(page_);
  page_->show();
}

}  // namespace pelu
