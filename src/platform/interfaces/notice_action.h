#pragma once
// Notices and what the user does on them.

#include <functional>
#include <optional>
#include <string>

#include "core/scheduler/enums.h"
#include "core/util/enum_names.h"

namespace pelu {

// NoticeKind (core/scheduler/enums.h): preBreakToast, the one-minute warning before an hourly
// or longer rest; phonePrompt, the prompt offered on phones instead of an hourly rest;
// d3dDeferred, the note that a break waits for a full-screen 3D app.

// What the user chose on a notice (the scheduler acts on each by its index).
enum class NoticeActionId { open, postpone, takeNow, skip, pauseHour };
PELU_ENUM_INFO(NoticeActionId, {NoticeActionId::open, "open"}, {NoticeActionId::postpone, "postpone"},
               {NoticeActionId::takeNow, "takeNow"}, {NoticeActionId::skip, "skip"},
               {NoticeActionId::pauseHour, "pauseHour"})

inline std::string toString(NoticeKind k) { return enumText(k); }
inline std::string toString(NoticeActionId a) { return enumText(a); }

// A user's action on a notice.
struct NoticeAction {
  NoticeKind kind = NoticeKind::preBreakToast;
  NoticeActionId id = NoticeActionId::open;
  std::optional<BreakKind> breakKind;  // the break the notice was about

  // "NoticeAction(NoticeKind.preBreakToast, NoticeActionId.postpone, BreakKind.short)".
  std::string toString() const;
  friend bool operator==(const NoticeAction&, const NoticeAction&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::NoticeAction> {
  std::size_t operator()(const pelu::NoticeAction& a) const noexcept;
};
