#pragma once
// The exercise gallery's rules apart from the widgets: the row subtitle of an exercise, the
// break kind a preview plays as, and the preview's request.

#include <QString>

#include "core/exercises/exercise.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"

namespace pelu {

// "<id> · <whole seconds> s · <steps> steps" and " · off-screen" for an off-screen exercise.
QString galleryExerciseSubtitle(const Exercise& exercise);
// Off-screen of 600 s or more: long; under 180 s: micro; otherwise short.
BreakKind galleryKindFor(const Exercise& exercise);
// The request of a preview: kind by galleryKindFor, the exercise's whole seconds, the chosen
// friction, the exercise's id, no blink set, source "gallery".
BreakRequest galleryRequest(const Exercise& exercise, Friction friction);
// "gentle", "balanced", "strict".
QString frictionName(Friction friction);

}  // namespace pelu
