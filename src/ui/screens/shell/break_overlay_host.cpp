/*
 * Swaps the app's pages for a break or pill view and back again. Changes come from one of two
 * sources: an overlay presenter, which takes precedence, or else the in-app presenter. Each change
 * is compared with what is already up, so an unchanged view is kept, and otherwise a new view is
 * built and passed to showOverlay(). When nothing is to be shown, clearOverlay() brings the pages
 * back along with their focus. The views report through weak references, so a callback that
 * outlives its presenter does nothing.
 */
#include "ui/screens/shell/break_overlay_host.h"

#include <QApplication>

#include "app/app_controllers.h"
#include "base/error_reporter.h"
#include "platform/interfaces/in_app_presenter.h"
#include "platform/interfaces/overlay_host.h"
#include "ui/break/pills.h"
#include "ui/screens/shell/in_app_pill_layer.h"
#include "ui/screens/shell/overlay_views.h"
#include "ui/screens/shell/shell_rules.h"

namespace pelu {

BreakOverlayHost::BreakOverlayHost(std::shared_ptr<AppControllers> controllers, std::shared_ptr<OverlayHost> presenter,
                                   QWidget* pageContent, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)), presenter_(std::move(presenter)), pages_(pageContent) {
  setObjectName(QStringLiteral("app.overlayHost"));
  // The host becomes the parent of the pages, so they are sized in resizeEvent() and deleted with
  // it.
  pages_->setParent(this);
  if (presenter_) {
    connect(presenter_.get(), &OverlayHost::surfaceChanged, this, [this] {
      try {
        onSurface();
      } catch (...) {
        ErrorReporter::report(std::current_exception(), "BreakOverlayHost");
      }
    });
    // The signal announces changes alone, so whatever is already showing has to be picked up by a
    // direct call.
    onSurface();
  } else if (controllers_ && controllers_->services().inAppPresenter) {
    inApp_ = controllers_->services().inAppPresenter;
    connect(inApp_.get(), &InAppPresenter::shownRequestChanged, this, [this] {
      try {
        onInAppRequest();
      } catch (...) {
        ErrorReporter::report(std::current_exception(), "BreakOverlayHost");
      }
    });
    onInAppRequest();
  }
}

BreakOverlayHost::~BreakOverlayHost() {
  // The overlay goes while the host's members still stand: a report it owes is passed on.
  delete overlay_.data();
}

QString BreakOverlayHost::shownName() const {
  if (!overlay_) return QStringLiteral("app");
  return overlayIsBreak_ ? QStringLiteral("break") : QStringLiteral("pill");
}

InAppPillLayer* BreakOverlayHost::pillLayer() const { return pillLayer_.data(); }

void BreakOverlayHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  pages_->setGeometry(rect());
  if (overlay_) overlay_->setGeometry(rect());
  if (pillLayer_) pillLayer_->place();
}

// A pill with a key is recognised by that key and one without by its surface's address. Two
// surfaces in a row with the same non-empty key both yield a null identity and an equal name, so
// the pill on screen stays. An unkeyed pill is rebuilt when another surface object arrives, and so
// is a break.
void BreakOverlayHost::onSurface() {
  const SurfaceRef surface = presenter_->surface();
  if (const PillSurface* pill = pillOf(surface)) {
    const bool allowed = controllers_ && snoozeAllowed(snoozeContextOf(*controllers_->scheduler()));
    const PillPlan plan = planPill(*pill, allowed);
    const void* identity = plan.key.empty() ? surface.get() : nullptr;
    shown_ = surface;
    if (overlay_ && !overlayIsBreak_ && identity == identity_ && plan.key == name_) return;
    showOverlay(buildPill(*pill), identity, plan.key, false);
  } else if (const BreakSurface* b = breakOf(surface)) {
    shown_ = surface;
    if (overlay_ && overlayIsBreak_ && identity_ == surface.get()) return;
    showOverlay(buildBreak(*b), surface.get(), {}, true);
  } else {
    shown_ = nullptr;
    clearOverlay();
  }
}

