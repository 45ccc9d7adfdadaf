#pragma once
// History on disk: one JSON line per record in "history/YYYY-MM.jsonl" under the
// application-support folder, one file per local month of the record's own time.
//
// Appends run one after another on the store's write chain (a silent SerialQueue: a failed
// append fails only its own job) and each holds an exclusive whole-file lock while it writes,
// so lines of several processes never interleave. Lines are only ever appended.
//
// Pruning keeps the current month and the twelve before it (and any later month). It runs
// when the store is opened and, after the record is written, on the first append of each
// process run and of each new calendar month; a failed prune is logged as
// "History prune failed: " + the error and never fails the append.
//
// Reads wait for the appends queued before them, look into every month of the range plus one
// month of margin on each side, decode the files as UTF-8 with malformed sequences replaced,
// skip unreadable files and lines, and answer the records of the range sorted by time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "base/serial_queue.h"
#include "platform/interfaces/history_store.h"

namespace pelu {

class JsonlHistoryStore : public HistoryStore {
 public:
  using Clock = std::function<WallTime()>;
  // One entry of the history folder as pruning sees it.
  struct FolderEntry {
    std::string name;
    bool isFile = false;
  };
  // Lists the history folder (not recursively); throws when it cannot.
  using Lister = std::function<std::vector<FolderEntry>(const QString& folder)>;

  // A store over `folder` (the history folder itself). The clock defaults to the system's
  // wall clock, the lister to the file system's listing.
  explicit JsonlHistoryStore(QString folder, Clock clock = {}, Lister lister = {});

  // The store over AppSupport::dir() + "/history", pruned once. Fails when there is no
  // application-support folder or the history folder cannot be listed.
  static Job<std::shared_ptr<JsonlHistoryStore>> open(Clock clock = {});

  Job<void> append(const HistoryEvent& event) override;
  Job<std::vector<HistoryEvent>> read(WallTime from, WallTime to) override;
  // Deletes the month files older than the twelve months before the clock's month. Entries
  // that are not files, names that are not month files and later months stay.
  Job<void> prune();

  // "2025-03": the local year padded to four digits, "-", the local month padded to two.
  static std::string monthKey(WallTime t);
  // The file of a month key in the history folder.
  QString fileFor(const std::string& monthKey) const;
  const QString& folder() const { return folder_; }

  // Records of a month file's bytes in file order: malformed UTF-8 replaced, lines split at
  // "\n", "\r\n" or "\r", unreadable lines skipped. Never throws.
  static std::vector<HistoryEvent> parseLines(std::string_view bytes);
  // The file system's listing of a folder (symbolic links are not files here).
  static std::vector<FolderEntry> listFolder(const QString& folder);

 private:
  void appendLocked(const HistoryEvent& event);
  void pruneNow();
  std::vector<HistoryEvent> readNow(WallTime from, WallTime to) const;
  WallTime now() const;

  QString folder_;
  Clock clock_;
  Lister lister_;
  std::optional<std::string> lastPruneKey_;
  SerialQueue chain_;
};

}  // namespace pelu
