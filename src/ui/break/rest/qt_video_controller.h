#pragma once
// A rest-scene video through Qt Multimedia: a QMediaPlayer with no audio output (muted by
// construction, never taking the audio device from the ambient sound) feeding a QVideoSink. The
// frames are handed to the scene player, which paints them itself (a QVideoWidget is a native
// child window that can neither fade nor sit under other widgets).
//
// A frame is converted to an image only when the scene player paints it, at the clip's own size;
// the player scales it to the screen once per frame.
//
// The media stack may raise several errors for one broken file; the controller keeps the first
// as its value's error, so its owner counts one failure.

#include <QVideoFrame>

#include <memory>

#include "ui/break/rest/video_controller.h"

class QMediaPlayer;
class QVideoSink;

namespace pelu {

class QtVideoController final : public VideoController {
  Q_OBJECT
 public:
  // `path` is a file path.
  explicit QtVideoController(const QString& path, QObject* parent = nullptr);
  ~QtVideoController() override;

  Job<void> initialize() override;
  VideoValue value() const override;
  void setVolume(double volume) override;
  void setLooping(bool looping) override;
  void play() override;
  void pause() override;
  void dispose() override;
  QImage currentFrame() const override;

  // The factory for assets under the program's asset folder.
  static std::shared_ptr<VideoController> create(const std::string& asset);

  // A frame as RGB32 (video is opaque); a decoded 4:2:0 frame in memory is
  // converted on the CPU in its own matrix and range, anything else through Qt's conversion.
  static QImage imageOf(const QVideoFrame& frame);

 private:
  void onFrame(const QVideoFrame& frame);
  void settleInit();

  QString path_;
  QMediaPlayer* player_ = nullptr;
  QVideoSink* sink_ = nullptr;
  std::optional<Job<void>> init_;
  bool loaded_ = false;
  bool disposed_ = false;
  bool frameSeen_ = false;
  std::optional<std::string> error_;
  QVideoFrame frame_;
  mutable QImage image_;
  mutable bool imageStale_ = false;
};

}  // namespace pelu
