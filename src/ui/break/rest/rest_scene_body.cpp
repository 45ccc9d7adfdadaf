/*
 * Runs a rest break on top of a scene, with the exercise clock as its source of time. Each tick
 * passes through onTick(), which turns elapsed time into a RestFrame, lets entered() announce and
 * report phase changes, and has applyPhase() start the fades whose values the painted layers read.
 * Pointer and focus events take a second path through the visibility rule to refreshControls(),
 * which shows or hides the panel. relayout() stacks scene, layers, text, hint and panel, and a
 * portrait size too short for text and panel moves both into a scrolling column.
 */
#include "ui/break/rest/rest_scene_body.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/error_reporter.h"
#include "ui/break/check_painter.h"
#include "ui/break/rest/phone_rest_body.h"
#include "ui/break/rest/scene_player.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/animation_controller.h"
#include "ui/kernel/announcer.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/ui_environment.h"
#include "ui/painters/ring_painters.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/balanced_text.h"
#include "ui/widgets/hint_chip.h"
#include "ui/widgets/pelu_icons.h"
#include "ui/widgets/sound_pill.h"

namespace pelu {

namespace {

using Micros = std::chrono::microseconds;

constexpr int kTextFadeMs = 1200;
constexpr int kDimInMs = 3000;
constexpr int kDimOutMs = 1500;
constexpr int kLayerFadeMs = 600;
// Opacity of the desktop's black wash at full dim: 255 * 0.82 rounds to an alpha of 209.
constexpr double kDim = 0.82;
constexpr double kMaxBlockWidth = 720;
const QString kBackToIt = QStringLiteral("Nice. Back to it.");

const CubicEasing& soft() { return CubicEasing::softInOut(); }

// Rounds towards zero, so 1,999 microseconds count as 1 ms.
std::int64_t msOf(Micros d) { return d.count() / 1000; }

// Mixes the four channels separately, alpha included: halfway between alpha 1.0 and 0.2 gives 0.6.
// Clamping t keeps the result inside the valid colour range.
QColor blend(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF())), static_cast<float>(mix(a.greenF(), b.greenF())),
                          static_cast<float>(mix(a.blueF(), b.blueF())),
                          static_cast<float>(mix(a.alphaF(), b.alphaF())));
}

// Keeps an exception thrown by an owner's callback from escaping into Qt's event loop, which does
// not support that. An unset callback is skipped.
void safely(const std::function<void()>& f, const char* where) {
  if (!f) return;
  try {
    f();
  } catch (...) {
    ErrorReporter::report(std::current_exception(), where);
  }
}

}  // namespace

// --- the top block: title, copy, ring and check, sound pill ------------------------------------

