/*
 * Produces the setup guide for one tracked app from a fixed list of template steps. The templates
 * are built once and hold {app} wherever the app's name belongs; stepsFor() copies the list and
 * fills in the name in the titles and bodies of the copy. Ids, sections and actions do not depend
 * on the name, so a step can be recognised by its id whichever app the guide is for.
 */
#include "platform/interfaces/shortcut_guide.h"

namespace pelu {

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a name that itself contains {app} is not
  // expanded again and the loop ends. With "Choose {app}" and Reddit, the match at 7 is replaced
  // and the search goes on from 13, the end of the text. `from` must not be empty, since an empty
  // string matches at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The action is set only on the three steps that add Check Eye Break, Start Eye Break or Log App
// Closed; the If step leaves it empty although it adds an action too. Keep {app} out of ids and
// actions: stepsFor() fills in only titles and bodies, so it would reach the caller unreplaced.
const std::vector<ShortcutGuideStep>& templateSteps() {
  static const std::vector<ShortcutGuideStep> steps = {
      {"open_shortcuts", ShortcutGuideSection::openAutomation, "Open the Shortcuts app",
       "Open Shortcuts and tap Automation at the bottom. Tap + in the top corner, or New Automation if this is your "
       "first one.",
       std::nullopt},
      {"open_choose_app", ShortcutGuideSection::openAutomation, "Choose {app}",
       "Scroll down and tap App. Tap Choose, select {app}, then tap Done.", std::nullopt},
      {"open_is_opened", ShortcutGuideSection::openAutomation, "Pick \"Is Opened\"",
       "Check Is Opened and leave Is Closed unchecked.", std::nullopt},
      {"open_run_immediately", ShortcutGuideSection::openAutomation, "Run Immediately",
       "Select Run Immediately and turn off Notify When Run. Then tap Next.", std::nullopt},
      {"open_blank", ShortcutGuideSection::openAutomation, "Start from blank", "Tap New Blank Automation.",
       std::nullopt},
      {"open_add_check", ShortcutGuideSection::openAutomation, "Add \"Check Eye Break\"",
       "Tap Add Action, search for Check Eye Break and tap it. Tap App in the action and pick {app}.",
       "Check Eye Break"},
      {"open_add_if", ShortcutGuideSection::openAutomation, "Add an If",
       "Search for If and add it below. Its input should be the Check Eye Break result. Set the condition to \"is\" "
       "and the value to True.",
       std::nullopt},
      {"open_add_start", ShortcutGuideSection::openAutomation, "Add \"Start Eye Break\" inside the If",
       "Search for Start Eye Break and place it between If and Otherwise. Tap App and pick {app}. Leave Otherwise "
       "empty, then tap Done.",
       "Start Eye Break"},
      {"close_new", ShortcutGuideSection::closeAutomation, "Add a second automation",
       "Tap + again, tap App and select {app}. This time check Is Closed only. Select Run Immediately, turn off Notify "
       "When Run and tap Next.",
       std::nullopt},
      {"close_add_log", ShortcutGuideSection::closeAutomation, "Add \"Log App Closed\"",
       "Tap New Blank Automation, add Log App Closed and pick {app}. Tap Done. This tells Pelu Pelu how long you "
       "stayed and cancels its reminder when you leave.",
       "Log App Closed"},
      {"finish_notifications", ShortcutGuideSection::finish, "Allow reminders",
       "If you stay in {app} past your break interval, Pelu Pelu sends a time-sensitive notification. Allow "
       "notifications for Pelu Pelu and keep Time Sensitive Notifications on.",
       std::nullopt},
      {"finish_try", ShortcutGuideSection::finish, "Try it",
       "Open {app}. Nothing appears at first: Pelu Pelu counts your time and steps in when a break is due. After the "
       "break, tap Done to go back to {app}. Repeat these steps for each app you track.",
       std::nullopt},
  };
  return steps;
}

}  // namespace

// Leaves out the title and body, so a step reads alike for two apps even where the two compare
// unequal.
std::string ShortcutGuideStep::toString() const { return "ShortcutGuideStep(" + id + ")"; }

std::vector<ShortcutGuideStep> IosShortcutGuide::stepsFor(const std::string& appName) {
  // Works on a copy because the templates are shared by all calls and must keep their {app} marks
  // for the next app.
  std::vector<ShortcutGuideStep> out = templateSteps();
  for (ShortcutGuideStep& step : out) {
    step.title = replaceAll(step.title, "{app}", appName);
    step.body = replaceAll(step.body, "{app}", appName);
  }
  return out;
}

}  // namespace pelu
