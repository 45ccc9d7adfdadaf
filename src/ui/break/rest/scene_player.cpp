/*
 * Paints a rest scene in layers: a plain colour, the still picture over it, and a muted, looping
 * video that fades in once it is moving. reconcile compares wanted() with what is running and
 * queues start or calls teardown. start takes the capability latch, builds a controller,
 * initialises it within a time limit and plays it; onValue then spots the first frame and shows
 * the video. Controller errors lead to fail, which blocks further tries until setScene brings
 * another video. Asynchronous steps can finish after the player is gone, so they check a QPointer
 * first.
 */
#include "ui/break/rest/scene_player.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "app/video_capability.h"
#include "ui/break/rest/qt_video_controller.h"
#include "ui/break/rest/video_pixels.h"
#include "ui/kernel/animation_controller.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/kernel/image_decode.h"
#include "ui/kernel/ui_clock.h"

namespace pelu {

// The release steps, reachable from the helpers below.
struct ScenePlayerRelease {
  static void run(const std::shared_ptr<VideoController>& c) { ScenePlayer::release(c); }
};

namespace {

void log(const QString& line) { qDebug().noquote() << line; }

QString describe(std::exception_ptr e) { return QString::fromStdString(ErrorReporter::describe(e)); }

// The part of an image of `image` size that covers a box of `box` size, centred.
QRectF coverSource(QSizeF image, QSizeF box) {
  if (image.isEmpty() || box.isEmpty()) return {};
  // The larger ratio makes the image cover the box, and the overhang is cut equally on both sides:
  // 1920x1080 in a 1000x1000 box takes the 1080x1080 part starting at x = 420.
  const double scale = std::max(box.width() / image.width(), box.height() / image.height());
  const QSizeF src(box.width() / scale, box.height() / scale);
  return {(image.width() - src.width()) / 2, (image.height() - src.height()) / 2, src.width(), src.height()};
}

// Controllers waiting for their asynchronous release. The queued call holds only a plain pointer,
// so a call still queued when the program ends never destroys a media pipeline from inside the
// event queue's own clean-up; what is left here goes with the program's static data.
std::map<VideoController*, std::shared_ptr<VideoController>>& awaitingRelease() {
  static std::map<VideoController*, std::shared_ptr<VideoController>> held;
  return held;
}

// Runs `then` with the controller released, on a later turn of the event loop.
void releaseLater(std::shared_ptr<VideoController> controller, std::function<void()> then) {
  VideoController* key = controller.get();
  if (key == nullptr) return;
  awaitingRelease()[key] = std::move(controller);
  QTimer::singleShot(0, qApp, [key, then = std::move(then)] {
    auto& held = awaitingRelease();
    const auto it = held.find(key);
    if (it == held.end()) return;
    // The local pointer keeps the controller alive through its release and `then`. The entry is
    // erased first, so a second queued call for the same key finds nothing and returns.
    std::shared_ptr<VideoController> c = std::move(it->second);
    held.erase(it);
    ScenePlayerRelease::run(c);
    if (then) then();
  });
}

std::optional<std::string> safeAsset(const std::optional<std::string>& asset) {
  if (asset && isSafeAssetPath(*asset)) return asset;
  return std::nullopt;
}

}  // namespace

ScenePlayer::ScenePlayer(SceneAssets scene, bool reduced, bool paused, VideoControllerFactory factory, QWidget* parent)
    : QWidget(parent),
      scene_(std::move(scene)),
      reduced_(reduced),
      paused_(paused),
      factory_(factory ? std::move(factory) : defaultControllerFactory()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(semanticsLabel());
  watchdog_ = new UiTimer(this);
  connect(watchdog_, &UiTimer::timeout, this, [this] {
    try {
      log(QStringLiteral("Rest scene video: no first frame within 3 s."));
      fail(controller_);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "ScenePlayer");
    }
  });
  fade_ = new AnimationController(kFadeMs, this);
  connect(fade_, &AnimationController::valueChanged, this, [this] { update(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &ScenePlayer::onAppState);
  loadStill();
}

ScenePlayer::~ScenePlayer() {
  disposed_ = true;
  watchdog_->stop();
  if (controller_) {
    auto c = controller_;
    const bool wasReady = ready_;
    // Signals are cut before the release, so nothing that pause or dispose emits can reach a
    // half-destroyed player.
    disconnect(c.get(), nullptr, this, nullptr);
    controller_.reset();
    if (wasReady) {
      release(c);
      clearLatch();
    }
    // A controller still initialising is released by its own start, which clears the latch.
  } else {
    clearLatch();
  }
}

VideoControllerFactory ScenePlayer::defaultControllerFactory() {
  return [](const std::string& asset) { return QtVideoController::create(asset); };
}

double ScenePlayer::videoOpacity() const { return fade_->value(); }

QString ScenePlayer::semanticsLabel() const {
  if (visible_ && scene_.semanticsVideo) return QString::fromStdString(*scene_.semanticsVideo);
  if (scene_.semanticsStill) return QString::fromStdString(*scene_.semanticsStill);
  return QString::fromStdString(scene_.title);
}

void ScenePlayer::updateLabel() {
  const QString label = semanticsLabel();
  if (accessibleName() != label) setAccessibleName(label);
}

// Both comparisons need the old scene_, so they come before it is replaced. Another video clears
// failed_ and gets a fresh try; the same video stays failed. teardown precedes reconcile, which
// starts nothing while controller_ is set.
void ScenePlayer::setScene(const SceneAssets& scene) {
  const bool newVideo = scene.videoFor() != scene_.videoFor();
  const bool newStill = scene.stillFor() != scene_.stillFor();
  scene_ = scene;
  if (newVideo) {
    teardown();
    failed_ = false;
  }
  if (newStill) loadStill();
  updateLabel();
  update();
  reconcile();
}

void ScenePlayer::setReduced(bool reduced) {
  if (reduced_ == reduced) return;
  reduced_ = reduced;
  reconcile();
}

void ScenePlayer::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  applyPaused();
}

bool ScenePlayer::wanted() const {
  // The desktop program counts as the Windows program: the platform admits video.
  if (reduced_) return false;
  if (!safeAsset(scene_.videoFor())) return false;
  if (!isVisible()) return false;  // held off-screen: no video
  return VideoCapability::instance()->canPlay();
}

void ScenePlayer::reconcile() {
  if (disposed_) return;
  const bool want = !failed_ && wanted();
  // starting_ covers the span from here to the first frame. initialising_ covers a controller that
  // teardown has already let go while its initialize still runs: a new start waits for it, and
  // when that initialize succeeds its completion calls reconcile again.
  if (want && !starting_ && !controller_ && !initialising_) {
    starting_ = true;
    const unsigned generation = ++generation_;
    // After the next frame, so the colour and the still are on screen first.
    QPointer<ScenePlayer> self(this);
    auto run = [self, generation] {
      if (self) self->start(generation);
    };
    if (painted_)
      QTimer::singleShot(0, this, run);
    else
      update();  // paintEvent queues the start
  } else if (!want && controller_) {
    teardown();
  }
}

void ScenePlayer::start(unsigned generation) {
  // The generation check ends a call left over from an earlier request; starting_ is false when
  // detach has cancelled this one.
  if (generation != generation_ || !starting_) return;
  if (disposed_ || failed_ || !wanted()) {
    starting_ = false;
    return;
  }
  const std::string asset = *safeAsset(scene_.videoFor());
  auto capability = VideoCapability::instance();
  // Set before waiting for beginAttempt, so a player destroyed during the wait still ends the
  // attempt in its destructor.
  latchHeld_ = true;
  QPointer<ScenePlayer> self(this);
  capability->beginAttempt().settled().onSuccess([self, capability, asset, generation] {
    if (!self) return;  // the player's end cleared the latch
    ScenePlayer& p = *self;
    if (p.disposed_ || generation != p.generation_ || !p.wanted()) {
      p.starting_ = false;
      p.clearLatch();
      return;
    }
    std::shared_ptr<VideoController> c;
    try {
      c = p.factory_(asset);
      if (!c) throw std::runtime_error("no controller");
    } catch (...) {
      log(QStringLiteral("Rest scene video: controller creation failed: ") + describe(std::current_exception()));
      // controller_ is not set yet and fail acts only on the current controller, so the failure is
      // recorded by hand here.
      p.starting_ = false;
      p.failed_ = true;
      p.clearLatch();
      capability->recordFailure();
      return;
    }
    // While controller_ is set and ready_ is false, the completion below owns the release;
    // teardown and the destructor leave the controller to it. ready_ may still be true from an
    // earlier controller, as detach does not reset it, and it means something only together with
    // controller_.
    p.controller_ = c;
    p.ready_ = false;
    p.initialising_ = true;

    // Initialise within the time limit.
    Job<void> limited;
    // The timer and initialize race to settle `limited`. The timer is a child of the player and
    // may be deleted before initialize ends, hence the guard in the callback that stops it.
    auto* limit = new UiTimer(&p);
    QObject::connect(limit, &UiTimer::timeout, limit, [limited, limit] {
      limited.fail("timed out after 3 s");
      limit->deleteLater();
    });
    limit->start(kInitTimeoutMs);
    QPointer<UiTimer> limitGuard(limit);
    invokeJob([&c] { return c->initialize(); }).onDone([limited, limitGuard](const Job<void>& j) {
      if (limitGuard) {
        limitGuard->stop();
        limitGuard->deleteLater();
      }
      Job<void>::forwardInto(j, limited);
    });
    limited.onDone([self, c, capability](const Job<void>& j) {
      if (!self) {
        // The player went away while the controller initialised.
        release(c);
        // latchHeld_ went with the player, so the attempt is ended directly.
        capability->endAttempt();
        return;
      }
      ScenePlayer& q = *self;
      q.initialising_ = false;
      q.ready_ = true;
      std::optional<QString> error;
      if (j.isFailed())
        error = QString::fromStdString(j.errorText());
      else if (auto v = c->value(); v.error)
        error = QString::fromStdString(*v.error);
      if (error) {
        log(QStringLiteral("Rest scene video: initialize failed: ") + *error);
        // If the controller was torn down meanwhile, its error no longer concerns what is shown:
        // it is released without setting failed_ or recording a failure.
        if (q.controller_ == c) {
          q.fail(c);
        } else {
          release(c);
          q.clearLatch();
        }
        return;
      }
      // Initialised, but replaced or hidden in the meantime. The final reconcile lets a start go
      // ahead that initialising_ had held back.
      if (q.controller_ != c || q.disposed_ || !q.isVisible()) {
        release(c);
        q.clearLatch();
        if (q.controller_ == c) q.detach(true);
        if (!q.disposed_) q.reconcile();
        return;
      }
      try {
        c->setVolume(0);
        c->setLooping(true);
        // Connected before play, so that changes it reports at once are not missed.
        QObject::connect(c.get(), &VideoController::valueChanged, &q, &ScenePlayer::onValue, Qt::UniqueConnection);
        QObject::connect(c.get(), &VideoController::frameChanged, &q, [self] {
          if (self && self->visible_) self->update();
        });
        c->play();
      } catch (...) {
        log(QStringLiteral("Rest scene video: play failed: ") + describe(std::current_exception()));
        q.fail(c);
        return;
      }
      // play can report an error at once, and onValue then detaches this controller, so the state
      // is checked again.
      if (!self || q.controller_ != c || q.disposed_) return;
      // The watchdog starts before onValue, which stops it if the video turns out to be moving
      // already.
      q.watchdog_->start(kFirstFrameTimeoutMs);
      q.update();
      q.onValue();
    });
  });
}

void ScenePlayer::onValue() {
  try {
    if (disposed_ || !controller_ || !ready_) return;
    auto c = controller_;
    const VideoValue v = c->value();
    if (v.error) {
      log(QStringLiteral("Rest scene video error: ") + QString::fromStdString(*v.error));
      fail(c);
      return;
    }
    // A position above zero is taken as the sign of a first frame; initialised and playing alone
    // could hold before there is a picture.
    if (!visible_ && v.initialized && v.playing && v.position > std::chrono::microseconds(0)) {
      // The first frame.
      watchdog_->stop();
      starting_ = false;
      VideoCapability::instance()->recordSuccess();
      clearLatch();
      setVisibleVideo(true);
      // A paused player still plays up to its first frame. applyPaused does nothing until visible_
      // is set, so the pause is made up for here.
      if (paused_) applyPaused();
    }
  } catch (...) {
    ErrorReporter::report(std::current_exception(), "ScenePlayer");
  }
}

// Calls for a controller that is no longer current do nothing, which also makes a second call
// harmless. The release waits for a later turn of the event loop because fail can run inside one
// of the controller's own signals. The latch stays held until then, and the failure is recorded
// even if the player has gone.
void ScenePlayer::fail(std::shared_ptr<VideoController> controller) {
  if (!controller || controller != controller_) return;
  failed_ = true;
  detach(true);
  auto capability = VideoCapability::instance();
  QPointer<ScenePlayer> self(this);
  releaseLater(std::move(controller), [self, capability] {
    if (self) {
      self->failed_ = true;
      self->clearLatch();
    }
    capability->recordFailure();
  });
}

// Unlike fail, this leaves failed_ alone and records nothing, so the video can start again once it
// is wanted. ready_ is read to decide who releases the controller.
void ScenePlayer::teardown() {
  if (!controller_) return;
  auto c = controller_;
  const bool wasReady = ready_;
  detach(false);
  if (wasReady) {
    QPointer<ScenePlayer> self(this);
    releaseLater(c, [self] {
      if (self) self->clearLatch();
    });
  }
  // A controller still initialising is released by its own start.
}

// Only lets go of the controller, without pausing or disposing it, so the caller must hold its own
// pointer and see to the release. Emptying the cached frame makes the next controller's first
// frame scale afresh.
void ScenePlayer::detach(bool rebuild) {
  watchdog_->stop();
  frameShown_ = QImage();
  frameKey_ = 0;
  if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
  controller_.reset();
  starting_ = false;
  setVisibleVideo(false);
  if (rebuild && !disposed_) update();
}

// Several ends of an attempt can meet here; the flag makes endAttempt run once for them.
void ScenePlayer::clearLatch() {
  if (!latchHeld_) return;
  latchHeld_ = false;
  VideoCapability::instance()->endAttempt();
}

void ScenePlayer::release(const std::shared_ptr<VideoController>& controller) {
  if (!controller) return;
  try {
    controller->pause();
  } catch (...) {
    log(QStringLiteral("Rest scene video: pause failed: ") + describe(std::current_exception()));
  }
  // A separate try, so that a failed pause does not keep dispose from running.
  try {
    controller->dispose();
  } catch (...) {
    log(QStringLiteral("Rest scene video: dispose failed: ") + describe(std::current_exception()));
  }
}

void ScenePlayer::applyPaused() {
  if (!controller_ || !ready_ || !visible_ || !controller_->value().initialized) return;
  try {
    if (paused_)
      controller_->pause();
    else
      controller_->play();
  } catch (...) {
    log(QStringLiteral("Rest scene video: ") + (paused_ ? QStringLiteral("pause") : QStringLiteral("resume")) +
        QStringLiteral(" failed: ") + describe(std::current_exception()));
  }
}

void ScenePlayer::onAppState(Qt::ApplicationState state) {
  if (!controller_ || !ready_ || !controller_->value().initialized) return;
  try {
    if (state == Qt::ApplicationActive) {
      if (!paused_) controller_->play();
    } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
      controller_->pause();
    }
  } catch (...) {
    log(QStringLiteral("Rest scene video: pause failed: ") + describe(std::current_exception()));
  }
}

