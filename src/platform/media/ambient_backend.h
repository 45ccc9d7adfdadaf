#pragma once
// The audio player under the ambient player: voices that each play one file.
//
// Every operation answers a job (the audio player answers asynchronously). A voice reports,
// through its signals, the playback position (every 200 ms while it plays), the end of the
// file and errors.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "base/job.h"

namespace pelu {

class AmbientVoice : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~AmbientVoice() override = default;

  // Makes the voice ready (once per voice; later calls do nothing).
  virtual Job<void> prepare() = 0;
  // Whether the voice loops the file by itself.
  virtual Job<void> setLooping(bool looping) = 0;
  // The file to play, by asset path ("assets/sounds/rain.wav").
  virtual Job<void> setSource(const std::string& asset) = 0;
  // Volume from 0 to 1.
  virtual Job<void> setVolume(double volume) = 0;
  // Plays; from the start after a stop or after the end of the file.
  virtual Job<void> resume() = 0;
  virtual Job<void> stop() = 0;
  // Gives back what the source holds; the voice can be given a new source later.
  virtual Job<void> release() = 0;
  // The file's length, or none when it is not known.
  virtual Job<std::optional<std::chrono::microseconds>> getDuration() = 0;
  virtual bool isPlaying() const = 0;

 signals:
  void positionChanged(qint64 positionMicros);
  void completed();
  void errorOccurred(const QString& error);
};

class AmbientBackend {
 public:
  virtual ~AmbientBackend() = default;
  virtual std::unique_ptr<AmbientVoice> createVoice() = 0;
  // Applies the process-wide audio settings, if any.
  virtual Job<void> configure() = 0;
};

}  // namespace pelu
