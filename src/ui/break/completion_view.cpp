/*
 * Runs a single timeline that fades in a cat and a message, draws a check and finally calls back.
 * Each animation step goes through onFrame, which derives opacity and check progress from the
 * elapsed time and hands them to the child widgets; the message is painted by the view itself.
 * Layout and painting both take their positions from contentRect, so cat, check and text stay
 * aligned.
 */
#include "ui/break/completion_view.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <exception>

#include "base/error_reporter.h"
#include "ui/break/check_painter.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/animation_controller.h"
#include "ui/kernel/announcer.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {

const CubicEasing kSoft(0.37, 0, 0.63, 1);
const CubicEasing kQuickOut(0.33, 1, 0.68, 1);

// Progress through a 400 ms span, clamped at both ends: negative times give 0 and times past the
// span stay at 1.
double frac(double x) { return std::clamp(x / 400.0, 0.0, 1.0); }

}  // namespace

// The check, drawn over the cat and not clipped by its box.
class CompletionCheck final : public QWidget {
 public:
  explicit CompletionCheck(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(CompletionView::kCheckSize, CompletionView::kCheckSize);
  }
  void set(double progress, double opacity) {
    // Unchanged values cause no repaint, so the check goes quiet once its tick and fade have both
    // ended.
    if (progress == progress_ && opacity == opacity_) return;
    progress_ = progress;
    opacity_ = opacity;
    update();
  }
  double progress() const { return progress_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    const PeluTokens& tokens = PeluTokens::of(this);
    CheckPainter{progress_, tokens.accent, tokens.outline, tokens.onAccent}.paint(&p, QRectF(rect()));
  }

 private:
  double progress_ = 0;
  double opacity_ = 0;
};

double CompletionView::fadeAt(double tMs, bool reduced) { return reduced ? 1.0 : kSoft.transform(frac(tMs)); }
// The 150 ms shift holds the check at 0 until then and completes it at 550 ms; at 350 ms the
// curve's input is 0.5.
double CompletionView::checkAt(double tMs, bool reduced) {
  return reduced ? 1.0 : kQuickOut.transform(frac(tMs - 150));
}

// A length below 1 is raised to 1, so the timeline always has a positive duration.
CompletionView::CompletionView(std::function<void()> onDone, QString message, int lengthMs, QWidget* parent)
    : QWidget(parent), onDone_(std::move(onDone)), message_(std::move(message)), lengthMs_(std::max(1, lengthMs)) {
  setObjectName(QStringLiteral("completion"));
  setFocusPolicy(Qt::StrongFocus);
  cat_ = new PaintedCat(kCatWidth, CatVariant::full, this, false, false);
  cat_->setPose(CatPose{0, 0, 0, CatFace::happy});
  cat_->setAttribute(Qt::WA_TransparentForMouseEvents);
  catFade_ = new QGraphicsOpacityEffect(cat_);
  // The cat takes ownership of the effect, so the view keeps only a plain pointer to it.
  cat_->setGraphicsEffect(catFade_);
  check_ = new CompletionCheck(this);
  check_->raise();
  run_ = new AnimationController(lengthMs_, this);
  run_->setIgnoresReducedMotion(true);
  connect(run_, &AnimationController::valueChanged, this, &CompletionView::onFrame);
  connect(run_, &AnimationController::finished, this, [this] {
    // Only a run that reached its end counts, and called_ is set before the callback so that a
    // repeated signal cannot call it again.
    if (called_ || run_->value() < 1.0) return;
    called_ = true;
    if (!onDone_) return;
    // An exception must not escape into Qt's signal delivery, so it is reported here. Nothing in
    // the view is touched after the callback returns.
    try {
      onDone_();
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "CompletionView");
    }
  });
  run_->forward(0.0);
  // Applies the state for the current time at once, so the children don't wait for the first tick
  // to get their opacity.
  onFrame();
}

CompletionView::~CompletionView() = default;

double CompletionView::checkProgress() const { return check_->progress(); }

double CompletionView::timeMs() const { return run_->value() * lengthMs_; }

Semantics CompletionView::semantics() const {
  Semantics s;
  s.role = QAccessible::Notification;
  s.name = message_;
  return s;
}

void CompletionView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be shown again after being hidden; the flag keeps the message from being
  // announced twice.
  if (!announced_) {
    announced_ = true;
    Announcer::say(this, message_);
  }
}

// Cat, gap and wrapped text form one block centred in the view. The text may use the width less 20
// on each side, but never less than 1, which keeps measuring valid in a tiny view.
QRectF CompletionView::contentRect() const {
  const QSizeF box = cat_->boxSize();
  const double textH = PeluText::measure(message_, PeluTokens::completion(), std::max(1, width() - 40)).height();
  const double h = box.height() + kGap + textH;
  return QRectF((width() - box.width()) / 2, (height() - h) / 2, box.width(), h);
}

// With a cat box 170 wide starting at x = 100, the 64-wide check spans 228 to 292.
void CompletionView::resizeEvent(QResizeEvent*) {
  const QRectF c = contentRect();
  const QSizeF box = cat_->boxSize();
  cat_->setGeometry(QRectF(c.topLeft(), box).toRect());
  // The check's right edge lies 22 beyond the cat box's right edge, its bottom 6 above the box's.
  check_->move(QPointF(c.left() + box.width() + 22 - kCheckSize, c.top() + box.height() - 6 - kCheckSize).toPoint());
}

void CompletionView::onFrame() {
  const double t = timeMs();
  const bool reduced = UiEnvironment::instance().reducedMotion();
  const double opacity = fadeAt(t, reduced);
  // Milliseconds become microseconds: 16.5 ms is passed on as 16500.
  cat_->setElapsed(std::chrono::microseconds(static_cast<std::int64_t>(t * 1000)));
  catFade_->setOpacity(opacity);
  // An enabled effect renders the cat through an offscreen pixmap; at full opacity that pass is
  // needless, so it is switched off.
  catFade_->setEnabled(opacity < 1.0);
  check_->set(checkAt(t, reduced), opacity);
  // Only the message depends on the view's own painting, so the view repaints just while the fade
  // moves. The initial -1 matches no opacity and forces the first update.
  if (opacity != paintedOpacity_) update();
}

void CompletionView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PeluTokens& tokens = PeluTokens::of(this);
  // The background is filled before the painter's opacity is set, so it is solid from the first
  // frame and only the message fades in.
  p.fillRect(rect(), tokens.background);
  const bool reduced = UiEnvironment::instance().reducedMotion();
  const double opacity = fadeAt(timeMs(), reduced);
  paintedOpacity_ = opacity;
  const QRectF c = contentRect();
  const QSizeF box = cat_->boxSize();
  p.setOpacity(opacity);
  p.setRenderHint(QPainter::Antialiasing);
  PeluText text(message_, PeluTokens::completion());
  text.setAlignment(Qt::AlignHCenter);
  // Must stay the same width as in contentRect, or the text could wrap differently from the height
  // reserved for it.
  const double w = std::max(1, width() - 40);
  text.layout(w);
  text.paint(&p, QPointF((width() - w) / 2, c.top() + box.height() + kGap), tokens.ink);
}

}  // namespace pelu
