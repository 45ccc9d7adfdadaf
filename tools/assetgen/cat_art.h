#pragma once
// The cat mascot painted from code: the head in head-picture units (400 x 262, the eye point
// at (200, 163.4)) and the body in the full design box (430 x 460).

#include <QImage>
#include <QPainter>

namespace pelu::assetgen {

struct HeadPose {
  enum class Face { eyes, happy, squeeze, nap };
  Face face = Face::eyes;
  int qx = 2;   // 0 far left .. 4 far right (viewer's right)
  int qy = 2;   // 0 up .. 4 down
  int lid = 0;  // 0 open .. 4 closed
  int napFrame = 0;
};

// The head, in head-picture coordinates.
void paintCatHead(QPainter& p, const HeadPose& pose);
// The body of loop frame 0..23, in design-box coordinates.
void paintCatBody(QPainter& p, int frame);
// The whole cat in design-box coordinates, the head raised by the frame's lift.
void paintCatFull(QPainter& p, int bodyFrame, const HeadPose& pose);
// A cat asleep lying down, about 620 x 330 units, its head's left edge at x 0 and its belly
// resting on y 330; breath is 0..1 over one breath.
void paintNappingCat(QPainter& p, double breath);

// The two sprite sheets at scale 1.
QImage buildBodySheet();
QImage buildHeadSheet();
// The tray icon face at a pixel size; paused shows the sleeping face with a pause badge.
QImage paintTrayFace(int size, bool paused);

}  // namespace pelu::assetgen
