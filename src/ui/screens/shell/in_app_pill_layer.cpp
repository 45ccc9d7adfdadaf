/*
 * Turns two inputs, the presenter's heads-up and a short-lived postponed label, into at most one
 * pill. Presenter signals, the label timer and a postpone all end in rebuild(), which compares the
 * inputs with what the current pill was built for and replaces it only on a difference. A heads-up
 * wins over a label.
 */
#include "ui/screens/shell/in_app_pill_layer.h"

#include <exception>

#include "base/error_reporter.h"
#include "ui/break/pills.h"
#include "ui/kernel/ui_clock.h"
#include "ui/screens/shell/shell_rules.h"

namespace pelu {

InAppPillLayer::InAppPillLayer(std::shared_ptr<InAppPresenter> presenter, SnoozeAllowed snoozeAllowed,
                               PostponeFor postponeFor, QWidget* parent)
    : QWidget(parent),
      presenter_(std::move(presenter)),
      snoozeAllowed_(std::move(snoozeAllowed)),
      postponeFor_(std::move(postponeFor)) {
  setObjectName(QStringLiteral("app.pillLayer"));
  labelTimer_ = new UiTimer(this);
  connect(labelTimer_, &UiTimer::timeout, this, [this] {
    label_.reset();
    rebuild();
  });
  connect(presenter_.get(), &InAppPresenter::headsUpChanged, this, [this] {
    // An exception must not travel back through Qt's signal delivery, so it is reported here.
    try {
      onHeadsUp();
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "InAppPillLayer");
    }
  });
  place();
  onHeadsUp();
}

InAppPillLayer::~InAppPillLayer() { labelTimer_->stop(); }

void InAppPillLayer::place() {
  const QWidget* host = parentWidget();
  if (host == nullptr) return;
  // In a 400 by 800 parent the box lands at x = 400 - 24 - 320 = 56 and y = 800 - 20 - 68 = 712.
  setGeometry(host->width() - kRight - kBoxWidth, host->height() - kBottom - kBoxHeight, kBoxWidth, kBoxHeight);
}

QWidget* InAppPillLayer::pill() const { return box_ ? box_->child() : nullptr; }

void InAppPillLayer::onHeadsUp() {
  // A new heads-up replaces the postponed label at once.
  if (presenter_->headsUp() && label_) {
    labelTimer_->stop();
    label_.reset();
  }
  rebuild();
}

void InAppPillLayer::rebuild() {
  const std::optional<InAppHeadsUp>& headsUp = presenter_->headsUp();
  // Keeping the pill for an equal value lets its countdown run on instead of starting again.
  const bool same = box_ && ((headsUp && shownHeadsUp_ == headsUp) || (!headsUp && label_ && shownLabel_ == label_));
  if (same) return;
  if (box_) {
    box_->hide();
    // A postpone arrives from the pill's own callback, so the pill must survive until that call
    // has returned.
    box_->deleteLater();
    box_ = nullptr;
  }
  shownHeadsUp_.reset();
  shownLabel_.reset();
  QWidget* view = nullptr;
  if (headsUp) {
    std::function<void()> onPostpone;
    // The allowance is asked once per built pill; a later change does not alter a pill already
    // showing.
    if (snoozeAllowed_ && snoozeAllowed_()) {
      QPointer<InAppPillLayer> self(this);
      const BreakKind kind = headsUp->kind;
      onPostpone = [self, kind] {
        if (self) self->postpone(kind);
      };
    }
    view = new HeadsUpPill(headsUp->kind, headsUp->lead, std::move(onPostpone));
    shownHeadsUp_ = headsUp;
  } else if (label_) {
    view = new NoticePill(*label_);
    view->setObjectName(QString::fromLatin1(kPostponedPillKey));
    shownLabel_ = label_;
  }
  if (view == nullptr) {
    hide();
    return;
  }
  auto* box = new PillWindowLayout(view, this);
  box->setGeometry(rect());
  box_ = box;
  box->show();
  place();
  show();
  raise();
}

void InAppPillLayer::postpone(BreakKind kind) {
  const Micros duration = postponeFor_ ? postponeFor_(kind) : HeadsUpPill::postponeFor(Friction::balanced, kind);
  labelTimer_->stop();
  // The label must be set before the presenter is told: its change signal can rebuild at once, and
  // without a label that rebuild would hide the layer.
  label_ = HeadsUpPill::postponedLabel(duration);
  labelTimer_->start(kLabelMs);
  // The presenter hides the heads-up (which rebuilds the pill as the label) and reports.
  presenter_->postponeFromPill(duration);
  // Does nothing when the presenter's signal has already built the label pill.
  rebuild();
}

}  // namespace pelu
