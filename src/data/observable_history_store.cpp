/*
 * Forwards both operations to the wrapped store and hangs the counting onto the append's job, so
 * it happens when that job succeeds, not when append is called.
 */
#include "data/observable_history_store.h"

#include <QPointer>

namespace pelu {

ObservableHistoryStore::ObservableHistoryStore(std::shared_ptr<HistoryStore> inner, QObject* parent)
    : QObject(parent), inner_(std::move(inner)) {}

Job<void> ObservableHistoryStore::append(const HistoryEvent& event) {
  // The append may finish after this object is destroyed; the QPointer is null by then.
  QPointer<ObservableHistoryStore> self(this);
  return invokeJob([&] { return inner_->append(event); }).then([self] {
    if (!self) return;
    ++self->revision_;
    emit self->revisionChanged(self->revision_);
  });
}

Job<std::vector<HistoryEvent>> ObservableHistoryStore::read(WallTime from, WallTime to) {
  return invokeJob([&] { return inner_->read(from, to); });
}

}  // namespace pelu
