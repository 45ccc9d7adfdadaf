#pragma once
// A history store that counts its appends, so that readers (the statistics) can refresh.

#include <memory>

#include <QObject>

#include "platform/interfaces/history_store.h"

namespace pelu {

class ObservableHistoryStore : public QObject, public HistoryStore {
  Q_OBJECT
 public:
  explicit ObservableHistoryStore(std::shared_ptr<HistoryStore> inner, QObject* parent = nullptr);

  // Appends through the wrapped store; once that succeeded, raises the revision by 1 (and
  // signals it) before the answered job completes. A failed append leaves the revision.
  Job<void> append(const HistoryEvent& event) override;
  Job<std::vector<HistoryEvent>> read(WallTime from, WallTime to) override;

  // Successful appends in this process run, starting at 0.
  int revision() const { return revision_; }
  const std::shared_ptr<HistoryStore>& inner() const { return inner_; }

 signals:
  void revisionChanged(int revision);

 private:
  std::shared_ptr<HistoryStore> inner_;
  int revision_ = 0;
};

}  // namespace pelu
