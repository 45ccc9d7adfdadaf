/*
 * Turns scheduler effects into short strings so that a test can compare a whole effect list with a
 * list of literals. The single-effect function visits the variant, and both list functions run
 * each effect through it in order. Only part of each payload reaches the text: the lead of a
 * heads-up and the length of a break are left out, so a test that needs them must read the effect
 * itself.
 */
#pragma once
// Short names for effects, so tests can compare effect lists as plain text.

#include <string>
#include <vector>

#include "core/scheduler/effect.h"

namespace pelu::testing {

// "ShowBreak:micro:scheduler", "LogHistory:natural", "LogHistory:stretch:1250", "Notify:preBreakToast:short", ...
inline std::string brief(const Effect& effect) {
  // There is no catch-all overload, so a new effect type fails to compile here until it gets a
  // name.
  struct V {
    std::string operator()(const UpdateTray&) const { return "UpdateTray"; }
    std::string operator()(const PersistSnapshot&) const { return "PersistSnapshot"; }
    std::string operator()(const LogHistory& e) const {
      // Stretch events are named by their seconds; a missing count prints -1.
      if (e.event.type == HistoryEventType::stretch)
        return "LogHistory:stretch:" + std::to_string(e.event.sec.value_or(-1));
      return "LogHistory:" + std::string(e.event.outcome ? enumName(*e.event.outcome) : "?") + ":" +
             std::string(e.event.kind ? enumName(*e.event.kind) : "?");
    }
    std::string operator()(const DismissBreak&) const { return "DismissBreak"; }
    std::string operator()(const ShowBreak& e) const {
      return "ShowBreak:" + std::string(enumName(e.kind)) + ":" + e.reason;
    }
    std::string operator()(const Notify& e) const {
      return "Notify:" + std::string(enumName(e.notice)) + ":" + std::string(enumName(e.kind));
    }
    std::string operator()(const HideHeadsUp&) const { return "HideHeadsUp"; }
    std::string operator()(const ShowHeadsUp& e) const { return "ShowHeadsUp:" + std::string(enumName(e.kind)); }
  };
  return std::visit(V{}, effect);
}

// Every effect in order.
inline std::vector<std::string> briefs(const std::vector<Effect>& effects) {
  std::vector<std::string> out;
  for (const auto& e : effects) out.push_back(brief(e));
  return out;
}

// The handler's own effects: without the closing UpdateTray and PersistSnapshot.
inline std::vector<std::string> handlerBriefs(const std::vector<Effect>& effects) {
  // Drops the two types wherever they stand in the list.
  std::vector<std::string> out;
  for (const auto& e : effects)
    if (!std::holds_alternative<UpdateTray>(e) && !std::holds_alternative<PersistSnapshot>(e)) out.push_back(brief(e));
  return out;
}

using Briefs = std::vector<std::string>;

}  // namespace pelu::testing
