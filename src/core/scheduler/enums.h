/*
 * Defines the enums shared by the scheduling code and, through one EnumInfo specialization per
 * enum, ties each value to its text. Other code depends on the numeric order as well as the names,
 * so inserting or moving a value changes behaviour, not only output.
 */
#pragma once
// The vocabulary of the scheduling core. Wire names are the value names; the declared
// order is the order of the values' indices.

#include <array>
#include <string_view>
#include <utility>

#include "core/util/enum_names.h"

namespace pelu {

// Ordered from the smallest break to the largest: the reducer compares indices to see whether a
// due kind outranks the pending one. The underscores avoid the C++ keywords; the names below drop
// them.
enum class BreakKind { micro, short_, long_ };
enum class Friction { gentle, balanced, strict };
enum class ShortRestMode { scene, eyeRoutine };
enum class LongRestMode { scene, timerOnly };
enum class RestScenePref { shuffle, lawn, tree };
enum class RestSound { nature, music, off };
// QuietSet uses each value as a bit position in an 8-bit mask. The seven reasons take bits 0 to 6,
// so one more fits and a ninth would need a wider mask.
enum class QuietReason { fullscreen, presentation, d3dExclusive, micCam, call, landscape, deferApp };
// In the reducer, snoozed and failed leave the break pending for another try, while completed,
// skipped, escaped and natural end it.
enum class BreakOutcome { completed, skipped, snoozed, escaped, natural, interrupted, failed };
enum class PlatformKind { windows, android, ios, macos, other };
// The reducer expects a pending break in deferred, headsUp, inBreak and snoozed; a tick that finds
// none there goes back to counting.
enum class Phase { counting, deferred, headsUp, inBreak, snoozed, paused };
// Which notice the scheduler asks for (the platform contract shows it).
enum class NoticeKind { preBreakToast, phonePrompt, d3dDeferred };

// The list is variadic because the preprocessor splits the braced pairs at their commas;
// __VA_ARGS__ joins them again, and to_array works out the length.
#define PELU_ENUM_INFO(E, ...)                                                                   \
  template <>                                                                                    \
  struct EnumInfo<E> {                                                                           \
    static constexpr std::string_view typeName = #E;                                             \
    static constexpr auto values = std::to_array<std::pair<E, std::string_view>>({__VA_ARGS__}); \
  };

// The compiler does not check these lists against the enums, so a new value must be added in both
// places, in the same order.
PELU_ENUM_INFO(BreakKind, {BreakKind::micro, "micro"}, {BreakKind::short_, "short"}, {BreakKind::long_, "long"})
PELU_ENUM_INFO(Friction, {Friction::gentle, "gentle"}, {Friction::balanced, "balanced"}, {Friction::strict, "strict"})
PELU_ENUM_INFO(ShortRestMode, {ShortRestMode::scene, "scene"}, {ShortRestMode::eyeRoutine, "eyeRoutine"})
PELU_ENUM_INFO(LongRestMode, {LongRestMode::scene, "scene"}, {LongRestMode::timerOnly, "timerOnly"})
PELU_ENUM_INFO(RestScenePref, {RestScenePref::shuffle, "shuffle"}, {RestScenePref::lawn, "lawn"},
               {RestScenePref::tree, "tree"})
PELU_ENUM_INFO(RestSound, {RestSound::nature, "nature"}, {RestSound::music, "music"}, {RestSound::off, "off"})
PELU_ENUM_INFO(QuietReason, {QuietReason::fullscreen, "fullscreen"}, {QuietReason::presentation, "presentation"},
               {QuietReason::d3dExclusive, "d3dExclusive"}, {QuietReason::micCam, "micCam"},
               {QuietReason::call, "call"}, {QuietReason::landscape, "landscape"}, {QuietReason::deferApp, "deferApp"})
PELU_ENUM_INFO(BreakOutcome, {BreakOutcome::completed, "completed"}, {BreakOutcome::skipped, "skipped"},
               {BreakOutcome::snoozed, "snoozed"}, {BreakOutcome::escaped, "escaped"},
               {BreakOutcome::natural, "natural"}, {BreakOutcome::interrupted, "interrupted"},
               {BreakOutcome::failed, "failed"})
PELU_ENUM_INFO(PlatformKind, {PlatformKind::windows, "windows"}, {PlatformKind::android, "android"},
               {PlatformKind::ios, "ios"}, {PlatformKind::macos, "macos"}, {PlatformKind::other, "other"})
PELU_ENUM_INFO(Phase, {Phase::counting, "counting"}, {Phase::deferred, "deferred"}, {Phase::headsUp, "headsUp"},
               {Phase::inBreak, "inBreak"}, {Phase::snoozed, "snoozed"}, {Phase::paused, "paused"})
PELU_ENUM_INFO(NoticeKind, {NoticeKind::preBreakToast, "preBreakToast"}, {NoticeKind::phonePrompt, "phonePrompt"},
               {NoticeKind::d3dDeferred, "d3dDeferred"})

}  // namespace pelu
