#pragma once
// The twelve-step guide to the two Shortcuts automations of a tracked app: one that runs when
// the app opens ("Check Eye Break", then "Start Eye Break" inside an If) and one that runs
// when it closes ("Log App Closed").

#include <optional>
#include <string>
#include <vector>

#include "core/scheduler/enums.h"  // PELU_ENUM_INFO
#include "core/util/enum_names.h"

namespace pelu {

enum class ShortcutGuideSection { openAutomation, closeAutomation, finish };
PELU_ENUM_INFO(ShortcutGuideSection, {ShortcutGuideSection::openAutomation, "openAutomation"},
               {ShortcutGuideSection::closeAutomation, "closeAutomation"}, {ShortcutGuideSection::finish, "finish"})

struct ShortcutGuideStep {
  std::string id;
  ShortcutGuideSection section = ShortcutGuideSection::openAutomation;
  std::string title;
  std::string body;
  std::optional<std::string> action;  // the Shortcuts action the step adds, if any

  // "ShortcutGuideStep(open_shortcuts)".
  std::string toString() const;
  friend bool operator==(const ShortcutGuideStep&, const ShortcutGuideStep&) = default;
};

struct IosShortcutGuide {
  // The twelve steps in order, with every "{app}" of the titles and bodies replaced by appName.
  static std::vector<ShortcutGuideStep> stepsFor(const std::string& appName);
};

}  // namespace pelu
