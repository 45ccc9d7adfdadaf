#pragma once
// The far-look landscape's look. A member's name is the prefix of its asset files.

#include <string>

#include "core/scheduler/enums.h"
#include "core/util/enum_names.h"

namespace pelu {

enum class SceneTheme { sunny, night };

PELU_ENUM_INFO(SceneTheme, {SceneTheme::sunny, "sunny"}, {SceneTheme::night, "night"})

inline std::string toString(SceneTheme v) { return enumText(v); }

}  // namespace pelu