class RestTopBlock final : public QWidget {
 public:
  // The block is only a picture: it takes no mouse input, so the painted sound pill cannot be
  // clicked and pointer events go to what lies beneath.
  explicit RestTopBlock(RestSceneBody* body) : QWidget(body), body_(body) {
    setObjectName(QStringLiteral("rest.top"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  double factor() const { return factor_; }
  // Layout is worked out in logical units and scaled up afterwards: 1620 px at factor 1.5 is laid
  // out as 1080 units, and the resulting height is multiplied by 1.5. Rounding up keeps the last
  // partial pixel row from being cut off.
  void setGeometryFor(int width, double factor, bool wide, int x = 0, int y = 0) {
    factor_ = factor;
    wide_ = wide;
    const int h = static_cast<int>(std::ceil(naturalHeight(width / factor) * factor));
    setGeometry(x, y, width, h);
  }
  // Answers for another shape without moving the block. layoutAt() reads wide_ for its top
  // padding, so the flag is swapped for the measurement and put back afterwards.
  int heightFor(int width, double factor, bool wide) {
    const bool w0 = wide_;
    wide_ = wide;
    const int h = static_cast<int>(std::ceil(naturalHeight(width / factor) * factor));
    wide_ = w0;
    return h;
  }

  // Caps text size after both scalings at 2.5 times. At factor 1.5 a user scale of 2.0 is cut to
  // about 1.67, because the painter multiplies it by 1.5 again.
  double textScale() const { return std::min(UiEnvironment::instance().textScale(), 2.5 / factor_); }

  // The block's layout at logical width `w` (before scaling).
  struct Geometry {
    QRectF kicker, copy, ring, pill;
    double height = 0;
    double copyWidth = 0;
  };
  // Places everything from the top down, and both the height query and the painting use it, so the
  // two cannot disagree. For a wide block of 1080 units the content is 720 wide, starting at 180;
  // inside the padding, text starts at 204 and is 672 wide. With the minimum text heights the
  // total is 44 + 18 + 6 + 93 + 12 + 56 = 229.
  Geometry layoutAt(double w) const {
    Geometry g;
    const double padX = 24;
    const double padTop = wide_ ? 44 : 18;
    double blockW = w;
    double left = 0;
    if (wide_ && blockW > kMaxBlockWidth) {
      left = (blockW - kMaxBlockWidth) / 2;
      blockW = kMaxBlockWidth;
    }
    // A block narrower than its two paddings gets zero text width instead of a negative one.
    const double inner = std::max(0.0, blockW - 2 * padX);
    const double x = left + padX;
    double y = padTop;
    const double ts = textScale();
    const QSizeF kick = PeluText::measure(body_->in_.title, PeluTokens::caption().withLetterSpacing(0), inner);
    const double kickH = std::max(18.0, kick.height() * ts);
    g.kicker = QRectF(x, y, inner, kickH);
    y += kickH + 6;
    const QString copy = body_->copyText();
    // The wrapping width comes from the longer text and is used to paint either one, so both texts
    // sit in the same centred box when they swap.
    const double balanced = BalancedText::balancedWidth(PeluTokens::stepCopy(), longestCopy(), ts, inner);
    PeluText t(longestCopy(), PeluTokens::stepCopy(), ts);
    t.setAlignment(Qt::AlignHCenter);
    t.layout(balanced);
    const double copyH = std::max(93.0, t.size().height());
    g.copy = QRectF(x, y, inner, copyH);
    g.copyWidth = balanced;
    y += copyH + 12;
    const double pillW = pillWidth();
    const double metaW = 56 + 12 + pillW;
    // Ring, 12 unit gap and pill are centred as one group; the 68 used for the pill is the ring's
    // 56 plus that gap.
    const double mx = x + (inner - metaW) / 2;
    g.ring = QRectF(mx, y, 56, 56);
    g.pill = QRectF(mx + 68, y + (56 - SoundPill::kMinHeight) / 2.0, pillW, SoundPill::kMinHeight);
    y += 56;
    g.height = y;
    return g;
  }
  double naturalHeight(double w) const { return layoutAt(w).height; }

 protected:
  // The block is painted into a cached picture that is redrawn only when what it shows changes;
  // the scene repainting beneath it (a video frame) then costs one image blit here.
  void paintEvent(QPaintEvent* e) override {
    const PeluTokens& tokens = PeluTokens::of(this);
    const RestFrame& f = body_->frame_;
    // Fades are rounded to three decimals and progress to steps of 1/2000, so changes too small to
    // see reuse the picture. A changing value that paintBlock() newly reads has to join this key,
    // otherwise the old picture stays on screen.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(body_->copyText())
                            .arg(body_->copyOpacity(), 0, 'f', 3)
                            .arg(body_->text_->value(), 0, 'f', 3)
                            .arg(std::lround(f.p * 2000))
                            .arg(QString::fromStdString(f.label))
                            .arg(body_->night_->value(), 0, 'f', 3)
                            .arg(body_->ring_->value(), 0, 'f', 3)
                            .arg(body_->check_->value(), 0, 'f', 3)
                            .arg(body_->checkProgress(), 0, 'f', 3) +
                        QStringLiteral("|%1|%2|%3|%4")
                            .arg(reinterpret_cast<quintptr>(&tokens))
                            .arg(tokens.ink.rgba())
                            .arg(width())
                            .arg(height());
    const qreal dpr = devicePixelRatioF();
    if (key != cacheKey_ || cache_.isNull()) {
      cacheKey_ = key;
      // The picture is allocated in device pixels but painted in logical ones through its pixel
      // ratio. That is why the source rectangle of the final blit is multiplied by the ratio while
      // the target is not.
      cache_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      cache_.setDevicePixelRatio(dpr);
      cache_.fill(Qt::transparent);
      QPainter c(&cache_);
      paintBlock(c, tokens);
    }
    QPainter p(this);
    p.drawImage(e->rect(), cache_, QRectF(QPointF(e->rect().topLeft()) * dpr, QSizeF(e->rect().size()) * dpr));
  }

  void paintBlock(QPainter& p, const PeluTokens& tokens) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // On a phone the whole block fades with the text; on the desktop ring and pill stay visible
    // through the rest. Since the text's own opacity is multiplied in again below, a text value of
    // 0.5 draws the title at 0.25 on a phone and at 0.5 on the desktop.
    const double topOpacity = body_->in_.phone ? body_->text_->value() : 1.0;
    if (topOpacity <= 0) return;
    p.setOpacity(topOpacity);
    p.scale(factor_, factor_);
    const Geometry g = layoutAt(width() / factor_);
    const double ts = textScale();
    const double textOpacity = body_->text_->value();

    // Title and copy.
    if (textOpacity > 0) {
      p.setOpacity(topOpacity * textOpacity);
      PeluText kick(body_->in_.title, PeluTokens::caption(), ts);
      kick.setAlignment(Qt::AlignHCenter);
      kick.layout(g.kicker.width());
      kick.paint(&p, QPointF(g.kicker.left(), g.kicker.top() + (g.kicker.height() - kick.size().height()) / 2),
                 tokens.inkMuted);
      const double copyOpacity = body_->copyOpacity();
      if (copyOpacity > 0) {
        p.setOpacity(topOpacity * textOpacity * copyOpacity);
        PeluText copy(body_->copyText(), PeluTokens::stepCopy(), ts);
        copy.setAlignment(Qt::AlignHCenter);
        copy.layout(g.copyWidth);
        copy.paint(&p, QPointF(g.copy.left() + (g.copy.width() - g.copyWidth) / 2, g.copy.top()), tokens.ink);
      }
    }

    // The ring layer and the check.
    const RestFrame& f = body_->frame_;
    const double n = body_->night_->value();
    const double ringOpacity = body_->ring_->value();
    if (ringOpacity > 0) {
      p.setOpacity(topOpacity * ringOpacity);
      p.save();
      p.translate(g.ring.topLeft());
      ProgressRingPainter(f.p, blend(tokens.ink, QColor::fromRgba(0xD9FFF1C9), n),
                          blend(tokens.track, QColor::fromRgba(0x33FFF1C9), n), 6)
          .paint(p, QSizeF(56, 56));
      p.restore();
      PeluText label(QString::fromStdString(f.label), PeluTokens::ringLabel(), ts);
      label.setWrap(false);
      label.layout(-1);
      const QSizeF ls = label.size();
      // Shrinks the label to fit 40 by 20 units inside the ring but never enlarges it: a label
      // measuring 50 by 20 is drawn at 0.8. The inner maxima avoid dividing by zero when the label
      // is empty.
      const double s = std::min({1.0, 40.0 / std::max(1.0, ls.width()), 20.0 / std::max(1.0, ls.height())});
      p.save();
      p.translate(g.ring.center());
      p.scale(s, s);
      label.paint(&p, QPointF(-ls.width() / 2, -ls.height() / 2), blend(tokens.ink, QColor::fromRgba(0xEBFFF1C9), n));
      p.restore();
    }
    const double checkOpacity = body_->check_->value();
    if (checkOpacity > 0) {
      p.setOpacity(topOpacity * checkOpacity);
      // The check is drawn in the ring's own rectangle. Ring and check fade over the same 600 ms
      // in opposite directions, so one dissolves into the other.
      CheckPainter{body_->checkProgress(), tokens.accent, tokens.outline, QColor::fromRgba(0xFF231A15)}.paint(&p,
                                                                                                              g.ring);
    }

    // The sound pill (tone: pale while resting).
    p.setOpacity(topOpacity);
    const SoundPill::Colors c = SoundPill::colorsAt(tokens, n);
    // A pen stroke is centred on its path, so the outline is pulled in by half the border to stay
    // within the pill's rectangle.
    const double half = SoundPill::kBorder / 2;
    const QRectF line = g.pill.adjusted(half, half, -half, -half);
    p.setPen(QPen(c.border, SoundPill::kBorder));
    p.setBrush(c.fill);
    p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
    p.save();
    p.translate(g.pill.left() + SoundPill::kBorder + SoundPill::kPadLeft,
                g.pill.top() + (g.pill.height() - SoundGlyphPainter::kHeight) / 2);
    SoundGlyphPainter{body_->in_.sound == RestSound::off ? PeluIcons::soundOff : PeluIcons::soundWave, c.content}.paint(
        &p, QSizeF(SoundGlyphPainter::kWidth, SoundGlyphPainter::kHeight));
    p.restore();
    PeluText pill(PhoneRestScreen::soundLabel(body_->in_.sound), PeluTokens::hint(), ts);
    pill.setWrap(false);
    pill.layout(-1);
    pill.paint(
        &p,
        QPointF(g.pill.left() + SoundPill::kBorder + SoundPill::kPadLeft + SoundGlyphPainter::kWidth + SoundPill::kGap,
                g.pill.top() + (g.pill.height() - pill.size().height()) / 2),
        c.content);
  }

 private:
  // The copy's box holds the longer of the two texts it shows, so the return never moves it.
  QString longestCopy() const { return body_->in_.copy.size() >= kBackToIt.size() ? body_->in_.copy : kBackToIt; }
  // Adds up the same pieces that paintBlock() steps over when it places glyph and label, so a
  // change to either must be made in both. The label is measured unscaled and multiplied by the
  // text scale here.
  double pillWidth() const {
    const double text =
        PeluText::measure(PhoneRestScreen::soundLabel(body_->in_.sound), PeluTokens::hint()).width() * textScale();
    return SoundPill::kBorder * 2 + SoundPill::kPadLeft + SoundGlyphPainter::kWidth + SoundPill::kGap + text +
           SoundPill::kPadRight;
  }

  RestSceneBody* body_;
  double factor_ = 1;
  bool wide_ = true;
  QString cacheKey_;
  QImage cache_;
};

// --- scrim, dim layer and the phone's dark screen ----------------------------------------------

class RestLayers final : public QWidget {
 public:
  // Lies across the whole body above the scene, so it must let mouse events through.
  explicit RestLayers(RestSceneBody* body) : QWidget(body), body_(body) {
    setObjectName(QStringLiteral("rest.layers"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // Set by relayout(). The top can be negative, in which case the gradient begins above the
  // widget's edge and only its lower part is seen.
  double scrimHeight = 0;
  double scrimTop = 0;
  // The cached gradient. The two fields after it record the colour and extent it was drawn for,
  // and painting redraws it when either of them or the wanted size differs.
  QImage scrim_;
  QRgb scrimColor_ = 0;
  QPointF scrimFor_;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const PeluTokens& tokens = PeluTokens::of(this);
    const double scrim = body_->text_->value();
    if (scrim > 0) {
      p.setOpacity(scrim);
      // In the scrolling column text can sit at any height, so a gradient that clears towards the
      // bottom would leave some of it on the bare scene; the whole area is filled instead.
      if (body_->columnMode_ || !body_->top_) {
        p.fillRect(rect(), tokens.panel);
      } else {
        // The gradient is drawn once into a picture and blitted on every repaint.
        const int h = std::max(1, static_cast<int>(std::ceil(scrimTop + scrimHeight)));
        const QSize want(width(), std::min(h, height()));
        if (scrim_.size() != want || scrimColor_ != tokens.panel.rgba() ||
            scrimFor_ != QPointF(scrimTop, scrimHeight)) {
          scrimColor_ = tokens.panel.rgba();
          scrimFor_ = QPointF(scrimTop, scrimHeight);
          scrim_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
          scrim_.fill(Qt::transparent);
          QPainter c(&scrim_);
          QLinearGradient g(0, scrimTop, 0, scrimTop + scrimHeight);
          QColor clear = tokens.panel;
          clear.setAlpha(0);
          g.setColorAt(0, tokens.panel);
          // The panel colour stays solid for the first 66% of the height, and relayout() sizes the
          // gradient so that the text block ends within that part.
          g.setColorAt(0.66, tokens.panel);
          g.setColorAt(1, clear);
          c.fillRect(QRectF(0, 0, want.width(), want.height()), g);
        }
        const QRect r = e->rect().intersected(QRect(QPoint(0, 0), want));
        if (!r.isEmpty()) p.drawImage(r, scrim_, r);
      }
      p.setOpacity(1);
    }
    // The desktop dims here; a phone's dark screen is a view of its own (RestSceneBody::dark_).
    const double dim = body_->dim_->value();
    if (dim > 0 && !body_->in_.phone)
      p.fillRect(e->rect(), QColor(0, 0, 0, static_cast<int>(std::lround(255 * kDim * dim))));
  }

 private:
  RestSceneBody* body_;
};

// --- the body ------------------------------------------------------------------------------------

RestSceneBody::RestSceneBody(RestSceneInputs inputs, ExerciseClock* clock, VideoControllerFactory videoFactory,
                             QWidget* parent)
    : QWidget(parent),
      in_(std::move(inputs)),
      clock_(clock),
      factory_(std::move(videoFactory)),
      phaseClock_(RestTimeline(in_.total)) {
  setObjectName(QStringLiteral("rest.body"));
  // The scene view covers the whole body, so Qt need not erase a background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);

  // Each fade repaints both overlay widgets, because they read the animation values while
  // painting. The null checks are needed since values are set below before either widget exists.
  auto anim = [this](int ms) {
    auto* a = new AnimationController(ms, this);
    connect(a, &AnimationController::valueChanged, this, [this] {
      if (top_) top_->update();
      if (layers_) layers_->update();
    });
    return a;
  };
  text_ = anim(kTextFadeMs);
  dim_ = anim(kDimInMs);
  night_ = anim(kTextFadeMs);
  ring_ = anim(kLayerFadeMs);
  check_ = anim(kLayerFadeMs);
  text_->setValue(1);
  ring_->setValue(1);

  visibility_ = new RestControlsVisibility(this);
  connect(visibility_, &RestControlsVisibility::visibleChanged, this, &RestSceneBody::onVisibility);

  rebuildScene();
  layers_ = new RestLayers(this);
  top_ = new RestTopBlock(this);
  if (in_.phone) buildDarkScreen();

  if (in_.showHint) {
    const double f = monitorFactor(size());
    hint_ = new HintChip(in_.phone ? QStringLiteral("Tap for options") : QStringLiteral("Move the mouse for options"),
                         false, f, this);
    hint_->setObjectName(QStringLiteral("rest.hint"));
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("rest.panel"));
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  RestControls::Actions actions;
  // The actions hold the body weakly, since an owner's callback may take the whole screen away.
  QPointer<RestSceneBody> self(this);
  actions.onDone = [self] {
    if (self) self->pressDone();
  };
  actions.onSnooze = [self](Micros d) {
    if (self && self->in_.onSnooze) self->in_.onSnooze(d);
  };
  actions.onSkip = [self] {
    if (self && self->in_.onSkip) self->in_.onSkip();
  };
  actions.onEscape = [self] {
    if (self && self->in_.onEscape) self->in_.onEscape();
  };
  controls_ = new RestControls({}, actions, panel_);
  panelLayout->addWidget(controls_);
  auto* fade = new QGraphicsOpacityEffect(panel_);
  fade->setOpacity(0);
  panel_->setGraphicsEffect(fade);
  panelFade_ = new AnimationController(kLayerFadeMs, this);
  // The animation runs without easing and the curve is applied here, so panelOpacity() returns the
  // raw value and not the opacity drawn. At full opacity the effect is switched off, which lets
  // the panel paint directly rather than through an offscreen picture.
  connect(panelFade_, &AnimationController::valueChanged, this, [fade](double v) {
    fade->setOpacity(soft().transform(v));
    fade->setEnabled(v < 1.0);
  });
  // The panel stays usable while it fades out and is hidden only once the fade ends. Visibility is
  // checked again because activity may have brought the controls back in the meantime.
  connect(panelFade_, &AnimationController::finished, this, [this] {
    if (!controlsVisible()) {
      interactive_ = false;
      refreshControls();
    }
  });
  panel_->hide();

  // The frame comes first, because the controls and the phase both read it. The opening phase is
  // then applied instantly, so no fade plays at the start.
  frame_ = phaseClock_.at(now());
  refreshControls();
  applyPhase(true);
  if (clock_) connect(clock_, &ExerciseClock::elapsedChanged, this, [this] { onTick(); });
  // Mouse events are delivered to whichever child lies under the pointer, so the filter watches
  // the application and eventFilter() narrows it to this body.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { visibility_->setFocusInside(now != nullptr && panel_->isAncestorOf(now)); });

  // The phase entry of the first frame, once it has been drawn.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Until this is set onTick() skips entered(), so an early tick cannot announce or report
    // anything before the first frame.
    self->started_ = true;
    self->entered(self->frame_);
  });
}

// Child widgets are destroyed after this body has run and may still move focus then. Disposing of
// the visibility rule first turns such late calls into no-ops.
RestSceneBody::~RestSceneBody() {
  qApp->removeEventFilter(this);
  visibility_->dispose();
}

// Portrait sizes are never enlarged. Landscape scales with the shorter side: 1280 by 720 gives
// 1.0, 1280 by 800 about 1.11, and 1920 by 1080 reaches the limit of 1.5.
double RestSceneBody::monitorFactor(QSizeF size) {
  if (size.width() < size.height()) return 1.0;
  const double shorter = std::min(size.width(), size.height());
  return std::clamp(shorter / 720.0, 1.0, 1.5);
}

// Without a clock time stands at zero, and a negative elapsed time is treated as the start.
Micros RestSceneBody::now() const { return clock_ ? std::max(clock_->elapsed(), Micros(0)) : Micros(0); }

bool RestSceneBody::a11y() const { return QAccessible::isActive(); }

// Recent activity is one of three reasons to show the panel. Once the rest is done, or while
// assistive technology is active, it stays up whatever the idle timer says.
bool RestSceneBody::controlsVisible() const {
  return visibility_->visible() || frame_.phase == RestPhase::done || a11y();
}

// Strict friction keeps Done locked through the return as well; only the done phase unlocks it.
bool RestSceneBody::doneEnabled() const {
  return in_.active && (in_.friction != Friction::strict || frame_.phase == RestPhase::done);
}

// Done works in two stages. During the arrival or the rest it ends the rest early and ticks at
// once, so the return starts without waiting for the clock. Pressed during the return or
// afterwards, it calls the owner's onDone, and nothing of the body is touched after that call.
void RestSceneBody::pressDone() {
  if (!doneEnabled()) return;
  if (frame_.phase == RestPhase::ret || frame_.phase == RestPhase::done) {
    safely(in_.onDone, "RestSceneBody");
    return;
  }
  phaseClock_.doneEarly(now());
  onTick();
}

void RestSceneBody::noteActivity() { visibility_->activity(); }

void RestSceneBody::onTick() {
  try {
    frame_ = phaseClock_.at(now());
    if (started_) entered(frame_);
    announceMinutes(frame_);
    applyPhase(false);
    // Repaint what changed: the ring (visible steps only), its label, the return animation.
    const bool returning = frame_.phase == RestPhase::ret || frame_.phase == RestPhase::done;
    const QString label = QString::fromStdString(frame_.label);
    // Turns the change in progress into distance along the ring's edge and asks for half a pixel.
    // At factor 1 the edge is about 176 px long, so a step of roughly 0.0028 is needed: in a
    // ten-minute rest, about one repaint every 1.7 seconds.
    const bool ringMoved = std::abs(frame_.p - shownRingP_) * 56 * 3.1416 * top_->factor() >= 0.5;
    // The return's text swap ends at 1200 ms and the check is drawn by 700 ms; running to 1300 ms
    // leaves room for a repaint of the finished state.
    if (label != shownLabel_ || ringMoved || (returning && returnAge() < 1300)) {
      shownLabel_ = label;
      shownRingP_ = frame_.p;
      top_->update();
    }
    syncDarkScreen();
    refreshHint();
    refreshCursor();
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "RestSceneBody");
  }
}

// Speaks on a phase change and also on the very first call, even if that frame is not flagged as
// an entry. The two owner reports are separate from the speech and each goes out at most once in
// the body's life.
void RestSceneBody::entered(const RestFrame& frame) {
  if (frame.entered || !announcedOnce_) {
    announcedOnce_ = true;
    const QString spoken = QString::fromStdString(frame.semanticsLabel);
    switch (frame.phase) {
      case RestPhase::arrive:
        announce(in_.title + ". " + in_.copy + " " + spoken);
        break;
      case RestPhase::rest:
        if (in_.phone)
          announce(in_.phoneTitle + " " + in_.phoneCaption + " " + spoken + ".");
        else
          announce(QStringLiteral("Screen dimmed. ") + spoken + ".");
        break;
      case RestPhase::ret:
        announce(kBackToIt);
        break;
      case RestPhase::done:
        break;
    }
  }
  QPointer<RestSceneBody> self(this);
  // The done phase counts too, so a tick that jumps over the return still sends onReturn before
  // onFinished. Each flag is set before its callback, so a nested tick cannot report twice.
  if (!returnFired_ && (frame.phase == RestPhase::ret || frame.phase == RestPhase::done)) {
    returnFired_ = true;
    safely(in_.onReturn, "RestSceneBody");
    // The owner may have deleted the body inside onReturn, so no member may be read before this
    // check.
    if (!self) return;
  }
  if (!finishedReported_ && frame.phase == RestPhase::done) {
    finishedReported_ = true;
    const bool early = phaseClock_.timeline().returnAt().has_value();
    if (in_.onFinished) {
      try {
        in_.onFinished(early);
      } catch (...) {
        ErrorReporter::report(std::current_exception(), "RestSceneBody");
      }
    }
  }
}

// Minutes are rounded up, so 240,001 ms left count as 5 and 240,000 as 4. During the rest a drop
// is spoken when it lands on 1 or on a multiple of five; a late tick going from 6 straight to 4
// says nothing. The last count is kept in the other phases too, which gives the first resting tick
// something to compare with.
void RestSceneBody::announceMinutes(const RestFrame& frame) {
  const std::int64_t left = std::max<std::int64_t>(0, msOf(phaseClock_.timeline().end()) - msOf(now()));
  const long long m = (left + 59999) / 60000;
  const std::optional<long long> previous = lastMinutes_;
  lastMinutes_ = m;
  if (frame.phase == RestPhase::rest && previous && m < *previous && (m == 1 || m % 5 == 0))
    announce(QString::fromStdString(restTimeLeftSemantics(m * 60000)));
}

void RestSceneBody::announce(const QString& text) {
  if (text.isEmpty()) return;
  Announcer::say(this, text);
}

// Milliseconds since the return began, negative before that. The callers therefore check the phase
// first.
double RestSceneBody::returnAge() const {
  return static_cast<double>(msOf(now()) - msOf(phaseClock_.timeline().returnStart()));
}

// The text changes at 600 ms, the moment copyOpacity() reaches zero, so the swap itself is not
// seen. Reduced motion changes it at once.
QString RestSceneBody::copyText() const {
  if (frame_.phase != RestPhase::ret && frame_.phase != RestPhase::done) return in_.copy;
  if (UiEnvironment::instance().reducedMotion()) return kBackToIt;
  return returnAge() < 600 ? in_.copy : kBackToIt;
}

// Fades the old text out over 600 ms and the new one in over the next 600. At 900 ms the second
// fade is halfway along, before easing.
double RestSceneBody::copyOpacity() const {
  if (frame_.phase != RestPhase::ret && frame_.phase != RestPhase::done) return 1.0;
  if (UiEnvironment::instance().reducedMotion()) return 1.0;
  const double a = returnAge();
  if (a < 600) return 1.0 - soft().transform(std::clamp(a / 600, 0.0, 1.0));
  if (a < 1200) return soft().transform((a - 600) / 600);
  return 1.0;
}

// The check starts 300 ms into the return and takes 400 ms: at 500 ms it is half drawn, before
// easing.
double RestSceneBody::checkProgress() const {
  if (frame_.phase != RestPhase::ret && frame_.phase != RestPhase::done) return 0.0;
  if (UiEnvironment::instance().reducedMotion()) return 1.0;
  return CubicEasing::easeOutCubic().transform(std::clamp((returnAge() - 300) / 400, 0.0, 1.0));
}

void RestSceneBody::buildDarkScreen() {
  dark_ = new PhoneRestScreen(this);
  dark_->setObjectName(QStringLiteral("rest.dark"));
  dark_->setSound(in_.sound);
  dark_->setTitle(in_.phoneTitle);
  dark_->setCaption(in_.phoneCaption);
  dark_->setSafeArea(true);
  darkFade_ = new QGraphicsOpacityEffect(dark_);
  darkFade_->setOpacity(0);
  dark_->setGraphicsEffect(darkFade_);
  dark_->hide();
  // Its opacity follows the dim layer's timings: 3 s towards the rest, 1.5 s away from it.
  connect(dim_, &AnimationController::valueChanged, this, [this] { syncDarkScreen(); });
}

// Does nothing on the desktop, where no dark screen is built. It runs for ticks, phase changes and
// steps of the dim animation, so the screen keeps fading smoothly between ticks.
void RestSceneBody::syncDarkScreen() {
  if (!dark_) return;
  const double opacity = dim_->value();
  const bool resting = frame_.phase == RestPhase::rest;
  darkFade_->setOpacity(opacity);
  darkFade_->setEnabled(opacity < 1.0);
  // Outside the rest it takes no pointer input and is left out of the accessibility tree.
  dark_->setAttribute(Qt::WA_TransparentForMouseEvents, !resting);
  // Visibility follows the fade and not the phase, so the screen stays up while it fades away
  // after the rest.
  dark_->setVisible(opacity > 0);
  dark_->setProgress(frame_.p);
  dark_->setLabels(QString::fromStdString(frame_.label), QString::fromStdString(frame_.semanticsLabel));
}

double RestSceneBody::dimOpacity() const { return in_.phone ? 0.0 : kDim * dim_->value(); }

double RestSceneBody::panelOpacity() const { return panelFade_->value(); }

bool RestSceneBody::hintShown() const { return hint_ != nullptr && hint_->property("peluShown").toBool(); }

bool RestSceneBody::phoneDark() const { return in_.phone && frame_.phase == RestPhase::rest; }

// Called on each tick but acts only when the phase differs from the last one applied. That value
// starts empty, so the constructor's call gets through.
void RestSceneBody::applyPhase(bool instant) {
  const RestPhase phase = frame_.phase;
  if (appliedPhase_ == phase) return;
  const std::optional<RestPhase> previous = appliedPhase_;
  appliedPhase_ = phase;
  const bool resting = phase == RestPhase::rest;
  const bool returning = phase == RestPhase::ret || phase == RestPhase::done;
  // A fade already at its target is left alone, unless it is still moving: a value that equals the
  // target while animating may be on its way elsewhere and has to be redirected.
  auto go = [instant](AnimationController* a, double target, int ms) {
    if (instant)
      a->setValue(target);
    else if (a->value() != target || a->isAnimating())
      a->animateTo(target, ms, &soft());
  };
  go(text_, resting ? 0.0 : 1.0, kTextFadeMs);
  go(dim_, resting ? 1.0 : 0.0, resting ? kDimInMs : kDimOutMs);
  go(night_, resting ? 1.0 : 0.0, kTextFadeMs);
  go(ring_, returning ? 0.0 : 1.0, kLayerFadeMs);
  go(check_, returning ? 1.0 : 0.0, kLayerFadeMs);
  if (player_) {
    // Behind a phone's dark screen the scene pauses 3 s into the rest.
    if (in_.phone && resting) {
      QPointer<RestSceneBody> self(this);
      const int delay = UiEnvironment::instance().reducedMotion() ? 0 : 3000;
      // The delay equals the dim-in time, so the scene keeps playing until the dark screen covers
      // it. The rest may have ended by then, hence the second look at phoneDark().
      QTimer::singleShot(delay, this, [self] {
        if (self && self->player_ && self->phoneDark()) self->player_->setPaused(true);
      });
    } else {
      player_->setPaused(false);
    }
  }
  // Entering or leaving done changes the panel under any friction. Other phase changes matter only
  // under strict friction, where they decide the locked state.
  if (phase == RestPhase::done || previous == RestPhase::done)
    refreshControls();
  else if (in_.friction == Friction::strict)
    refreshControls();
  top_->update();
  layers_->update();
  syncDarkScreen();
}

// The signal's argument is ignored, because the done phase or assistive technology can keep the
// panel up after the idle timer runs out. Reduced motion gives up the panel immediately; otherwise
// it remains until its fade has finished.
void RestSceneBody::onVisibility(bool) {
  if (controlsVisible())
    interactive_ = true;
  else if (UiEnvironment::instance().reducedMotion())
    interactive_ = false;
  refreshControls();
}

// The meeting point for changes to inputs, phase and visibility: it rebuilds the complete control
// state, so callers need not say what changed. interactive_ decides whether the panel exists on
// screen, while the fade decides how strongly it shows.
void RestSceneBody::refreshControls() {
  RestControlsState s;
  s.friction = in_.friction;
  s.done = frame_.phase == RestPhase::done;
  s.doneEnabled = doneEnabled();
  s.snoozeOptions = in_.snoozeOptions;
  s.showSkip = in_.showSkip;
  s.showEscape = in_.showEscape;
  s.active = in_.active;
  s.doneLabel = in_.doneLabel;
  controls_->setState(s);

  const bool shown = controlsVisible();
  if (shown) interactive_ = true;
  const double target = shown ? 1.0 : 0.0;
  // Starts a fade only for a new target, or when the animation rests at another value. Repeated
  // refreshes would otherwise restart a fade that is already running.
  if (panelFade_->target() != target || (!panelFade_->isAnimating() && panelFade_->value() != target)) {
    panelFade_->animateTo(target, kLayerFadeMs, nullptr);
  }
  if (!shown && !panelFade_->isAnimating() && panelFade_->value() <= 0) interactive_ = false;
  const bool wasVisible = panel_->isVisible();
  panel_->setVisible(interactive_);
  if (!interactive_ && wasVisible && panel_->isAncestorOf(QApplication::focusWidget())) setFocus();
  if (interactive_ != wasVisible) relayout();
  refreshHint();
  refreshCursor();
}

// The hint is wanted from 1.2 s up to but not including 5.4 s, and not while the controls are up.
// The property remembers the last answer, so setShown() is called only on a change, and
// hintShown() reads it back.
void RestSceneBody::refreshHint() {
  if (!hint_) return;
  const Micros t = now();
  const bool on = t >= std::chrono::milliseconds(1200) && t < std::chrono::milliseconds(5400) &&
                  !visibility_->visible() && frame_.phase != RestPhase::done && !a11y();
  if (hint_->property("peluShown").toBool() != on) {
    hint_->setProperty("peluShown", on);
    hint_->setShown(on);
  }
}

// The pointer disappears only on the desktop, during the rest, with the controls hidden. It thus
// returns together with the panel.
bool RestSceneBody::pointerHidden() const {
  return !in_.phone && frame_.phase == RestPhase::rest && !controlsVisible() && !a11y();
}

void RestSceneBody::refreshCursor() {
  const bool hide = pointerHidden();
  // cursor() also reports a shape inherited from a parent, so the attribute is tested to tell
  // whether this widget set the blank one itself.
  const bool hidden = testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::BlankCursor;
  if (hide == hidden) return;
  if (hide)
    setCursor(Qt::BlankCursor);
  else
    unsetCursor();
}

// A new scene goes to the existing player, while a first scene replaces the plain fallback. Losing
// the scene changes nothing on screen once a view exists: the current player or fill stays.
void RestSceneBody::rebuildScene() {
  const bool reduced = UiEnvironment::instance().reducedMotion();
  if (in_.scene) {
    if (player_) {
      player_->setScene(*in_.scene);
      return;
    }
    delete sceneView_;
    player_ = new ScenePlayer(*in_.scene, reduced, phoneDark(), factory_, this);
    player_->setObjectName(QStringLiteral("rest.scene"));
    player_->setMouseTracking(true);
    sceneView_ = player_;
  } else {
    if (sceneView_) return;
    auto* fill = new QWidget(this);
    fill->setObjectName(QStringLiteral("rest.fallback"));
    fill->setAutoFillBackground(true);
    QPalette pal = fill->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kSceneFallbackColor));
    fill->setPalette(pal);
    fill->setMouseTracking(true);
    sceneView_ = fill;
  }
  sceneView_->setGeometry(rect());
  // A view created later would lie on top of the text and controls, so it is sent to the bottom.
  sceneView_->lower();
  sceneView_->show();
}

