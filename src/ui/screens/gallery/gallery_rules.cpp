/*
 * Turns an exercise into its gallery subtitle and its break request, without keeping any state.
 * Both take their seconds from wholeSeconds(), so the length in the row is the length the preview
 * asks for.
 */
#include "ui/screens/gallery/gallery_rules.h"

#include <chrono>

#include "core/util/enum_names.h"

namespace pelu {

namespace {

// The cast drops the fraction: 90.9 s becomes 90.
std::int64_t wholeSeconds(const Exercise& e) {
  return std::chrono::duration_cast<std::chrono::seconds>(e.total()).count();
}

}  // namespace

QString galleryExerciseSubtitle(const Exercise& e) {
  QString text = QString::fromStdString(e.exerciseId) + QString::fromUtf8(" \u00b7 ") +
                 QString::number(wholeSeconds(e)) + QString::fromUtf8(" s \u00b7 ") + QString::number(e.steps.size()) +
                 QStringLiteral(" steps");
  if (e.offScreen) text += QString::fromUtf8(" \u00b7 off-screen");
  return text;
}

BreakKind galleryKindFor(const Exercise& e) {
  const auto total = e.total();
  // Both conditions must hold for a long break: 600 s off-screen is long, but 599 s off-screen or
  // 900 s on-screen is short. The full duration is compared, so 179.5 s is still micro.
  if (e.offScreen && total >= std::chrono::seconds(600)) return BreakKind::long_;
  if (total < std::chrono::seconds(180)) return BreakKind::micro;
  return BreakKind::short_;
}

BreakRequest galleryRequest(const Exercise& e, Friction friction) {
  BreakRequest r;
  r.kind = galleryKindFor(e);
  r.durationSec = wholeSeconds(e);
  r.friction = friction;
  r.exerciseId = e.exerciseId;
  r.blinkSet = false;
  r.source = "gallery";
  return r;
}

QString frictionName(Friction friction) { return QString::fromLatin1(enumName(friction).data()); }

}  // namespace pelu
