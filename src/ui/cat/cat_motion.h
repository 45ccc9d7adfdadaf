#pragma once
// The exercise cat's choreography: given the kind of the current step, the time into it and
// the kind of the step before it, the cat's pose, and for the stage around it the landscape's
// visibility and approach, the near-focus balance, the stage dimming and the gaze-target dot.
// Pure functions: no state, no clock. The exercise stage calls them on every frame with the
// exercise clock's values. Under reduced motion reducedAt() gives a few held poses with short
// cross-fades instead of eased motion.

#include <QPointF>
#include <QSizeF>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/exercises/exercise.h"
#include "ui/cat/cat_frames.h"

namespace pelu {

// The cat's head pose: gaze (-1..1, +x right, +y down), lid (0 open .. 1 closed) and face.
struct CatPose {
  double gx = 0;
  double gy = 0;
  double lid = 0;
  CatFace face = CatFace::eyes;

  bool operator==(const CatPose&) const = default;
  // "CatPose(gx: 0.0, gy: 0.0, lid: 0.0, CatFace.eyes)".
  std::string toString() const;
  static CatPose neutral() { return {}; }
};

// A pose drawn at an opacity.
struct CatPoseLayer {
  double opacity = 1;
  CatPose pose;
  bool operator==(const CatPoseLayer&) const = default;
};

struct CatGaze {
  double x = 0;
  double y = 0;
  bool operator==(const CatGaze&) const = default;
};

struct CatKeyframe {
  std::chrono::microseconds at{0};
  CatPose pose;
};

// The landscape's approach progress and visibility.
struct CatSceneState {
  double approach = 1;
  double visibility = 0;
  bool operator==(const CatSceneState&) const = default;
};

// The gaze-target dot: its offset from the stage centre and its opacity.
struct CatDot {
  QPointF offset;
  double opacity = 1;
};

struct CatMotion {
  using Micros = std::chrono::microseconds;

  static std::optional<CatGaze> gazeTarget(StepKind kind, CatGaze farGaze);
  static Micros gazeDuration(StepKind kind, CatGaze from, CatGaze to, CatGaze farGaze);
  static double blinkLid(Micros t, Micros start);
  static double ambientBlinkLid(Micros t, Micros start);
  static CatPose poseAt(StepKind kind, Micros t, CatGaze farGaze, std::optional<StepKind> previous);
  static CatPose finishPoseAt(Micros t, CatGaze farGaze, StepKind last);
  static std::vector<CatKeyframe> reducedKeyframes(StepKind kind, CatGaze farGaze);
  static std::vector<CatPoseLayer> reducedAt(StepKind kind, Micros t, CatGaze farGaze,
                                             std::optional<StepKind> previous);
  static double nearFocusAt(StepKind kind, Micros t, std::optional<StepKind> previous, bool reduced);
  static double stageOpacityAt(StepKind kind, Micros t, std::optional<StepKind> previous);
  static std::optional<CatDot> dotAt(StepKind kind, Micros t, QSizeF stage, std::optional<StepKind> previous,
                                     bool reduced);
  static CatSceneState sceneAt(StepKind kind, Micros t, std::optional<StepKind> previous, bool reduced);

  static bool isClosing(StepKind kind);
  static bool isScene(StepKind kind);
  static bool isDimmed(StepKind kind);
  static bool isFocus(StepKind kind);
  static bool hasDot(StepKind kind);
};

}  // namespace pelu

template <>
struct std::hash<pelu::CatPose> {
  std::size_t operator()(const pelu::CatPose& p) const noexcept {
    std::size_t h = std::hash<double>()(p.gx);
    h = h * 31 + std::hash<double>()(p.gy);
    h = h * 31 + std::hash<double>()(p.lid);
    return h * 31 + static_cast<std::size_t>(p.face);
  }
};
