#pragma once
// One rest scene on screen: its fallback colour, its still picture (cover-scaled) and, when the
// machine may play it, its muted looping video over the still, faded in over 600 ms once the
// first frame has really been shown. Whatever goes wrong with the video, the still stays.
//
// Every attempt is cleared with the video capability (app/video_capability.h): canPlay() before
// it, the crash latch held from just before the controller is made until the first frame, a
// failure, a teardown or the player's end, and one success or one failure reported per attempt.
// The start is asynchronous and re-checks after each wait (a generation counter and a guarded
// pointer), so a player removed, hidden or given another scene meanwhile releases the controller
// instead of using it. A controller gets 3 s to initialise and 3 s more to show its first frame.
// Failures are single debug lines beginning "Rest scene video".
//
// The video starts only after the player's first frame and only while it is visible; hiding it
// tears the video down (a view kept alive off-screen does not play). The frames are painted by
// the widget itself, cover-scaled once per new frame (repaints in between copy the scaled
// frame); nothing here is a native child window.
//
// Stable keys: the player is keyed by its owner ("rest.scene").

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "ui/break/rest/scene_manifest.h"
#include "ui/break/rest/video_controller.h"

namespace pelu {

class AnimationController;
class UiTimer;
struct ScenePlayerRelease;

class ScenePlayer final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kInitTimeoutMs = 3000;
  static constexpr int kFirstFrameTimeoutMs = 3000;
  static constexpr int kFadeMs = 600;

  // `factory` defaults to defaultControllerFactory().
  ScenePlayer(SceneAssets scene, bool reduced, bool paused, VideoControllerFactory factory = {},
              QWidget* parent = nullptr);
  ~ScenePlayer() override;

  // Qt Multimedia controllers for assets under the program's asset folder.
  static VideoControllerFactory defaultControllerFactory();

  const SceneAssets& scene() const { return scene_; }
  void setScene(const SceneAssets& scene);
  void setReduced(bool reduced);
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // State, for owners and tests.
  bool videoVisible() const { return visible_; }
  bool failed() const { return failed_; }
  bool starting() const { return starting_; }
  bool hasController() const { return controller_ != nullptr; }
  VideoController* controller() const { return controller_.get(); }
  double videoOpacity() const;
  // The still picture as decoded (null until it arrives or when it cannot be read).
  const QImage& still() const { return still_; }
  // The text assistive technology reads for the scene now.
  QString semanticsLabel() const;

 signals:
  // The video became visible or stopped being so.
  void videoVisibilityChanged(bool visible);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend struct ScenePlayerRelease;
  bool wanted() const;
  void reconcile();
  void start(unsigned generation);
  void onValue();
  void fail(std::shared_ptr<VideoController> controller);
  void teardown();
  void detach(bool rebuild);
  void clearLatch();
  static void release(const std::shared_ptr<VideoController>& controller);
  void applyPaused();
  void onAppState(Qt::ApplicationState state);
  void loadStill();
  void setVisibleVideo(bool on);
  void updateLabel();

  SceneAssets scene_;
  bool reduced_ = false;
  bool paused_ = false;
  VideoControllerFactory factory_;

  std::shared_ptr<VideoController> controller_;
  bool ready_ = false;
  bool visible_ = false;
  bool starting_ = false;
  bool failed_ = false;
  bool latchHeld_ = false;
  bool initialising_ = false;
  bool disposed_ = false;
  bool painted_ = false;
  unsigned generation_ = 0;
  UiTimer* watchdog_ = nullptr;
  AnimationController* fade_ = nullptr;

  QImage still_;
  std::optional<std::string> stillAsset_;
  QImage stillScaled_;     // the still cover-scaled to the widget at its device size
  double stillScale_ = 0;  // the scale of the decode last asked for
  QImage frameShown_;      // the video frame on show, cover-scaled to the widget at its device size
  qint64 frameKey_ = 0;    // the cache key of the frame it was scaled from
};

}  // namespace pelu
