/*
 * Plays an exercise: it turns the clock's time into the words, picture and countdown on show, and
 * into cues, announcements and sounds. Each published time takes two paths. process() feeds
 * ExerciseProgress and passes on what is due at that moment; refresh() derives every child view's
 * content from the time alone, so it can run again for the same time. The views keep what they
 * last showed and skip work when nothing visible changed. Output through process() waits until the
 * first paint has happened, while refresh() works from construction on.
 */
#include "ui/exercise_player/exercise_player.h"

#include "ui/exercise_player/ancestor_effects.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/error_reporter.h"
#include "ui/exercise_player/cat_stage.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/exercise_player/exercise_texts.h"
#include "ui/exercise_player/tabular_text.h"
#include "ui/kernel/announcer.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/semantics.h"
#include "ui/kernel/ui_environment.h"
#include "ui/painters/ring_painters.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/balanced_text.h"

namespace pelu {

namespace {

using namespace std::chrono_literals;

// An ordinary step change takes two of these halves, 250 ms in all: the old words fade out in the
// first and the new ones fade in during the second.
constexpr Micros kFadeHalf = 125ms;
constexpr Micros kReducedFade = 200ms;
constexpr int kCaptionGap = 6;

bool isSceneKind(StepKind k) {
  return k == StepKind::farIntro || k == StepKind::far || k == StepKind::focusFar || k == StepKind::focusNear;
}

// Shows or hides a view unless it already is so (the player sets every view on each frame).
void setShown(QWidget* w, bool shown) {
  // A new child counts as hidden although nobody hid it, and Qt would show it together with its
  // parent. Without the explicit-state test, hiding such a child would be skipped here and it
  // would appear after all.
  if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden() != shown) return;
  w->setVisible(shown);
}

// A zero or negative length counts as complete, which also avoids the division by zero.
double ratio(Micros a, Micros b) {
  return b.count() > 0 ? static_cast<double>(a.count()) / static_cast<double>(b.count()) : 1.0;
}

// One copy block: the instruction (balanced, centred) and the caption 6 px below it.
struct CopyBlock {
  QString text;
  QString caption;

  static double balanced(const PeluTextStyle& style, const QString& s, double w) {
    // A zero, negative or non-finite width cannot be balanced and is handed back unchanged.
    if (!(w > 0) || !std::isfinite(w)) return w;
    return BalancedText::balancedWidth(style, s, -1, w);
  }
  // Height of the block at width w, not rounded. It must use the same styles, balanced widths and
  // gap as paint(), or the words would not fit the height the view asks for.
  double height(double w) const {
    if (text.isEmpty() && caption.isEmpty()) return 0;
    PeluText t(text, PeluTokens::stepCopy());
    t.setAlignment(Qt::AlignHCenter);
    t.layout(balanced(PeluTokens::stepCopy(), text, w));
    double h = t.size().height();
    if (!caption.isEmpty()) {
      PeluText c(caption, PeluTokens::stepCaption());
      c.setAlignment(Qt::AlignHCenter);
      c.layout(balanced(PeluTokens::stepCaption(), caption, w));
      h += kCaptionGap + c.size().height();
    }
    return h;
  }
  void paint(QPainter& p, double w, const PeluTokens& tokens, double opacity) const {
    if (opacity <= 0) return;
    p.save();
    // Multiplies into the painter's opacity instead of replacing it, so the view's dimming applies
    // on top of the fade: dimmed to 0.5 and faded to 0.4, a block is drawn at 0.2. The save and
    // restore keep one block's fade from reaching the next.
    p.setOpacity(p.opacity() * opacity);
    const double tw = balanced(PeluTokens::stepCopy(), text, w);
    PeluText t(text, PeluTokens::stepCopy());
    t.setAlignment(Qt::AlignHCenter);
    t.layout(tw);
    // The text was laid out at its balanced width, so the remaining width is split evenly to
    // centre it in the view.
    t.paint(&p, QPointF((w - tw) / 2, 0), tokens.ink);
    if (!caption.isEmpty()) {
      const double cw = balanced(PeluTokens::stepCaption(), caption, w);
      PeluText c(caption, PeluTokens::stepCaption());
      c.setAlignment(Qt::AlignHCenter);
      c.layout(cw);
      c.paint(&p, QPointF((w - cw) / 2, t.size().height() + kCaptionGap), tokens.inkMuted);
    }
    p.restore();
  }
  bool operator==(const CopyBlock&) const = default;
};

}  // namespace

