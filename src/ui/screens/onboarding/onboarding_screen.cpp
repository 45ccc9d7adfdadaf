/*
 * Builds the page column once, then keeps it in step with the controllers. Each `changed` signal
 * of the onboarding or settings controller ends in refresh(), which calls buildStep() only when
 * the index has moved and updateAction() every time. Presses go the other way: they call a
 * controller, and its signal brings the result back to the page. action_ belongs to the step last
 * built, so a rebuild has to come before any in-place update. busy_ is the one piece of state the
 * page adds itself, and it holds the primary button back while an accept or finish job runs.
 */
#include "ui/screens/onboarding/onboarding_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/app_controllers.h"
#include "base/error_reporter.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"
#include "ui/screens/onboarding/onboarding_cat.h"
#include "ui/screens/onboarding/onboarding_rules.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {

namespace {

void reportFailure(std::exception_ptr e) { ErrorReporter::report(e, "OnboardingScreen"); }

QString q(const std::string& s) { return QString::fromStdString(s); }

// Wraps a link in a box that carries the 12 px gap above it, so the caller can add and later drop
// link and gap as one widget. The box has no parent yet; the caller's layout takes it over.
QWidget* centredLink(const QString& label, const char* key, std::function<void()> onPressed) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 12, 0, 0);
  auto* link = new PeluTextButton(label, std::move(onPressed), true);
  link->setObjectName(QLatin1String(key));
  layout->addWidget(link, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace

// Creates the parts that stay for the life of the screen; the counter, the primary button and
// step_ start empty and are filled by the refresh() at the end.
OnboardingScreen::OnboardingScreen(std::shared_ptr<AppControllers> controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
  setObjectName(QStringLiteral("onboarding.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScreenScroll(QMargins(20, 18, 20, 28), true, this);
  layout->addWidget(scroll_);
  QVBoxLayout* column = scroll_->column();

  counter_ = textLine(QString(), PeluTokens::caption(), &PeluTokens::inkMuted, "onboarding.counter");
  column->addWidget(counter_);
  // step_ is a lasting holder in the column. buildStep() swaps its single child, so the cat and
  // the buttons below never move in the layout order.
  step_ = new QWidget;
  new QVBoxLayout(step_);
  step_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(step_);
  // Takes up the spare height, which pushes the cat and the buttons to the bottom when a step is
  // short.
  column->addStretch(1);

  auto* catRow = new QHBoxLayout;
  catRow->setContentsMargins(18, 8, 0, 10);
  cat_ = new OnboardingCat;
  catRow->addWidget(cat_, 0, Qt::AlignLeft | Qt::AlignBottom);
  catRow->addStretch(1);
  column->addLayout(catRow);

  primary_ = new PeluPrimaryButton(QString());
  column->addWidget(primary_);
  column->addSpacing(4);
  back_ = new PeluTextButton(QStringLiteral("Back"), [this] { onBack(); });
  back_->setObjectName(QStringLiteral("onboarding.back"));
  QSizePolicy keep = back_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);  // "Back" keeps its space while hidden
  back_->setSizePolicy(keep);
  column->addWidget(back_, 0, Qt::AlignHCenter);

  connect(controllers_->onboarding().get(), &OnboardingController::changed, this, &OnboardingScreen::refresh);
  connect(controllers_->settings().get(), &SettingsController::changed, this, &OnboardingScreen::refresh);
  // shownIndex_ is still -1 here, so this first call always builds a step.
  refresh();
}

OnboardingScreen::~OnboardingScreen() = default;

// Brings the whole page in line with the controllers. It can be called at any time and as often as
// needed, because it reads everything afresh.
void OnboardingScreen::refresh() {
  const auto& onboarding = *controllers_->onboarding();
  const int index = onboarding.index();
  if (index != shownIndex_) {
    // A negative index means nothing was shown before, so the cat glances on a real page change
    // but not when the screen opens.
    const bool first = shownIndex_ < 0;
    // Set before buildStep(), which reads shownIndex_ for the counter text.
    shownIndex_ = index;
    buildStep();
    if (!first) cat_->glance();
  }
  // Runs after a rebuild too: a new permission page holds both its "Done" and its open part until
  // this call hides one of them.
  updateAction();
  const OnboardingStep step = onboarding.currentStep();
  const int count = static_cast<int>(onboarding.steps().size());
  const OnboardingPrimary primary = onboardingPrimary(step, index, count);
  primary_->setLabel(q(primary.label));
  primary_->setObjectName(q(primary.key));
  // The accepting page does not ask canAdvance(), since the press itself gives the acceptance; the
  // other pages do. A running job blocks both.
  const bool enabled = !busy_ && (primary.accepts || onboarding.canAdvance());
  // An empty function is what disables the button. The callback is the same on every page, so it
  // is only replaced when the enabled state flips.
  if (primary_->hasAction() != enabled)
    primary_->setOnPressed(enabled ? std::function<void()>([this] { onPrimary(); }) : std::function<void()>());
  back_->setVisible(onboardingShowsBack(step, index));
}

// Replaces the title, paragraphs and action with those of the current step. The new column is put
// together completely before the old one is taken out.
void OnboardingScreen::buildStep() {
  const auto& onboarding = *controllers_->onboarding();
  const OnboardingStep step = onboarding.currentStep();
  const OnboardingContent content = onboardingContent(step, onboarding.kind());
  counter_->setText(q(onboardingCounter(shownIndex_, static_cast<int>(onboarding.steps().size()))));

  // A fresh column for the step; the old one goes with its widgets.
  auto* fresh = new QWidget;
  auto* column = new QVBoxLayout(fresh);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const std::string titleKey = onboardingTitleKey(step);
  auto* title = textLine(q(content.title), PeluTokens::title(), &PeluTokens::ink, titleKey.c_str());
  title->setHeader(true);
  column->addWidget(title);
  const std::string bodyKey = onboardingBodyKey(step);
  for (const std::string& paragraph : content.paragraphs) {
    column->addSpacing(12);
    column->addWidget(textLine(q(paragraph), PeluTokens::body(), &PeluTokens::ink, bodyKey.c_str()));
  }

  // Cleared first, because a step without an action must not leave the pointer on a widget of the
  // previous step.
  action_ = nullptr;
  // The callbacks hold the controllers weakly, so a widget does not keep them alive; a press after
  // they are gone does nothing.
  std::weak_ptr<AppControllers> weak = controllers_;
  switch (content.action) {
    case OnboardingAction::none:
      break;
    case OnboardingAction::squeezeSwitch:
      action_ = switchRow(
          q(content.actionLabel), controllers_->settings()->config().squeezeEnabled,
          [weak](bool on) {
            auto c = weak.lock();
            if (!c) return;
            ScheduleConfig::Changes change;
            change.squeezeEnabled = on;
            c->settings()->change(change).onFailure(reportFailure);
          },
          "onboarding.squeeze");
      break;
    case OnboardingAction::autostartSwitch:
      action_ = switchRow(
          q(content.actionLabel), controllers_->onboarding()->autostartEnabled(),
          [weak](bool on) {
            if (auto c = weak.lock()) c->onboarding()->setAutostart(on).onFailure(reportFailure);
          },
          "onboarding.autostart");
      break;
    case OnboardingAction::permission: {
      action_ = new QWidget;
      auto* box = new QVBoxLayout(action_);
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(0);
      const std::string key = content.permissionKey;
      auto* done = textLine(QStringLiteral("Done"), PeluTokens::cardTitle(), &PeluTokens::ink,
                            ("onboarding." + key + ".granted").c_str());
      // Both parts are always built, each in its own box with its own top margin, so the hidden
      // one leaves no gap. updateAction() finds the boxes by these object names, so the names must
      // change in both places.
      auto* doneBox = new QWidget;
      doneBox->setObjectName(QStringLiteral("onboarding.permission.done"));
      auto* doneLayout = new QVBoxLayout(doneBox);
      doneLayout->setContentsMargins(0, 16, 0, 0);
      doneLayout->addWidget(done);
      const PermissionKind permission = content.permission.value_or(PermissionKind::notifications);
      auto* open = new PeluTextButton(
          q(content.actionLabel),
          [weak, permission] {
            if (auto c = weak.lock()) onboardingAskFor(*c->onboarding(), permission).onFailure(reportFailure);
          },
          true);
      open->setObjectName(q("onboarding." + key + ".open"));
      auto* openBox = new QWidget;
      openBox->setObjectName(QStringLiteral("onboarding.permission.open"));
      auto* openLayout = new QVBoxLayout(openBox);
      openLayout->setContentsMargins(0, 12, 0, 0);
      openLayout->addWidget(open, 0, Qt::AlignLeft);
      box->addWidget(doneBox);
      box->addWidget(openBox);
      box->addSpacing(2);
      box->addWidget(textLine(QString::fromUtf8(kPermissionNote), PeluTokens::caption(), &PeluTokens::inkMuted));
      break;
    }
    case OnboardingAction::oemLink:
      // The permission is copied into the callback because `content` is gone once buildStep()
      // returns.
      action_ = centredLink(q(content.actionLabel), "onboarding.oem", [weak, permission = content.permission] {
        if (auto c = weak.lock())
          c->onboarding()->openPermission(permission.value_or(PermissionKind::overlay)).onFailure(reportFailure);
      });
      break;
    case OnboardingAction::iosGuideLink:
      // This callback needs the screen itself to find the navigator, and the link is a child of
      // the screen, so `this` outlives it. Without a navigator the press does nothing. The tracked
      // apps are read at the press, not when the page is built.
      action_ = centredLink(q(content.actionLabel), "onboarding.iosGuide", [this] {
        if (auto* nav = PageNavigator::of(this))
          nav->push(new IosShortcutGuideScreen(controllers_->settings()->config().trackedApps));
      });
      break;
  }
  if (action_ != nullptr) {
    if (content.action == OnboardingAction::squeezeSwitch || content.action == OnboardingAction::autostartSwitch) {
      column->addWidget(sectionCard(action_, std::nullopt, QMarginsF(16, 16, 16, 16), 12));
    } else {
      column->addWidget(action_);
    }
    column->addSpacing(12);
  }

  QLayout* holder = step_->layout();
  // takeAt() hands over the item but not its widget, so each is disposed of separately. The widget
  // is hidden at once and deleted later, from the event loop, so the old step does not show beside
  // the new one in the meantime.
  while (QLayoutItem* item = holder->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  holder->addWidget(fresh);
  // A new step starts at the top, even if the previous one was scrolled down.
  scroll_->verticalScrollBar()->setValue(0);
}

// Sets only the state of the existing action widgets, so a switch or link keeps its focus when a
// setting changes.
void OnboardingScreen::updateAction() {
  if (action_ == nullptr) return;
  const auto& onboarding = *controllers_->onboarding();
  const OnboardingContent content = onboardingContent(onboarding.currentStep(), onboarding.kind());
  switch (content.action) {
    case OnboardingAction::squeezeSwitch:
      setSwitchRowValue(action_, controllers_->settings()->config().squeezeEnabled);
      break;
    case OnboardingAction::autostartSwitch:
      setSwitchRowValue(action_, onboarding.autostartEnabled());
      break;
    case OnboardingAction::permission: {
      // A permission page without a permission counts as not granted and keeps its open button.
      const bool granted = content.permission.has_value() && onboardingGranted(onboarding, *content.permission);
      if (auto* done = action_->findChild<QWidget*>(QStringLiteral("onboarding.permission.done")))
        done->setVisible(granted);
      if (auto* open = action_->findChild<QWidget*>(QStringLiteral("onboarding.permission.open")))
        open->setVisible(!granted);
      break;
    }
    default:
      break;
  }
}

void OnboardingScreen::onPrimary() {
  // The second press of a double-click belongs to the page the first one left.
  if (lastPress_.isValid() && lastPress_.elapsed() < QApplication::doubleClickInterval()) return;
  // Only a press that gets through restarts the clock. With an interval of 400 ms and presses at
  // 0, 300 and 500 ms, the second is dropped and the third counts, being 500 ms after the first.
  lastPress_.start();
  auto onboarding = controllers_->onboarding();
  const OnboardingStep step = onboarding->currentStep();
  const int index = onboarding->index();
  const OnboardingPrimary primary = onboardingPrimary(step, index, static_cast<int>(onboarding->steps().size()));
  // A plain "Next" starts no job here, so busy_ stays out of it. The index seen by this press goes
  // along with the call.
  if (!primary.accepts && !primary.finishes) {
    onboarding->nextFrom(index);
    return;
  }
  // Set before the job starts, so that a job which ends at once still finds the flag to clear.
  busy_ = true;
  refresh();
  // The job may end after the screen has been destroyed, so the callback checks a guarded pointer
  // instead of using `this`.
  QPointer<OnboardingScreen> self(this);
  auto done = [self] {
    if (!self) return;
    self->busy_ = false;
    self->refresh();
  };
  if (primary.accepts)
    onboarding->acceptAndContinue().onFailure(reportFailure).onDone([done](const auto&) { done(); });
  else
    onboarding->finish().onFailure(reportFailure).onDone([done](const auto&) { done(); });
}

// Asks the same rule that hides the button, but against the controller's present step, so a press
// cannot go back from a page where "Back" does not belong.
void OnboardingScreen::onBack() {
  auto onboarding = controllers_->onboarding();
  if (onboardingShowsBack(onboarding->currentStep(), onboarding->index())) onboarding->back();
}

}  // namespace pelu
