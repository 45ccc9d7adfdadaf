#pragma once
// Moves the history records that the native Android monitor queued under
// "pp.android.outbox" (a JSON array of history record objects) into the history.
//
// Elements are consumed in order: a valid record is appended (waiting for each append), an
// invalid element is dropped. Then exactly the consumed elements are removed from the
// outbox as it is now (it may have grown meanwhile), matched by their JSON text; the key is
// removed when nothing remains. A malformed outbox, or [], is removed when still unchanged.
// When an append fails, the elements consumed before it are removed, the failing one and
// those after it stay for the next drain, and the job fails with the append's error.

#include <memory>

#include "base/job.h"
#include "platform/interfaces/key_value_store.h"
#include "platform/interfaces/history_store.h"

namespace pelu {

// Answers the number of records appended.
Job<int> drainOutbox(std::shared_ptr<KeyValueStore> prefs, std::shared_ptr<HistoryStore> history);

}  // namespace pelu
