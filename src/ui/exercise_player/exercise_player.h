#pragma once
// Plays one exercise on the break's clock: the current step's instruction (cross-faded between
// steps), the cat stage and the countdown ring — or, for off-screen exercises and for dimTimer
// and rest steps, a large countdown that dims — and, on every published clock time, reports
// each step end (onCue), plays the due cue sound (onSound), speaks the step and every ten
// seconds the time left (through the Announcer), and calls onFinished once when the last step
// has ended. The clock keeps running afterwards and the view keeps following it.
//
// The exercise is held by identity: a different object (even an equal one) restarts the player.
// A callback that throws is reported and the player goes on.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/exercises/exercise.h"
#include "platform/interfaces/cue_sound.h"
#include "ui/exercise_player/exercise_progress.h"

namespace pelu {

class CatStage;
class ExerciseClock;
class StepCopyView;
class PlayerRing;
class PlayerCountdown;
class PlayerCounter;

class ExercisePlayer final : public QWidget {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void()> onFinished;
    std::function<void(StepCue)> onCue;
    std::function<void(CueSound)> onSound;
  };

  static constexpr int kCopyTop = 12;
  static constexpr int kCopyMinHeight = 96;
  static constexpr int kStageMinHeight = 140;
  static constexpr int kRowMinHeight = 66;
  static constexpr int kRingSize = 56;
  static constexpr int kCounterGap = 14;

  ExercisePlayer(std::shared_ptr<const Exercise> exercise, ExerciseClock* clock, Callbacks callbacks,
                 std::optional<QString> cueHint = std::nullopt, QWidget* parent = nullptr);
  ~ExercisePlayer() override;

  // A different exercise object restarts the player (its processing and cue schedule).
  void setExercise(std::shared_ptr<const Exercise> exercise);
  // Moves the listener to another clock.
  void setClock(ExerciseClock* clock);
  const std::shared_ptr<const Exercise>& exercise() const { return exercise_; }

  // The texts of the player, usable without a view.
  static QString stepAnnouncement(const ExerciseStep& step, const std::optional<QString>& hint);
  static QString remainingAnnouncement(Micros d);
  static QString formatRemaining(Micros d);
  static double dimRampAt(Micros t);

  // What the view shows (for tests and screenshots).
  bool timerMode() const { return timerMode_; }
  int currentStep() const { return currentStep_; }
  QString countdownText() const;
  CatStage* stage() const { return stage_; }
  bool finished() const { return progress_ && progress_->finished(); }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void restart();
  void onElapsed(Micros e);
  void process(Micros e);
  void refresh(Micros e);
  void layoutChildren();

  std::shared_ptr<const Exercise> exercise_;
  QPointer<ExerciseClock> clock_;
  QMetaObject::Connection clockConnection_;
  Callbacks callbacks_;
  std::optional<QString> cueHint_;
  std::unique_ptr<ExerciseProgress> progress_;
  // Each step's copy, caption and repetition counter.
  struct StepWords {
    QString text;
    QString caption;
    std::optional<QString> counter;
  };
  std::vector<StepWords> steps_;
  bool keepScene_ = false;  // the exercise has a scene step
  bool firstFrameDone_ = false;
  bool firstFrameQueued_ = false;
  bool timerMode_ = false;
  int currentStep_ = 0;

  StepCopyView* copy_ = nullptr;
  CatStage* stage_ = nullptr;
  PlayerCounter* counter_ = nullptr;
  PlayerRing* ring_ = nullptr;
  PlayerCountdown* countdown_ = nullptr;
};

}  // namespace pelu
