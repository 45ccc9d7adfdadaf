#include "ui/exercise_player/cat_stage.h"

#include "ui/exercise_player/ancestor_effects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "ui/cat/painted_cat.h"
#include "ui/exercise_player/stage_blur.h"
#include "ui/exercise_player/stage_geometry.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/painters/far_scene_painter.h"
#include "ui/painters/offscreen_layer.h"
#include "ui/painters/ring_painters.h"
#include "ui/scene/painted_landscape.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {

using namespace std::chrono_literals;

constexpr double kMinSigma = 0.05;
// A blurred landscape is painted again at most this often while its blur stays the same.
constexpr int kBlurReuseMs = 250;
// The settled landscape moves on in steps of this length.
constexpr Micros kSceneStep = std::chrono::milliseconds(250);

double ratio(Micros a, Micros b) {
  return std::clamp(static_cast<double>(a.count()) / static_cast<double>(b.count()), 0.0, 1.0);
}

// A picture of `pixels` to paint the scene on at `dpr`: `reused` when it fits, else a new one.
// Cleared to transparent, or only in its four corners when the scene covers the rest of it.
QImage readyPicture(QImage reused, QSize pixels, double dpr, bool sceneCovers) {
  QImage picture = std::move(reused);
  if (picture.size() != pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
    picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(1);
  if (sceneCovers) {
    const int r = static_cast<int>(std::ceil(FarScenePainter::kCornerRadius * dpr)) + 1;
    const int w = pixels.width();
    const int h = pixels.height();
    QPainter clear(&picture);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect corner :
         {QRect(0, 0, r, r), QRect(w - r, 0, r, r), QRect(0, h - r, r, r), QRect(w - r, h - r, r, r)})
      clear.fillRect(corner, Qt::transparent);
  } else {
    picture.fill(Qt::transparent);
  }
  picture.setDevicePixelRatio(dpr);
  return picture;
}

}  // namespace

// The blurred landscape, the thumb and the breathing ring, under the cat.
class StageOverlay final : public QWidget {
 public:
  struct SharpKey {
    double approach = 1;
    Micros time{0};
    QSizeF size;
    double dpr = 1;
    bool operator==(const SharpKey&) const = default;
  };
  struct State {
    double landscapeSigma = 0;  // > 0: the landscape is drawn here, blurred
    double landscapeOpacity = 0;
    double landscapeVeil = 0;  // the background laid over the sharp landscape: 1 - its opacity
    bool scene = false;        // the landscape layer exists (drawn here from the cache)
    double approach = 1;
    Micros sceneTime{0};  // the landscape's time (stepped once settled)
    bool thumb = false;
    double thumbSigma = 0;
    double thumbOpacity = 0;
    bool ring = false;
    double breath = 0;
    double ringOpacity = 0;
    bool operator==(const State&) const = default;
  };

  StageOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stage.overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void set(const State& state, PaintedLandscape* landscape) {
    landscape_ = landscape;
    syncOpaque(state);
    const bool blurredScene = state.landscapeSigma > 0;
    if (state == state_ && !(blurredScene && sceneAge_.isValid() && sceneAge_.elapsed() >= kBlurReuseMs)) return;
    // A sharp landscape that only moved on (approach or time) keeps the picture on screen until
    // the new one is rendered: repainting now would only draw the old picture again.
    State moved = state;
    moved.approach = state_.approach;
    moved.sceneTime = state_.sceneTime;
    const bool onlyMoved = moved == state_ && sharpShown(state) && (sharpKey_ || rendering_);
    state_ = state;
    if (onlyMoved && !settledDirect()) {
      refreshSharp(QSizeF(width(), height()));
      return;
    }
    update();
  }
  // New landscape images arrived: both pictures are drawn again.
  void imagesChanged() {
    // A render under way drew the old images: its picture is not shown, and the scene is
    // rendered again once it is done.
    ++images_;
    wanted_ = rendering_;
    sharpKey_.reset();
    sharp_ = QImage();
    if (!rendering_)
      sceneCache_->clear();
    else
      sceneCache_ = std::make_shared<FarSceneCache>();
    sceneSigma_ = -1;
    syncOpaque(state_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QSizeF size(width(), height());
    if (size.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const PeluTokens& tokens = PeluTokens::of(this);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), CatStage::kClipRadius, CatStage::kClipRadius);
    const bool sharpScene = state_.scene && state_.landscapeSigma <= 0 && landscape_ != nullptr;
    if (sharpScene && !settledDirect()) refreshSharp(size);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
      // Nothing is painted under an opaque view: the flat background goes where the scene
      // leaves the box uncovered, its rounded corners (or all of it while no picture is ready).
      const bool covers =
          sharpScene && skyCovers() && (settledDirect() || (!sharp_.isNull() && sharpKey_ && sharpKey_->size == size));
      if (covers) {
        const double r = FarScenePainter::kCornerRadius;
        for (const QPointF corner : {QPointF(0, 0), QPointF(size.width() - r, 0), QPointF(0, size.height() - r),
                                     QPointF(size.width() - r, size.height() - r)})
          p.fillRect(QRectF(corner, QSizeF(r, r)), tokens.background);
      } else {
        p.fillRect(e->rect(), tokens.background);
      }
    }
    if (sharpScene) {
      if (settledDirect()) {
        // Settled, the scene paints from the cache's compositions: a few plain blits of the
        // region being repainted, cheaper than any picture rendered for it.
        sharp_ = QImage();
        sharpKey_.reset();
        // Without the smooth-transform hint: the compositions are drawn 1:1 on Qt's fast blits.
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setRenderHint(QPainter::Antialiasing, false);
        landscape_->painter().paint(p, size, sceneCache_.get());
        p.restore();
      } else if (!sharp_.isNull() && sharpKey_ && sharpKey_->size == size) {
        p.drawImage(QPointF(0, 0), sharp_);
      }
    }
    if (state_.landscapeVeil > 0) {
      // The landscape lies straight on the flat background, so the background over it at
      // 1 - opacity shows exactly the landscape at that opacity, without an offscreen pass.
      QColor veil = tokens.background;
      veil.setAlphaF(static_cast<float>(std::clamp(state_.landscapeVeil, 0.0, 1.0)));
      p.fillPath(clip, veil);
    }
    if (state_.landscapeSigma > 0 && state_.landscapeOpacity > 0 && landscape_ != nullptr) {
      refreshScene(size);
      p.save();
      p.setClipPath(clip);
      p.setOpacity(state_.landscapeOpacity);
      p.drawImage(QRectF(QPointF(0, 0), size), scene_);
      p.restore();
    }
    if (state_.thumb && state_.thumbOpacity > 0) {
      p.save();
      p.setClipPath(clip);
      p.setOpacity(state_.thumbOpacity);
      if (state_.thumbSigma > 0) {
        refreshThumb(size, tokens);
        p.drawImage(QRectF(QPointF(0, 0), size), thumb_);
      } else {
        ThumbPainter::themed(tokens).paint(p, size);
      }
      p.restore();
    }
    if (state_.ring && state_.ringOpacity > 0) {
      p.save();
      p.setOpacity(state_.ringOpacity);
      BreathRingPainter::themed(tokens, state_.breath).paint(p, size);
      p.restore();
    }
  }

 private:
  // The sharp scene covers the whole box (its sky is opaque and always fills the box; only the
  // rounded corners stay open), so the view is opaque while it shows it: the screen's flat
  // background is not filled under it first (the view fills the corners itself). Not while
  // a view around the stage is faded through a graphics effect: the background must then lie
  // under the whole stage in the effect's picture.
  void syncOpaque(const State& state) {
    bool opaque = state.scene && state.landscapeSigma <= 0 && landscape_ != nullptr && skyCovers();
    if (opaque) opaque = !underEffect();
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  }
  // Whether a view around the stage draws through an enabled graphics effect. Each effect found
  // is followed from then on: one enabled while the clock stands (the exit fade) turns the
  // opacity off before the effect's first frame.
  bool underEffect() {
    return effects_.anyEnabled(this, [this] { syncOpaque(state_); });
  }
  // Whether the landscape's sky is opaque (checked once per image set).
  bool skyCovers() {
    if (landscape_ == nullptr) return false;
    const std::optional<SceneImages>& images = landscape_->images();
    if (!images || !images->layers) return false;
    if (skyOf_ == images->layers.get()) return skyOpaque_;
    skyOf_ = images->layers.get();
    skyOpaque_ = false;
    const auto it = images->layers->find(SceneLayer::sky);
    if (it == images->layers->end() || it->second.empty()) return false;
    skyOpaque_ = true;
    for (const SharedImage& frame : it->second) {
      if (!frame || frame->isNull()) {
        skyOpaque_ = false;
      } else if (frame->hasAlphaChannel()) {
        const QImage argb = frame->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && skyOpaque_; ++y) {
          const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
          for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255) {
              skyOpaque_ = false;
              break;
            }
        }
      }
      if (!skyOpaque_) break;
    }
    return skyOpaque_;
  }

  // The approaching landscape, painted into a picture of the stage's pixels only when its
  // painter's inputs change, on a worker thread: the picture on screen stays until the new one is
  // ready, so no frame waits for the landscape. Every other repaint of the stage (the cat's
  // frames, the dot, the ring) draws the picture 1:1.
  void refreshSharp(QSizeF size) {
    const double dpr = devicePixelRatioF();
    const SharpKey key{state_.approach, state_.sceneTime, size, dpr};
    if ((sharpKey_ && *sharpKey_ == key) || rendering_) {
      if (rendering_ && !(renderingKey_ == key)) wanted_ = true;
      return;
    }
    // The approach is rendered at the landscape's animation pace, not as fast as a worker can.
    const qint64 frameMs = PaintedLandscape::kAnimationFrame.count();
    if (sharpKey_ && lastRender_.isValid() && lastRender_.elapsed() < frameMs) {
      if (!renderArmed_) {
        renderArmed_ = true;
        QTimer::singleShot(static_cast<int>(frameMs - lastRender_.elapsed()) + 1, this, [this] {
          renderArmed_ = false;
          if (sharpShown(state_) && !settledDirect()) refreshSharp(QSizeF(width(), height()));
        });
      }
      return;
    }
    lastRender_.start();
    rendering_ = true;
    renderingKey_ = key;
    wanted_ = false;
    const FarScenePainter painter = landscape_->painter();
    QPointer<StageOverlay> self(this);
    // One render at a time uses the cache (its settled compositions make most frames a few
    // blits); the job holds it, so it outlives an overlay removed mid-render.
    std::shared_ptr<FarSceneCache> cache = sceneCache_;
    // The picture shown before the one on screen is painted over (the scene covers it but for its
    // corners when its sky is opaque): no new picture is made per frame.
    QImage reused = std::exchange(spare_, QImage());
    const bool covers = skyCovers();
    const int images = images_;
    QThreadPool::globalInstance()->start(
        [self, painter, key, cache, covers, images, reused = std::move(reused)]() mutable {
          QImage picture;
          try {
            const QSize pixels(static_cast<int>(std::ceil(key.size.width() * key.dpr)),
                               static_cast<int>(std::ceil(key.size.height() * key.dpr)));
            picture = readyPicture(std::move(reused), pixels, key.dpr, covers);
            QPainter sp(&picture);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.paint(sp, key.size, cache.get());
          } catch (...) {
            picture = QImage();
          }
          QMetaObject::invokeMethod(
              qApp,
              [self, picture, key, images] {
                if (self) self->sharpReady(picture, key, images);
              },
              Qt::QueuedConnection);
        });
  }
  void sharpReady(const QImage& picture, const SharpKey& key, int images) {
    rendering_ = false;
    if (!picture.isNull() && images == images_) {
      spare_ = std::exchange(sharp_, picture);
      sharpKey_ = key;
    } else if (spare_.isNull()) {
      spare_ = picture;
    }
    update();
    // The scene moved on while this picture was rendered: render the latest.
    if (wanted_ && sharpShown(state_) && !settledDirect()) refreshSharp(QSizeF(width(), height()));
  }
  // The settled scene is painted on the UI thread straight from the cache, once no render of
  // the approach uses it; only the approach is rendered on a worker.
  bool settledDirect() const { return state_.approach >= 1.0 && !rendering_; }
  bool sharpShown(const State& state) const {
    return state.scene && state.landscapeSigma <= 0 && landscape_ != nullptr && isVisible() && width() > 0 &&
           height() > 0;
  }

  // The landscape drawn straight into a copy scaled down for its blur, then blurred; kept
  // while the blur and the size stay the same, for at most kBlurReuseMs.
  void refreshScene(QSizeF size) {
    const double dpr = devicePixelRatioF();
    const bool fresh = sceneSigma_ == state_.landscapeSigma && sceneSize_ == size && sceneAge_.isValid() &&
                       sceneAge_.elapsed() < kBlurReuseMs;
    if (fresh) return;
    const double sigmaPx = state_.landscapeSigma * dpr;
    const int d = StageBlur::downscaleFor(sigmaPx);
    QImage small(std::max(1, static_cast<int>(size.width() * dpr / d)),
                 std::max(1, static_cast<int>(size.height() * dpr / d)), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
      QPainter sp(&small);
      sp.setRenderHint(QPainter::SmoothPixmapTransform);
      sp.scale(small.width() / size.width(), small.height() / size.height());
      landscape_->painter().paint(sp, size);
    }
    StageBlur::blurInPlace(small, sigmaPx / d, StageBlur::Edges::clamp);
    scene_ = std::move(small);
    sceneSigma_ = state_.landscapeSigma;
    sceneSize_ = size;
    sceneAge_.start();
  }
  void refreshThumb(QSizeF size, const PeluTokens& tokens) {
    if (thumbSigma_ == state_.thumbSigma && thumbSize_ == size && !thumb_.isNull()) return;
    const double dpr = devicePixelRatioF();
    const double sigmaPx = state_.thumbSigma * dpr;
    const int d = StageBlur::downscaleFor(sigmaPx);
    QImage small(std::max(1, static_cast<int>(size.width() * dpr / d)),
                 std::max(1, static_cast<int>(size.height() * dpr / d)), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
      QPainter sp(&small);
      sp.setRenderHint(QPainter::Antialiasing);
      sp.scale(small.width() / size.width(), small.height() / size.height());
      ThumbPainter::themed(tokens).paint(sp, size);
    }
    StageBlur::blurInPlace(small, sigmaPx / d, StageBlur::Edges::transparent);
    thumb_ = std::move(small);
    thumbSigma_ = state_.thumbSigma;
    thumbSize_ = size;
  }

  State state_;
  PaintedLandscape* landscape_ = nullptr;
  AncestorEffects effects_;
  const void* skyOf_ = nullptr;
  bool skyOpaque_ = false;
  QImage sharp_;
  QImage spare_;    // the picture shown before sharp_, painted over by the next render
  int images_ = 0;  // counts the landscape's image sets, to know a render of an earlier one
  std::optional<SharpKey> sharpKey_;
  std::shared_ptr<FarSceneCache> sceneCache_ = std::make_shared<FarSceneCache>();
  bool rendering_ = false;
  QElapsedTimer lastRender_;  // when the last render started
  bool renderArmed_ = false;  // a render waits for the animation pace
  SharpKey renderingKey_{};
  bool wanted_ = false;
  QImage scene_;
  double sceneSigma_ = -1;
  QSizeF sceneSize_;
  QElapsedTimer sceneAge_;
  QImage thumb_;
  double thumbSigma_ = -1;
  QSizeF thumbSize_;
};

