/*
 * Gives the scheduler's effects a text form and a hash. The free toString visits the variant and
 * calls the held type's own toString. The hash operators at the end use the same fields as each
 * type's equality, so equal effects have equal hashes.
 */
#include "core/scheduler/effect.h"

#include "core/util/hash.h"

namespace pelu {

// An absent time is written as null, which keeps it apart from a duration of zero.
std::string UpdateTray::toString() const {
  return "UpdateTray(" + enumText(phase) + ", " + (nextDueIn ? formatDuration(*nextDueIn) : std::string("null")) +
         ", " + (pausedUntil ? utcText(*pausedUntil) : std::string("null")) + ")";
}

std::string LogHistory::toString() const { return "LogHistory(" + event.toString() + ")"; }

std::string ShowBreak::toString() const {
  return "ShowBreak(" + enumText(kind) + ", " + std::to_string(seconds) + "s, " + enumText(friction) + ", " + reason +
         ")";
}

std::string Notify::toString() const { return "Notify(" + enumText(notice) + ", " + enumText(kind) + ")"; }

std::string ShowHeadsUp::toString() const {
  return "ShowHeadsUp(" + enumText(kind) + ", " + formatDuration(lead) + ")";
}

std::string toString(const Effect& effect) {
  // The generic lambda compiles only while every alternative has a toString, so a new effect type
  // needs one too.
  return std::visit([](const auto& e) { return e.toString(); }, effect);
}

}  // namespace pelu

using pelu::hashAdd;

std::size_t std::hash<pelu::UpdateTray>::operator()(const pelu::UpdateTray& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, static_cast<int>(v.phase));
  // The presence flag goes in before the value, so an absent time and a zero time feed different
  // input to the hash. The same holds for pausedUntil.
  hashAdd(h, v.nextDueIn.has_value());
  if (v.nextDueIn) hashAdd(h, v.nextDueIn->count());
  hashAdd(h, v.pausedUntil.has_value());
  if (v.pausedUntil) hashAdd(h, v.pausedUntil->time_since_epoch().count());
  return h;
}
// All instances of a type without fields are equal, so a constant is a valid hash. The field-free
// types use 1, 2 and 3 to stay distinct from one another.
std::size_t std::hash<pelu::PersistSnapshot>::operator()(const pelu::PersistSnapshot&) const noexcept { return 1; }
std::size_t std::hash<pelu::LogHistory>::operator()(const pelu::LogHistory& v) const noexcept {
  return std::hash<pelu::HistoryEvent>{}(v.event);
}
std::size_t std::hash<pelu::DismissBreak>::operator()(const pelu::DismissBreak&) const noexcept { return 2; }
std::size_t std::hash<pelu::ShowBreak>::operator()(const pelu::ShowBreak& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, static_cast<int>(v.kind));
  hashAdd(h, v.seconds);
  hashAdd(h, static_cast<int>(v.friction));
  hashAdd(h, v.reason);
  return h;
}
std::size_t std::hash<pelu::Notify>::operator()(const pelu::Notify& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, static_cast<int>(v.notice));
  hashAdd(h, static_cast<int>(v.kind));
  return h;
}
std::size_t std::hash<pelu::HideHeadsUp>::operator()(const pelu::HideHeadsUp&) const noexcept { return 3; }
std::size_t std::hash<pelu::ShowHeadsUp>::operator()(const pelu::ShowHeadsUp& v) const noexcept {
  std::size_t h = 0;
  hashAdd(h, static_cast<int>(v.kind));
  hashAdd(h, v.lead.count());
  return h;
}
