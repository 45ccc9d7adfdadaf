/*
 * Turns a step's kind, the time into it and the preceding step's kind into the values for one
 * frame. Tables and kind tests decide where a step ends up, and poseAt, nearFocusAt,
 * stageOpacityAt, dotAt and sceneAt ease towards that from the end state the preceding step is
 * taken to have reached. Nothing is remembered between calls, so frames can be asked for in any
 * order. finishPoseAt leads back to neutral after the last step. reducedAt cross-fades the poses
 * of reducedKeyframes, while nearFocusAt, dotAt and sceneAt take a flag that shortens or drops
 * their movement.
 */
#include "ui/cat/cat_motion.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/util/floor_mod.h"
#include "ui/cat/cat_controller.h"
#include "ui/kernel/cubic_easing.h"

namespace pelu {

namespace {

using Micros = std::chrono::microseconds;
constexpr Micros ms(long long v) { return Micros(v * 1000); }

// Progress through a span, held to 0..1 so that times before the start or after the end stay at
// the end values. A span of zero counts as finished, which also avoids the division.
double frac(Micros t, Micros d) {
  if (d.count() <= 0) return 1;
  return std::clamp(static_cast<double>(t.count()) / static_cast<double>(d.count()), 0.0, 1.0);
}

// Returns a and b themselves at the ends, so no rounding residue is left once a transition is
// over, and a curve that overshoots 0..1 is cut off there.
template <typename Curve>
double blend(double a, double b, const Curve& curve, Micros t, Micros d) {
  const double y = curve(frac(t, d));
  if (y <= 0) return a;
  if (y >= 1) return b;
  return a + (b - a) * y;
}

const auto inOutCubic = [](double t) { return catEase(CatEase::inOutCubic, t); };
const auto inCubic = [](double t) { return catEase(CatEase::inCubic, t); };
const auto outCubic = [](double t) { return catEase(CatEase::outCubic, t); };
const auto linearCurve = [](double t) { return t; };

// Where the gaze rests when a step begins: the centre if there was no step before, or if that step
// has no target of its own (dimTimer, rest).
CatGaze gazeFrom(std::optional<StepKind> kind, CatGaze farGaze) {
  if (!kind) return {};
  return CatMotion::gazeTarget(*kind, farGaze).value_or(CatGaze{});
}

std::optional<QPointF> dotOffset(StepKind kind) {
  switch (kind) {
    case StepKind::gazeLeft:
      return QPointF(-122, 0);
    case StepKind::gazeRight:
      return QPointF(122, 0);
    case StepKind::gazeUp:
      return QPointF(0, -112);
    case StepKind::gazeDown:
      return QPointF(0, 112);
    default:
      return std::nullopt;
  }
}

// Keeps the dot's centre 11 units inside the stage edges. On a stage 200 wide the limit is 89, so
// an offset of -122 becomes -89. The floor of 0 keeps the clamp bounds in order on a stage
// narrower than 22, where the dot stays centred.
QPointF clampDot(QPointF offset, QSizeF stage) {
  const double mx = std::max(0.0, stage.width() / 2 - 11);
  const double my = std::max(0.0, stage.height() / 2 - 11);
  return QPointF(std::clamp(offset.x(), -mx, mx), std::clamp(offset.y(), -my, my));
}

std::string number(double v) {
  // A real always shows a decimal point ("0.0", "0.5", "-1.0").
  std::ostringstream out;
  out.precision(15);
  out << v;
  std::string s = out.str();
  // An exponent already marks a real, and the n catches "nan" and "inf", which must not get a
  // ".0".
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string CatPose::toString() const {
  return "CatPose(gx: " + number(gx) + ", gy: " + number(gy) + ", lid: " + number(lid) + ", " + pelu::toString(face) +
         ")";
}

bool CatMotion::isClosing(StepKind k) {
  return k == StepKind::close || k == StepKind::squeeze || k == StepKind::holdClosed || k == StepKind::eyesClosed;
}
bool CatMotion::isScene(StepKind k) {
  return k == StepKind::farIntro || k == StepKind::far || k == StepKind::focusFar || k == StepKind::focusNear;
}
bool CatMotion::isDimmed(StepKind k) { return k == StepKind::far || k == StepKind::eyesClosed; }
bool CatMotion::isFocus(StepKind k) { return k == StepKind::focusFar || k == StepKind::focusNear; }
bool CatMotion::hasDot(StepKind k) { return dotOffset(k).has_value(); }

std::optional<CatGaze> CatMotion::gazeTarget(StepKind kind, CatGaze farGaze) {
  switch (kind) {
    case StepKind::farIntro:
    case StepKind::far:
    case StepKind::focusFar:
      return farGaze;
    case StepKind::gazeLeft:
      return CatGaze{-1, 0};
    case StepKind::gazeRight:
      return CatGaze{1, 0};
    case StepKind::gazeUp:
      return CatGaze{0, -1};
    case StepKind::gazeDown:
      return CatGaze{0, 1};
    case StepKind::focusNear:
      return CatGaze{-0.5, 0.5};
    case StepKind::dimTimer:
    case StepKind::rest:
      return std::nullopt;
    default:
      return CatGaze{0, 0};
  }
}

Micros CatMotion::gazeDuration(StepKind kind, CatGaze from, CatGaze to, CatGaze farGaze) {
  if (kind == StepKind::farIntro) return ms(1200);
  // Coming back from the far gaze to the centre is quicker than the other moves. farIntro is
  // tested first, so it keeps its slow move whatever the start.
  if (from == farGaze && to == CatGaze{0, 0}) return ms(600);
  return ms(900);
}

// Closes in 120 ms and opens in the next 180 ms. With start at 500 ms the lid is shut at 620 ms
// and fully open again at 800 ms.
double CatMotion::blinkLid(Micros t, Micros start) {
  if (t < start) return 0;
  const Micros d = t - start;
  if (d < ms(120)) return CubicEasing::easeIn()(frac(d, ms(120)));
  if (d < ms(300)) return 1 - CubicEasing::easeOut()(frac(d - ms(120), ms(180)));
  return 0;
}

// A quicker blink with a hold: 70 ms closing, 40 ms shut, 150 ms opening, so it is over 260 ms
// after start.
double CatMotion::ambientBlinkLid(Micros t, Micros start) {
  if (t < start) return 0;
  const Micros d = t - start;
  if (d < ms(70)) return inCubic(frac(d, ms(70)));
  if (d < ms(110)) return 1;
  if (d < ms(260)) return 1 - outCubic(frac(d - ms(110), ms(150)));
  return 0;
}

CatPose CatMotion::poseAt(StepKind kind, Micros t, CatGaze farGaze, std::optional<StepKind> previous) {
  const CatGaze from = gazeFrom(previous, farGaze);
  const CatGaze to = gazeTarget(kind, farGaze).value_or(CatGaze{});
  CatPose pose;
  if (from == to) {
    pose.gx = to.x;
    pose.gy = to.y;
  } else {
    const double y = inOutCubic(frac(t, gazeDuration(kind, from, to, farGaze)));
    pose.gx = from.x + (to.x - from.x) * y;
    pose.gy = from.y + (to.y - from.y) * y;
  }
  // The lid starts from where the preceding step leaves it, fully shut after a closing step and
  // open otherwise.
  const double startLid = previous && isClosing(*previous) ? 1.0 : 0.0;
  switch (kind) {
    // The squeeze has its own face and is shut from its first frame, with no easing.
    case StepKind::squeeze:
      pose.lid = 1;
      pose.face = CatFace::squeeze;
      break;
    case StepKind::close:
    case StepKind::holdClosed:
    case StepKind::eyesClosed:
      // After another closing step the eyes simply stay shut; from open they close over 600 ms.
      pose.lid = startLid == 1 ? 1.0 : blend(startLid, 1.0, CubicEasing::softInOut(), t, ms(600));
      break;
    default: {
      // Eyes left shut by the preceding step open over 700 ms. The blinks below are merged by
      // maximum, so one that begins before the opening ends, such as blink2's at 500 ms, cannot
      // pull the lid further open.
      double lid = startLid > 0 ? blend(startLid, 0.0, CubicEasing::easeOutCubic(), t, ms(700)) : 0.0;
      if (kind == StepKind::blink2) lid = std::max({lid, blinkLid(t, ms(500)), blinkLid(t, ms(2500))});
      if (kind == StepKind::centreBlink) lid = std::max(lid, blinkLid(t, ms(1200)));
      if (kind == StepKind::stretch && t >= ms(4000)) {
        // Rounds t down to a multiple of 4 s, which gives a blink every 4 s without stored state.
        // At 8.05 s the start is 8 s and the lid is 50 ms into its blink; at 9.1 s that blink is
        // long over. The guard above leaves out the one at 0.
        const Micros start = Micros(floorDiv<long long>(t.count(), ms(4000).count()) * ms(4000).count());
        lid = std::max(lid, ambientBlinkLid(t, start));
      }
      pose.lid = lid;
      break;
    }
  }
  return pose;
}

// Centres the gaze in 600 ms and opens the eyes in 500 ms, then adds one blink from 800 to 1100
// ms. The face stays at its default, so a final squeeze turns into open-able eyes at once.
CatPose CatMotion::finishPoseAt(Micros t, CatGaze farGaze, StepKind last) {
  const CatGaze from = gazeFrom(last, farGaze);
  const double y = inOutCubic(frac(t, ms(600)));
  CatPose pose;
  pose.gx = from.x + (0 - from.x) * y;
  pose.gy = from.y + (0 - from.y) * y;
  const double startLid = isClosing(last) ? 1.0 : 0.0;
  pose.lid = std::max(blend(startLid, 0.0, inOutCubic, t, ms(500)), blinkLid(t, ms(800)));
  return pose;
}

// The lists are never empty, start at 0 and rise in time. reducedAt depends on this when it
// searches them and when it takes the last pose as the one a step leaves behind.
std::vector<CatKeyframe> CatMotion::reducedKeyframes(StepKind kind, CatGaze farGaze) {
  const CatPose open{0, 0, 0, CatFace::eyes};
  const CatPose closed{0, 0, 1, CatFace::eyes};
  const auto at = [](CatGaze g, double lid) { return CatPose{g.x, g.y, lid, CatFace::eyes}; };
  switch (kind) {
    case StepKind::farIntro:
    case StepKind::far:
    case StepKind::focusFar:
      return {{Micros(0), at(farGaze, 0)}};
    case StepKind::blink2:
      return {{Micros(0), open}, {ms(500), closed}, {ms(900), open}, {ms(2500), closed}, {ms(2900), open}};
    case StepKind::close:
    case StepKind::holdClosed:
    case StepKind::eyesClosed:
      return {{Micros(0), closed}};
    case StepKind::squeeze:
      return {{Micros(0), CatPose{0, 0, 1, CatFace::squeeze}}};
    case StepKind::gazeLeft:
      return {{Micros(0), at({-1, 0}, 0)}};
    case StepKind::gazeRight:
      return {{Micros(0), at({1, 0}, 0)}};
    case StepKind::gazeUp:
      return {{Micros(0), at({0, -1}, 0)}};
    case StepKind::gazeDown:
      return {{Micros(0), at({0, 1}, 0)}};
    case StepKind::centreBlink:
      return {{Micros(0), open}, {ms(1000), closed}, {ms(1400), open}};
    case StepKind::focusNear:
      return {{Micros(0), at({-0.5, 0.5}, 0)}};
    default:
      return {{Micros(0), open}};
  }
}

std::vector<CatPoseLayer> CatMotion::reducedAt(StepKind kind, Micros t, CatGaze farGaze,
                                               std::optional<StepKind> previous) {
  const auto frames = reducedKeyframes(kind, farGaze);
  // Finds the latest keyframe already reached. A time before 0 leaves the first one selected.
  std::size_t i = 0;
  for (std::size_t j = 0; j < frames.size(); ++j)
    if (frames[j].at <= t) i = j;
  const CatKeyframe& key = frames[i];
  std::optional<CatPose> before;
  if (i > 0)
    before = frames[i - 1].pose;
  else if (previous)
    before = reducedKeyframes(*previous, farGaze).back().pose;
  const Micros d = t - key.at;
  // Fades over 200 ms after a change of pose, older pose first. In blink2 at 550 ms the closed
  // frame is 50 ms old, giving open at 0.75 and closed at 0.25. Equal poses need no fade.
  if (before && *before != key.pose && d < ms(200)) {
    const double f = frac(d, ms(200));
    return {{1 - f, *before}, {f, key.pose}};
  }
  return {{1, key.pose}};
}

double CatMotion::nearFocusAt(StepKind kind, Micros t, std::optional<StepKind> previous, bool reduced) {
  if (!isFocus(kind)) return 0;
  const double n = kind == StepKind::focusNear ? 1 : 0;
  // Without a focus step before it, the balance starts at its own target and does not move.
  double start = n;
  if (previous == StepKind::focusNear)
    start = 1;
  else if (previous == StepKind::focusFar)
    start = 0;
  if (reduced) return n;
  return blend(start, n, CubicEasing::softInOut(), t, ms(400));
}

double CatMotion::stageOpacityAt(StepKind kind, Micros t, std::optional<StepKind> previous) {
  const bool now = isDimmed(kind);
  const bool before = previous && isDimmed(*previous);
  // The stage moves between 1.0 and 0.4 only when dimming changes; two dimmed steps in a row hold
  // 0.4 instead of fading again.
  if (now == before) return now ? 0.4 : 1.0;
  const double x = CubicEasing::softInOut()(frac(t, ms(2000))) * 0.6;
  return now ? 1 - x : 0.4 + x;
}

std::optional<CatDot> CatMotion::dotAt(StepKind kind, Micros t, QSizeF stage, std::optional<StepKind> previous,
                                       bool reduced) {
  const auto own = dotOffset(kind);
  const auto prev = previous ? dotOffset(*previous) : std::nullopt;
  if (!own) {
    // A step without a dot lets the preceding one fade out in place for 300 ms.
    if (prev && !reduced && t < ms(300))
      return CatDot{clampDot(*prev, stage), 1 - CubicEasing::ease()(frac(t, ms(300)))};
    return std::nullopt;
  }
  const QPointF to = clampDot(*own, stage);
  if (reduced) return CatDot{to, 1};
  // The dot travels from the preceding dot's place, or from the centre if there was none. In the
  // second case it also fades in, while a dot already showing stays opaque.
  const QPointF from = prev ? clampDot(*prev, stage) : QPointF(0, 0);
  const double y = CubicEasing::strongInOut()(frac(t, ms(900)));
  const QPointF at = from + (to - from) * y;
  const double opacity = prev ? 1.0 : CubicEasing::ease()(frac(t, ms(300)));
  return CatDot{at, opacity};
}

CatSceneState CatMotion::sceneAt(StepKind kind, Micros t, std::optional<StepKind> previous, bool reduced) {
  const double v = isScene(kind) ? 1 : 0;
  const bool before = previous && isScene(*previous);
  CatSceneState s;
  // Visibility fades only when the landscape appears or goes, so consecutive scene steps do not
  // flicker.
  if (before == isScene(kind)) {
    s.visibility = v;
  } else if (reduced) {
    s.visibility = blend(1 - v, v, linearCurve, t, ms(200));
  } else {
    s.visibility = blend(1 - v, v, CubicEasing::softInOut(), t, ms(600));
  }
  s.approach = 1;
  // The approach plays only when farIntro brings the landscape in; elsewhere it counts as
  // complete.
  if (kind == StepKind::farIntro && !before && !reduced) s.approach = CubicEasing::softInOut()(frac(t, ms(3000)));
  return s;
}

}  // namespace pelu