// The step's copy with the cross-fade between steps; a heading for assistive technology (the
// current block only).
class StepCopyView final : public QWidget, public SemanticsSource {
 public:
  explicit StepCopyView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("player.copy"));
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void set(const CopyBlock& current, const std::optional<CopyBlock>& previous, double currentOpacity,
           double previousOpacity, double opacity) {
    // The player calls this on every frame. Between fades all five values repeat, and the view
    // then asks for no repaint.
    if (current == current_ && previous == previous_ && currentOpacity == currentOpacity_ &&
        previousOpacity == previousOpacity_ && opacity == opacity_)
      return;
    const bool grow = !(current == current_) || !(previous == previous_);
    current_ = current;
    previous_ = previous;
    currentOpacity_ = currentOpacity;
    previousOpacity_ = previousOpacity;
    opacity_ = opacity;
    if (grow) updateGeometry();
    update();
  }
  int heightForWidth(int w) const override {
    double h = current_.height(w);
    // While the outgoing block can still be seen the view is tall enough for the taller of the
    // two, so a longer previous text is not cut off during the fade. The result is rounded up and
    // has a minimum.
    if (previous_ && previousOpacity_ > 0) h = std::max(h, previous_->height(w));
    return static_cast<int>(std::ceil(std::max<double>(h, ExercisePlayer::kCopyMinHeight)));
  }
  bool hasHeightForWidth() const override { return true; }
  QString text() const { return current_.text; }
  Semantics semantics() const override {
    Semantics s;
    s.role = QAccessible::Heading;
    s.header = true;
    s.name = current_.caption.isEmpty() ? current_.text : current_.text + "\n" + current_.caption;
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Sets the dimming that both blocks inherit; the cross-fade opacities are multiplied into it
    // in CopyBlock::paint().
    p.setOpacity(opacity_);
    const PeluTokens& tokens = PeluTokens::of(this);
    if (previous_) previous_->paint(p, width(), tokens, previousOpacity_);
    current_.paint(p, width(), tokens, currentOpacity_);
  }

 private:
  CopyBlock current_;
  std::optional<CopyBlock> previous_;
  double currentOpacity_ = 1;
  double previousOpacity_ = 0;
  double opacity_ = 1;
};

