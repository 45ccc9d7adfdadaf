#pragma once
// The picture area of the exercise player: the cat demonstrating the current step, with the
// far-look landscape on far and focus steps, a raised thumb to focus on during near-focus steps,
// a breathing ring during stretch steps and the dot the eyes follow during gaze steps.
//
// Every position, opacity and pose comes from the cat motion functions for the input, which the
// player sets on every published clock time; the stage keeps no timeline of its own. The
// landscape and the thumb are blurred on focus steps with the program's own separable blur on a
// downscaled copy, reused while the blur radius and size stay the same.
// The layers are child views (landscape, the overlay with the blurred landscape, thumb and
// breathing ring, the cat, the dot). The stage lies on the screen's flat background, so the
// stage opacity is that background laid over the whole stack at 1 - opacity: the same picture
// as the stack drawn offscreen and blended at the opacity, without the offscreen pass.
// A stage without a finite, non-empty size draws nothing.

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/exercises/exercise.h"
#include "core/time/local_time.h"
#include "ui/cat/cat_motion.h"
#include "ui/kernel/semantics.h"

namespace pelu {

class PaintedCat;
class PaintedLandscape;
class StageDot;
class StageOverlay;
class StageVeil;

struct CatStageInput {
  StepKind kind = StepKind::far;        // the current step (the last one after the end)
  Micros stepElapsed{0};                // time into it
  Micros elapsed{0};                    // the exercise clock's time
  std::optional<StepKind> previous;     // the step before, none on the first
  std::optional<Micros> finishElapsed;  // time since the last step ended
  bool reduced = false;                 // reduced motion
  bool keepScene = false;               // the exercise has a scene step
  bool operator==(const CatStageInput&) const = default;
};

class CatStage final : public QWidget, public SemanticsSource {
  Q_OBJECT
 public:
  static constexpr double kDotSize = 18;
  static constexpr double kClipRadius = 24;

  explicit CatStage(QWidget* parent = nullptr);
  ~CatStage() override;

  void setInput(const CatStageInput& input);
  // Hidden from assistive technology: the per-frame picture would only churn the tree.
  Semantics semantics() const override {
    Semantics s;
    s.hidden = true;
    return s;
  }
  const CatStageInput& input() const { return input_; }

  // What the stage shows for its input (for tests): the stage opacity, the landscape's
  // opacity, approach and blur sigma, the thumb and its sigma, the ring and its breath, the
  // cat's width, top-left and pose layers, the dot's centre and opacity.
  struct Drawn {
    double stageOpacity = 1;
    bool landscape = false;
    double landscapeOpacity = 0;
    double approach = 1;
    double landscapeSigma = 0;
    bool thumb = false;
    double thumbSigma = 0;
    bool ring = false;
    double breath = 0;
    double ringOpacity = 0;
    bool cat = false;
    double catWidth = 0;
    QPointF catOrigin;
    std::vector<CatPoseLayer> poses;
    std::optional<QPointF> dot;
    double dotOpacity = 0;
  };
  const Drawn& drawn() const { return drawn_; }
  PaintedLandscape* landscape() const { return landscape_; }
  PaintedCat* cat() const { return cat_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void apply();

  CatStageInput input_;
  Drawn drawn_;
  QWidget* group_;
  PaintedLandscape* landscape_ = nullptr;
  StageOverlay* overlay_;
  PaintedCat* cat_;
  StageDot* dot_;
  StageVeil* veil_;
};

}  // namespace pelu