void RestSceneBody::setScene(const std::optional<SceneAssets>& scene) {
  if (scene == in_.scene) return;
  in_.scene = scene;
  rebuildScene();
}

// This and the three setters below ignore an unchanged value, so owners may repeat calls freely; a
// real change reaches the panel through refreshControls().
void RestSceneBody::setActive(bool active) {
  if (in_.active == active) return;
  in_.active = active;
  refreshControls();
}

void RestSceneBody::setSnoozeOptions(const std::vector<Micros>& options) {
  if (in_.snoozeOptions == options) return;
  in_.snoozeOptions = options;
  refreshControls();
}

void RestSceneBody::setShowSkip(bool show) {
  if (in_.showSkip == show) return;
  in_.showSkip = show;
  refreshControls();
}

void RestSceneBody::setShowEscape(bool show) {
  if (in_.showEscape == show) return;
  in_.showEscape = show;
  refreshControls();
}

// Elapsed time carries on: a change made 60 s in continues 60 s into the new timeline. An early
// end lives in the old phase clock and is dropped with it, so the phase can move backwards and the
// fades then run back.
void RestSceneBody::setTotal(Micros total) {
  if (in_.total == total) return;
  in_.total = total;
  // A fresh clock; its first frame gets no phase entry and the return and finish stay fired.
  phaseClock_ = RestPhaseClock(RestTimeline(total));
  frame_ = phaseClock_.at(now());
  applyPhase(false);
  top_->update();
}

void RestSceneBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void RestSceneBody::paintEvent(QPaintEvent*) {
  // Everything is drawn by the layers; the body itself has no surface of its own.
}

// Runs after a resize, when the panel appears or disappears, and after a column switch. In column
// mode the column's own layouts place text and panel, so only the remaining layers are positioned
// here.
void RestSceneBody::relayout() {
  const int W = width();
  const int H = height();
  if (sceneView_) sceneView_->setGeometry(0, 0, W, H);
  layers_->setGeometry(0, 0, W, H);
  if (dark_) dark_->setGeometry(0, 0, W, H);
  const bool wide = W >= H;
  const double factor = wide ? monitorFactor(QSizeF(W, H)) : 1.0;
  const int inset = 0;  // the desktop window has no bottom padding

  if (!columnMode_) {
    top_->setGeometryFor(W, factor, wide);
    topHeight_ = top_->height();
    const double a = wide ? 0 : 34;
    // Covers at least half the height, and enough for the text to end inside the solid 66%. In
    // landscape, a height of 1080 with a 400 px block gives the larger of 540 and 606.
    layers_->scrimHeight = std::max((H + a) / 2, (topHeight_ + a) / 0.66);
    layers_->scrimTop = -a;
    int pw = 0;
    int px = 0;
    int bottom = 0;
    if (wide) {
      // The landscape panel is at most 420 px wide: a width of 1920 puts it at x 750, while a
      // width of 400 leaves 368.
      pw = std::min(W - 32, 420);
      px = (W - pw) / 2;
      bottom = 28 + inset;
    } else {
      pw = W - 32;
      px = 16;
      bottom = 16 + inset;
    }
    const int ph = controls_->heightForWidth(pw);
    panel_->setGeometry(px, H - bottom - ph, pw, ph);
  }
  if (hint_) {
    hint_->setScale(factor);
    const QSize hs = hint_->sizeHint();
    const int bottom = static_cast<int>(std::lround(22 * factor)) + inset;
    hint_->setGeometry((W - hs.width()) / 2, H - bottom - hs.height(), hs.width(), hs.height());
  }
  // Each raise puts its widget on top of the previous ones, so this order is the stacking order:
  // the panel ends above the hint, and scene and dark screen stay at the bottom.
  layers_->raise();
  if (!columnMode_) top_->raise();
  if (column_) column_->raise();
  if (hint_) hint_->raise();
  if (!columnMode_) panel_->raise();
  // A landscape size never uses the column, so that is undone at once; portrait has to be measured
  // first.
  if (!wide)
    scheduleColumnCheck();
  else if (columnMode_)
    setColumnMode(false);
}

