/*
 * Runs a phone break as a sequence of full-size views and turns the screens' reports into the
 * owner's feedback. The main screen reports to onMain, which either passes the report on or holds
 * a completion in mainResult_ and shows the offer. The offer's buttons and its timer lead to
 * startSet or declineOffer, and the second screen reports to onSet. All feedback leaves through
 * emitReport, whose two flags limit it to one shown and one final report. stage_ decides which
 * screen is still listened to, so it changes before the next view is put up.
 */
#include "ui/break/phone_break_flow.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <variant>

#include "base/error_reporter.h"
#include "core/exercises/catalog.h"
#include "ui/break/break_screen.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/ui_clock.h"
#include "ui/theme/pelu_background.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/kernel/clear_scroll_area.h"

namespace pelu {

namespace {

// A view that fills its area with one child (the break screen or the offer), named by its key.
class FlowSlot final : public QWidget {
 public:
  // Adding the child to the layout makes the slot its parent, so deleting the slot deletes the
  // screen or the offer with it.
  FlowSlot(const char* key, QWidget* child) : child_(child) {
    setObjectName(QLatin1String(key));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
  }
  QWidget* child() const { return child_; }

 private:
  // A guarded pointer, so child() answers null once the child has been deleted.
  QPointer<QWidget> child_;
};

// Runs a callback of the owner or of a button; nothing thrown leaves it.
void guarded(const std::function<void()>& fn, const char* where) {
  // Calling an empty std::function throws, so a missing callback is skipped here rather than
  // reported as an error.
  if (!fn) return;
  try {
    fn();
  } catch (...) {
    ErrorReporter::report(std::current_exception(), where);
  }
}

}  // namespace

std::string toString(FlowStage stage) {
  switch (stage) {
    case FlowStage::main:
      return "_Stage.main";
    case FlowStage::offer:
      return "_Stage.offer";
    case FlowStage::blinkSet:
      return "_Stage.blinkSet";
  }
  return "_Stage.main";
}

// --- the offer --------------------------------------------------------------------------------

BlinkSetOffer::BlinkSetOffer(std::function<void()> onStart, std::function<void()> onNotNow, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("flow.offer"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = clearScrollArea(this);
  auto* column = new QWidget;
  column->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(20, 24, 20, 24);
  layout->setSpacing(0);
  // With the equal stretch after the last button, this centres the content vertically when the
  // column is taller than it needs to be.
  layout->addStretch(1);

  cat_ = new PaintedCat(kCatWidth, CatVariant::full, column, true, true);
  cat_->setObjectName(QStringLiteral("offer.cat"));
  layout->addWidget(cat_, 0, Qt::AlignHCenter);
  layout->addSpacing(16);

  auto* title = new PeluLabel(QStringLiteral("Full blink set, 90 s?"), PeluTokens::title(), &PeluTokens::ink, column);
  title->setObjectName(QStringLiteral("offer.title"));
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setWrap(true);
  title->setHeader(true);
  layout->addWidget(title);
  layout->addSpacing(12);

  auto* body = new PeluLabel(QStringLiteral("Slow, complete blinks. One of three today."), PeluTokens::body2(),
                             &PeluTokens::inkMuted, column);
  body->setObjectName(QStringLiteral("offer.body"));
  body->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  body->setWrap(true);
  layout->addWidget(body);
  layout->addSpacing(32);

  // The button keeps the callback inside this wrapper. In the flow a press replaces the offer,
  // button included, while the wrapper is still running, which works because showView defers the
  // deletion.
  auto* start = new PeluPrimaryButton(
      QStringLiteral("Start"), [fn = std::move(onStart)] { guarded(fn, "BlinkSetOffer"); }, column);
  start->setObjectName(QStringLiteral("offer.start"));
  layout->addWidget(start, 0, Qt::AlignHCenter);
  layout->addSpacing(4);

  auto* notNow = new PeluTextButton(
      QStringLiteral("Not now"), [fn = std::move(onNotNow)] { guarded(fn, "BlinkSetOffer"); }, false, column);
  notNow->setObjectName(QStringLiteral("offer.notNow"));
  layout->addWidget(notNow, 0, Qt::AlignHCenter);
  layout->addStretch(1);

  scroll->setWidget(column);
  outer->addWidget(new PeluBackground(scroll, this));
}

// --- the flow ---------------------------------------------------------------------------------

ScheduleConfig PhoneBreakFlow::screenConfig(const ScheduleConfig& config, bool haptics) {
  if (haptics) return config;
  ScheduleConfig::Changes changes;
  changes.soundCues = false;
  return config.copyWith(changes);
}

bool PhoneBreakFlow::earnsOffer(const BreakFeedback& report, const BreakRequest& request,
                                const std::optional<std::int64_t>& blinkOfferSlot) {
  const auto* completed = std::get_if<FeedbackCompleted>(&report);
  // The null test comes first because the last condition reads through the pointer. A skip or
  // snooze fails at that test, an hourly break at the kind, and a completion that already includes
  // a blink set at the last condition.
  return completed != nullptr && request.kind == BreakKind::micro && blinkOfferSlot.has_value() && !completed->blinkSet;
}

// A main break of 20 s with 20 s of far look and a set of 90 s with none give 110 s and 20 s. The
// kind and the auto flag come from the main break alone.
FeedbackCompleted PhoneBreakFlow::merge(const FeedbackCompleted& main, const FeedbackCompleted& set) {
  FeedbackCompleted merged;
  merged.kind = main.kind;
  merged.actualSec = main.actualSec + set.actualSec;
  merged.farLookSec = main.farLookSec + set.farLookSec;
  merged.blinkSet = true;
  merged.auto_ = main.auto_;
  return merged;
}

BreakRequest PhoneBreakFlow::blinkSetRequest(const BreakRequest& request) {
  // The same constant sets the length of the request here and of the exercise below, so the two
  // agree.
  return request.copyWith("blink_set", std::nullopt, kBlinkSetSec, true);
}

Exercise PhoneBreakFlow::blinkSetExercise(const ScheduleConfig& config) {
  ExerciseOptions options;
  options.squeeze = config.squeezeEnabled;
  return buildExercise("blink_set", kBlinkSetSec, options);
}

// cfg_ is built from args_, not from the parameter, which has been moved from by then. This relies
// on args_ being declared before cfg_, as members are initialised in declaration order.
PhoneBreakFlow::PhoneBreakFlow(PhoneBreakFlowArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), cfg_(screenConfig(args_.config, args_.haptics)) {
  setObjectName(QStringLiteral("flow"));
  // Created before the first screen, because emitReport stops this timer on a final report.
  offerTimer_ = new UiTimer(this);
  connect(offerTimer_, &UiTimer::timeout, this, [this] {
    try {
      declineOffer();
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "PhoneBreakFlow");
    }
  });
  // A missing exercise becomes an empty one, so the screen is handed a real object.
  if (!args_.exercise) args_.exercise = std::make_shared<const Exercise>();
  showView(new FlowSlot("flow.main", makeScreen(args_.request, args_.exercise, true)));
}

// The screens are deleted here and not left to the QWidget destructor, which runs after args_ and
// mainResult_ are gone and so too late for their callbacks.
PhoneBreakFlow::~PhoneBreakFlow() {
  // Set before any screen is deleted: a completion that arrives during the deletion is then sent
  // on by onMain instead of building a new offer in a dying flow.
  disposing_ = true;
  offerTimer_->stop();
  // The screen on show goes first, while the flow still stands: an exit or a completion it
  // still owes comes through onMain or onSet.
  delete view_.data();
  // Screens already replaced (waiting for their deferred deletion) go now too, while their
  // callbacks can still reach a whole flow; they owe nothing.
  for (BreakScreen* old : findChildren<BreakScreen*>()) delete old;
  // A completed main break is never lost with the flow, whether it goes during the offer or
  // during the set.
  if (mainResult_ && !finalSent_) emitReport(*mainResult_);
}

BreakScreen* PhoneBreakFlow::makeScreen(const BreakRequest& request, std::shared_ptr<const Exercise> exercise,
                                        bool main) {
  BreakScreenOptions options;
  options.haptics = args_.haptics;
  options.phone = true;
  options.canSnooze = true;
  options.showToasts = false;
  options.doneLabel = args_.doneLabel;
  options.ticker = args_.ticker;
  // The screen's callback may outlive the flow, so it holds a guarded pointer and does nothing
  // once the flow is gone.
  QPointer<PhoneBreakFlow> self(this);
  auto sink = [self, main](const BreakFeedback& report) {
    if (!self) return;
    if (main)
      self->onMain(report);
    else
      self->onSet(report);
  };
  return new BreakScreen(request, std::move(exercise), cfg_, std::move(sink), options);
}

void PhoneBreakFlow::showView(QWidget* view) {
  if (view_) {
    // The old view may be the one calling back right now: it goes once the call has returned.
    view_->hide();
    view_->deleteLater();
  }
  // From here screen() and offer() answer for the new view, even though the old one still exists
  // until the event loop deletes it.
  view_ = view;
  view->setParent(this);
  view->setGeometry(rect());
  // setParent hides a widget, so the view has to be shown explicitly.
  view->show();
  if (auto* slot = dynamic_cast<FlowSlot*>(view); slot != nullptr && slot->child() != nullptr) {
    // Only a break screen is given keyboard focus; the offer is not.
    if (qobject_cast<BreakScreen*>(slot->child()) != nullptr) slot->child()->setFocus(Qt::OtherFocusReason);
  }
}

void PhoneBreakFlow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages the view, so it must follow the flow's size by hand.
  if (view_) view_->setGeometry(rect());
}