QWidget* BreakOverlayHost::buildPill(const PillSurface& pill) {
  const bool allowed = controllers_ && snoozeAllowed(snoozeContextOf(*controllers_->scheduler()));
  const PillPlan plan = planPill(pill, allowed);
  std::weak_ptr<OverlayHost> presenter = presenter_;
  std::function<void()> onPostpone;
  if (plan.offersPostpone && plan.kind == PillKind::headsUp) {
    std::weak_ptr<AppControllers> controllers = controllers_;
    // The kind is copied because the callback may run after the surface it came from has gone.
    const BreakKind kind = pill.kind;
    onPostpone = [presenter, controllers, kind] {
      auto p = presenter.lock();
      auto c = controllers.lock();
      // The postponement is worked out at the moment of the click, from the scheduler's state then
      // and not from when the pill was built.
      if (p && c) p->postponeFromPill(pillPostponeFor(*c->scheduler(), kind));
    };
  } else if (plan.offersPostpone) {
    onPostpone = [presenter] {
      if (auto p = presenter.lock()) p->noticeAction();
    };
  }
  QWidget* view =
      plan.kind == PillKind::headsUp
          ? createHeadsUpPill(pill.kind, pill.lead, std::move(onPostpone))
          : createNoticePill(QString::fromStdString(pill.message.value_or(std::string())), std::move(onPostpone));
  // The object name is set on the inner view, before it is wrapped; showOverlay() receives the
  // wrapper.
  if (!plan.key.empty()) view->setObjectName(QString::fromStdString(plan.key));
  return wrapPillWindow(view);
}

QWidget* BreakOverlayHost::buildBreak(const BreakSurface& surface) {
  BreakViewArgs args;
  args.request = surface.request;
  args.exercise = breakExerciseFor(surface.request, controllers_ ? controllers_->scheduler().get() : nullptr);
  // Without controllers the view gets the Windows default configuration, and snoozing is off.
  args.config = controllers_ ? controllers_->settings()->config() : ScheduleConfig::forPlatform(PlatformKind::windows);
  args.canSnooze = controllers_ && snoozeAllowed(snoozeContextOf(*controllers_->scheduler()));
  // Reports name the view that made them: a view already replaced may still owe one, which is
  // passed on only while no other break is up, so it can never end a newer break.
  std::weak_ptr<OverlayHost> presenter = presenter_;
  QPointer<BreakOverlayHost> self(this);
  // The callback has to exist before the view it belongs to, so it shares this slot, which is
  // filled once the view is created. Until then a report counts as coming from a view that is not
  // current.
  auto view = std::make_shared<QPointer<QWidget>>();
  args.onFeedback = [presenter, self, view](const BreakFeedback& feedback) {
    auto p = presenter.lock();
    if (!p) return;
    const bool current = self && *view && self->overlay_ == *view;
    // A replaced view's report is dropped while a break is the surface, but still goes through
    // when a pill or nothing is showing.
    if (!current && breakOf(p->surface()) != nullptr) return;
    p->report(feedback);
  };
  QWidget* screen = createBreakView(std::move(args));
  *view = screen;
  return screen;
}

// Without a request the pages return and the pill layer is created once, then reused on further
// empty notifications. With a request the pill layer goes first and the break view follows.
void BreakOverlayHost::onInAppRequest() {
  const std::optional<BreakRequest>& request = inApp_->shownRequest();
  if (!request) {
    inAppShown_.reset();
    clearOverlay();
    if (!pillLayer_) {
      std::weak_ptr<AppControllers> controllers = controllers_;
      auto allowed = [controllers] {
        auto c = controllers.lock();
        return c && snoozeAllowed(snoozeContextOf(*c->scheduler()));
      };
      auto postponeFor = [controllers](BreakKind kind) {
        auto c = controllers.lock();
        // The friction is read at each call, so a changed setting counts for the next
        // postponement; balanced stands in once the controllers are gone.
        const Friction friction = c ? c->settings()->config().friction : Friction::balanced;
        return HeadsUpPill::postponeFor(friction, kind);
      };
      pillLayer_ = new InAppPillLayer(inApp_, allowed, postponeFor, this);
    }
    return;
  }
  // The pill layer ends with the break (its postponed label with it).
  if (pillLayer_) {
    pillLayer_->hide();
    pillLayer_->deleteLater();
    pillLayer_ = nullptr;
  }
  // Requests are compared by value, so a repeated notification for the same break leaves its view,
  // and the progress in it, untouched.
  if (overlay_ && overlayIsBreak_ && inAppShown_ == request) return;
  inAppShown_ = request;
  // The null identity is enough here because inAppShown_ does the comparing for in-app breaks.
  showOverlay(buildInAppBreak(*request), nullptr, {}, true);
}

