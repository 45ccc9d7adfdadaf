#pragma once
// The video player behind a rest scene, as the scene player drives it: open an asset, initialise,
// report its state (initialised, playing, position, size, error), mute, loop, play, pause,
// dispose, and hand out its current frame for the scene player to paint.
//
// QtVideoController (qt_video_controller.h) plays through Qt Multimedia; tests script
// FakeVideoController (testing/fakes/fake_video_controller.h).

#include <QImage>
#include <QObject>
#include <QSize>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/job.h"

namespace pelu {

struct VideoValue {
  bool initialized = false;
  bool playing = false;
  // How far playback has got; above zero once a frame has been shown.
  std::chrono::microseconds position{0};
  QSize size;
  std::optional<std::string> error;
};

class VideoController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~VideoController() override = default;

  // Completes when the video is ready to play; fails with the player's error.
  virtual Job<void> initialize() = 0;
  virtual VideoValue value() const = 0;
  // Each may throw.
  virtual void setVolume(double volume) = 0;
  virtual void setLooping(bool looping) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  // Releases the player; nothing works afterwards. May throw.
  virtual void dispose() = 0;
  // The frame on show (null before the first), premultiplied ARGB or RGB32.
  virtual QImage currentFrame() const = 0;

 signals:
  void valueChanged();
  // A new frame is on show.
  void frameChanged();
};

// Makes an uninitialised controller for an asset path (relative to the asset folder); may throw.
using VideoControllerFactory = std::function<std::shared_ptr<VideoController>(const std::string& asset)>;

}  // namespace pelu