// The 56 × 56 countdown ring with the time left in its centre: "Break progress" for assistive
// technology, the time left as its value.
class PlayerRing final : public QWidget, public SemanticsSource {
 public:
  explicit PlayerRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("player.ring"));
    setFixedSize(ExercisePlayer::kRingSize, ExercisePlayer::kRingSize);
  }
  void set(double progress, Micros left) {
    // The texts change once a second: they are made again only then.
    const std::int64_t seconds = ExerciseTexts::ceilSeconds(left);
    // seconds_ starts at -1 so that the first call makes the texts.
    const bool newSecond = seconds != seconds_;
    // The arc is 2π × 24 units long: a change under a third of a unit at its end is not seen,
    // so the ring repaints a few times a second instead of on every frame.
    constexpr double kStep = 1.0 / 450;
    // progress_ is the value last accepted for drawing, not the last one passed in, so small moves
    // add up until they reach a step instead of getting lost. Reaching or leaving either end
    // repaints regardless of distance: from 0.999 to 1.0 is less than 1/450, yet the ring must
    // close.
    const bool seen = std::abs(progress - progress_) >= kStep || (progress >= 1.0) != (progress_ >= 1.0) ||
                      (progress <= 0.0) != (progress_ <= 0.0);
    if (!seen && !newSecond) return;
    progress_ = progress;
    if (newSecond) {
      seconds_ = seconds;
      text_ = QString::fromStdString(ExerciseTexts::formatRemaining(left));
      value_ = QString::fromStdString(ExerciseTexts::remainingAnnouncement(left));
    }
    // Checked before each repaint request, because a graphics effect may have been put on a view
    // around the ring since the last one.
    syncOpaque();
    update();
  }
  QString text() const { return text_; }
  Semantics semantics() const override {
    Semantics s;
    s.role = QAccessible::ProgressBar;
    s.name = QStringLiteral("Break progress");
    s.value = value_;
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PeluTokens& tokens = PeluTokens::of(this);
    // An opaque widget gets nothing painted beneath it, so it has to fill its whole area itself or
    // old pixels would remain.
    if (testAttribute(Qt::WA_OpaquePaintEvent)) p.fillRect(rect(), tokens.background);
    // The full track circle never changes: drawn once into a picture at the device's pixels,
    // then only the arc and the digits are drawn on each change.
    const double dpr = devicePixelRatioF();
    // The picture is made again when the track colour, the pixel ratio or the pixel size differs.
    // At a ratio of 1.5 the 56 unit ring needs 84 pixels a side; setting the ratio on the image
    // before painting lets the painter keep using the view's units.
    if (track_.isNull() || trackColor_ != tokens.track || track_.devicePixelRatio() != dpr ||
        track_.size() != (QSizeF(size()) * dpr).toSize()) {
      track_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      track_.setDevicePixelRatio(dpr);
      track_.fill(Qt::transparent);
      QPainter tp(&track_);
      tp.setRenderHint(QPainter::Antialiasing);
      ProgressRingPainter(0, tokens.ink, tokens.track, 6).paint(tp, QSizeF(size()));
      trackColor_ = tokens.track;
    }
    p.drawImage(QPointF(0, 0), track_);
    // The track is transparent here since track_ already holds the circle; drawing it twice would
    // thicken its antialiased edges.
    ProgressRingPainter(progress_, tokens.ink, Qt::transparent, 6).paint(p, QSizeF(size()));
    // The time left is laid out and drawn into a picture once a second; the repaints of the
    // arc in between draw that picture 1:1.
    const double textScale = UiEnvironment::instance().textScale();
    // Everything the digits' look depends on is compared, including the text scale, which can
    // change without the text changing. Whatever is added to the drawing below must be added to
    // this test too, or an outdated picture stays on screen.
    if (label_.isNull() || labelText_ != text_ || labelColor_ != tokens.ink || labelScale_ != textScale ||
        label_.devicePixelRatio() != dpr || label_.size() != (QSizeF(size()) * dpr).toSize()) {
      label_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      label_.setDevicePixelRatio(dpr);
      label_.fill(Qt::transparent);
      QPainter lp(&label_);
      lp.setRenderHint(QPainter::Antialiasing);
      TabularText::paint(&lp, labelBox(), text_, PeluTokens::ringLabel(), tokens.ink, textScale);
      labelText_ = text_;
      labelColor_ = tokens.ink;
      labelScale_ = textScale;
    }
    p.drawImage(QPointF(0, 0), label_);
  }

 private:
  QRectF labelBox() const { return {width() / 2.0 - 20, height() / 2.0 - 10, 40, 20}; }
  // The ring lies on the break's flat background: it paints that background itself and is
  // opaque, so its repaints (a dozen a second) paint no view under it. Not while a view around
  // it draws through an enabled graphics effect (the break's fade), whose picture needs the
  // background of every view in it; each effect found is followed, so one enabled while the
  // clock stands (the exit fade) turns the opacity off at once.
  void syncOpaque() {
    const bool effect = effects_.anyEnabled(this, [this] { syncOpaque(); });
    // The two flags must be opposites, so being equal means the attribute is out of date. With an
    // effect enabled and the ring opaque it is switched off; with neither, it is switched on.
    if (effect == testAttribute(Qt::WA_OpaquePaintEvent)) setAttribute(Qt::WA_OpaquePaintEvent, !effect);
  }

  double progress_ = 0;
  std::int64_t seconds_ = -1;
  QString text_;
  QString value_;
  QImage track_;
  QColor trackColor_;
  AncestorEffects effects_;
  QImage label_;
  QString labelText_;
  QColor labelColor_;
  double labelScale_ = -1;
};

