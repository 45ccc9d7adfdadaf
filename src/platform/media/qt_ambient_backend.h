#pragma once
// The ambient player's audio player on Qt: one QMediaPlayer with its QAudioOutput per voice.
// Files are found under the program's asset folder; the playback position is polled every
// 200 ms while a voice plays, and the end of the file is reported on end of media.

#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/media/ambient_backend.h"

class QAudioOutput;
class QMediaPlayer;

namespace pelu {

class QtAmbientVoice final : public AmbientVoice {
  Q_OBJECT

 public:
  static constexpr int kPositionPollMs = 200;
  static constexpr int kLoadTimeoutMs = 5000;

  // `assetFolder` is the folder that holds the program's assets (the "assets" folder).
  explicit QtAmbientVoice(QString assetFolder);
  ~QtAmbientVoice() override;

  Job<void> prepare() override;
  Job<void> setLooping(bool looping) override;
  Job<void> setSource(const std::string& asset) override;
  Job<void> setVolume(double volume) override;
  Job<void> resume() override;
  Job<void> stop() override;
  Job<void> release() override;
  Job<std::optional<std::chrono::microseconds>> getDuration() override;
  bool isPlaying() const override;

 private:
  void onStatus();
  void onPlaybackState();
  void onError(const QString& error);
  void settleLoad(const std::optional<QString>& error);

  QString assetFolder_;
  QMediaPlayer* player_ = nullptr;  // made by prepare()
  QAudioOutput* output_ = nullptr;
  QTimer poll_;
  QTimer loadTimeout_;
  std::optional<Job<void>> loading_;  // the setSource waiting for its file
};

class QtAmbientBackend final : public AmbientBackend {
 public:
  // The asset folder defaults to "assets" next to the executable.
  QtAmbientBackend();
  explicit QtAmbientBackend(QString assetFolder);

  std::unique_ptr<AmbientVoice> createVoice() override;
  // No process-wide audio settings are kept: nothing to apply.
  Job<void> configure() override;

  // "assets" next to the running executable.
  static QString defaultAssetFolder();

 private:
  QString assetFolder_;
};

}  // namespace pelu
