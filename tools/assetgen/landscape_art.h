#pragma once
// The far-look landscape's layers, painted in stage units (1 px per unit) for each look.

#include <QImage>

#include "ui/scene/landscape_layout.h"

namespace pelu::assetgen {

// One frame of a layer, sized as the layer's stage rectangle.
QImage paintLandscapeLayer(SceneTheme theme, SceneLayer layer, int frame);
// The settled stage (2400 x 1000) of every layer's given frame, sails at rest.
QImage composeLandscape(SceneTheme theme, int frame);

}  // namespace pelu::assetgen