// The countdown of timer mode (large) and of reduced motion (inline): "Time left".
class PlayerCountdown final : public QWidget, public SemanticsSource {
 public:
  explicit PlayerCountdown(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("player.countdown")); }
  void set(Micros left, bool large, double opacity) {
    const std::int64_t seconds = ExerciseTexts::ceilSeconds(left);
    // The whole second is compared, not the exact time, so most frames end here. A new opacity
    // passes even within the same second, which keeps the dimming smooth.
    if (seconds == seconds_ && large == large_ && opacity == opacity_) return;
    seconds_ = seconds;
    const QString text = QString::fromStdString(ExerciseTexts::formatRemaining(left));
    // The width is taken to depend on the style and the number of characters alone, so a plain
    // tick from one second to the next repaints without asking for a new size.
    const bool resize = large != large_ || text.size() != text_.size();
    text_ = text;
    large_ = large;
    opacity_ = opacity;
    value_ = QString::fromStdString(ExerciseTexts::remainingAnnouncement(left));
    if (resize) updateGeometry();
    update();
  }
  QString text() const { return text_; }
  QSize sizeHint() const override {
    // Before the first set() there is no text, and a sample time stands in so that the hint is not
    // empty.
    const QSizeF s = TabularText::size(text_.isEmpty() ? QStringLiteral("0:00") : text_, style());
    return {static_cast<int>(std::ceil(s.width())) + 4, static_cast<int>(std::ceil(s.height()))};
  }
  Semantics semantics() const override {
    Semantics s;
    s.role = QAccessible::StaticText;
    s.name = QStringLiteral("Time left");
    s.value = value_;
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    TabularText::paint(&p, QRectF(rect()), text_, style(), PeluTokens::of(this).ink);
  }

 private:
  const PeluTextStyle& style() const { return large_ ? PeluTokens::countdown() : PeluTokens::countdownInline(); }
  std::int64_t seconds_ = -1;
  QString text_;
  QString value_;
  bool large_ = false;
  double opacity_ = 1;
};

// "Rep 2 of 5", allowed to shrink.
class PlayerCounter final : public QWidget {
 public:
  explicit PlayerCounter(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("player.counter")); }
  void set(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
  }
  QString text() const { return text_; }
  QSize sizeHint() const override {
    const QSizeF s = TabularText::size(text_, PeluTokens::counter());
    // The hint is the full width; the player's row layout may give the counter less.
    return {static_cast<int>(std::ceil(s.width())) + 2, static_cast<int>(std::ceil(s.height()))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    TabularText::paint(&p, QRectF(rect()), text_, PeluTokens::counter(), PeluTokens::of(this).inkMuted);
  }

 private:
  QString text_;
};

