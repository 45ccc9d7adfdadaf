/*
 * Writes a notice action as text and hashes the same three fields that its equality compares.
 */
#include "platform/interfaces/notice_action.h"

#include "core/util/hash.h"

namespace pelu {

std::string NoticeAction::toString() const {
  return "NoticeAction(" + enumText(kind) + ", " + enumText(id) + ", " + (breakKind ? enumText(*breakKind) : "null") +
         ")";
}

}  // namespace pelu

std::size_t std::hash<pelu::NoticeAction>::operator()(const pelu::NoticeAction& a) const noexcept {
  std::size_t seed = 0;
  pelu::hashAdd(seed, pelu::enumIndex(a.kind));
  pelu::hashAdd(seed, pelu::enumIndex(a.id));
  // -1 marks an action without a break kind, keeping it apart from the kind at index 0.
  pelu::hashAdd(seed, a.breakKind ? pelu::enumIndex(*a.breakKind) : -1);
  return seed;
}
