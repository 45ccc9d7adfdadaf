#include "data/jsonl_history_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/now_source.h"
#include "data/app_support.h"
#include "data/locked_append.h"

namespace pelu {

namespace {

int monthIndex(int year, int month) { return year * 12 + (month - 1); }

std::string monthKeyOfIndex(int index) {
  const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const int month = index - year * 12 + 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

std::filesystem::path nativePath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.toStdWString());
#else
  const QByteArray encoded = QFile::encodeName(path);
  return std::filesystem::path(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
#endif
}

class HistoryIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line of a month file. A line that does not read may be a torn record with a whole one
// glued after it (written before appends started on a fresh line): each record the program
// writes begins with {"v":, so the first later start that reads is taken.
std::optional<HistoryEvent> parseLine(std::string_view line, const LocalZone& zone) {
  if (auto e = HistoryEvent::tryParseLine(line, zone)) return e;
  static constexpr std::string_view kRecordStart = R"({"v":)";
  constexpr int kTries = 8;  // a few torn writes in a row at most; bounds the work on a hostile line
  int tries = 0;
  for (std::size_t at = line.find(kRecordStart, 1); at != std::string_view::npos && tries < kTries;
       at = line.find(kRecordStart, at + 1), ++tries) {
    if (auto e = HistoryEvent::tryParseLine(line.substr(at), zone)) return e;
  }
  return std::nullopt;
}

}  // namespace

JsonlHistoryStore::JsonlHistoryStore(QString folder, Clock clock, Lister lister)
    : folder_(std::move(folder)),
      clock_(clock ? std::move(clock) : Clock(&NowSource::systemWallClock)),
      lister_(lister ? std::move(lister) : Lister(&JsonlHistoryStore::listFolder)) {}

Job<std::shared_ptr<JsonlHistoryStore>> JsonlHistoryStore::open(Clock clock) {
  return invokeJob([&]() -> Job<std::shared_ptr<JsonlHistoryStore>> {
    const QString base = AppSupport::dir();
    if (base.isEmpty()) throw HistoryIoError("no application-support folder");
    auto store = std::make_shared<JsonlHistoryStore>(QDir(base).filePath(QStringLiteral("history")), clock);
    return store->prune().then([store] { return store; });
  });
}

int JsonlHistoryStore::clockMonth() const {
  const LocalDateTime local = systemZone()->toLocal(clock_());
  return monthIndex(local.year, local.month);
}

std::string JsonlHistoryStore::monthKey(WallTime t) {
  const LocalDateTime local = systemZone()->toLocal(t);
  return monthKeyOfIndex(monthIndex(local.year, local.month));
}

QString JsonlHistoryStore::fileFor(const std::string& key) const {
  return QDir(folder_).filePath(QString::fromStdString(key) + QStringLiteral(".jsonl"));
}

Job<void> JsonlHistoryStore::append(const HistoryEvent& event) {
  // The clock, the zone and the store's own state are read here, on the caller's thread; the
  // worker gets plain values.
  std::optional<int> pruneMonth;
  try {
    const int month = clockMonth();
    const std::string key = monthKeyOfIndex(month);
    if (key != lastPruneKey_) {
      lastPruneKey_ = key;
      pruneMonth = month;
    }
  } catch (...) {
    return Job<void>::fromError(std::current_exception());
  }
  const QString file = fileFor(monthKey(event.time));
  const std::string line = event.toJsonLine(*systemZone()) + "\n";
  return files_.run([this, file, line, pruneMonth] {
    if (!QDir().mkpath(folder_)) throw HistoryIoError("cannot create history folder " + folder_.toStdString());
    pelu::appendLocked(nativePath(file), line);
    // Pruning comes after the record is safe, and its failure is only logged.
    if (!pruneMonth) return;
    try {
      pruneNow(*pruneMonth);
    } catch (const std::exception& e) {
      ErrorReporter::log("History prune failed: ", e);
    }
  });
}

Job<void> JsonlHistoryStore::prune() {
  int month = 0;
  try {
    month = clockMonth();
  } catch (...) {
    return Job<void>::fromError(std::current_exception());
  }
  return files_.run([this, month] { pruneNow(month); });
}

std::vector<std::string> JsonlHistoryStore::monthsToPrune(const std::vector<FolderEntry>& entries, int clockMonth,
                                                          std::vector<std::string>* kept) {
  static const std::regex pattern(R"(^(\d{4})-(\d{2})\.jsonl$)");
  std::vector<std::pair<int, std::string>> months;
  for (const FolderEntry& entry : entries) {
    if (!entry.isFile) continue;
    std::smatch m;
    if (!std::regex_match(entry.name, m, pattern)) continue;
    months.emplace_back(monthIndex(std::stoi(m[1].str()), std::stoi(m[2].str())), entry.name);
  }
  // Months that hold history and are not in the future, newest first.
  std::vector<int> present;
  for (const auto& [index, name] : months)
    if (index <= clockMonth) present.push_back(index);
  std::sort(present.begin(), present.end(), std::greater<>());
  present.erase(std::unique(present.begin(), present.end()), present.end());

  constexpr int kWindow = 12;    // the months before the clock's month that are kept
  constexpr int kLongHole = 12;  // this many months in a row without history: the clock may have jumped
  const int cutoff = clockMonth - kWindow;
  // The newest month with a hole of kLongHole or more months between it and the clock's month
  // (the month itself not counted); nothing at or before it is deleted under (a).
  std::optional<int> beforeHole;
  int later = clockMonth + 1;  // the month after the current run of empty months
  for (int index : present) {
    if (later - index - 1 >= kLongHole) {
      beforeHole = index;
      break;
    }
    later = index;
  }
  std::vector<std::string> doomed;
  for (const auto& [index, name] : months) {
    if (index >= cutoff) continue;
    const bool reachesThePresent = !beforeHole || index > *beforeHole;
    const int month = index;
    const auto newer = std::count_if(present.begin(), present.end(), [month](int p) { return p > month; });
    if (reachesThePresent || newer >= kWindow + 1) {
      doomed.push_back(name);
    } else if (kept) {
      kept->push_back(name);
    }
  }
  return doomed;
}

void JsonlHistoryStore::pruneNow(int clockMonth) const {
  if (!QDir(folder_).exists()) return;
  std::vector<std::string> kept;
  for (const std::string& name : monthsToPrune(lister_(folder_), clockMonth, &kept))
    QFile::remove(QDir(folder_).filePath(QString::fromStdString(name)));  // retried by a later prune
  if (!kept.empty()) {
    std::sort(kept.begin(), kept.end());
    ErrorReporter::logLine("History prune kept " + std::to_string(kept.size()) + " month file" +
                           (kept.size() == 1 ? "" : "s") + " from " + kept.front().substr(0, 7) +
                           " on, older than the twelve months before " + monthKeyOfIndex(clockMonth) +
                           ": a year or more without history lies between them and the clock's month");
  }
}

std::vector<JsonlHistoryStore::FolderEntry> JsonlHistoryStore::listFolder(const QString& folder) {
  namespace fs = std::filesystem;
  std::vector<FolderEntry> out;
  std::error_code ec;
  fs::directory_iterator it(nativePath(folder), ec);
  const fs::directory_iterator end;
  while (!ec && it != end) {
    std::error_code typeError;
    const bool isFile = it->is_regular_file(typeError) && !it->is_symlink(typeError);
    out.push_back(FolderEntry{it->path().filename().string(), isFile && !typeError});
    it.increment(ec);
  }
  if (ec) throw HistoryIoError("cannot list history folder " + folder.toStdString() + ": " + ec.message());
  return out;
}

Job<std::vector<HistoryEvent>> JsonlHistoryStore::read(WallTime from, WallTime to) {
  std::vector<QString> files;
  try {
    if (from < to) {
      const LocalDateTime first = systemZone()->toLocal(from);
      const LocalDateTime last = systemZone()->toLocal(to - std::chrono::milliseconds(1));
      const int begin = monthIndex(first.year, first.month) - 1;
      const int end = monthIndex(last.year, last.month) + 1;
      for (int index = begin; index <= end; ++index) files.push_back(fileFor(monthKeyOfIndex(index)));
    }
  } catch (...) {
    return Job<std::vector<HistoryEvent>>::fromError(std::current_exception());
  }
  // Behind the appends given before it on the same worker.
  return files_.run([this, files = std::move(files), from, to] { return readNow(files, from, to); });
}

std::vector<HistoryEvent> JsonlHistoryStore::readNow(const std::vector<QString>& files, WallTime from,
                                                     WallTime to) const {
  std::vector<HistoryEvent> out;
  if (files.empty() || !QDir(folder_).exists()) return out;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly)) continue;  // unreadable files are skipped
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) continue;
    for (HistoryEvent& e : parseLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
      if (from <= e.time && e.time < to) out.push_back(std::move(e));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const HistoryEvent& a, const HistoryEvent& b) { return a.time < b.time; });
  return out;
}

std::vector<HistoryEvent> JsonlHistoryStore::parseLines(std::string_view bytes) {
  return parseLines(bytes, *systemZone());
}

std::vector<HistoryEvent> JsonlHistoryStore::parseLines(std::string_view bytes, const LocalZone& zone) {
  std::vector<HistoryEvent> out;
  try {
    // Malformed UTF-8 becomes U+FFFD, so one bad byte never costs more than its own value.
    const std::string text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (start <= n) {
      std::size_t stop = start;
      while (stop < n && text[stop] != '\n' && text[stop] != '\r') ++stop;
      if (stop > start) {
        if (auto e = parseLine(std::string_view(text).substr(start, stop - start), zone)) out.push_back(std::move(*e));
      }
      if (stop >= n) break;
      start = stop + ((text[stop] == '\r' && stop + 1 < n && text[stop + 1] == '\n') ? 2 : 1);
    }
  } catch (const std::exception&) {
    // Out of memory or similar: answer what was read.
  }
  return out;
}

}  // namespace pelu