ExercisePlayer::ExercisePlayer(std::shared_ptr<const Exercise> exercise, ExerciseClock* clock, Callbacks callbacks,
                               std::optional<QString> cueHint, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)), cueHint_(std::move(cueHint)) {
  setObjectName(QStringLiteral("break.player"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The child views must exist before restart(), whose refresh() sets and places them.
  copy_ = new StepCopyView(this);
  stage_ = new CatStage(this);
  stage_->setObjectName(QStringLiteral("stage"));
  counter_ = new PlayerCounter(this);
  ring_ = new PlayerRing(this);
  countdown_ = new PlayerCountdown(this);
  exercise_ = exercise ? std::move(exercise) : std::make_shared<const Exercise>();
  // This first refresh() shows time zero. setClock() then brings the views to the clock's time, or
  // returns at once when there is no clock.
  restart();
  setClock(clock);
}

ExercisePlayer::~ExercisePlayer() = default;

QString ExercisePlayer::stepAnnouncement(const ExerciseStep& step, const std::optional<QString>& hint) {
  return QString::fromStdString(
      ExerciseTexts::stepAnnouncement(step, hint ? std::optional<std::string>(hint->toStdString()) : std::nullopt));
}
QString ExercisePlayer::remainingAnnouncement(Micros d) {
  return QString::fromStdString(ExerciseTexts::remainingAnnouncement(d));
}
QString ExercisePlayer::formatRemaining(Micros d) { return QString::fromStdString(ExerciseTexts::formatRemaining(d)); }
double ExercisePlayer::dimRampAt(Micros t) { return ExerciseTexts::dimRampAt(t); }

void ExercisePlayer::setExercise(std::shared_ptr<const Exercise> exercise) {
  if (!exercise) exercise = std::make_shared<const Exercise>();
  // Compares the pointers, not the contents: an equal exercise in another object starts over. The
  // clock is left alone, so the new exercise is entered at the time already elapsed.
  if (exercise == exercise_) return;
  exercise_ = std::move(exercise);
  restart();
  // Before the first frame nothing is processed here; the call queued by paintEvent() will use
  // whatever exercise is set by then.
  if (firstFrameDone_) process(clock_ ? clock_->elapsed() : Micros(0));
}

void ExercisePlayer::restart() {
  // A fresh progress object knows nothing of the cues and announcements already given for the old
  // exercise.
  progress_ = std::make_unique<ExerciseProgress>(
      exercise_, cueHint_ ? std::optional<std::string>(cueHint_->toStdString()) : std::nullopt);
  // What each step shows in words, made once per exercise instead of on every frame.
  steps_.clear();
  keepScene_ = false;
  for (const ExerciseStep& s : exercise_->steps) {
    const std::optional<std::string> rep = ExerciseTexts::repetitionCounter(s);
    // steps_ runs parallel to the exercise's steps, one entry for each at the same index.
    // refresh() relies on that and indexes it without a check, so it must be complete before the
    // call below.
    steps_.push_back({QString::fromStdString(s.text), s.caption ? QString::fromStdString(*s.caption) : QString(),
                      rep ? std::optional<QString>(QString::fromStdString(*rep)) : std::nullopt});
    keepScene_ = keepScene_ || isSceneKind(s.kind);
  }
  refresh(clock_ ? clock_->elapsed() : Micros(0));
}

void ExercisePlayer::setClock(ExerciseClock* clock) {
  if (clock == clock_) return;
  // The old clock has to be let go first, or both would drive the views. Only the picture is
  // brought up to date here; cues and announcements wait for the new clock's next change.
  disconnect(clockConnection_);
  clock_ = clock;
  if (clock_) clockConnection_ = connect(clock_, &ExerciseClock::elapsedChanged, this, &ExercisePlayer::onElapsed);
  refresh(clock_ ? clock_->elapsed() : Micros(0));
}

QString ExercisePlayer::countdownText() const {
  // Names the view that refresh() is feeding in the current mode; the other one may still hold an
  // earlier text.
  return timerMode_ || UiEnvironment::instance().reducedMotion() ? countdown_->text() : ring_->text();
}

void ExercisePlayer::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  layoutChildren();
}

void ExercisePlayer::paintEvent(QPaintEvent*) {
  // After the first frame, the current time is processed once (so the first step is announced
  // at zero even before the clock publishes).
  if (firstFrameDone_ || firstFrameQueued_) return;
  // This flag keeps further paints from queuing a second call before the first has run. The call
  // is queued since callbacks may change widgets, which must not happen inside a paint event, and
  // with the player as its context Qt drops it if the player is destroyed first.
  firstFrameQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        firstFrameDone_ = true;
        process(clock_ ? clock_->elapsed() : Micros(0));
      },
      Qt::QueuedConnection);
}

void ExercisePlayer::onElapsed(Micros e) {
  if (firstFrameDone_) process(e);
  refresh(e);
}

