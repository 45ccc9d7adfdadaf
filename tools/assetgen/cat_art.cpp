/*
 * Paints the cat with QPainter from fixed coordinates and lays the results out as sprite sheets
 * and tray icons. Small helpers build paths and draw single features; paintCatHead and
 * paintCatBody stack them back to front, and the full cat, the napping cat and the sheets reuse
 * those two under a translated or rotated painter. Later strokes cover earlier ones, so the order
 * of the calls is part of the drawing. The tray face shares the head's silhouette and cap but
 * draws its own simpler features, to stay readable at a few pixels.
 */
#include "cat_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainterPath>

#include "palette.h"
#include "ui/cat/cat_frames.h"

namespace pelu::assetgen {

namespace {

// The slate cap over the left ear and brow, in head-picture units (face and tray icon alike).
QPainterPath slateCap() {
  // The cap runs well past the head on the left and at the top, so callers clip it to the head
  // silhouette; only its right and lower edges show as drawn.
  QPainterPath cap;
  cap.moveTo(60, 0);
  cap.lineTo(170, 0);
  cap.cubicTo(182, 40, 176, 84, 160, 104);
  cap.cubicTo(146, 122, 112, 128, 90, 126);
  cap.lineTo(60, 126);
  cap.closeSubpath();
  return cap;
}

constexpr double kPi = std::numbers::pi;
constexpr double kOutline = 7.0;

// A rounded-square-ish oval |x/a|^n + |y/b|^n = 1.
QPainterPath superellipse(QPointF c, double a, double b, double n, int steps = 96) {
  // Walks the angle round once and bends each cosine and sine by the power 2/n: n = 2 gives a
  // plain ellipse, a larger n pushes the corners out. The power is taken of the absolute value and
  // the sign put back afterwards, because a negative base with a fractional exponent gives NaN.
  // The result is a polygon of `steps` sides, not a true curve.
  QPainterPath path;
  for (int i = 0; i <= steps; ++i) {
    const double t = 2 * kPi * i / steps;
    const double ct = std::cos(t), st = std::sin(t);
    const double x = a * std::copysign(std::pow(std::abs(ct), 2.0 / n), ct);
    const double y = b * std::copysign(std::pow(std::abs(st), 2.0 / n), st);
    if (i == 0)
      path.moveTo(c.x() + x, c.y() + y);
    else
      path.lineTo(c.x() + x, c.y() + y);
  }
  path.closeSubpath();
  return path;
}

QPainterPath ellipse(QPointF c, double rx, double ry) {
  QPainterPath path;
  path.addEllipse(c, rx, ry);
  return path;
}

QPen inkPen(double width) {
  QPen pen(kInk, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void fillAndOutline(QPainter& p, const QPainterPath& path, const QColor& fill, double width = kOutline) {
  p.setPen(inkPen(width));
  p.setBrush(fill);
  p.drawPath(path);
}

// An ear: a rounded triangle from the outer base, over the tip, to the inner base.
QPainterPath earPath(QPointF outer, QPointF tip, QPointF inner) {
  // The tip is rounded by stopping 18% short of it on both sides and curving between those points
  // with the tip as control point. For the left ear, outer (100, 124) and tip (110, 18) give
  // toTipA = (108.2, 37.1). The outer side bulges 4 units away from the head, and tip.x() < 200
  // tells which way that is.
  QPainterPath path;
  const QPointF toTipA = tip + (outer - tip) * 0.18;
  const QPointF toTipB = tip + (inner - tip) * 0.18;
  path.moveTo(outer);
  path.quadTo((outer + toTipA) / 2 + QPointF(-(tip.x() < 200 ? 4 : -4), 0), toTipA);
  path.quadTo(tip, toTipB);
  path.lineTo(inner);
  path.closeSubpath();
  return path;
}

// --- head ---------------------------------------------------------------------------------

constexpr QPointF kHeadCentre(200, 152);
constexpr double kHeadA = 114, kHeadB = 86;
constexpr double kEyeDx = 46, kEyeY = 163, kEyeRx = 27, kEyeRy = 31;

QPainterPath headShape() { return superellipse(kHeadCentre, kHeadA, kHeadB, 2.4); }

QPainterPath leftEar() { return earPath(QPointF(100, 124), QPointF(110, 18), QPointF(182, 74)); }
QPainterPath rightEar() { return earPath(QPointF(300, 124), QPointF(290, 18), QPointF(218, 74)); }

QPainterPath headSilhouette() {
  // Uniting the shapes removes the edges where the ears run into the head, so one stroke outlines
  // the whole and the same path serves as the clip for patches and whisker roots.
  QPainterPath s = headShape().united(leftEar()).united(rightEar());
  return s.simplified();
}

void paintEarInsides(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kEarPink);
  p.drawPath(earPath(QPointF(120, 102), QPointF(117, 40), QPointF(166, 78)));
  p.drawPath(earPath(QPointF(280, 102), QPointF(283, 40), QPointF(234, 78)));
}

void paintHeadPatches(QPainter& p, const QPainterPath& silhouette) {
  // The clip must end before the ear insides are painted, and those must follow the cap, or the
  // slate would cover the pink of the left ear.
  p.save();
  p.setClipPath(silhouette);
  p.setPen(Qt::NoPen);
  // A slate cap over the left ear and brow, and a small spot by the right ear.
  const QPainterPath cap = slateCap();
  p.setBrush(kPatch);
  p.drawPath(cap);
  // Three soft stripes on the brow.
  QPen stripe(kPatch, 7, Qt::SolidLine, Qt::RoundCap);
  p.setPen(stripe);
  p.drawLine(QPointF(200, 72), QPointF(200, 96));
  p.drawLine(QPointF(186, 74), QPointF(189, 92));
  p.drawLine(QPointF(214, 74), QPointF(211, 92));
  p.restore();
  // The inner ear of the slate ear shows pink too.
  paintEarInsides(p);
}

void paintWhiskers(QPainter& p) {
  p.setPen(inkPen(3.6));
  p.setBrush(Qt::NoBrush);
  for (int side : {-1, 1}) {
    // Whiskers start at x 108 and 292, inside the head, whose sides reach 86 and 314. The fur
    // painted afterwards hides these inner ends, so paintCatHead draws short roots again on top.
    // `bend` shifts the control point: negative arches the whisker up, positive lets it sag.
    const double x0 = 200 + side * 92;
    auto line = [&](double y0, double x1, double y1, double bend) {
      QPainterPath w;
      w.moveTo(x0, y0);
      w.quadTo((x0 + x1) / 2, (y0 + y1) / 2 + bend, x1, y1);
      p.drawPath(w);
    };
    line(186, 200 + side * 128, 176, -3);
    line(196, 200 + side * 130, 198, 0);
    line(206, 200 + side * 124, 218, 3);
  }
}

void paintNoseAndMouth(QPainter& p, bool openMouth) {
  // Mouth first, so the nose sits on top of its join.
  p.setBrush(Qt::NoBrush);
  p.setPen(inkPen(4.5));
  if (openMouth) {
    QPainterPath m;
    m.moveTo(185, 191);
    m.quadTo(200, 195, 215, 191);
    m.quadTo(213, 203, 200, 203);
    m.quadTo(187, 203, 185, 191);
    m.closeSubpath();
    p.setBrush(rgb(0x8E3B3F));
    p.drawPath(m);
    // The tongue is an ellipse centred on the lower lip, and the clip keeps the half inside the
    // mouth. It also covers the inner part of the lip line, so the outline is stroked again once
    // the clip is gone.
    p.save();
    p.setClipPath(m);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0xF28C9A));
    p.drawEllipse(QPointF(200, 203), 8, 5);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.drawPath(m);
  } else {
    QPainterPath m;
    m.moveTo(182, 192);
    m.quadTo(190, 203, 200, 193);
    m.quadTo(210, 203, 218, 192);
    p.drawPath(m);
  }
  // The nose ends in a point at (200, 193), exactly where the two curves of the closed mouth meet.
  QPainterPath nose;
  nose.moveTo(190, 181);
  nose.quadTo(200, 177, 210, 181);
  nose.quadTo(210, 186, 200, 193);
  nose.quadTo(190, 186, 190, 181);
  nose.closeSubpath();
  p.setPen(inkPen(3.5));
  p.setBrush(kNose);
  p.drawPath(nose);
}

void paintBlush(QPainter& p, double strength) {
  p.setPen(Qt::NoPen);
  QColor c = kBlush;
  // Strengths above 1 are used for the happy, squeezed and napping faces, so the product is capped
  // at 1, the top of the alpha range.
  c.setAlphaF(std::min(1.0, c.alphaF() * strength));
  p.setBrush(c);
  p.drawEllipse(QPointF(122, 196), 17, 9);
  p.drawEllipse(QPointF(278, 196), 17, 9);
}

void paintOpenEye(QPainter& p, double cx, int qx, int qy, int lid) {
  const QPainterPath eye = ellipse(QPointF(cx, kEyeY), kEyeRx, kEyeRy);
  // The gaze steps 0..4 are centred on 2: qx = 4 moves the pupil 11 units right, qy = 0 moves it
  // 10 up. At those extremes the pupil crosses the rim of the eye (11 + 20 is more than the radius
  // 27), so everything up to the restore is clipped to the eye.
  const double dx = (qx - 2) * 5.5;
  const double dy = (qy - 2) * 5.0;
  const QPointF pc(cx + dx, kEyeY + dy);
  p.save();
  p.setClipPath(eye);
  p.setPen(Qt::NoPen);
  p.setBrush(kEyeWhite);
  p.drawPath(eye);
  p.setBrush(kPupil);
  p.drawEllipse(pc, 20, 24);
  p.setBrush(kHighlight);
  p.drawEllipse(pc + QPointF(-7, -10), 7, 7.5);
  p.drawEllipse(pc + QPointF(7, 9), 3.2, 3.2);
  if (lid > 0) {
    // The lid comes down in quarters of 64 units from just above the eye: top is 130, so lid 1
    // puts its edge at 146, lid 2 at 162 and lid 3 at 178. Lid 4 would land on the eye's bottom at
    // 194, and paintCatHead draws a closed eye instead. The cover is 4 units wider than the eye on
    // each side, so its corners stay outside the clip.
    const double top = kEyeY - kEyeRy - 2;
    const double lidY = top + (2 * kEyeRy + 2) * lid / 4.0;
    QPainterPath cover;
    cover.moveTo(cx - kEyeRx - 4, top - 4);
    cover.lineTo(cx + kEyeRx + 4, top - 4);
    cover.lineTo(cx + kEyeRx + 4, lidY);
    cover.quadTo(cx, lidY + 8, cx - kEyeRx - 4, lidY);
    cover.closeSubpath();
    p.setBrush(kFur);
    p.drawPath(cover);
    QPainterPath edge;
    edge.moveTo(cx - kEyeRx - 4, lidY);
    edge.quadTo(cx, lidY + 8, cx + kEyeRx + 4, lidY);
    p.setPen(inkPen(5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
  }
  p.restore();
  // The rim is stroked after the clip is lifted; inside it the outer half of the line would be cut
  // off. It also covers the ends of the lid edge.
  p.setPen(inkPen(5.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(eye);
}

void paintClosedEye(QPainter& p, double cx) {
  QPainterPath arc;
  // The control point lies below the ends, so the lid line sags; paintHappyEye puts it above them
  // to get an arch.
  arc.moveTo(cx - 22, kEyeY + 2);
  arc.quadTo(cx, kEyeY + 20, cx + 22, kEyeY + 2);
  p.setPen(inkPen(6.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
}

void paintHappyEye(QPainter& p, double cx) {
  QPainterPath arc;
  arc.moveTo(cx - 21, kEyeY + 9);
  arc.quadTo(cx, kEyeY - 22, cx + 21, kEyeY + 9);
  p.setPen(inkPen(6.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
}

void paintSqueezeEye(QPainter& p, double cx, int side) {
  QPainterPath v;
  // `side` is 1 for the left eye and -1 for the right, which turns the points of the two chevrons
  // towards the nose, like > and <.
  v.moveTo(cx - side * 17, kEyeY - 14);
  v.lineTo(cx + side * 13, kEyeY);
  v.lineTo(cx - side * 17, kEyeY + 14);
  p.setPen(inkPen(6.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(v);
}

void paintZ(QPainter& p, QPointF c, double size, double alpha) {
  if (alpha <= 0) return;
  QPainterPath z;
  z.moveTo(c + QPointF(-size / 2, -size / 2));
  z.lineTo(c + QPointF(size / 2, -size / 2));
  z.lineTo(c + QPointF(-size / 2, size / 2));
  z.lineTo(c + QPointF(size / 2, size / 2));
  QColor ink = kInk;
  ink.setAlphaF(alpha);
  // The stroke is a fifth of the letter's size but at least 3 units, so a letter of size 8 gets 3
  // rather than 1.6 and stays visible.
  QPen pen(ink, std::max(3.0, size * 0.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(z);
}

}  // namespace

void paintCatHead(QPainter& p, const HeadPose& pose) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Back to front: whiskers, fur, patches, outline, whisker roots, then the face. The fur fill has
  // to come before the outline, or it would eat the inner half of the stroke. The outer save and
  // restore give the caller its painter state back, clip and hints included.
  const QPainterPath silhouette = headSilhouette();
  paintWhiskers(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kFur);
  p.drawPath(silhouette);
  paintHeadPatches(p, silhouette);
  p.setPen(inkPen(kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(silhouette);
  // The whisker roots show on the cheeks.
  p.save();
  p.setClipPath(silhouette);
  p.setPen(inkPen(3.6));
  for (int side : {-1, 1}) {
    p.drawLine(QPointF(200 + side * 92, 186), QPointF(200 + side * 100, 185));
    p.drawLine(QPointF(200 + side * 92, 196), QPointF(200 + side * 100, 196));
    p.drawLine(QPointF(200 + side * 92, 206), QPointF(200 + side * 100, 207.5));
  }
  p.restore();

  using Face = HeadPose::Face;
  const double left = 200 - kEyeDx, right = 200 + kEyeDx;
  switch (pose.face) {
    case Face::eyes:
      paintBlush(p, 1.0);
      if (pose.lid >= 4) {
        paintClosedEye(p, left);
        paintClosedEye(p, right);
      } else {
        paintOpenEye(p, left, pose.qx, pose.qy, pose.lid);
        paintOpenEye(p, right, pose.qx, pose.qy, pose.lid);
      }
      paintNoseAndMouth(p, false);
      break;
    case Face::happy:
      paintBlush(p, 1.6);
      paintHappyEye(p, left);
      paintHappyEye(p, right);
      paintNoseAndMouth(p, true);
      break;
    case Face::squeeze:
      paintBlush(p, 1.6);
      paintSqueezeEye(p, left, 1);
      paintSqueezeEye(p, right, -1);
      paintNoseAndMouth(p, false);
      break;
    case Face::nap: {
      paintBlush(p, 1.3);
      paintClosedEye(p, left);
      paintClosedEye(p, right);
      paintNoseAndMouth(p, false);
      // Three z's rise by the right ear, one step per frame.
      for (int k = 0; k < 3; ++k) {
        // The z's are a third of a cycle apart and a full rise takes 6 frames, so frame 6 looks
        // like frame 0 and the loop has no jump. At napFrame 0, u is 0, 1/3 and 2/3: the first z
        // is still invisible, the second sits near (314.7, 102.7) at size 10.7. Alpha ramps up
        // over the first 15% and down over the last 20%; at u = 5/6 it is about 0.83.
        const double u = std::fmod((pose.napFrame + 2.0 * k) / 6.0, 1.0);
        const QPointF c(312 + 8 * u, 128 - 76 * u);
        const double alpha = u < 0.15 ? u / 0.15 : (u > 0.8 ? (1 - u) / 0.2 : 1.0);
        paintZ(p, c, 8 + 8 * u, std::clamp(alpha, 0.0, 1.0));
      }
      break;
    }
  }
  p.restore();
}

// --- body ---------------------------------------------------------------------------------

void paintCatBody(QPainter& p, int frame) {
  // One breath is a sine over 24 frames, so frame 24 would equal frame 0. At frame 6, b is 1: the
  // chest top is 2.16 units higher and the shapes are 1.4% wider; at frame 18 both go as far the
  // other way.
  const double b = std::sin(frame / 24.0 * 2 * kPi);
  const double lift = b * 2.16;
  const double swell = 1 + 0.014 * b;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  // Tail, behind the haunch, with a slow sway over the loop.
  {
    // The phase shift of 0.8 radians keeps the tail out of step with the breathing. The root at
    // (352, 420) stays fixed and the offset grows along the tail, from half the sway to 1.4 times
    // at the tip.
    const double sway = 3.0 * std::sin(frame / 24.0 * 2 * kPi + 0.8);
    QPainterPath tail;
    tail.moveTo(352, 420);
    tail.cubicTo(396, 404, 398, 344, 384 + sway * 0.5, 306);
    tail.quadTo(376 + sway, 284, 360 + sway * 1.4, 276);
    // The outline is a wider ink stroke under the slate one: 36 units against 22 leaves 7 showing
    // on either side, the same as the other outlines.
    QPen outer = inkPen(22 + 2 * kOutline);
    p.setPen(outer);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    QPen inner(kPatch, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(inner);
    p.drawPath(tail);
    // Darker rings.
    QPen ring(kPatchDark, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ring);
    p.save();
    QPainterPathStroker st;
    st.setWidth(22);
    st.setCapStyle(Qt::RoundCap);
    p.setClipPath(st.createStroke(tail));
    for (double t : {0.35, 0.55, 0.72}) {
      const QPointF pt = tail.pointAtPercent(t);
      // angleAtPercent measures counter-clockwise while y grows downwards here, so the angle is
      // negated before the normal is built. The rings reach 14 units each way, more than the
      // tail's half width of 11, and the clip trims them to its edge.
      const double ang = tail.angleAtPercent(t) * kPi / 180;
      const QPointF n(-std::sin(-ang), std::cos(-ang));
      p.drawLine(pt - n * 14, pt + n * 14);
    }
    p.restore();
  }

  // Silhouette: chest under the head, the back, the haunch to the right.
  const double chestTop = 217 - lift;
  // The chest's bottom stays at 440 while its top moves, so breathing in stretches it upwards and
  // never lifts the cat off its paws.
  const double chestBottom = 440;
  QPainterPath chest =
      superellipse(QPointF(212, (chestTop + chestBottom) / 2), 64 * swell, (chestBottom - chestTop) / 2, 2.3);
  QPainterPath back = ellipse(QPointF(266, 322 - lift * 0.5), 72 * swell, 60);
  QPainterPath haunch = superellipse(QPointF(310, 376), 82 * swell, 70, 2.2);
  QPainterPath body = chest.united(back).united(haunch).simplified();

  p.setPen(Qt::NoPen);
  p.setBrush(kFur);
  p.drawPath(body);
  p.save();
  p.setClipPath(body);
  p.setBrush(kPatch);
  p.drawPath(ellipse(QPointF(334, 336), 54 * swell, 44));
  // A soft shade where the haunch turns away.
  p.setBrush(QColor(kFurShade.red(), kFurShade.green(), kFurShade.blue(), 150));
  p.drawPath(ellipse(QPointF(300, 430), 90, 20));
  p.restore();
  p.setPen(inkPen(kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);

  // The line where the haunch meets the chest.
  QPainterPath thigh;
  thigh.moveTo(256, 438);
  thigh.cubicTo(250, 392, 270, 350, 306, 338);
  p.setPen(inkPen(5));
  p.drawPath(thigh);

  // Legs between the front paws.
  p.setPen(inkPen(4.5));
  p.drawLine(QPointF(212, 384), QPointF(212, 428));

  // Paws: two at the front (the lowest point of the cat), one hind paw to the right.
  auto paw = [&](QPointF c, double rx, double ry, int toes) {
    fillAndOutline(p, ellipse(c, rx, ry), kFur, 5.5);
    p.setPen(inkPen(3.2));
    for (int k = 1; k <= toes; ++k) {
      // The toe lines split the paw's width evenly: with radius 24 and two toes they fall 8 units
      // left and right of the centre. Zero toes draws none.
      const double x = c.x() - rx + 2 * rx * k / (toes + 1);
      p.drawLine(QPointF(x, c.y() + ry * 0.1), QPointF(x, c.y() + ry * 0.75));
    }
  };
  paw(QPointF(338, 437), 26, 9.5, 0);
  paw(QPointF(186, 437.5), 24, 11, 2);
  paw(QPointF(238, 437.5), 24, 11, 2);
  p.restore();
}

void paintCatFull(QPainter& p, int bodyFrame, const HeadPose& pose) {
  // The head's lift comes from CatFrame, while paintCatBody works out its own from the same frame
  // number. The two need to stay in step, or the head would drift against the chest it covers.
  const double lift = pelu::CatFrame{bodyFrame, 84}.lift();
  paintCatBody(p, bodyFrame);
  p.save();
  p.translate(10, -lift);
  paintCatHead(p, pose);
  p.restore();
}

void paintNappingCat(QPainter& p, double breath) {
  const double b = std::sin(breath * 2 * kPi);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A loaf of a body lying behind and to the right of the head.
  QPainterPath loaf = superellipse(QPointF(380, 234 - b * 3), 182 * (1 + 0.01 * b), 96 + b * 3, 2.5);
  QPainterPath tail;
  tail.moveTo(530, 300);
  tail.cubicTo(600, 304, 614, 252, 580, 224);
  QPen outer = inkPen(26 + 2 * kOutline);
  p.setPen(outer);
  p.drawPath(tail);
  p.setPen(QPen(kPatch, 26, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(tail);
  p.setPen(Qt::NoPen);
  p.setBrush(kFur);
  p.drawPath(loaf);
  p.save();
  p.setClipPath(loaf);
  p.setBrush(kPatch);
  p.drawPath(ellipse(QPointF(450, 166), 84, 58));
  p.drawPath(ellipse(QPointF(530, 252), 42, 38));
  p.restore();
  p.setPen(inkPen(kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(loaf);
  // Front paws tucked forward under the chin.
  auto paw = [&](QPointF c) {
    fillAndOutline(p, ellipse(c, 30, 13), kFur, 5.5);
    p.setPen(inkPen(3.2));
    p.drawLine(QPointF(c.x() - 8, c.y() + 2), QPointF(c.x() - 8, c.y() + 10));
    p.drawLine(QPointF(c.x() + 8, c.y() + 2), QPointF(c.x() + 8, c.y() + 10));
  };
  paw(QPointF(150, 318));
  paw(QPointF(226, 320));
  // The head rests low on the paws, tilted a little.
  p.translate(-10, 70 + b * 1.5);
  // Rotation acts about the origin, so the head is turned about (200, 150) by moving that point
  // there and back. The call made last acts on the points first, which is why the shift down onto
  // the paws comes before these three.
  p.translate(200, 150);
  p.rotate(-6);
  p.translate(-200, -150);
  HeadPose pose;
  pose.face = HeadPose::Face::nap;
  // Breath 0.5 gives z frame 3, and breath 1.0 gives 6, which the remainder wraps to 0, so one
  // breath covers one z cycle.
  pose.napFrame = static_cast<int>(std::floor(breath * 6)) % 6;
  paintCatHead(p, pose);
  p.restore();
}

// --- sheets -------------------------------------------------------------------------------

QImage buildBodySheet() {
  const auto& layout = CatSheetLayout::body();
  QImage sheet(static_cast<int>(layout.size().width()), static_cast<int>(layout.size().height()),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < layout.frames; ++i) {
    const QRectF r = layout.slotRect(i, 1.0);
    p.save();
    // The clip is set in sheet coordinates, before the translation, and keeps a drawing from
    // spilling into the next cell. The translation then puts the design point (cellLeft, cellTop)
    // on the slot's top left corner.
    p.setClipRect(r);
    p.translate(r.left() - layout.cellLeft, r.top() - layout.cellTop);
    paintCatBody(p, i);
    p.restore();
  }
  return sheet;
}

QImage buildHeadSheet() {
  const auto& layout = CatSheetLayout::head();
  QImage sheet(static_cast<int>(layout.size().width()), static_cast<int>(layout.size().height()),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  for (int slot = 0; slot < layout.frames; ++slot) {
    // Slots count from 0 in the sheet, while poses are chosen by the overall frame number, which
    // starts at firstFrame here.
    const int i = slot + layout.firstFrame;
    HeadPose pose;
    if (i == CatFrames::kHappy) {
      pose.face = HeadPose::Face::happy;
    } else if (i == CatFrames::kSqueeze) {
      pose.face = HeadPose::Face::squeeze;
    } else if (i >= CatFrames::kNapFirst) {
      pose.face = HeadPose::Face::nap;
      pose.napFrame = i - CatFrames::kNapFirst;
    } else {
      // Gaze frames start at 24 and count lid fastest, then qx, then qy, in base 5. Frame 84 gives
      // j = 60, so qy 2, qx 2, lid 0: open eyes looking straight ahead. The special faces have to
      // be sorted out first, since this arithmetic would turn their numbers into a gaze too.
      const int j = i - 24;
      pose.qy = j / 25;
      pose.qx = (j % 25) / 5;
      pose.lid = j % 5;
    }
    const QRectF r = layout.slotRect(slot, 1.0);
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    paintCatHead(p, pose);
    p.restore();
  }
  return sheet;
}

// --- tray ---------------------------------------------------------------------------------

QImage paintTrayFace(int size, bool paused) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Head picture region (84, 14)-(316, 244) fills the icon; strokes thicken as the icon shrinks.
  const double k = size / 232.0;
  p.scale(k, k);
  p.translate(-84, -14);
  // Below 22 pixels strokes and nose grow, up to 1.9 times. At size 16 the boost is 1.375, so the
  // outline is 7 * 1.375 * 1.5 = 14.4 units, which the scale of 16/232 brings to about one pixel.
  const double boost = std::clamp(22.0 / size, 1.0, 1.9);
  const QColor fur = paused ? rgb(0xD9D4CE) : kFur;
  const QColor patch = paused ? rgb(0x8E9096) : kPatch;
  const QPainterPath silhouette = headSilhouette();
  p.setPen(Qt::NoPen);
  p.setBrush(fur);
  p.drawPath(silhouette);
  p.save();
  p.setClipPath(silhouette);
  p.setBrush(patch);
  const QPainterPath cap = slateCap();
  p.drawPath(cap);
  p.restore();
  // Under 24 pixels the ear pink and, further down, the eye highlights are left out. The left ear
  // gets no pink at any size.
  if (size >= 24) {
    p.setPen(Qt::NoPen);
    p.setBrush(paused ? rgb(0xC9A9AE) : kEarPink);
    p.drawPath(earPath(QPointF(280, 102), QPointF(283, 40), QPointF(234, 78)));
  }
  p.setPen(inkPen(kOutline * boost * 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(silhouette);
  if (paused) {
    for (double cx : {154.0, 246.0}) {
      QPainterPath arc;
      arc.moveTo(cx - 24, 160);
      arc.quadTo(cx, 182, cx + 24, 160);
      p.setPen(inkPen(8 * boost));
      p.drawPath(arc);
    }
  } else {
    for (double cx : {154.0, 246.0}) {
      p.setPen(Qt::NoPen);
      p.setBrush(kPupil);
      p.drawEllipse(QPointF(cx, 163), 24, 29);
      if (size >= 24) {
        p.setBrush(kHighlight);
        p.drawEllipse(QPointF(cx - 8, 152), 8, 9);
      }
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(paused ? rgb(0x9A8E90) : kNose);
  p.drawEllipse(QPointF(200, 192), 12 * boost, 8 * boost);
  if (paused) {
    // A pause badge in the lower right corner.
    p.resetTransform();
    // From here on units are pixels, so nothing in head units may be drawn after the reset. The
    // centre leaves half a pixel between the circle and the icon's right and bottom edges; at size
    // 32, r is 8.32 and the centre 23.18.
    const double r = size * 0.26;
    const QPointF c(size - r - 0.5, size - r - 0.5);
    p.setPen(QPen(kInk, std::max(1.0, size / 24.0)));
    p.setBrush(rgb(0xF7D163));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const double w = r * 0.32, h = r * 1.0;
    // The bars run from 0.35 to 1.35 bar widths either side of the centre, leaving a gap of 0.7
    // widths.
    p.drawRect(QRectF(c.x() - w * 1.35, c.y() - h / 2, w, h));
    p.drawRect(QRectF(c.x() + w * 0.35, c.y() - h / 2, w, h));
  }
  return img;
}

}  // namespace pelu::assetgen
