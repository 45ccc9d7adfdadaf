/*
 * Paints the layers of a landscape, each into its own transparent image, in the coordinates of a
 * 2400 by 1000 stage. A layer request picks the theme's colours, opens a painter shifted to the
 * layer's rectangle and hands it to one painting function. Those functions draw from back to front
 * and stand things on shared height functions, where a smaller y is higher. Random placement comes
 * from fixed seeds, so the frames of a layer differ only in terms computed from the frame number.
 * Adding, dropping or reordering a random draw therefore moves everything drawn after it from the
 * same generator.
 */
#include "landscape_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "palette.h"
#include "rng.h"

namespace pelu::assetgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Stage width in units. composeLandscape spells the same 2400 as a literal, so the two have to
// change together.
constexpr double kW = 2400;

// The colours of one theme. lookOf fills this by position, and since nearly every field is a
// QColor, a swapped pair still compiles; keep field order and both initialisers in step.
struct Look {
  bool night;
  QColor skyTop, skyMid, skyLow;
  QColor cloud, cloudShade;
  QColor farMountain, farHaze, snow;
  QColor midMountain, midShade, midHaze;
  QColor hillBack, hillFront, hillShade, field1, field2;
  QColor treeDark, treeLight, trunk;
  QColor meadow, meadowDark, meadowLight;
  QColor millBody, millRoof, sail, sailFrame, window;
};

// Any theme other than sunny gets the night colours.
Look lookOf(SceneTheme theme) {
  if (theme == SceneTheme::sunny) {
    return Look{false,         rgb(0x6FBCEB), rgb(0xA9DCF3), rgb(0xEAF6EE), rgb(0xFFFFFF), rgb(0xDCE8F2),
                rgb(0xA7BCD9), rgb(0xCFE0EC), rgb(0xF6F9FC), rgb(0x86AE9C), rgb(0x6E9888), rgb(0xB9D4C9),
                rgb(0x9CCB6E), rgb(0x7DB956), rgb(0x6AA448), rgb(0xC9D77A), rgb(0xB4D36B), rgb(0x4F8A3E),
                rgb(0x76B04F), rgb(0x7A5A3C), rgb(0x8ACB5C), rgb(0x6DB046), rgb(0xA9DB77), rgb(0xFBF3E2),
                rgb(0xC8684B), rgb(0xFFF7EA), rgb(0x8A5A3A), rgb(0x6C8FB0)};
  }
  return Look{true,          rgb(0x0D1633), rgb(0x22335E), rgb(0x43557F), rgb(0x5C6B90), rgb(0x46547A), rgb(0x34456E),
              rgb(0x41527A), rgb(0x8D9CC0), rgb(0x263C55), rgb(0x1E3248), rgb(0x3A5070), rgb(0x2C4A48), rgb(0x24403B),
              rgb(0x1D3631), rgb(0x34503F), rgb(0x2F4B3B), rgb(0x17302A), rgb(0x25443A), rgb(0x2F2722), rgb(0x264A36),
              rgb(0x1C3C2B), rgb(0x33603F), rgb(0xB7B2C4), rgb(0x6B3A3A), rgb(0xC9C6D6), rgb(0x3E3030), rgb(0xFFD27A)};
}

// A ridge line: a sum of seeded waves.
struct Ridge {
  // The three vectors run in parallel: entry k of each describes wave k. Each wave has 0.55 of the
  // previous height and 2.1 times its frequency before the random factors, so a roughness of 70
  // gives about 70, 38.5 and 21, big shapes first and fine detail last.
  double base;
  std::vector<double> amp, freq, phase;
  Ridge(std::uint64_t seed, double baseY, double roughness, int waves) : base(baseY) {
    Rng rng(seed);
    double a = roughness;
    double f = 1.3;
    for (int k = 0; k < waves; ++k) {
      amp.push_back(a * rng.range(0.7, 1.2));
      freq.push_back(f * rng.range(0.85, 1.2));
      phase.push_back(rng.range(0, 2 * kPi));
      a *= 0.55;
      f *= 2.1;
    }
  }
  // Frequencies count waves per stage width, because x is divided by kW. The sum may fall on
  // either side of base, which is why the mountain painters clamp it.
  double at(double x) const {
    double y = base;
    for (std::size_t k = 0; k < amp.size(); ++k) y += amp[k] * std::sin(2 * kPi * freq[k] * x / kW + phase[k]);
    return y;
  }
};

