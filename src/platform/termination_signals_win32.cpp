/*
 * Drops the handler and answers false, whatever the caller passes.
 */
#include "platform/termination_signals.h"

namespace pelu {

bool TerminationSignals::install(std::function<void(int)>) { return false; }

}  // namespace pelu