// The 18 × 18 gaze-target dot: accent fill, 2.5 outline.
class StageDot final : public QWidget {
 public:
  StageDot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = static_cast<int>(CatStage::kDotSize) + 4;
    resize(side, side);
  }
  void set(std::optional<QPointF> centre, double opacity) {
    if (!centre || opacity <= 0) {
      if (!isHidden()) hide();
      return;
    }
    const QPoint at = QPointF(centre->x() - width() / 2.0, centre->y() - height() / 2.0).toPoint();
    if (pos() != at) move(at);
    if (opacity != opacity_) {
      opacity_ = opacity;
      update();
    }
    if (isHidden()) show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const PeluTokens& tokens = PeluTokens::of(this);
    const double r = CatStage::kDotSize / 2 - 1.25;
    p.setBrush(tokens.accent);
    p.setPen(QPen(tokens.outline, 2.5));
    p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), r, r);
  }

 private:
  double opacity_ = 1;
};

// The stage opacity: the stage lies on the screen's flat background, so that background laid
// over every layer at 1 - opacity gives exactly the group drawn at the opacity (the layers are
// composited once, never one by one), with no offscreen pass per frame.
class StageVeil final : public QWidget {
 public:
  explicit StageVeil(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void set(double opacity) {
    const double veil = std::clamp(1.0 - opacity, 0.0, 1.0);
    if (veil == veil_) return;
    // The veil covers the whole stage, so each change repaints all of it. A fade moves it by
    // about a level of alpha per frame, which no eye follows: it repaints once the change is
    // a few levels or 66 ms have passed, and at once at either end.
    const bool atEnd = veil <= 0 || veil >= 1 || veil_ <= 0;
    const bool seen = std::abs(veil - veil_) >= kVeilStep;
    if (!atEnd && !seen && shown_.isValid() && shown_.elapsed() < kVeilFrameMs) return;
    veil_ = veil;
    shown_.start();
    setVisible(veil_ > 0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    QColor c = PeluTokens::of(this).background;
    c.setAlphaF(static_cast<float>(veil_));
    // In bands of a few dozen rows: Qt hands a blend over more rows to its worker threads, whose
    // wake-ups cost more than this light blend itself.
    const QRect r = e->rect();
    const int band = std::max(1, static_cast<int>(kBandRows / devicePixelRatioF()));
    for (int y = r.top(); y <= r.bottom(); y += band)
      p.fillRect(QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y)), c);
  }