// Samples the height function every step units and closes the shape along bottom. It runs 20 units
// past both sides of the stage so that the upright end edges stay out of view. The default step
// lands exactly on kW + 20 after 610 steps; one that doesn't divide 2440 ends in a slanted edge.
QPainterPath areaBelow(const std::function<double(double)>& top, double bottom, double step = 4) {
  QPainterPath path;
  path.moveTo(-20, bottom);
  for (double x = -20; x <= kW + 20; x += step) path.lineTo(x, top(x));
  path.lineTo(kW + 20, bottom);
  path.closeSubpath();
  return path;
}

QImage newLayer(SceneLayer layer, QPainter& p) {
  const QRectF r = sceneLayerRect(layer);
  QImage img(static_cast<int>(r.width()), static_cast<int>(r.height()), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything translucent is
  // blended onto it.
  img.fill(Qt::transparent);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on the painters use stage coordinates; a point at the layer rectangle's top left
  // lands on pixel (0, 0).
  p.translate(-r.left(), -r.top());
  return img;
}

// --- sky and stars ------------------------------------------------------------------------

void paintSky(QPainter& p, const Look& look) {
  QLinearGradient g(0, 0, 0, 1000);
  g.setColorAt(0, look.skyTop);
  g.setColorAt(0.45, look.skyMid);
  // The lowest colour is reached at y = 680 and held to the bottom, so the blend is finished
  // before the land begins to cover it.
  g.setColorAt(0.68, look.skyLow);
  g.setColorAt(1, look.skyLow);
  p.fillRect(QRectF(0, 0, kW, 1000), g);
  // paintStars leaves a gap around x = 860 for the night position, so moving the moon means moving
  // that gap too.
  const QPointF sun(look.night ? 860 : 760, look.night ? 190 : 210);
  QRadialGradient halo(sun, look.night ? 170 : 260);
  const QColor glow = look.night ? rgb(0xC9D3F0, 70) : rgb(0xFFF6C8, 150);
  halo.setColorAt(0, glow);
  // The rim has the glow's own colour at alpha 0, which lets it melt into the sky. At night the
  // gradient ends at 170 while the ellipse reaches 260; the outer ring is painted fully
  // transparent.
  halo.setColorAt(1, QColor(glow.red(), glow.green(), glow.blue(), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(sun, 260, 260);
  if (look.night) {
    // A crescent moon.
    QPainterPath moon;
    // The bite's centre lies about 23 units to the upper right, so its circle reaches past the
    // disc on that side and leaves a crescent that is thickest at the lower left.
    moon.addEllipse(sun, 44, 44);
    QPainterPath bite;
    bite.addEllipse(sun + QPointF(20, -12), 40, 40);
    p.setBrush(rgb(0xFFF1C9));
    p.drawPath(moon.subtracted(bite));
  } else {
    p.setBrush(rgb(0xFFF3B0));
    p.drawEllipse(sun, 58, 58);
    p.setBrush(rgb(0xFFFBE0));
    p.drawEllipse(sun, 46, 46);
  }
}

// Position, size and phase are drawn the same way for every frame; only the twinkle changes. Its
// angle advances a third of a turn per frame, so frame 3 would equal frame 0.
void paintStars(QPainter& p, int frame) {
  Rng rng(0x57A25);
  for (int i = 0; i < 260; ++i) {
    const double x = rng.range(0, kW);
    // The power crowds the stars towards the top: a draw of 0.5 gives about y = 161, where an even
    // spread would give 211.
    const double y = 6 + std::pow(rng.unit(), 1.4) * 410;
    const double size = rng.unit() < 0.1 ? rng.range(2.2, 3.2) : rng.range(0.9, 1.9);
    const double phase = rng.range(0, 2 * kPi);
    const double twinkle = 0.65 + 0.35 * std::sin(phase + frame * 2 * kPi / 3);
    if (std::abs(x - 860) < 90 && y < 300) continue;  // leave the moon's glow clear
    QColor c = rgb(rng.unit() < 0.3 ? 0xFFE9B8 : 0xF4F6FF);
    // Stars fade towards the horizon. At y = 416 the height factor is down to about 0.21, and
    // twinkle, between 0.3 and 1, scales it further.
    c.setAlphaF(std::clamp(twinkle * (1 - (y - 6) / 520), 0.0, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), size, size);
    if (size > 2.2) {
      QPen ray(c, 0.9);
      p.setPen(ray);
      // Only the large stars have rays, and the rays lengthen with the twinkle: for size 3 from
      // 7.5 at the dimmest to 9.6 at the brightest.
      const double len = size * (2.2 + twinkle);
      p.drawLine(QPointF(x - len, y), QPointF(x + len, y));
      p.drawLine(QPointF(x, y - len), QPointF(x, y + len));
    }
  }
}

// --- clouds -------------------------------------------------------------------------------

void paintCloud(QPainter& p, const Look& look, QPointF c, double w, Rng& rng) {
  QPainterPath puff;
  // The puffs overlap. With the default odd-even rule the places covered twice would become holes.
  puff.setFillRule(Qt::WindingFill);
  const int n = 5 + rng.below(3);
  for (int k = 0; k < n; ++k) {
    const double u = (k + 0.5) / n;
    const double x = c.x() - w / 2 + u * w;
    // The puffs swell towards the middle: for a width of 260 and five puffs, the end ones have a
    // radius near 42 and the middle one near 60, before the random factor.
    const double r = w * (0.13 + 0.1 * std::sin(u * kPi)) * rng.range(0.85, 1.15);
    puff.addEllipse(QPointF(x, c.y() - r * 0.45), r, r);
  }
  puff.addRoundedRect(QRectF(c.x() - w / 2, c.y() - w * 0.08, w, w * 0.16), w * 0.08, w * 0.08);
  puff = puff.simplified();
  QLinearGradient g(0, c.y() - w * 0.3, 0, c.y() + w * 0.08);
  QColor top = look.cloud, bottom = look.cloudShade;
  const int alpha = look.night ? 115 : 235;
  top.setAlpha(alpha);
  bottom.setAlpha(alpha);
  g.setColorAt(0, top);
  g.setColorAt(0.6, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(puff);
}

void paintClouds(QPainter& p, const Look& look) {
  Rng rng(0xC10D5);
  struct Spec {
    double x, y, w;
  };
  const Spec clouds[] = {{180, 250, 260},  {560, 190, 180},  {980, 290, 320}, {1380, 215, 210},
                         {1760, 300, 280}, {2330, 215, 230}, {1180, 180, 120}};
  for (const Spec& s : clouds) {
    // Each cloud is painted once more a stage width to each side, so the layer tiles seamlessly.
    const std::uint64_t seed = rng.next();
    // All three copies restart from the one seed, so they have identical puffs. The cloud at x =
    // 2330 is 230 wide and runs to about 2445; its copy at -70 supplies the missing 45 units at
    // the left edge.
    for (double shift : {-kW, 0.0, kW}) {
      Rng local(seed);
      paintCloud(p, look, QPointF(s.x + shift, s.y + 30), s.w, local);
    }
  }
}

// --- mountains ----------------------------------------------------------------------------

const Ridge& farRidge() {
  // Built on first use. Layers may be painted on several threads at once; the language guarantees
  // a single initialisation of a local static, and later calls only read it.
  static const Ridge r(0xFA5, 420, 70, 6);
  return r;
}
const Ridge& midRidge() {
  static const Ridge r(0x31D, 520, 48, 6);
  return r;
}

void paintFarMountains(QPainter& p, const Look& look) {
  const Ridge& ridge = farRidge();
  auto top = [&](double x) {
    // Two big massifs, one left of centre and one on the right, with a saddle between.
    const double peaks = -110 * std::exp(-std::pow((x - 700) / 260, 2)) -
                         80 * std::exp(-std::pow((x - 1900) / 300, 2)) - 40 * std::exp(-std::pow((x - 1250) / 200, 2));
    // The peaks are negative because y grows downwards: at x = 700 they lift the base of 420 to
    // about 310 before the waves. The upper limit of 640 keeps the ridge above the body's bottom
    // edge at 680.
    return std::clamp(ridge.at(x) + peaks, 232.0, 640.0);
  };
  QLinearGradient g(0, 260, 0, 660);
  g.setColorAt(0, look.farMountain);
  g.setColorAt(1, look.farHaze);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  const QPainterPath body = areaBelow(top, 680);
  p.drawPath(body);
  // Snow on the high parts.
  p.save();
  // The snow shape starts at y = 0, high above the ridge; the clip removes the part that lies in
  // the sky.
  p.setClipPath(body);
  QPainterPath snow;
  snow.moveTo(-20, 0);
  for (double x = -20; x <= kW + 20; x += 4) {
    const double t = top(x);
    const double line = 336 + 14 * std::sin(x / 37.0) + 8 * std::sin(x / 13.0);
    // Snow ends at the wavy line or 30 units below the ridge, whichever is higher. With the line
    // at 336, a ridge at 250 gets snow down to 280, one at 320 down to 336, and one at 350 none,
    // as the line is then above the ridge and clipped away.
    snow.lineTo(x, std::min(line, t + 30));
  }
  snow.lineTo(kW + 20, 0);
  snow.closeSubpath();
  QColor s = look.snow;
  s.setAlpha(look.night ? 150 : 230);
  p.setBrush(s);
  p.drawPath(snow);
  p.restore();
}

void paintMidMountains(QPainter& p, const Look& look, int frame) {
  const Ridge& ridge = midRidge();
  auto top = [&](double x) {
    const double bumps = -60 * std::exp(-std::pow((x - 380) / 200, 2)) - 70 * std::exp(-std::pow((x - 2150) / 220, 2)) +
                         30 * std::exp(-std::pow((x - 1300) / 260, 2));
    // Here the third bump is positive and pushes the ridge down around x = 1300, leaving a dip in
    // the middle.
    return std::clamp(ridge.at(x) + bumps, 380.0, 620.0);
  };
  QLinearGradient g(0, 420, 0, 700);
  g.setColorAt(0, look.midMountain);
  g.setColorAt(1, look.midHaze);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  const QPainterPath body = areaBelow(top, 712);
  p.drawPath(body);
  p.save();
  // The clip holds for both the crowns and the mist, so neither spills over the ridge into the
  // transparent sky.
  p.setClipPath(body);
  // Forest texture: rows of small dark crowns on the slopes.
  Rng rng(0x7AEE5);
  for (int i = 0; i < 900; ++i) {
    const double x = rng.range(0, kW);
    const double y = top(x) + rng.range(14, 160);
    const double r = rng.range(5, 10);
    QColor c = look.midShade;
    c.setAlpha(static_cast<int>(90 + 60 * rng.unit()));
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), r, r * 1.3);
  }
  // A band of valley mist that drifts a little from frame to frame.
  const double drift = frame * 14.0;
  for (int k = 0; k < 6; ++k) {
    // Centres move 14 units a frame and wrap within -200 to 2600, so a bank leaves and enters
    // outside the stage. For k = 1 in frame 2: 200 + 430 + 28 - 200 = 458.
    const double cx = std::fmod(200 + k * 430 + drift, kW + 400) - 200;
    QRadialGradient mist(QPointF(cx, 640), 320);
    QColor m = look.night ? rgb(0x8090B8) : rgb(0xFFFFFF);
    m.setAlpha(look.night ? 34 : 70);
    mist.setColorAt(0, m);
    m.setAlpha(0);
    mist.setColorAt(1, m);
    p.setBrush(mist);
    p.save();
    p.translate(cx, 640);
    // Squashes the round gradient about its own centre into a flat bank about 70 units high each
    // way. Without the translations around it, the scale would also pull the bank towards the top.
    p.scale(1, 0.22);
    p.translate(-cx, -640);
    p.drawEllipse(QPointF(cx, 640), 320, 320);
    p.restore();
  }
  p.restore();
}

// --- hills, trees and the windmill --------------------------------------------------------

double hillsBack(double x) {
  // The 150 unit bump at x = 1500 is the windmill's knoll. It brings the ridge there to about y =
  // 458, some 56 units below the sails' centre in paintSails, so the 30 unit blades clear the
  // ground.
  return 600 + 22 * std::sin(x / 210.0 + 0.5) + 14 * std::sin(x / 97.0 + 2.0) -
         150 * std::exp(-std::pow((x - 1500) / 200, 2)) - 30 * std::exp(-std::pow((x - 420) / 260, 2));
}
double hillsFront(double x) {
  return 690 + 26 * std::sin(x / 260.0 + 1.4) + 12 * std::sin(x / 120.0 + 0.3) -
         30 * std::exp(-std::pow((x - 900) / 300, 2));
}

// Sway shifts only the crown; the trunk stays rooted at foot. For h = 60 the trunk is 27 tall and
// the crown reaches down to about 18 above the foot, so they still overlap when the crown moves.
void paintTree(QPainter& p, const Look& look, QPointF foot, double h, double sway, Rng& rng) {
  p.setPen(Qt::NoPen);
  p.setBrush(look.trunk);
  p.drawRect(QRectF(foot.x() - h * 0.05, foot.y() - h * 0.45, h * 0.1, h * 0.45));
  const QPointF c(foot.x() + sway, foot.y() - h * 0.68);
  const double r = h * 0.36;
  p.setBrush(look.treeDark);
  p.drawEllipse(c, r, r * 1.05);
  p.setBrush(look.treeLight);
  p.drawEllipse(c + QPointF(-r * 0.25, -r * 0.25), r * 0.6, r * 0.6);
  (void)rng;
}

void paintWindmill(QPainter& p, const Look& look) {
  // paintSails has its centre written out as (1500, 402). The anchor has to match it, or the sails
  // come off the tower.
  const double hubX = LandscapeLayout::kAnchorX, hubY = LandscapeLayout::kAnchorY;
  // Sunk 8 units under the ridge line so that the flat foot shows no gap where the ground curves
  // away.
  const double baseY = hillsBack(hubX) + 8;
  QPainterPath tower;
  tower.moveTo(hubX - 11, hubY - 6);
  tower.lineTo(hubX + 11, hubY - 6);
  tower.lineTo(hubX + 20, baseY);
  tower.lineTo(hubX - 20, baseY);
  tower.closeSubpath();
  p.setPen(QPen(look.sailFrame, 2.5));
  p.setBrush(look.millBody);
  p.drawPath(tower);
  QPainterPath roof;
  roof.moveTo(hubX - 13, hubY - 2);
  roof.quadTo(hubX, hubY - 26, hubX + 13, hubY - 2);
  roof.closeSubpath();
  p.setBrush(look.millRoof);
  p.drawPath(roof);
  // The pen is shared state, and the trees and hills that follow rely on having no outline.
  p.setPen(Qt::NoPen);
  p.setBrush(look.night ? look.window : look.sailFrame);
  p.drawRoundedRect(QRectF(hubX - 5, baseY - 22, 10, 15), 4, 4);
}

void paintHills(QPainter& p, const Look& look, int frame) {
  // Runs through -1.2, 0 and 1.2 for frames 0 to 2, so frame 1 is the upright pose.
  const double sway = (frame - 1) * 1.2;
  p.setPen(Qt::NoPen);
  // Back hills with the windmill's knoll.
  QPainterPath back = areaBelow(hillsBack, 930);
  QLinearGradient gb(0, 520, 0, 760);
  gb.setColorAt(0, look.hillBack);
  gb.setColorAt(1, look.hillFront);
  p.setBrush(gb);
  p.drawPath(back);
  // Field strips on the back hills.
  p.save();
  // A strip starts below the ridge at its left end, but the ground may fall away along its width;
  // the clip keeps it on the hill.
  p.setClipPath(back);
  Rng fields(0xF1E1D);
  for (int i = 0; i < 14; ++i) {
    const double x = fields.range(0, kW);
    const double y = hillsBack(x) + fields.range(30, 90);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(x, y, fields.range(120, 260), fields.range(16, 30)), 10, 10);
    QColor c = fields.unit() < 0.5 ? look.field1 : look.field2;
    c.setAlpha(look.night ? 120 : 170);
    p.setBrush(c);
    p.drawPath(strip);
  }
  p.restore();
  paintWindmill(p, look);
  // Trees along the back ridge.
  Rng rng(0x7EE);
  for (int i = 0; i < 34; ++i) {
    const double x = rng.range(0, kW);
    // Keeps trees off the mill. The skip comes before the other draws, so changing this distance
    // also reshapes the trees after a skipped one.
    if (std::abs(x - 1500) < 70) continue;
    const double h = rng.range(34, 62);
    // Mixing in x and the index gives neighbouring trees different shares of the sway, so the wood
    // doesn't move as one block.
    const double s = sway * std::sin(x * 0.01 + i);
    paintTree(p, look, QPointF(x, hillsBack(x) + rng.range(8, 40)), h, s, rng);
  }
  // Front hills.
  QPainterPath front = areaBelow(hillsFront, 930);
  QLinearGradient gf(0, 640, 0, 920);
  gf.setColorAt(0, look.hillFront);
  gf.setColorAt(1, look.hillShade);
  p.setBrush(gf);
  p.drawPath(front);
  // A cottage in the centre band, which even a narrow phone shows.
  {
    const double x = 1290, base = hillsFront(1290) + 46;
    p.setBrush(look.night ? rgb(0x6F6A7A) : rgb(0xFFF4E0));
    p.drawRect(QRectF(x - 34, base - 38, 68, 38));
    QPainterPath roof;
    roof.moveTo(x - 44, base - 36);
    roof.lineTo(x, base - 70);
    roof.lineTo(x + 44, base - 36);
    roof.closeSubpath();
    p.setBrush(look.millRoof);
    p.drawPath(roof);
    p.setBrush(look.night ? rgb(0x4A3A3A) : rgb(0x9A5A40));
    // The chimney goes on after the roof and ends below the roof's slope at that place, so no gap
    // shows between them.
    p.drawRect(QRectF(x + 16, base - 70, 9, 22));
    p.setBrush(look.night ? look.window : rgb(0x8FB4D0));
    p.drawRect(QRectF(x - 24, base - 28, 14, 12));
    p.drawRect(QRectF(x + 10, base - 28, 14, 12));
    p.setBrush(look.night ? rgb(0x3E3030) : rgb(0x8A5A3A));
    p.drawRoundedRect(QRectF(x - 6, base - 22, 12, 22), 5, 5);
    // A thin curl of smoke that drifts from frame to frame.
    QPen smoke(look.night ? rgb(0xAAB2C8, 90) : rgb(0xFFFFFF, 170), 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(smoke);
    p.setBrush(Qt::NoBrush);
    QPainterPath curl;
    curl.moveTo(x + 20, base - 74);
    // The lower end stays over the chimney while the control points shift 3 units and the tip 4
    // per frame.
    curl.cubicTo(x + 10 + frame * 3, base - 92, x + 34 + frame * 3, base - 104, x + 24 + frame * 4, base - 124);
    p.drawPath(curl);
    // Without this the pond and the front trees would be outlined with the wide smoke pen.
    p.setPen(Qt::NoPen);
  }
  // A little pond in the centre band and a path winding down.
  QPainterPath pond;
  pond.addEllipse(QPointF(1130, hillsFront(1130) + 70), 120, 22);
  QLinearGradient water(0, hillsFront(1130) + 50, 0, hillsFront(1130) + 92);
  water.setColorAt(0, look.night ? rgb(0x3B5487) : rgb(0xA9DDF0));
  water.setColorAt(1, look.night ? rgb(0x233A62) : rgb(0x6FB8DA));
  p.setBrush(water);
  p.drawPath(pond);
  p.setBrush(QColor(255, 255, 255, look.night ? 40 : 120));
  for (int k = 0; k < 3; ++k)
    p.drawRoundedRect(QRectF(1080 + k * 34 + frame * 6, hillsFront(1130) + 64 + k * 5, 26, 3), 1.5, 1.5);
  Rng rng2(0x7EF);
  for (int i = 0; i < 22; ++i) {
    const double x = rng2.range(0, kW);
    // The two gaps join into one clearing from 980 to 1350, which keeps trees off both the pond
    // and the cottage.
    if (std::abs(x - 1130) < 150 || std::abs(x - 1290) < 60) continue;
    const double h = rng2.range(60, 96);
    const double s = sway * 1.5 * std::sin(x * 0.013 + i);
    paintTree(p, look, QPointF(x, hillsFront(x) + rng2.range(10, 60)), h, s, rng2);
  }
}

void paintSails(QPainter& p, const Look& look) {
  const QPointF c(1500, 402);
  p.setPen(QPen(look.sailFrame, 2));
  for (int k = 0; k < 4; ++k) {
    // Each blade is drawn pointing up from the origin and turned by quarter turns. Restoring
    // undoes the rotation and the thin pen, so the next blade starts from the same state.
    p.save();
    p.translate(c);
    p.rotate(90.0 * k);
    p.setBrush(look.sailFrame);
    p.drawRect(QRectF(-1.5, -30, 3, 30));
    p.setBrush(look.sail);
    p.drawRect(QRectF(1.5, -29, 8, 22));
    p.setPen(QPen(look.sailFrame, 1));
    for (double y = -25; y < -7; y += 5) p.drawLine(QPointF(1.5, y), QPointF(9.5, y));
    p.restore();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(look.millRoof);
  // Drawn last to cover the spot where the four spars meet.
  p.drawEllipse(c, 4.5, 4.5);
}

// --- meadow -------------------------------------------------------------------------------

double meadowTop(double x) {
  // The waves add up to at most 28, so the edge stays between 778 and 834.
  return 806 + 14 * std::sin(x / 180.0 + 0.7) + 8 * std::sin(x / 67.0 + 2.1) + 6 * std::sin(x / 420.0);
}

void paintMeadow(QPainter& p, const Look& look, int frame) {
  const double sway = (frame - 1) * 2.2;
  QPainterPath ground = areaBelow(meadowTop, 1010);
  QLinearGradient g(0, 790, 0, 1000);
  g.setColorAt(0, look.meadowLight);
  g.setColorAt(0.35, look.meadow);
  g.setColorAt(1, look.meadowDark);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(ground);
  // Grass tufts on the top edge.
  Rng rng(0x6A55);
  QPen blade(look.meadowDark, 3, Qt::SolidLine, Qt::RoundCap);
  for (int i = 0; i < 520; ++i) {
    const double x = rng.range(0, kW);
    const double y = meadowTop(x) + rng.range(2, 150);
    // Tufts lower in the picture count as nearer and grow taller: the factor is 0.7 at y = 790 and
    // 1.2 at y = 940. The flowers use the same idea.
    const double h = rng.range(10, 24) * (0.7 + (y - 790) / 300);
    const double lean = rng.range(-4, 4) + sway * std::sin(x * 0.02);
    QColor c = rng.unit() < 0.5 ? look.meadowDark : look.meadowLight;
    blade.setColor(c);
    p.setPen(blade);
    QPainterPath b;
    b.moveTo(x, y);
    // Only the tip takes the full lean; the root stays put, so blades bend instead of sliding.
    b.quadTo(x + lean * 0.3, y - h * 0.6, x + lean, y - h);
    p.drawPath(b);
  }
  // Flowers, and fireflies at night.
  p.setPen(Qt::NoPen);
  Rng flowers(0xF10);
  const unsigned petals[] = {0xFFFFFF, 0xFFE27A, 0xF7A8C4, 0xC8B5F5};
  for (int i = 0; i < 150; ++i) {
    const double x = flowers.range(0, kW);
    const double y = meadowTop(x) + flowers.range(16, 160);
    const double r = flowers.range(3, 5.5) * (0.7 + (y - 790) / 350);
    const double s = sway * 0.8 * std::sin(x * 0.03);
    QColor c = rgb(petals[flowers.below(4)]);
    if (look.night) c = c.darker(210);
    p.setBrush(c);
    for (int k = 0; k < 5; ++k) {
      const double a = 2 * kPi * k / 5;
      // Petals sit 72 degrees apart, about 1.18 r from centre to centre and 1.4 r across, so they
      // overlap into a closed ring.
      p.drawEllipse(QPointF(x + s + r * std::cos(a), y + r * std::sin(a)), r * 0.7, r * 0.7);
    }
    p.setBrush(look.night ? rgb(0x8A7A30) : rgb(0xF2B233));
    p.drawEllipse(QPointF(x + s, y), r * 0.55, r * 0.55);
  }
  if (look.night) {
    Rng flies(0xF1F);
    for (int i = 0; i < 40; ++i) {
      const double x = flies.range(0, kW) + 10 * std::sin(frame * 2.1 + i);
      const double y = meadowTop(x) + flies.range(-0, 120) - 8 * std::cos(frame * 1.7 + i);
      // The phase draw is repeated identically in each frame, so every firefly keeps its own
      // rhythm over a three-frame cycle. At 0 it is invisible, at 1 the core has alpha 220.
      const double on = 0.5 + 0.5 * std::sin(frame * 2 * kPi / 3 + flies.range(0, 2 * kPi));
      QRadialGradient glow(QPointF(x, y), 9);
      glow.setColorAt(0, rgb(0xFFF2A0, static_cast<int>(220 * on)));
      glow.setColorAt(1, rgb(0xFFF2A0, 0));
      p.setBrush(glow);
      p.drawEllipse(QPointF(x, y), 9, 9);
    }
  }
}

}  // namespace

QImage paintLandscapeLayer(SceneTheme theme, SceneLayer layer, int frame) {
  const Look look = lookOf(theme);
  QPainter p;
  QImage img = newLayer(layer, p);
  // Layers whose painter takes no frame look the same for every frame number. There is no default,
  // so a layer without a case would come back fully transparent.
  switch (layer) {
    case SceneLayer::sky:
      paintSky(p, look);
      break;
    case SceneLayer::stars:
      paintStars(p, frame);
      break;
    case SceneLayer::clouds:
      paintClouds(p, look);
      break;
    case SceneLayer::mountainsFar:
      paintFarMountains(p, look);
      break;
    case SceneLayer::mountainsMid:
      paintMidMountains(p, look, frame);
      break;
    case SceneLayer::hills:
      paintHills(p, look, frame);
      break;
    case SceneLayer::sails:
      paintSails(p, look);
      break;
    case SceneLayer::meadow:
      paintMeadow(p, look, frame);
      break;
  }
  // The painter has to let go of the image before it is handed to the caller.
  p.end();
  return img;
}

QImage composeLandscape(SceneTheme theme, int frame) {
  QImage stage(2400, 1000, QImage::Format_ARGB32_Premultiplied);
  stage.fill(Qt::black);
  QPainter p(&stage);
  // Each layer covers those before it, so the order of this list is the stacking order.
  for (SceneLayer layer : sceneLayersOf(theme)) {
    const int frames = sceneLayerFrameCount(layer, theme);
    // Layers have different frame counts; one with a single frame keeps showing frame 0 when frame
    // 2 is asked for. A count below 1 would give a negative frame.
    const QImage img = paintLandscapeLayer(theme, layer, std::min(frame, frames - 1));
    p.drawImage(sceneLayerRect(layer).topLeft(), img);
  }
  return stage;
}

}  // namespace pelu::assetgen