BreakScreen* PhoneBreakFlow::screen() const {
  auto* slot = dynamic_cast<FlowSlot*>(view_.data());
  return slot != nullptr ? qobject_cast<BreakScreen*>(slot->child()) : nullptr;
}

BlinkSetOffer* PhoneBreakFlow::offer() const {
  auto* slot = dynamic_cast<FlowSlot*>(view_.data());
  return slot != nullptr ? qobject_cast<BlinkSetOffer*>(slot->child()) : nullptr;
}

bool PhoneBreakFlow::offerTimerRunning() const { return offerTimer_->isActive(); }

void PhoneBreakFlow::onMain(const BreakFeedback& report) {
  // A main screen that has been replaced may still report; by then the stage has moved on and the
  // report is dropped.
  if (stage_ != FlowStage::main) return;
  if (std::holds_alternative<FeedbackShown>(report)) {
    emitReport(report);
    return;
  }
  if (earnsOffer(report, args_.request, args_.blinkOfferSlot)) {
    // Kept from here on so that declineOffer, onSet or the destructor can send it later.
    mainResult_ = std::get<FeedbackCompleted>(report);
    // A flow going away offers nothing: the completion is reported as it is.
    if (disposing_) {
      emitReport(report);
      return;
    }
    stage_ = FlowStage::offer;
    QPointer<PhoneBreakFlow> self(this);
    showView(new FlowSlot("flow.offer", new BlinkSetOffer(
                                            [self] {
                                              if (self) self->startSet();
                                            },
                                            [self] {
                                              if (self) self->declineOffer();
                                            })));
    // The timer counts in milliseconds: the default 30 s becomes 30000, and a negative timeout
    // becomes 0.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(args_.offerTimeout).count();
    offerTimer_->start(static_cast<int>(std::max<std::int64_t>(0, ms)));
    return;
  }
  emitReport(report);
}

