/*
 * Turns Qt's signal-driven media player into the job-based voice that the ambient player drives.
 * prepare() has to come first, because setLooping, setSource, setVolume and resume fail without a
 * player. Only loading finishes later: setSource leaves a job in loading_, and a status change, an
 * error, the timeout, a newer source or release() settles it through settleLoad. The other calls
 * answer with jobs that are already finished.
 */
#include "platform/media/qt_ambient_backend.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/media/ambient_ramp.h"

namespace pelu {

QtAmbientVoice::QtAmbientVoice(QString assetFolder) : assetFolder_(std::move(assetFolder)) {
  poll_.setInterval(kPositionPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    // Qt gives milliseconds and the signal carries microseconds: 1500 ms goes out as 1500000.
    if (player_) emit positionChanged(player_->position() * 1000);
  });
  loadTimeout_.setSingleShot(true);
  loadTimeout_.setInterval(kLoadTimeoutMs);
  connect(&loadTimeout_, &QTimer::timeout, this,
          [this] { settleLoad(QStringLiteral("the file did not load within 5 s")); });
}

QtAmbientVoice::~QtAmbientVoice() {
  if (player_) {
    // Disconnected first, because stop() changes the playback state and would otherwise call back
    // into a voice that is being destroyed.
    player_->disconnect(this);
    player_->stop();
  }
}

Job<void> QtAmbientVoice::prepare() {
  // A second call keeps the existing player, so its signals are not connected twice.
  if (player_) return Job<void>::fromValue();
  player_ = new QMediaPlayer(this);
  // The output is a child of the player and the player a child of the voice, so Qt deletes both
  // with the voice.
  output_ = new QAudioOutput(player_);
  player_->setAudioOutput(output_);
  player_->setLoops(1);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this] { onStatus(); });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { onPlaybackState(); });
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& text) { onError(text); });
  return Job<void>::fromValue();
}

Job<void> QtAmbientVoice::setLooping(bool looping) {
  if (!player_) return Job<void>::fromError("voice not prepared");
  player_->setLoops(looping ? QMediaPlayer::Infinite : 1);
  return Job<void>::fromValue();
}

Job<void> QtAmbientVoice::setSource(const std::string& asset) {
  if (!player_) return Job<void>::fromError("voice not prepared");
  const QString path = QDir(assetFolder_).filePath(QString::fromStdString(mediaAssetPath(asset)));
  // A missing file fails before anything is touched: the current source stays, and so does a load
  // still waiting.
  if (!QFileInfo::exists(path)) return Job<void>::fromError("no such asset: " + asset);
  const QUrl url = QUrl::fromLocalFile(path);
  // The earlier caller gets its failure here; once loading_ is overwritten below, nothing could
  // settle that job.
  settleLoad(QStringLiteral("replaced by another source"));
  // The same file, already loaded, answers at once. If it is still loading, a new job waits for it
  // instead.
  if (player_->source() == url && player_->mediaStatus() != QMediaPlayer::NoMedia &&
      player_->mediaStatus() != QMediaPlayer::InvalidMedia && player_->mediaStatus() != QMediaPlayer::LoadingMedia) {
    return Job<void>::fromValue();
  }
  Job<void> job;
  // Stored before setSource, because a status reported during that call would find no job to
  // settle.
  loading_ = job;
  loadTimeout_.start();
  player_->setSource(url);
  onStatus();  // the status may already be final
  return job;
}

Job<void> QtAmbientVoice::setVolume(double volume) {
  if (!output_) return Job<void>::fromError("voice not prepared");
  output_->setVolume(static_cast<float>(volume));
  return Job<void>::fromValue();
}

Job<void> QtAmbientVoice::resume() {
  if (!player_) return Job<void>::fromError("voice not prepared");
  // A voice that ran to its end is rewound, so it plays again from the beginning of the file.
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia) player_->setPosition(0);
  player_->play();
  return Job<void>::fromValue();
}

Job<void> QtAmbientVoice::stop() {
  if (player_) player_->stop();
  return Job<void>::fromValue();
}

Job<void> QtAmbientVoice::release() {
  // A waiting load fails before the source is emptied. The player itself is kept, so the voice can
  // take a new source without another prepare().
  settleLoad(QStringLiteral("released"));
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
  poll_.stop();
  return Job<void>::fromValue();
}

Job<std::optional<std::chrono::microseconds>> QtAmbientVoice::getDuration() {
  using Answer = std::optional<std::chrono::microseconds>;
  if (!player_) return Job<Answer>::fromValue(Answer{});
  const qint64 ms = player_->duration();
  // Qt reports 0 while the length is unknown, so the answer is none and not a length of zero.
  if (ms <= 0) return Job<Answer>::fromValue(Answer{});
  return Job<Answer>::fromValue(Answer{std::chrono::milliseconds(ms)});
}

bool QtAmbientVoice::isPlaying() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

void QtAmbientVoice::onStatus() {
  if (!player_) return;
  switch (player_->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
      settleLoad(std::nullopt);
      break;
    case QMediaPlayer::InvalidMedia:
      settleLoad(player_->errorString().isEmpty() ? QStringLiteral("invalid media") : player_->errorString());
      break;
    case QMediaPlayer::EndOfMedia:
      settleLoad(std::nullopt);
      emit completed();
      break;
    // The remaining states, such as LoadingMedia, decide nothing: a waiting load goes on waiting
    // until its timeout.
    default:
      break;
  }
}

void QtAmbientVoice::onPlaybackState() {
  if (isPlaying()) {
    // Starting a running timer again would restart its interval and delay the next position.
    if (!poll_.isActive()) poll_.start();
  } else {
    poll_.stop();
  }
}

void QtAmbientVoice::onError(const QString& error) {
  // One bad file can be reported both here and as InvalidMedia; the first report settles the load
  // and the second finds none waiting.
  settleLoad(error);
  emit errorOccurred(error);
}

void QtAmbientVoice::settleLoad(const std::optional<QString>& error) {
  loadTimeout_.stop();
  if (!loading_) return;
  Job<void> job = *loading_;
  // Emptied before the job is settled, so that code run by the answer can call setSource without
  // its new job being wiped.
  loading_.reset();
  if (error) {
    job.fail(error->toStdString());
  } else {
    job.complete();
  }
}

QtAmbientBackend::QtAmbientBackend() : QtAmbientBackend(defaultAssetFolder()) {}

QtAmbientBackend::QtAmbientBackend(QString assetFolder) : assetFolder_(std::move(assetFolder)) {}

std::unique_ptr<AmbientVoice> QtAmbientBackend::createVoice() { return std::make_unique<QtAmbientVoice>(assetFolder_); }

Job<void> QtAmbientBackend::configure() { return Job<void>::fromValue(); }

QString QtAmbientBackend::defaultAssetFolder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
}

}  // namespace pelu