void ScenePlayer::setVisibleVideo(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  if (on) {
    if (reduced_)
      fade_->setValue(1);
    else
      fade_->animateTo(1, kFadeMs, &CubicEasing::softInOut());
  } else {
    // Hiding is immediate, without a fade, because the controller's frames are already gone by
    // then.
    fade_->setValue(0);
  }
  updateLabel();
  emit videoVisibilityChanged(on);
}

void ScenePlayer::loadStill() {
  const auto asset = safeAsset(scene_.stillFor());
  stillAsset_ = asset;
  if (!asset) {
    still_ = QImage();
    stillScaled_ = QImage();
    update();
    return;
  }
  const QString path = assetFile(*asset);
  const QSize encoded = encodedImageSize(path);
  // The still is decoded just large enough to cover the box, and not above its own size: 4000x3000
  // for 1000x600 device pixels gives max(0.25, 0.2) = 0.25. An unknown image size or an empty box
  // keeps 1.0.
  double scale = 1.0;
  const QSizeF device = QSizeF(size()) * devicePixelRatioF();
  if (!encoded.isEmpty() && !device.isEmpty())
    scale = std::min(1.0, std::max(device.width() / encoded.width(), device.height() / encoded.height()));
  stillScale_ = scale;
  QPointer<ScenePlayer> self(this);
  const std::string wantedAsset = *asset;
  decodeImageAsync(path, scale, this).onDone([self, wantedAsset](const Job<SharedImage>& j) {
    // A decode that ends after the scene has moved to another still is dropped.
    if (!self || self->stillAsset_ != wantedAsset) return;
    if (j.isFailed() || !j.value()) return;  // the colour stays; the previous picture too
    self->still_ = *j.value();
    self->stillScaled_ = QImage();
    self->update();
  });
}

void ScenePlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  stillScaled_ = QImage();
  // A larger box than the still was decoded for: decode it again at the size it is now shown
  // (the smaller picture stays on screen meanwhile).
  if (const auto asset = safeAsset(scene_.stillFor())) {
    const QSize encoded = encodedImageSize(assetFile(*asset));
    const QSizeF device = QSizeF(size()) * devicePixelRatioF();
    if (!encoded.isEmpty() && !device.isEmpty()) {
      const double needed =
          std::min(1.0, std::max(device.width() / encoded.width(), device.height() / encoded.height()));
      // The 5 % margin spares a decode for small steps: with a 4000-pixel-wide still decoded at
      // 0.25, a width of 1040 needs 0.26 and keeps it, while 1100 needs 0.275 and decodes again.
      if (needed > stillScale_ * 1.05) loadStill();
    }
  }
}

void ScenePlayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  reconcile();
}

void ScenePlayer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  reconcile();
}

void ScenePlayer::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect box = rect();
  const double opacity = fade_->value();
  const bool videoLayer = controller_ && ready_ && controller_->value().initialized;
  // Once the video is fully opaque, the layers beneath it need no painting.
  const bool covered = videoLayer && visible_ && opacity >= 1.0;
  if (!covered) {
    p.fillRect(event->rect(), scene_.fallbackColor);
    if (!still_.isNull()) {
      const qreal dpr = devicePixelRatioF();
      const QSize device = (QSizeF(box.size()) * dpr).toSize();
      // The cache is kept in device pixels, so an 800x600 box at ratio 1.5 holds 1200x900. Setting
      // the ratio on the image makes it draw at 800x600 again.
      if (stillScaled_.size() != device) {
        const QRectF src = coverSource(still_.size(), device);
        stillScaled_ = still_.copy(src.toRect()).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        stillScaled_.setDevicePixelRatio(dpr);
      }
      p.drawImage(QPointF(0, 0), stillScaled_);
    }
  }
  if (videoLayer && opacity > 0) {
    // Each new frame is scaled to the screen once; every paint until the next is a plain copy.
    const QImage frame = controller_->currentFrame();
    if (!frame.isNull()) {
      const qreal dpr = devicePixelRatioF();
      const QSize device = (QSizeF(box.size()) * dpr).toSize();
      // cacheKey changes with the frame's content, so a repaint of the same frame at the same size
      // skips the scaling.
      if (frame.cacheKey() != frameKey_ || frameShown_.size() != device) {
        frameKey_ = frame.cacheKey();
        videopixels::coverScaleInto(frame, device, frameShown_);
        if (frameShown_.devicePixelRatio() != dpr) frameShown_.setDevicePixelRatio(dpr);
      }
      p.setOpacity(opacity);
      p.drawImage(QPointF(0, 0), frameShown_);
      p.setOpacity(1);
    }
  }
  // reconcile leaves a start pending until the first paint. It is queued, not called, so this
  // paint finishes first.
  if (!painted_) {
    painted_ = true;
    if (starting_) {
      QPointer<ScenePlayer> self(this);
      const unsigned generation = generation_;
      QTimer::singleShot(0, this, [self, generation] {
        if (self) self->start(generation);
      });
    }
  }
}

}  // namespace pelu
