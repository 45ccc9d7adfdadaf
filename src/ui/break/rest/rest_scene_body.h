#pragma once
// What the break screen shows for a rest scene: the scene (ScenePlayer, "rest.scene", or a plain
// 0xFF93CB5C fill "rest.fallback" until the scene is known) under a scrim, the title and copy,
// the progress ring and the sound pill, an options hint and the break options panel.
//
// It reads the break's elapsed time from the break screen's clock and moves through the four
// rest phases of RestPhaseClock (rest_timeline.h): it arrives (title and copy over the scene),
// rests (the texts fade out, the screen dims to black 0.82 over 3 s, the pointer hides while the
// panel is hidden), returns ("Nice. Back to it." and a check mark drawn in) and is then done. It
// calls onReturn once when the return begins and onFinished(early) once when the time is over;
// early is true when Done ended the rest before its return. It announces each phase and, while
// resting, the minutes left at 5-minute steps and at 1 minute.
//
// The options panel ("rest.panel" holding RestControls) shows on pointer travel of 4 px within
// 500 ms, a pointer press or a key the break screen passes on (noteActivity), and hides after 3 s
// idle; it is always shown once done and when a screen reader is active. The hint chip
// ("rest.hint") shows from 1.2 s to 5.4 s of the break while the panel is hidden.
//
// On a large landscape screen the top block ("rest.top") is painted scaled up by
// monitorFactor (shorter side / 720, clamped to 1..1.5), laid out at width ÷ factor. A tall
// window whose top block and panel do not fit puts both in one scroll view ("rest.column").
//
// Everything runs on the UI thread; the per-frame work is the clock's arithmetic and repaints of
// what changed (the ring, a fade), never a relayout of the scene.
//
// The phone variant turns dark while resting: the phone's rest screen (PhoneRestScreen, keyed
// "rest.dark") with the ring, the phone title and caption and the sound pill fades in over the
// scene with the dim layer's timings.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/scheduler/enums.h"
#include "ui/break/rest/rest_controls.h"
#include "ui/break/rest/rest_timeline.h"
#include "ui/break/rest/scene_manifest.h"
#include "ui/break/rest/video_controller.h"

class QScrollArea;

class QGraphicsOpacityEffect;

namespace pelu {

class AnimationController;
class ExerciseClock;
class HintChip;
class RestLayers;
class PhoneRestScreen;
class RestTopBlock;
class ScenePlayer;

struct RestSceneInputs {
  using Micros = std::chrono::microseconds;
  bool phone = false;
  QString phoneTitle = QStringLiteral("Phone down. Close your eyes.");
  QString phoneCaption = QStringLiteral("The sound will tell you when.");
  Micros total{0};
  Friction friction = Friction::balanced;
  RestSound sound = RestSound::nature;  // "music" already taken as "nature"
  QString copy;
  QString title = QStringLiteral("Rest break");
  std::optional<SceneAssets> scene;
  bool showHint = false;
  bool active = true;
  std::vector<Micros> snoozeOptions;
  bool showSkip = false;
  bool showEscape = false;
  std::optional<QString> doneLabel;

  std::function<void(Micros)> onSnooze;
  std::function<void()> onSkip;
  std::function<void()> onEscape;
  std::function<void()> onDone;
  std::function<void()> onReturn;
  std::function<void(bool early)> onFinished;
};

class RestSceneBody final : public QWidget {
  Q_OBJECT
 public:
  using Micros = std::chrono::microseconds;

  // `clock` is the break's clock (not owned); `videoFactory` defaults to Qt Multimedia.
  RestSceneBody(RestSceneInputs inputs, ExerciseClock* clock, VideoControllerFactory videoFactory = {},
                QWidget* parent = nullptr);
  ~RestSceneBody() override;

  // 1 unless width ≥ height; then (shorter side / 720) clamped to 1..1.5.
  static double monitorFactor(QSizeF size);

  // The panel is meant to be shown (activity, the end, or a screen reader).
  bool controlsVisible() const;
  // Done may be pressed: active, and gentle or balanced friction or the rest is over.
  bool doneEnabled() const;
  // Done (the button, or Enter through the break screen).
  void pressDone();
  // A key the break screen saw.
  void noteActivity();

  // Inputs that change while the body lives.
  void setScene(const std::optional<SceneAssets>& scene);
  void setActive(bool active);
  void setSnoozeOptions(const std::vector<Micros>& options);
  void setShowSkip(bool show);
  void setShowEscape(bool show);
  void setTotal(Micros total);

  const RestSceneInputs& inputs() const { return in_; }
  const RestFrame& frame() const { return frame_; }
  ScenePlayer* scenePlayer() const { return player_; }
  RestControls* controls() const { return controls_; }
  RestControlsVisibility& visibility() const { return *visibility_; }
  bool columnMode() const { return columnMode_; }
  bool pointerHidden() const;
  // What the top block shows now (for tests and accessibility).
  QString copyText() const;
  double copyOpacity() const;
  double checkProgress() const;
  double dimOpacity() const;
  double panelOpacity() const;
  bool hintShown() const;
  // The phone's dark screen (null on the desktop).
  PhoneRestScreen* darkScreen() const { return dark_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class RestLayers;
  friend class RestTopBlock;

  Micros now() const;
  void onTick();
  void entered(const RestFrame& frame);
  void announceMinutes(const RestFrame& frame);
  void applyPhase(bool instant);
  void onVisibility(bool visible);
  void refreshControls();
  void refreshHint();
  void refreshCursor();
  void relayout();
  void buildDarkScreen();
  void syncDarkScreen();
  void scheduleColumnCheck();
  void columnCheck();
  void setColumnMode(bool on);
  void pointerTravel(const QPointF& global, qint64 stamp);
  void announce(const QString& text);
  double returnAge() const;  // ms since the return began
  bool a11y() const;
  bool phoneDark() const;
  void rebuildScene();

  RestSceneInputs in_;
  QPointer<ExerciseClock> clock_;
  VideoControllerFactory factory_;
  RestPhaseClock phaseClock_;
  RestFrame frame_;

  RestControlsVisibility* visibility_ = nullptr;
  QWidget* sceneView_ = nullptr;
  ScenePlayer* player_ = nullptr;
  RestLayers* layers_ = nullptr;
  PhoneRestScreen* dark_ = nullptr;  // the phone's dark screen (phones only)
  QGraphicsOpacityEffect* darkFade_ = nullptr;
  RestTopBlock* top_ = nullptr;
  HintChip* hint_ = nullptr;
  QWidget* panel_ = nullptr;
  RestControls* controls_ = nullptr;
  QScrollArea* column_ = nullptr;

  AnimationController* text_ = nullptr;   // title and copy, scrim
  AnimationController* dim_ = nullptr;    // dim layer / phone dark screen
  AnimationController* night_ = nullptr;  // the ring's and the pill's pale colours
  AnimationController* ring_ = nullptr;   // ring layer
  AnimationController* check_ = nullptr;  // check layer
  AnimationController* panelFade_ = nullptr;

  bool interactive_ = false;
  bool columnMode_ = false;
  bool columnPending_ = false;
  double topHeight_ = 0;
  bool finishedReported_ = false;
  bool returnFired_ = false;
  bool announcedOnce_ = false;
  bool started_ = false;
  std::optional<long long> lastMinutes_;
  double travel_ = 0;
  std::optional<qint64> lastMoveStamp_;
  std::optional<QPointF> lastMovePos_;
  std::optional<RestPhase> appliedPhase_;
  double shownRingP_ = -1;
  QString shownLabel_;
};

}  // namespace pelu