 private:
  static constexpr int kBandRows = 64;
  static constexpr double kVeilStep = 4.0 / 255;
  static constexpr int kVeilFrameMs = 66;
  double veil_ = -1;
  QElapsedTimer shown_;
};

CatStage::CatStage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(QString());
  group_ = new QWidget(this);
  group_->setAttribute(Qt::WA_TranslucentBackground);
  overlay_ = new StageOverlay(group_);
  cat_ = new PaintedCat(StageGeometry::kMaxCatWidth, CatVariant::full, group_, false, false);
  cat_->setObjectName(QStringLiteral("stage.cat"));
  cat_->setAttribute(Qt::WA_TransparentForMouseEvents);
  cat_->hide();
  dot_ = new StageDot(group_);
  dot_->setObjectName(QStringLiteral("stage.dot"));
  dot_->hide();
  veil_ = new StageVeil(group_);
  veil_->hide();
}

CatStage::~CatStage() = default;

void CatStage::setInput(const CatStageInput& input) {
  input_ = input;
  apply();
}

void CatStage::resizeEvent(QResizeEvent*) {
  group_->setGeometry(rect());
  overlay_->setGeometry(rect());
  veil_->setGeometry(rect());
  if (landscape_ != nullptr) {
    landscape_->setGeometry(rect());
    landscape_->refresh();
  }
  apply();
}

