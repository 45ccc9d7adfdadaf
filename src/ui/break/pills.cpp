/*
 * Sizes, paints and places the pills. HeadsUpPill and NoticePill each build a cat, a text and an
 * optional button, hand them to a PillFrame and take the frame's size hint as their own. PillFrame
 * works out the row and the height from its parts, and PillWindowLayout places whatever it holds
 * by that same hint. The countdown is driven by the clock, whose ticks reach onTick and change the
 * text when the whole second changes.
 */
#include "ui/break/pills.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "core/scheduler/friction_rules.h"
#include "ui/cat/painted_cat.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/announcer.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

namespace {

// Used both to create the cats and to reserve their space in the row, so the two stay in step.
constexpr double kCatWidth = 44;

PeluTextButton* postponeButton(std::function<void()> onPostpone, const char* key) {
  // Without a callback there is no button, and the frame then gives the text the full remaining
  // width.
  if (!onPostpone) return nullptr;
  auto* b = new PeluTextButton(QStringLiteral("Postpone"), std::move(onPostpone));
  b->setObjectName(QLatin1String(key));
  return b;
}

PeluLabel* pillText(const QString& text) {
  auto* label = new PeluLabel(text, PeluTokens::pill(), &PeluTokens::ink);
  // At most two lines: the frame gives the label the height of the lines it shows, and the
  // label keeps its first lines in it.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// At most two lines of the pill text style.
int pillTextHeight(QWidget* content, int width) {
  // The line height follows the user's text scale and is rounded up, so that two lines are not
  // cut. A line height of 20 at scale 1.3 gives 26, and so a limit of 52.
  const int pitch = static_cast<int>(std::ceil(PeluTokens::pill().line * UiEnvironment::instance().textScale()));
  // Wrapping text needs its height asked for at the real width; other content just gives its hint.
  const int h = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
  return std::min(h, 2 * pitch);
}

}  // namespace

PillFrame::PillFrame(QWidget* cat, QWidget* content, QWidget* trailing, QWidget* parent)
    : QWidget(parent), cat_(cat), content_(content), trailing_(trailing) {
  setObjectName(QStringLiteral("pill.frame"));
  for (QWidget* w : {cat_, content_, trailing_})
    if (w != nullptr) w->setParent(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int PillFrame::contentWidth() const {
  // Without a trailing control this is 320 - 12.5 - 10.5 - 44 - 10 = 243. A control at the 116.5
  // limit takes that and another gap, leaving 116.5, which is rounded down to 116 so the text
  // cannot run into the gap.
  double w = kWidth - kInsetLeft - kInsetRight - kCatWidth - kGap;
  if (trailing_ != nullptr) w -= kGap + std::min<double>(kTrailingMax, trailing_->sizeHint().width());
  return std::max(0, static_cast<int>(std::floor(w)));
}

// The tallest of the minimum, the text and the trailing control wins; the cat's height is not
// considered. Text of 40 leaves the pill at 64, text of 80 makes it 80.
int PillFrame::pillHeight() const {
  int h = kMinHeight;
  h = std::max(h, pillTextHeight(content_, contentWidth()));
  if (trailing_ != nullptr) h = std::max(h, trailing_->sizeHint().height());
  return h;
}

QSize PillFrame::sizeHint() const { return {kWidth, pillHeight() + kShadow}; }

void PillFrame::resizeEvent(QResizeEvent*) {
  const int h = pillHeight();
  // Centred on the pill and not on the widget, whose height also includes the shadow strip.
  const double mid = h / 2.0;
  const QSize catSize = cat_->sizeHint();
  double x = kInsetLeft;
  cat_->setGeometry(QRectF(x, mid - catSize.height() / 2.0, catSize.width(), catSize.height()).toRect());
  // The text starts at 12.5 + 44 + 10 = 66.5. It moves on by the reserved width, whatever size the
  // cat itself reports.
  x += kCatWidth + kGap;
  const int cw = contentWidth();
  const int ch = pillTextHeight(content_, cw);
  content_->setGeometry(QRectF(x, mid - ch / 2.0, cw, ch).toRect());
  if (trailing_ != nullptr) {
    const QSize t = trailing_->sizeHint();
    const double tw = std::min<double>(kTrailingMax, t.width());
    // Placed from the right edge, so a narrow control still ends at the right inset.
    trailing_->setGeometry(QRectF(kWidth - kInsetRight - tw, mid - t.height() / 2.0, tw, t.height()).toRect());
  }
}

void PillFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const PeluTokens& tokens = PeluTokens::of(this);
  const QRectF pill(0, 0, kWidth, pillHeight());
  // A radius of half the height makes the ends round. The shadow is offset by the 4 that sizeHint
  // adds below the pill.
  StickerDecoration::of(tokens, tokens.surface, pill.height() / 2, QPointF(0, kShadow)).paint(&p, pill);
}

// --- HeadsUpPill ---------------------------------------------------------------------------

HeadsUpPill::HeadsUpPill(BreakKind kind, Micros lead, std::function<void()> onPostpone, TickerProvider* ticker,
                         QWidget* parent)
    : QWidget(parent), kind_(kind), lead_(lead) {
  setObjectName(QStringLiteral("headsUp"));
  // The clock must exist before the text is made, because secondsLeft reads it.
  clock_ = new ExerciseClock(ticker, this);
  cat_ = new PaintedCat(kCatWidth, CatVariant::head, nullptr, true, true);
  cat_->setObjectName(QStringLiteral("headsUp.cat"));
  text_ = pillText(label(kind_, secondsLeft()));
  text_->setObjectName(QStringLiteral("headsUp.text"));
  frame_ = new PillFrame(cat_, text_, postponeButton(std::move(onPostpone), "headsUp.postpone"), this);
  // Set before the clock starts, so the first tick is compared with the number already on show and
  // a pill that starts at 0 does not blink.
  lastCount_ = secondsLeft();
  connect(clock_, &ExerciseClock::elapsedChanged, this, &HeadsUpPill::onTick);
  clock_->start();
  if (lastCount_ == 0) clock_->pause();
}

HeadsUpPill::~HeadsUpPill() = default;

QString HeadsUpPill::label(BreakKind kind, std::int64_t n) {
  return (kind == BreakKind::micro ? QStringLiteral("Eye break in %1 s") : QStringLiteral("Rest break in %1 s")).arg(n);
}

Micros HeadsUpPill::postponeFor(Friction friction, BreakKind kind) {
  return FrictionPolicy::longestSnoozeFor(friction, kind);
}

QString HeadsUpPill::postponedLabel(Micros d) {
  // Fractions are cut before the test, so 59.9 s reads as 59 s and 90 s as 1 min.
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (s < 60) return QStringLiteral("Postponed %1 s").arg(s);
  return QStringLiteral("Postponed %1 min").arg(s / 60);
}

std::int64_t HeadsUpPill::secondsLeft() const {
  const Micros left = lead_ - clock_->elapsed();
  if (left.count() <= 0) return 0;
  // Adding one microsecond less than a second rounds up. With a lead of 10 s, 0.4 s elapsed still
  // shows 10 and exactly 1 s shows 9; 0 appears only when no time is left.
  return (left.count() + 999'999) / 1'000'000;
}

QString HeadsUpPill::text() const { return text_->text(); }

void HeadsUpPill::onTick() {
  const std::int64_t n = secondsLeft();
  if (n != lastCount_) {
    // Looks at the last number shown, so a late tick that jumps from 3 straight to 0 still counts
    // as reaching zero.
    const bool reachedZero = n == 0 && lastCount_ > 0;
    lastCount_ = n;
    text_->setText(label(kind_, n));
    if (reachedZero) {
      // Counted even when the cat has no controller to play the blink.
      ++blinks_;
      if (CatController* c = cat_->controller()) c->blink();
    }
  }
  if (n == 0) clock_->pause();
}

QSize HeadsUpPill::sizeHint() const { return frame_->sizeHint(); }

void HeadsUpPill::resizeEvent(QResizeEvent*) {
  const QSize s = frame_->sizeHint();
  // In a widget 400 wide the frame sits at x = 40. In one 300 wide it sits at -10 and is clipped
  // equally on both sides.
  frame_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

// --- NoticePill ----------------------------------------------------------------------------

NoticePill::NoticePill(const QString& message, std::function<void()> onPostpone, QWidget* parent)
    : QWidget(parent), message_(message) {
  setObjectName(QStringLiteral("notice"));
  auto* cat = new PaintedCat(kCatWidth, CatVariant::head, nullptr, true, true);
  cat->setObjectName(QStringLiteral("notice.cat"));
  auto* text = pillText(message);
  text->setObjectName(QStringLiteral("notice.text"));
  frame_ = new PillFrame(cat, text, postponeButton(std::move(onPostpone), "notice.postpone"), this);
}

QSize NoticePill::sizeHint() const { return frame_->sizeHint(); }

void NoticePill::resizeEvent(QResizeEvent*) {
  const QSize s = frame_->sizeHint();
  frame_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void NoticePill::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A live region: the message is announced when it comes up.
  if (!announced_) {
    // Show events come again after each hide, so the flag keeps the message from being read out
    // twice.
    announced_ = true;
    Announcer::say(this, message_);
  }
}

// --- pill window ---------------------------------------------------------------------------

PillWindowLayout::PillWindowLayout(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pill.layout"));
  setChild(child);
}

void PillWindowLayout::setChild(QWidget* child) {
  // Without this test, setting the same child again would schedule it for deletion while it is
  // still in use.
  if (child_ == child) return;
  // Deferred, so a pill can be replaced from inside its own button's callback.
  if (child_) child_->deleteLater();
  child_ = child;
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
  // A new child does not resize this widget, so it has to be placed here and not wait for a resize
  // event.
  place();
}

void PillWindowLayout::resizeEvent(QResizeEvent*) { place(); }

void PillWindowLayout::place() {
  if (!child_) return;
  // The size is read afresh each time the child is placed. In an area 360 wide, a pill of 320 sits
  // at x = 20.
  const QSize s = child_->sizeHint();
  // Top centre; whatever does not fit is clipped by this widget.
  child_->setGeometry((width() - s.width()) / 2, 0, s.width(), s.height());
}

PillWindowBackdrop::PillWindowBackdrop(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pill.backdrop"));
  layout_ = new PillWindowLayout(child, this);
}

void PillWindowBackdrop::setChild(QWidget* child) { layout_->setChild(child); }
QWidget* PillWindowBackdrop::child() const { return layout_->child(); }

void PillWindowBackdrop::resizeEvent(QResizeEvent*) { layout_->setGeometry(rect()); }

void PillWindowBackdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Qt paints a parent before its children, so this colour lies beneath the pill.
  p.fillRect(rect(), PeluTokens::of(this).shadow);
}

}  // namespace pelu