void ExercisePlayer::process(Micros e) {
  if (!progress_) return;
  const ExerciseTick tick = progress_->process(std::max(e, Micros(0)));
  // A callback may delete the player, and callbacks_ with it, so this pointer is tested between
  // the calls below.
  QPointer<ExercisePlayer> self(this);
  auto guarded = [&](auto&& f) {
    try {
      // An exception is reported and goes no further, because Qt does not support exceptions
      // passing through its event handling. The outputs that follow in the same tick still go out.
      f();
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "ExercisePlayer");
    }
  };
  for (StepCue cue : tick.stepCues) {
    if (!self) return;
    if (callbacks_.onCue) guarded([&] { callbacks_.onCue(cue); });
  }
  if (!self) return;
  // The order within a tick is fixed: step cues, the announcements, the sound, and the end of the
  // exercise last.
  if (tick.announcement) Announcer::say(this, QString::fromStdString(*tick.announcement));
  if (tick.remaining) Announcer::say(this, QString::fromStdString(*tick.remaining));
  if (tick.sound && callbacks_.onSound) guarded([&] { callbacks_.onSound(*tick.sound); });
  if (!self) return;
  if (tick.finished && callbacks_.onFinished) guarded([&] { callbacks_.onFinished(); });
}

void ExercisePlayer::refresh(Micros e) {
  e = std::max(e, Micros(0));
  const Exercise& ex = *exercise_;
  const int n = static_cast<int>(ex.steps.size());
  const bool reduced = UiEnvironment::instance().reducedMotion();
  // Without steps the index below would become -1, so every view is hidden and nothing further is
  // read.
  if (n == 0) {
    setShown(copy_, false);
    setShown(stage_, false);
    setShown(counter_, false);
    setShown(ring_, false);
    setShown(countdown_, false);
    return;
  }
  const Micros total = ex.total();
  const Micros left = std::max(total - e, Micros(0));
  // After the end the last step stays current, with its time held at its full length. For steps of
  // 5 s and 10 s at 17 s, index is 1, into is 10 s rather than 12 s, left is 0, and the stage gets
  // a finishElapsed of 2 s. Step durations must not be negative, since clamp needs its lower bound
  // not above its upper one.
  const int index = std::min(ex.stepIndexAt(e), n - 1);
  const ExerciseStep& step = ex.steps[static_cast<std::size_t>(index)];
  const Micros into = std::clamp(e - ex.stepStart(index), Micros(0), step.duration);
  const std::optional<StepKind> previous =
      index > 0 ? std::optional<StepKind>(ex.steps[static_cast<std::size_t>(index - 1)].kind) : std::nullopt;
  const bool timer = ex.offScreen || step.kind == StepKind::dimTimer || step.kind == StepKind::rest;
  // A step change counts as well as a mode change, because the new words may need another height
  // and the counter may come or go.
  const bool modeChanged = timer != timerMode_ || index != currentStep_;
  timerMode_ = timer;
  currentStep_ = index;

  // Copy and its cross-fade.
  auto blockOf = [this](int i) {
    const StepWords& w = steps_[static_cast<std::size_t>(i)];
    return CopyBlock{w.text, w.caption};
  };
  std::optional<CopyBlock> prevBlock;
  double cur = 1;
  double prev = 0;
  if (index > 0) {
    const CopyBlock p = blockOf(index - 1);
    if (reduced) {
      if (into < kReducedFade) {
        // With reduced motion both blocks are visible at once and change linearly: 50 ms into the
        // step the new one is at 0.25 and the old one at 0.75.
        cur = ratio(into, kReducedFade);
        prev = 1 - cur;
        prevBlock = p;
      }
    } else if (into < kFadeHalf) {
      // The new words stay invisible until the old ones are gone, so the two never overlap. At 125
      // ms the next branch takes over with the new block at 0, and at 250 ms neither branch
      // applies and it stands at its default of 1.
      prev = 1 - CubicEasing::ease().transform(ratio(into, kFadeHalf));
      cur = 0;
      prevBlock = p;
    } else if (into < 2 * kFadeHalf) {
      cur = CubicEasing::ease().transform(ratio(into - kFadeHalf, kFadeHalf));
    }
  }
  // An exercise that is off screen as a whole dims by its total time, so the ramp does not begin
  // again with each step. A single timer step in another exercise dims from its own start.
  const double dim = timer ? ExerciseTexts::dimRampAt(ex.offScreen ? e : into) : 1.0;
  copy_->set(blockOf(index), prevBlock, cur, prev, dim);
  setShown(copy_, true);

  if (timer) {
    setShown(stage_, false);
    setShown(counter_, false);
    setShown(ring_, false);
    countdown_->set(left, true, dim);
    setShown(countdown_, true);
  } else {
    CatStageInput in;
    in.kind = step.kind;
    in.stepElapsed = into;
    in.elapsed = e;
    in.previous = previous;
    // Set from the very moment the last step ends, where it is zero; before that it stays empty.
    if (e >= total) in.finishElapsed = e - total;
    in.reduced = reduced;
    in.keepScene = keepScene_;
    stage_->setInput(in);
    setShown(stage_, true);
    const std::optional<QString>& rep = steps_[static_cast<std::size_t>(index)].counter;
    counter_->set(rep.value_or(QString()));
    setShown(counter_, rep.has_value());
    if (reduced) {
      setShown(ring_, false);
      countdown_->set(left, false, 1.0);
      setShown(countdown_, true);
    } else {
      setShown(countdown_, false);
      // An exercise without any length shows a full ring.
      ring_->set(total.count() > 0 ? ratio(e, total) : 1.0, left);
      setShown(ring_, true);
    }
  }
  // Must come last: the layout reads the visibility, texts and size hints set above, and during a
  // fade the copy's height covers both blocks.
  if (modeChanged) layoutChildren();
}

