/*
 * Looks up tracked apps in one fixed table and derives the link that reopens an app. Both ids()
 * and byId() read all(), so a new row reaches them without further change.
 */
#include "platform/interfaces/tracked_apps.h"

namespace pelu {

std::optional<std::string> TrackedAppInfo::returnUri() const {
  if (!scheme) return std::nullopt;
  return *scheme + "://";
}

std::string TrackedAppInfo::toString() const {
  return "TrackedAppInfo(" + id + ", " + label + ", " + scheme.value_or("null") + ")";
}

const std::vector<TrackedAppInfo>& TrackedApps::all() {
  static const std::vector<TrackedAppInfo> table = {
      {"instagram", "Instagram", "instagram"}, {"youtube", "YouTube", "youtube"},
      {"tiktok", "TikTok", "snssdk1233"},      {"x", "X", "twitter"},
      {"reddit", "Reddit", "reddit"},          {"facebook", "Facebook", "fb"},
      {"whatsapp", "WhatsApp", "whatsapp"},    {"threads", "Threads", "barcelona"},
      {"safari", "Safari", std::nullopt},      {"other", "Other", std::nullopt},
  };
  return table;
}

std::vector<std::string> TrackedApps::ids() {
  std::vector<std::string> out;
  for (const TrackedAppInfo& app : all()) out.push_back(app.id);
  return out;
}

std::optional<TrackedAppInfo> TrackedApps::byId(const std::string& id) {
  for (const TrackedAppInfo& app : all())
    if (app.id == id) return app;
  return std::nullopt;
}

std::optional<std::string> returnUri(const std::string& id) {
  auto app = TrackedApps::byId(id);
  // None covers two cases: an unknown id, and a known app without a scheme, such as safari.
  return app ? app->returnUri() : std::nullopt;
}

}  // namespace pelu