// Needs controllers_ to be set, which holds because inApp_ is assigned just when they exist.
// Phones get the break flow with its blink offer and haptics, other platforms the plain break view
// with its snooze choice.
QWidget* BreakOverlayHost::buildInAppBreak(const BreakRequest& request) {
  SchedulerController* scheduler = controllers_->scheduler().get();
  const ScheduleConfig config = controllers_->settings()->config();
  // A view's reports reach the presenter only while it still shows this view's request.
  std::weak_ptr<InAppPresenter> presenter = inApp_;
  auto onFeedback = [presenter, request](const BreakFeedback& feedback) {
    auto p = presenter.lock();
    if (!p || !p->shownRequest() || *p->shownRequest() != request) return;
    p->report(feedback);
  };
  const PlatformKind kind = scheduler->services().kind;
  if (kind == PlatformKind::android || kind == PlatformKind::ios) {
    PhoneBreakFlowArgs args;
    args.request = request;
    args.exercise = breakExerciseFor(request, scheduler);
    args.config = config;
    args.onFeedback = std::move(onFeedback);
    args.blinkOfferSlot = scheduler->blinkOfferSlotFor(request);
    args.haptics = controllers_->settings()->haptics();
    // The flow's own default label stays when there is no return label for this request.
    if (const auto label = returnLabelFor(request)) args.doneLabel = QString::fromStdString(*label);
    args.offerTimeout = kBlinkOfferTimeout;
    return createPhoneBreakFlow(std::move(args));
  }
  BreakViewArgs args;
  args.request = request;
  args.exercise = breakExerciseFor(request, scheduler);
  args.config = config;
  args.onFeedback = std::move(onFeedback);
  args.canSnooze = snoozeAllowed(snoozeContextOf(*scheduler));
  return createBreakView(std::move(args));
}

// Takes over `view` by making it a child of the host. `identity` and `name` are stored for
// onSurface() to compare with the next surface.
void BreakOverlayHost::showOverlay(QWidget* view, const void* identity, std::string name, bool isBreak) {
  if (!overlay_) {
    // The pages go offstage: remember where the focus was.
    // The window's focus widget: kept even while another window is active.
    QWidget* focus = window()->focusWidget();
    // Saved just on the way from pages to overlay. When one overlay replaces another the pages are
    // already hidden, and saving again would lose the widget to return to.
    savedFocus_ = focus && pages_->isAncestorOf(focus) ? focus : nullptr;
  }
  if (overlay_) {
    overlay_->hide();
    // Deletion is deferred because the change may have been started by a callback of this very
    // view, which still has to return.
    overlay_->deleteLater();
  }
  overlay_ = view;
  overlayIsBreak_ = isBreak;
  identity_ = identity;
  name_ = std::move(name);
  view->setParent(this);
  view->setGeometry(rect());
  pages_->hide();
  view->show();
  view->raise();
  // A pill is shown without being given the focus; a break takes it so that its keys work.
  if (isBreak) view->setFocus(Qt::OtherFocusReason);
}

void BreakOverlayHost::clearOverlay() {
  if (!overlay_) {
    pages_->show();
    return;
  }
  QWidget* old = overlay_;
  // The members are reset before the old view is hidden, so a report it makes while hiding is
  // already treated by buildBreak() as coming from a view that is not current.
  overlay_ = nullptr;
  identity_ = nullptr;
  name_.clear();
  old->hide();
  old->deleteLater();
  pages_->setGeometry(rect());
  pages_->show();
  // The pages must be shown again before this test, since a widget inside hidden pages is not
  // visible. One that was deleted or hidden in the meantime is left alone.
  if (savedFocus_ && savedFocus_->isVisible()) savedFocus_->setFocus(Qt::OtherFocusReason);
  savedFocus_ = nullptr;
}

}  // namespace pelu
