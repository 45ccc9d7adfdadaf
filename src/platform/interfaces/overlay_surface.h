#pragma once
// What the one program window shows over (or instead of) the app page: nothing, a pill in the
// bottom-right corner (the heads-up before a break, a notice, or the short postponed label),
// or the full-screen break.
//
// Surfaces are immutable and shared: the presenter hands out SurfaceRef pointers. Checks that
// ask "is this still the same notice?" compare values; the one check that asks "is this the
// very label I put up?" compares pointers.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"

namespace pelu {

struct NoSurface {
  // "NoSurface()"
  std::string toString() const { return "NoSurface()"; }
  friend bool operator==(const NoSurface&, const NoSurface&) = default;
};

struct PillSurface {
  BreakKind kind = BreakKind::micro;
  Micros lead{0};                      // time left until the break (heads-up pill), else zero
  std::optional<std::string> message;  // a notice's text or the postponed label
  std::optional<NoticeKind> notice;    // the notice's kind (notice pills only)

  // A heads-up pill carries no message.
  bool isHeadsUp() const { return !message.has_value(); }
  // A notice pill carries a message and a notice kind.
  bool isNotice() const { return message.has_value() && notice.has_value(); }
  // Whether the pill offers Postpone: the heads-up pill and the pre-break notice.
  bool showsPostpone() const { return !message.has_value() || notice == NoticeKind::preBreakToast; }

  // "PillSurface(BreakKind.micro, lead: 0:00:05.000000, message: null, notice: null)"
  std::string toString() const;
  friend bool operator==(const PillSurface&, const PillSurface&) = default;
};

struct BreakSurface {
  BreakRequest request;
  // "BreakSurface(" + the request's text form + ")"
  std::string toString() const { return "BreakSurface(" + request.toString() + ")"; }
  friend bool operator==(const BreakSurface&, const BreakSurface&) = default;
};

using OverlaySurface = std::variant<NoSurface, PillSurface, BreakSurface>;
using SurfaceRef = std::shared_ptr<const OverlaySurface>;

std::string toString(const OverlaySurface& surface);

// The one shared NoSurface.
const SurfaceRef& noSurface();
SurfaceRef makeSurface(OverlaySurface surface);

inline bool isNoSurface(const SurfaceRef& s) { return s == nullptr || std::holds_alternative<NoSurface>(*s); }
inline const PillSurface* pillOf(const SurfaceRef& s) { return s ? std::get_if<PillSurface>(s.get()) : nullptr; }
inline const BreakSurface* breakOf(const SurfaceRef& s) { return s ? std::get_if<BreakSurface>(s.get()) : nullptr; }
inline bool isHeadsUpPill(const SurfaceRef& s) {
  const PillSurface* p = pillOf(s);
  return p != nullptr && p->isHeadsUp();
}

// The postponed label's text: "Postponed 45 s" under one whole minute, else "Postponed 5 min"
// (whole minutes, rounded down).
std::string postponedLabel(Micros duration);

}  // namespace pelu

template <>
struct std::hash<pelu::NoSurface> {
  std::size_t operator()(const pelu::NoSurface&) const noexcept { return std::hash<std::string>{}("NoSurface"); }
};
template <>
struct std::hash<pelu::PillSurface> {
  std::size_t operator()(const pelu::PillSurface& p) const noexcept;
};
template <>
struct std::hash<pelu::BreakSurface> {
  std::size_t operator()(const pelu::BreakSurface& b) const noexcept;
};
