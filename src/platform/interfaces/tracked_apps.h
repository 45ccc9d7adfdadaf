#pragma once
// The built-in list of apps an iOS user can track, with the URL scheme that reopens each one
// after a break. The ids are those of the configuration's trackedApps and of a break's source
// after "ios:". Shared by the iOS scheduler, the iOS bridge and the tracked-app settings.

#include <optional>
#include <string>
#include <vector>

namespace pelu {

struct TrackedAppInfo {
  std::string id;
  std::string label;
  std::optional<std::string> scheme;  // none: the app cannot be reopened by a link

  // The scheme followed by "://" ("fb://"); none without a scheme.
  std::optional<std::string> returnUri() const;
  // "TrackedAppInfo(fb, Facebook, fb)", the word null for no scheme.
  std::string toString() const;
  friend bool operator==(const TrackedAppInfo&, const TrackedAppInfo&) = default;
};

struct TrackedApps {
  // The table, in order: instagram, youtube, tiktok, x, reddit, facebook, whatsapp, threads,
  // safari, other.
  static const std::vector<TrackedAppInfo>& all();
  // The ten ids in table order, a new list each time.
  static std::vector<std::string> ids();
  // The entry with exactly this id (case-sensitive), or none.
  static std::optional<TrackedAppInfo> byId(const std::string& id);
};

// byId(id)'s returnUri, or none for an id not in the table.
std::optional<std::string> returnUri(const std::string& id);

}  // namespace pelu
