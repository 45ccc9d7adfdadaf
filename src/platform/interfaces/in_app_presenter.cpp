/*
 * Builds the heads-up pill's text form from its kind and remaining time.
 */
#include "platform/interfaces/in_app_presenter.h"

#include "core/util/enum_names.h"

namespace pelu {

std::string InAppHeadsUp::toString() const {
  return "InAppHeadsUp(" + enumText(kind) + ", " + formatDuration(lead) + ")";
}

}  // namespace pelu
