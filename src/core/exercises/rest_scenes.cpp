/*
 * Renders a rest scene as one line of text, its title in quotes.
 */
#include "core/exercises/rest_scenes.h"

namespace pelu {

std::string RestSceneInfo::toString() const {
  return "RestSceneInfo(" + std::string(id) + ", \"" + std::string(title) +
         "\", available: " + (available ? "true" : "false") + ")";
}

}  // namespace pelu
