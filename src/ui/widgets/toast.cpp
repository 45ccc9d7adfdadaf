/*
 * Shows one short message at a time over a child widget. ToastHost::show() ends the previous
 * message's wait, fades the toast in and starts the hide timer; hide_() then fades it out and
 * remove() deletes it. The job returned by show() is held in pending_ and completes on removal, on
 * replacement by a newer message or when the host is destroyed.
 */
#include "ui/widgets/toast.h"

#include <QAccessible>
#include <QResizeEvent>
#include <cmath>

#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_clock.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/faded_sticker_label.h"

namespace pelu {

// --- PeluToast ------------------------------------------------------------------------------

PeluToast::PeluToast(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  installPeluAccessibility();
  // The toast lies over the host's child, so clicks must pass through to what is underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] {
    updateGeometry();
    update();
  });
}

void PeluToast::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void PeluToast::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

QSize PeluToast::sizeHint() const {
  PeluText t(text_, PeluTokens::label());
  return QSize(static_cast<int>(std::ceil(t.maxIntrinsicWidth() + 2 * (kPadX + kOutline))),
               static_cast<int>(std::ceil(t.linePitch() + 2 * (kPadY + kOutline))));
}

int PeluToast::heightForWidth(int w) const {
  PeluText t(text_, PeluTokens::label());
  t.setAlignment(Qt::AlignHCenter);
  // In a very narrow slot the padding exceeds w; the floor of 1 keeps the layout width positive.
  t.layout(std::max(1.0, w - 2 * (kPadX + kOutline)));
  return static_cast<int>(std::ceil(t.size().height() + 2 * (kPadY + kOutline)));
}

Semantics PeluToast::semantics() const {
  Semantics s;
  s.role = QAccessible::Notification;
  s.name = text_;
  return s;
}

void PeluToast::paintEvent(QPaintEvent*) {
  const PeluTokens& t = PeluTokens::of(this);
  // A radius of half the height gives round ends, and std::nullopt leaves out the shadow.
  paintFadedStickerLabel(this, opacity_, StickerDecoration::of(t, t.primary, height() / 2.0, std::nullopt, kOutline),
                         QPointF(kPadX + kOutline, kPadY + kOutline), text_, PeluTokens::label(), t.onPrimary);
}

// --- ToastHost ------------------------------------------------------------------------------

ToastHost::ToastHost(QWidget* child, int bottomInset, QWidget* parent)
    : QWidget(parent),
      bottomInset_(bottomInset),
      fade_(new AnimationController(kFadeMs, this)),
      hideTimer_(new UiTimer(this)),
      removeTimer_(new UiTimer(this)) {
  setObjectName(QStringLiteral("pelu.toastHost"));
  connect(fade_, &AnimationController::valueChanged, this, [this](double v) {
    // The controller outlives each toast widget, so it can tick while there is none.
    if (toast_) toast_->setOpacity(v);
  });
  connect(hideTimer_, &UiTimer::timeout, this, &ToastHost::hide_);
  connect(removeTimer_, &UiTimer::timeout, this, &ToastHost::remove);
  connect(&UiEnvironment::instance(), &UiEnvironment::textScaleChanged, this, [this] { place(); });
  setChild(child);
}

// Completes an outstanding job, so a caller waiting on it is not left hanging.
ToastHost::~ToastHost() { cancel(); }

ToastHost* ToastHost::of(QWidget* widget) {
  // The search starts at the widget itself, so a host finds itself; otherwise the nearest
  // enclosing host wins, or null if there is none.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* host = qobject_cast<ToastHost*>(w)) return host;
  return nullptr;
}

void ToastHost::setChild(QWidget* child) {
  if (child_ == child) return;
  // The host owns its child. Deferred deletion lets a child be replaced from within its own event
  // handler.
  if (child_) child_->deleteLater();
  child_ = child;
  if (child_) {
    child_->setParent(this);
    child_->setGeometry(rect());
    child_->show();
    // A newly parented widget is stacked on top of its siblings, which would cover a toast already
    // showing.
    if (toast_) toast_->raise();
  }
  updateGeometry();
}

QSize ToastHost::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }
QSize ToastHost::minimumSizeHint() const { return child_ ? child_->minimumSizeHint() : QSize(); }

void ToastHost::resizeEvent(QResizeEvent*) {
  if (child_) child_->setGeometry(rect());
  place();
}

void ToastHost::place() {
  if (!toast_) return;
  const int avail = std::max(0, width() - 2 * kSideInset);
  // The width is settled first because the height depends on it: text wider than the free space
  // wraps and makes the toast taller. The bottom edge stays bottomInset_ above the host's, so the
  // toast grows upwards.
  const int w = std::min(avail, toast_->sizeHint().width());
  const int h = toast_->heightForWidth(w);
  toast_->setGeometry(kSideInset + (avail - w) / 2, height() - bottomInset_ - h, w, h);
}

Job<void> ToastHost::show(const QString& message) {
  // Must come first: a timer left from the previous message would hide the new one early, and its
  // job would be overwritten below without completing.
  cancel();
  Job<void> result;
  pending_ = result;
  message_ = message;
  visible_ = true;
  ++generation_;
  if (!toast_) {
    toast_ = new PeluToast(message, this);
    toast_->setObjectName(QStringLiteral("pelu.toast"));
  } else {
    toast_->setText(message);
  }
  // Set before show(), so a reused widget does not flash the new text at the old opacity.
  toast_->setOpacity(0);
  place();
  toast_->show();
  toast_->raise();
  // A new generation fades in afresh from 0.
  fade_->setValue(0);
  fade_->animateTo(1.0, kFadeMs, &CubicEasing::softInOut());
  // Copied directly, so the opacity is right even if the controller has not signalled a change.
  toast_->setOpacity(fade_->value());
  // Sent once the text is set and the toast is shown, so assistive technology reads the new
  // message.
  QAccessibleEvent alert(toast_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  // Counted from the start of the fade-in, so kShowMs includes that fade.
  hideTimer_->start(kShowMs);
  emit toastChanged();
  return result;
}

void ToastHost::cancel() {
  hideTimer_->stop();
  removeTimer_->stop();
  // Only the timers and the job end here; the toast widget stays for show() to reuse.
  complete();
}

void ToastHost::hide_() {
  const int fadeMs = UiEnvironment::instance().reducedMotion() ? 0 : kFadeMs;
  // Cleared as the fade-out begins, while the widget and message_ remain until remove().
  visible_ = false;
  fade_->animateTo(0.0, fadeMs, &CubicEasing::softInOut());
  emit toastChanged();
  if (fadeMs == 0)
    remove();
  else
    removeTimer_->start(fadeMs);
}

void ToastHost::remove() {
  message_.clear();
  visible_ = false;
  if (toast_) {
    toast_->deleteLater();
    // Deletion is deferred, so the pointer is cleared at once to keep place() and the fade handler
    // off the dying widget.
    toast_ = nullptr;
  }
  emit toastChanged();
  complete();
}

void ToastHost::complete() {
  if (!pending_) return;
  Job<void> job = *pending_;
  // Cleared before completing, so a show() called from the completion can store its own job
  // without losing it here.
  pending_.reset();
  job.complete();
}

}  // namespace pelu