// Deferred to the event loop, because switching the column calls relayout(), which asks for a
// check again, and the scroll range needs a settled layout. The flag merges several requests into
// one.
void RestSceneBody::scheduleColumnCheck() {
  if (columnPending_) return;
  columnPending_ = true;
  QPointer<RestSceneBody> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->columnCheck();
  });
}

// The size may have changed since the check was queued, so the orientation is tested again. The
// column is left when there is nothing to scroll. It is entered when text, panel and 32 px of gaps
// exceed the height: 300 + 320 + 32 = 652 does not fit in 640.
void RestSceneBody::columnCheck() {
  columnPending_ = false;
  if (width() >= height()) return;
  if (columnMode_) {
    QScrollBar* bar = column_ ? column_->verticalScrollBar() : nullptr;
    if (bar == nullptr || bar->maximum() > 0) return;
    setColumnMode(false);
    return;
  }
  const int panelH = controls_->heightForWidth(width() - 32);
  if (topHeight_ > 0 && panelH > 0 && topHeight_ + panelH + 32 > height()) setColumnMode(true);
}

void RestSceneBody::setColumnMode(bool on) {
  if (columnMode_ == on) return;
  // Set before the widgets move, because the relayout() at the end decides by this flag who places
  // them.
  columnMode_ = on;
  if (on) {
    column_ = new QScrollArea(this);
    column_->setObjectName(QStringLiteral("rest.column"));
    column_->setFrameShape(QFrame::NoFrame);
    column_->setWidgetResizable(true);
    column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->setAttribute(Qt::WA_TranslucentBackground);
    column_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    top_->setParent(content);
    // The block offers no size hint of its own, so without this minimum the column's layout could
    // squeeze it flat.
    top_->setMinimumHeight(top_->heightFor(width(), 1.0, false));
    top_->setGeometryFor(width(), 1.0, false);
    v->addWidget(top_);
    v->addSpacing(16);
    auto* padded = new QWidget(content);
    auto* h = new QVBoxLayout(padded);
    h->setContentsMargins(16, 0, 16, 0);
    panel_->setParent(padded);
    h->addWidget(panel_);
    v->addWidget(padded);
    v->addSpacing(16);
    v->addStretch(1);
    // The scroll area takes ownership of the content here, and with it the text block and panel
    // now inside.
    column_->setWidget(content);
    column_->setGeometry(rect());
    column_->show();
    // Changing a widget's parent hides it, so both must be shown again explicitly.
    top_->show();
    panel_->setVisible(interactive_);
  } else {
    // Text block and panel must be moved back before the column is deleted, since deleting it
    // destroys everything still inside.
    top_->setParent(this);
    top_->setMinimumHeight(0);
    panel_->setParent(this);
    panel_->setVisible(interactive_);
    top_->show();
    delete column_;
    column_ = nullptr;
  }
  layers_->update();
  relayout();
}