void CatStage::apply() {
  const QSizeF size(width(), height());
  Drawn d;
  if (!(size.width() > 0 && size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height())) {
    group_->hide();
    drawn_ = d;
    return;
  }
  if (group_->isHidden()) group_->show();
  const CatStageInput& in = input_;
  const bool ended = in.finishElapsed.has_value();
  const StepKind mk = ended ? StepKind::open : in.kind;
  const std::optional<StepKind> mprev = ended ? std::optional<StepKind>(in.kind) : in.previous;
  const Micros mt = ended ? *in.finishElapsed : in.stepElapsed;

  const CatSceneState scene = CatMotion::sceneAt(mk, mt, mprev, in.reduced);
  const std::optional<CatDot> dot = CatMotion::dotAt(mk, mt, size, mprev, in.reduced);
  d.stageOpacity = CatMotion::stageOpacityAt(mk, mt, mprev);
  const bool focus = mk == StepKind::focusFar || mk == StepKind::focusNear;
  const double nearFocus = CatMotion::nearFocusAt(mk, mt, mprev, in.reduced);
  const SceneGaze sceneGaze = StageGeometry::farGazeFor(size);
  const CatGaze farGaze{sceneGaze.x, sceneGaze.y};
  const QPointF centre(size.width() / 2, size.height() / 2);

  // 1. Landscape, blurred on focus steps by the near focus.
  Micros sceneTime = in.elapsed;
  d.landscape = scene.visibility > 0 || in.keepScene;
  d.landscapeOpacity = scene.visibility;
  d.approach = scene.approach;
  d.landscapeSigma = focus && nearFocus * 10 >= kMinSigma ? nearFocus * 10 : 0;
  if (d.landscape) {
    if (landscape_ == nullptr) {
      // The view holds the landscape's images and state; the overlay draws it (sharp from a
      // picture it keeps, or blurred), so the view itself stays hidden.
      landscape_ = new PaintedLandscape(group_);
      landscape_->setObjectName(QStringLiteral("stage.farScene"));
      landscape_->hide();
      landscape_->setGeometry(rect());
      landscape_->refresh();
      connect(landscape_, &PaintedLandscape::imagesShown, overlay_, [this] { overlay_->imagesChanged(); });
    }
    landscape_->setStill(in.reduced);
    landscape_->setApproach(scene.approach);
    // The layers step four frames a second; the clouds (8 stage units a second) and the sails
    // (0.05 turns a second) move so slowly that the settled scene moves on with them in
    // steps of 1/4 s: the large landscape is painted four times a second, not on every frame.
    const bool settled = scene.approach >= 1.0;

    sceneTime =
        settled && !in.reduced ? Micros(in.elapsed.count() / kSceneStep.count() * kSceneStep.count()) : in.elapsed;
    landscape_->setElapsed(sceneTime);
    // Blurred, the landscape is drawn by the overlay; the sharp one is hidden under a veil
    // while invisible, so it stays laid out and leased for the whole exercise.
  }

  // 2. Thumb, sharp on near steps; 3. breathing ring on stretch steps.
  d.thumb = focus && scene.visibility > 0;
  d.thumbSigma = d.thumb && (1 - nearFocus) * 10 >= kMinSigma ? (1 - nearFocus) * 10 : 0;
  d.ring = mk == StepKind::stretch;
  if (d.ring) {
    static const CubicEasing soft(0.37, 0, 0.63, 1);
    d.breath = in.reduced ? 0.5 : BreathRingPainter::breathAt(mt);
    d.ringOpacity = in.reduced ? 1.0 : soft.transform(ratio(mt, 600ms));
  }
  StageOverlay::State overlay;
  overlay.landscapeSigma = d.landscape ? d.landscapeSigma : 0;
  overlay.landscapeOpacity = d.landscapeOpacity;
  overlay.landscapeVeil = d.landscape && d.landscapeSigma <= 0 ? 1.0 - d.landscapeOpacity : 0.0;
  overlay.scene = d.landscape && d.landscapeOpacity > 0;
  overlay.approach = in.reduced ? 1.0 : scene.approach;
  overlay.sceneTime = sceneTime;
  overlay.thumb = d.thumb;
  overlay.thumbSigma = d.thumbSigma;
  overlay.thumbOpacity = scene.visibility;
  overlay.ring = d.ring;
  overlay.breath = d.breath;
  overlay.ringOpacity = d.ringOpacity;
  overlay_->set(overlay, landscape_);

  // 4. The cat: at the stage centre, moved towards its place in the landscape by the visibility.
  d.catWidth = StageGeometry::catWidthFor(size);
  d.cat = d.catWidth > 0 && in.kind != StepKind::dimTimer && in.kind != StepKind::rest;
  if (d.cat) {
    const double v = in.reduced ? (CatMotion::isScene(mk) ? 1.0 : 0.0) : scene.visibility;
    QPointF eye = centre;
    if (v > 0) eye += (StageGeometry::sceneEyeFor(size, d.catWidth, scene.approach) - centre) * v;
    d.catOrigin = StageGeometry::catOriginFor(eye, d.catWidth);
    if (!ended) {
      if (in.reduced)
        d.poses = CatMotion::reducedAt(in.kind, in.stepElapsed, farGaze, in.previous);
      else
        d.poses = {{1.0, CatMotion::poseAt(in.kind, in.stepElapsed, farGaze, in.previous)}};
    } else if (!in.reduced) {
      d.poses = {{1.0, CatMotion::finishPoseAt(*in.finishElapsed, farGaze, in.kind)}};
    } else {
      const std::vector<CatKeyframe> keys = CatMotion::reducedKeyframes(in.kind, farGaze);
      const CatPose last = keys.empty() ? CatPose::neutral() : keys.back().pose;
      if (last == CatPose::neutral() || *in.finishElapsed >= 200ms) {
        d.poses = {{1.0, CatPose::neutral()}};
      } else {
        const double f = ratio(*in.finishElapsed, 200ms);
        d.poses = {{1 - f, last}, {f, CatPose::neutral()}};
      }
    }
    if (cat_->catWidth() != d.catWidth) cat_->setCatWidth(d.catWidth);
    const QSizeF box = cat_->boxSize();
    // Setting even the same geometry marks the opaque areas of every view above dirty.
    const QRect catRect = QRectF(d.catOrigin, box).toAlignedRect();
    if (cat_->geometry() != catRect) cat_->setGeometry(catRect);
    cat_->setLayers(d.poses);
    cat_->setElapsed(in.elapsed);
    if (cat_->isHidden()) cat_->show();
  } else if (!cat_->isHidden()) {
    cat_->hide();
  }

  // 5. The dot.
  if (dot && dot->opacity > 0) {
    d.dot = centre + dot->offset;
    d.dotOpacity = dot->opacity;
  }
  dot_->set(d.dot, d.dotOpacity);

  veil_->set(d.stageOpacity);
  drawn_ = std::move(d);
}

}  // namespace pelu