QSize ExercisePlayer::minimumSizeHint() const {
  return {200, kCopyTop + kCopyMinHeight + (timerMode_ ? 60 : kStageMinHeight + kRowMinHeight)};
}

QSize ExercisePlayer::sizeHint() const { return {600, 560}; }

void ExercisePlayer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutChildren();
}

void ExercisePlayer::layoutChildren() {
  const int w = width();
  const int h = height();
  const int copyH = copy_->heightForWidth(w);
  copy_->setGeometry(0, kCopyTop, w, copyH);
  const int below = kCopyTop + copyH;
  if (timerMode_) {
    const QSize c = countdown_->sizeHint();
    const int room = std::max(0, h - below);
    countdown_->setGeometry((w - c.width()) / 2, below + (room - c.height()) / 2, c.width(), c.height());
    return;
  }
  // The stage takes all the height between the copy and the bottom row. When the player is too
  // short for that, the stage keeps its minimum and the row moves down instead of squeezing it.
  const int stageH = std::max(kStageMinHeight, h - below - kRowMinHeight);
  stage_->setGeometry(0, below, w, stageH);
  const int rowTop = below + stageH;
  // The row: the counter (when shown) with a 14 px gap, then the ring or the inline countdown.
  const QWidget* trailing = ring_->isVisibleTo(this) ? static_cast<QWidget*>(ring_) : countdown_;
  const QSize t = trailing == ring_ ? QSize(kRingSize, kRingSize) : countdown_->sizeHint();
  int counterW = 0;
  // isVisibleTo asks whether the child would show along with the player, which also works before
  // the player itself is on screen. The counter yields to a narrow window, while the ring or
  // countdown keeps its size. At width 200 with the 56 ring and the 14 gap, a counter wanting 80
  // makes a row of 150 starting at 25, which puts the ring at 119; it could grow to 130 at most.
  if (counter_->isVisibleTo(this))
    counterW = std::min(counter_->sizeHint().width(), std::max(0, w - t.width() - kCounterGap));
  const int rowW = t.width() + (counterW > 0 ? counterW + kCounterGap : 0);
  int x = (w - rowW) / 2;
  const int mid = rowTop + kRowMinHeight / 2;
  if (counterW > 0) {
    counter_->setGeometry(x, mid - counter_->sizeHint().height() / 2, counterW, counter_->sizeHint().height());
    x += counterW + kCounterGap;
  }
  // The ring and the countdown share the place at the end of the row, since refresh() shows one of
  // them at a time.
  ring_->setGeometry(x, mid - kRingSize / 2, kRingSize, kRingSize);
  countdown_->setGeometry(x, mid - t.height() / 2, t.width(), t.height());
}

}  // namespace pelu