// Adds up small moves and counts them as activity at 4 px, so slight jitter does not bring up the
// panel. After a first position, three steps of 1.5 px reach 4.5 and trigger it. A pause over 500
// ms or a timestamp running backwards starts the sum again.
void RestSceneBody::pointerTravel(const QPointF& global, qint64 stamp) {
  if (!lastMoveStamp_ || stamp - *lastMoveStamp_ > 500 || stamp < *lastMoveStamp_ || !lastMovePos_) {
    travel_ = 0;
  } else {
    const QPointF d = global - *lastMovePos_;
    travel_ += std::hypot(d.x(), d.y());
  }
  lastMoveStamp_ = stamp;
  lastMovePos_ = global;
  if (travel_ >= 4) {
    travel_ = 0;
    visibility_->activity();
  }
}

// Only observes: it returns false on each path, so the widgets still receive their events. Qt may
// offer an ignored move to the parents as well; the global position is the same then, so it adds
// no travel.
bool RestSceneBody::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (w == nullptr || !(w == this || isAncestorOf(w))) return false;
  try {
    auto* m = static_cast<QMouseEvent*>(event);
    const bool inPanel = w == panel_ || panel_->isAncestorOf(w);
    if (type == QEvent::MouseButtonPress) {
      visibility_->activity();
      if (inPanel) visibility_->setPointerDown(true);
    } else if (type == QEvent::MouseButtonRelease) {
      // A release anywhere in the body ends the hold, even if the pointer has left the panel since
      // the press.
      visibility_->setPointerDown(false);
    } else {
      pointerTravel(m->globalPosition(), static_cast<qint64>(m->timestamp()));
    }
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "RestSceneBody");
  }
  return false;
}

}  // namespace pelu
