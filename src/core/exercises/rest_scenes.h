#pragma once
// The built-in rest scenes, read by the picker and the settings, scene and gallery screens.

#include <array>
#include <string>
#include <string_view>

namespace pelu {

struct RestSceneInfo {
  std::string_view id;
  std::string_view title;
  bool available = false;

  // "RestSceneInfo(lawn, \"Lawn nap\", available: true)"
  std::string toString() const;
  friend bool operator==(const RestSceneInfo&, const RestSceneInfo&) = default;
};

inline constexpr std::array<RestSceneInfo, 2> kRestScenes{{
    {"lawn", "Lawn nap", true},
    {"tree", "Tree nap", false},
}};

}  // namespace pelu