void PhoneBreakFlow::startSet() {
  // A second press finds the stage already changed. finalSent_ is checked as well because
  // declining leaves the stage at offer, and a later Start must not open a set after the final
  // report.
  if (stage_ != FlowStage::offer || finalSent_) return;
  offerTimer_->stop();
  stage_ = FlowStage::blinkSet;
  auto exercise = std::make_shared<const Exercise>(blinkSetExercise(args_.config));
  showView(new FlowSlot("flow.blinkSet", makeScreen(blinkSetRequest(args_.request), std::move(exercise), false)));
}

void PhoneBreakFlow::declineOffer() {
  // Serves both "Not now" and the timeout. If both happen, emitReport drops the second.
  if (mainResult_) emitReport(*mainResult_);
}

void PhoneBreakFlow::onSet(const BreakFeedback& report) {
  if (stage_ != FlowStage::blinkSet) return;
  // The owner has already been told of the main break, so the set's own shown report ends here.
  if (std::holds_alternative<FeedbackShown>(report)) return;
  if (!mainResult_) return;
  if (const auto* set = std::get_if<FeedbackCompleted>(&report)) {
    emitReport(merge(*mainResult_, *set));
    return;
  }
  // The set was not completed, but the main break was, so its completion goes out unchanged.
  emitReport(*mainResult_);
}

void PhoneBreakFlow::emitReport(const BreakFeedback& report) {
  if (std::holds_alternative<FeedbackShown>(report)) {
    if (shownSent_) return;
    shownSent_ = true;
  } else {
    // Each flag is set before the owner is called, so a report made from inside that callback is
    // refused. A callback that throws is not tried again.
    if (finalSent_) return;
    finalSent_ = true;
    offerTimer_->stop();
  }
  if (!args_.onFeedback) return;
  try {
    args_.onFeedback(report);
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "PhoneBreakFlow");
  }
}

}  // namespace pelu
