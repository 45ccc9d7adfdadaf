#pragma once
// History on disk: one JSON line per record in "history/YYYY-MM.jsonl" under the
// application-support folder, one file per local month of the record's own time.
//
// Every file access runs on the store's worker thread (a WorkerQueue), one after another in
// call order, and its result comes back on the thread that made the store, so the event loop
// never waits for the disk. A failed append fails only its own job. Each append holds an
// exclusive whole-file lock while it writes, so lines of several processes never interleave;
// it starts on a fresh line when the file does not end with one (a torn earlier write), and a
// failed write is cut back to the old length. Lines are only ever appended.
//
// Pruning keeps the current month and the twelve before it (and any later month). It runs
// when the store is opened and, after the record is written, on the first append of each
// process run and of each new calendar month; a failed prune is logged as
// "History prune failed: " + the error and never fails the append. A clock that jumped ahead
// must not cost the history, so a month file older than that window is deleted only when
//  (a) no twelve or more months in a row without history lie between it and the clock's
//      month (history that reaches the present without a year-long hole), or
//  (b) at least thirteen months that are not in the future hold newer history.
// A clock a year or more ahead therefore deletes nothing, and each month of history recorded
// under a wrong clock costs at most one old month (one the window was about to drop anyway).
// Files kept by this rule are logged as "History prune kept " + how many and why.
//
// Reads wait for the appends queued before them, look into every month of the range plus one
// month of margin on each side, decode the files as UTF-8 with malformed sequences replaced,
// skip unreadable files and lines (a record glued onto a torn line is still found), and
// answer the records of the range sorted by time.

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
  // Deletes the month files older than the twelve months before the clock's month, under the
  // rule above. Entries that are not files, names that are not month files and later months
  // stay.
  Job<void> prune();

  // "2025-03": the local year padded to four digits, "-", the local month padded to two (in
  // the system zone, as the store files its records).
  static std::string monthKey(WallTime t);
  // The file of a month key in the history folder.
  QString fileFor(const std::string& monthKey) const;
  const QString& folder() const { return folder_; }

  // Records of a month file's bytes in file order: malformed UTF-8 replaced, lines split at
  // "\n", "\r\n" or "\r", unreadable lines skipped; from a line that does not read, the
  // record that starts later in it (one appended onto a torn line) is taken. A time without an
  // offset is a local time of `zone` (the system zone unless given). Never throws.
  static std::vector<HistoryEvent> parseLines(std::string_view bytes);
  static std::vector<HistoryEvent> parseLines(std::string_view bytes, const LocalZone& zone);
  // The file system's listing of a folder (symbolic links are not files here).
  static std::vector<FolderEntry> listFolder(const QString& folder);

  // The month files to delete from `entries` with the clock in month `clockMonth` (year × 12
  // + month − 1), under the rule above; `kept` receives those the window alone would drop.
  static std::vector<std::string> monthsToPrune(const std::vector<FolderEntry>& entries, int clockMonth,
                                                std::vector<std::string>* kept = nullptr);

 private:
  // Run on the worker thread; they touch only the folder, the lister and their arguments.
  void pruneNow(int clockMonth) const;
  std::vector<HistoryEvent> readNow(const std::vector<QString>& files, WallTime from, WallTime to) const;
  int clockMonth() const;

  QString folder_;
  Clock clock_;
  Lister lister_;
  std::optional<std::string> lastPruneKey_;
  // Declared last, so it is destroyed first: its destructor waits for the running task, which
  // may still use the members above.
  WorkerQueue files_{"History files"};
};

}  // namespace pelu
