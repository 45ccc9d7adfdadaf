#pragma once
// Where the cat stands on the exercise stage: its width for a stage size, where its eye goes
// when it stands in the far landscape, its top-left corner for an eye point, and the far gaze
// with which it looks at the landscape's focal detail. Pure geometry.

#include <QPointF>
#include <QSizeF>

#include "ui/scene/landscape_layout.h"

namespace pelu {

namespace StageGeometry {

// The widest cat on a stage.
inline constexpr double kMaxCatWidth = 180;
// The cat's feet lie this many cat widths below its eye (523 / 774).
inline constexpr double kFeetBelowEye = 0.6757105943152455;
// The eye in a 180-wide cat, from its top-left corner.
inline constexpr double kEyeX = 88;
inline constexpr double kEyeY = 68;
// The feet keep this far above the stage's bottom edge.
inline constexpr double kFootRoom = 4;

// The smallest of the stage width, (height / 2 - 4) / 0.6757 and 180; 0 when not above 0.
double catWidthFor(QSizeF stage);
// The eye of a cat of `catWidth` standing on the meadow at `approach`, never above the stage
// centre and never with its feet closer than 4 to the bottom edge.
QPointF sceneEyeFor(QSizeF stage, double catWidth, double approach);
// The cat's top-left corner for an eye point.
QPointF catOriginFor(QPointF eye, double catWidth);
// The gaze at the landscape's focal detail from the settled position (approach 1).
SceneGaze farGazeFor(QSizeF stage);

}  // namespace StageGeometry

}  // namespace pelu
