/*
 * Plays one local video file and hands its frames out as images. initialize() sets the source, and
 * the player's status and error signals then settle the returned job through settleInit(). Frames
 * arrive from the sink in onFrame(), which only stores them; currentFrame() converts the latest
 * one on demand and caches it. After dispose() the playback calls throw and value() returns a
 * default value.
 */
#include "ui/break/rest/qt_video_controller.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>

#include <stdexcept>

#include "ui/break/rest/video_pixels.h"
#include "ui/kernel/image_decode.h"

namespace pelu {

QtVideoController::QtVideoController(const QString& path, QObject* parent) : VideoController(parent), path_(path) {
  player_ = new QMediaPlayer(this);
  sink_ = new QVideoSink(this);
  player_->setVideoSink(sink_);
  connect(sink_, &QVideoSink::videoFrameChanged, this, &QtVideoController::onFrame);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
        status == QMediaPlayer::BufferingMedia) {
      // Never reset, so later states such as the end of the media still count as initialized.
      loaded_ = true;
      settleInit();
    } else if (status == QMediaPlayer::InvalidMedia && !error_) {
      // Used only when no error text has been stored yet.
      error_ = "invalid media";
      settleInit();
    }
    emit valueChanged();
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { emit valueChanged(); });
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    // Only the first error of the stack's burst is kept.
    if (!error_) error_ = text.isEmpty() ? std::string("media error") : text.toStdString();
    settleInit();
    emit valueChanged();
  });
}

QtVideoController::~QtVideoController() = default;

std::shared_ptr<VideoController> QtVideoController::create(const std::string& asset) {
  const QString path = assetFile(asset);
  // Checked before construction, so a missing file throws here rather than surfacing later as a
  // media error.
  if (!QFileInfo::exists(path)) throw std::runtime_error("no such video: " + asset);
  return std::make_shared<QtVideoController>(path);
}

Job<void> QtVideoController::initialize() {
  if (disposed_) return Job<void>::fromError("disposed");
  // Repeated calls share one job, and the source is set only once.
  if (init_) return *init_;
  // The job must exist before the source is set, because settleInit() ignores a signal that
  // arrives without one.
  init_ = Job<void>();
  player_->setSource(QUrl::fromLocalFile(path_));
  settleInit();
  return *init_;
}

void QtVideoController::settleInit() {
  // A job is settled once. A playback error after loading leaves it completed and shows only in
  // value().
  if (!init_ || init_->isDone()) return;
  // The error is tested first, so a file that both loaded and failed fails the job.
  if (error_)
    init_->fail(*error_);
  else if (loaded_)
    init_->complete();
}

// Once a frame has arrived the position is at least 1 µs: a player position of 0 ms gives 1 µs and
// 40 ms gives 40,000 µs.
VideoValue QtVideoController::value() const {
  VideoValue v;
  if (disposed_) return v;
  v.initialized = loaded_;
  v.playing = player_->playbackState() == QMediaPlayer::PlayingState;
  // A position counts only once a frame has really been delivered.
  if (frameSeen_)
    v.position = std::max(std::chrono::microseconds(1), std::chrono::microseconds(player_->position() * 1000));
  v.size = frame_.isValid() ? frame_.size() : QSize();
  v.error = error_;
  return v;
}

void QtVideoController::setVolume(double) {
  // No audio output is attached: the video is always silent.
}

void QtVideoController::setLooping(bool looping) {
  if (disposed_) throw std::runtime_error("disposed");
  player_->setLoops(looping ? QMediaPlayer::Infinite : 1);
}

void QtVideoController::play() {
  if (disposed_) throw std::runtime_error("disposed");
  player_->play();
}

void QtVideoController::pause() {
  if (disposed_) throw std::runtime_error("disposed");
  player_->pause();
}

void QtVideoController::dispose() {
  if (disposed_) return;
  // Set before the player is stopped, so listeners reached by the signals that follow already read
  // a default value.
  disposed_ = true;
  disconnect(sink_, nullptr, this, nullptr);
  player_->stop();
  player_->setVideoSink(nullptr);
  player_->setSource(QUrl());
  frame_ = QVideoFrame();
  image_ = QImage();
}

void QtVideoController::onFrame(const QVideoFrame& frame) {
  if (disposed_ || !frame.isValid()) return;
  frame_ = frame;
  // Only marks the image as outdated. If several frames arrive between two paints, just the last
  // is converted.
  imageStale_ = true;
  const bool first = !frameSeen_;
  frameSeen_ = true;
  emit frameChanged();
  // The first frame also changes value(), because the position starts to count from it.
  if (first) emit valueChanged();
}

QImage QtVideoController::currentFrame() const {
  if (imageStale_) {
    imageStale_ = false;
    image_ = imageOf(frame_);
  }
  return image_;
}

QImage QtVideoController::imageOf(const QVideoFrame& frame) {
  // Mapping needs a non-const frame, and this copy shares its data with the argument.
  QVideoFrame mapped = frame;
  const QVideoFrameFormat format = frame.surfaceFormat();
  const auto pixelFormat = frame.pixelFormat();
  const bool planar = pixelFormat == QVideoFrameFormat::Format_YUV420P || pixelFormat == QVideoFrameFormat::Format_YV12;
  const bool interleaved =
      pixelFormat == QVideoFrameFormat::Format_NV12 || pixelFormat == QVideoFrameFormat::Format_NV21;
  // Decoded 4:2:0 frames in memory are converted here; anything else goes through Qt's own
  // conversion.
  if ((planar || interleaved) && frame.handleType() == QVideoFrame::NoHandle && mapped.map(QVideoFrame::ReadOnly)) {
    videopixels::Planes420 planes;
    planes.size = frame.size();
    planes.y = mapped.bits(0);
    planes.yStride = mapped.bytesPerLine(0);
    if (planar && mapped.planeCount() >= 3) {
      const bool yv12 = pixelFormat == QVideoFrameFormat::Format_YV12;
      // YV12 stores the V plane before the U plane, so the two indexes swap.
      planes.u = mapped.bits(yv12 ? 2 : 1);
      planes.v = mapped.bits(yv12 ? 1 : 2);
      planes.chromaStride = mapped.bytesPerLine(1);
      planes.chromaStep = 1;
    } else if (interleaved && mapped.planeCount() >= 2) {
      const bool nv21 = pixelFormat == QVideoFrameFormat::Format_NV21;
      // Both chroma values share one plane. NV21 holds V0 U0 V1 U1, so U starts at byte 1 and V at
      // byte 0, each read in steps of 2. NV12 is the other way round.
      planes.u = mapped.bits(1) + (nv21 ? 1 : 0);
      planes.v = mapped.bits(1) + (nv21 ? 0 : 1);
      planes.chromaStride = mapped.bytesPerLine(1);
      planes.chromaStep = 2;
    }
    // Every colour space other than BT.709, including an undefined one, is read as BT.601.
    const auto matrix = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709 ? videopixels::Matrix::bt709
                                                                                   : videopixels::Matrix::bt601;
    QImage image = videopixels::rgbFrom420(planes, matrix, format.colorRange() == QVideoFrameFormat::ColorRange_Full);
    // Unmapped on success and failure alike. A null image then falls through to Qt's conversion
    // below.
    mapped.unmap();
    if (!image.isNull()) return image;
  }
  // Video is opaque: RGB32 paints as a plain copy.
  QImage image = frame.toImage();
  if (image.isNull()) return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace pelu
