#pragma once
// IosShortcutGuideScreen: the step-by-step guide to the two Shortcuts automations that let the
// iOS app count time in one tracked app. Chips at the top pick the app the steps are written
// for; the page only shows texts and stores nothing.

#include <optional>
#include <string>
#include <vector>

#include "platform/interfaces/shortcut_guide.h"
#include "platform/interfaces/tracked_apps.h"
#include "ui/screens/phone_common/phone_page.h"

namespace pelu {

class PeluAppBar;

class IosShortcutGuideScreen : public PhonePage {
  Q_OBJECT
 public:
  // trackedAppIds: the configuration's tracked apps; empty offers every app of the table.
  // canPop: whether the page's route can be dismissed (shows the back button).
  explicit IosShortcutGuideScreen(std::vector<std::string> trackedAppIds, bool canPop = true,
                                  QWidget* parent = nullptr);

  const std::vector<TrackedAppInfo>& apps() const;
  const TrackedAppInfo& app() const;
  void select(const TrackedAppInfo& app);
  PeluAppBar* appBar() const { return bar_; }

  static QString sectionTitle(ShortcutGuideSection section);

 signals:
  void backRequested();

 private:
  void rebuild();

  std::vector<std::string> trackedIds_;
  mutable std::optional<std::vector<TrackedAppInfo>> apps_;
  mutable std::optional<TrackedAppInfo> app_;
  PeluAppBar* bar_ = nullptr;
  int fixedItems_ = 0;
};

}  // namespace pelu
