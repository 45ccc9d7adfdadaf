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

}  // namespace

JsonlHistoryStore::JsonlHistoryStore(QString folder, Clock clock, Lister lister)
    : folder_(std::move(folder)),
      clock_(clock ? std::move(clock) : Clock(&NowSource::systemWallClock)),
      lister_(lister ? std::move(lister) : Lister(&JsonlHistoryStore::listFolder)),
      chain_("History appends", FailureReporting::silent) {}

Job<std::shared_ptr<JsonlHistoryStore>> JsonlHistoryStore::open(Clock clock) {
  return invokeJob([&]() -> Job<std::shared_ptr<JsonlHistoryStore>> {
    const QString base = AppSupport::dir();
    if (base.isEmpty()) throw HistoryIoError("no application-support folder");
    auto store = std::make_shared<JsonlHistoryStore>(QDir(base).filePath(QStringLiteral("history")), clock);
    return store->prune().then([store] { return store; });
  });
}

WallTime JsonlHistoryStore::now() const { return clock_(); }

std::string JsonlHistoryStore::monthKey(WallTime t) {
  const LocalDateTime local = toLocal(t);
  return monthKeyOfIndex(monthIndex(local.year, local.month));
}

QString JsonlHistoryStore::fileFor(const std::string& key) const {
  return QDir(folder_).filePath(QString::fromStdString(key) + QStringLiteral(".jsonl"));
}

Job<void> JsonlHistoryStore::append(const HistoryEvent& event) {
  return chain_.enqueue([this, event] { appendLocked(event); });
}

void JsonlHistoryStore::appendLocked(const HistoryEvent& event) {
  if (!QDir().mkpath(folder_)) throw HistoryIoError("cannot create history folder " + folder_.toStdString());
  const std::string line = event.toJsonLine() + "\n";
  pelu::appendLocked(nativePath(fileFor(monthKey(event.time))), line);

  // Pruning comes after the record is safe, and its failure is only logged.
  const std::string key = monthKey(now());
  if (key != lastPruneKey_) {
    lastPruneKey_ = key;
    try {
      pruneNow();
    } catch (const std::exception& e) {
      ErrorReporter::log("History prune failed: ", e);
    }
  }
}

Job<void> JsonlHistoryStore::prune() {
  return invokeJob([this] { pruneNow(); });
}

void JsonlHistoryStore::pruneNow() {
  if (!QDir(folder_).exists()) return;
  const LocalDateTime local = toLocal(now());
  const int cutoff = monthIndex(local.year, local.month) - 12;
  static const std::regex pattern(R"(^(\d{4})-(\d{2})\.jsonl$)");
  for (const FolderEntry& entry : lister_(folder_)) {
    if (!entry.isFile) continue;
    std::smatch m;
    if (!std::regex_match(entry.name, m, pattern)) continue;
    const int index = monthIndex(std::stoi(m[1].str()), std::stoi(m[2].str()));
    if (index < cutoff) QFile::remove(QDir(folder_).filePath(QString::fromStdString(entry.name)));  // retried by a later prune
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
  return chain_.barrier().then([this, from, to] { return readNow(from, to); });
}

std::vector<HistoryEvent> JsonlHistoryStore::readNow(WallTime from, WallTime to) const {
  std::vector<HistoryEvent> out;
  if (!(from < to) || !QDir(folder_).exists()) return out;
  const LocalDateTime first = toLocal(from);
  const LocalDateTime last = toLocal(to - std::chrono::milliseconds(1));
  const int begin = monthIndex(first.year, first.month) - 1;
  const int end = monthIndex(last.year, last.month) + 1;
  for (int index = begin; index <= end; ++index) {
    QFile file(fileFor(monthKeyOfIndex(index)));
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly)) continue;  // unreadable files are skipped
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) continue;
    for (HistoryEvent& e : parseLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
      if (from <= e.time && e.time < to) out.push_back(std::move(e));
  }
  std::stable_sort(out.begin(), out.end(), [](const HistoryEvent& a, const HistoryEvent& b) { return a.time < b.time; });
  return out;
}

std::vector<HistoryEvent> JsonlHistoryStore::parseLines(std::string_view bytes) {
  std::vector<HistoryEvent> out;
  try {
    // Malformed UTF-8 becomes U+FFFD, so one bad byte never costs more than its own value.
    const std::string text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (start <= n) {
      std::size_t stop = start;
      while (stop < n && text[stop] != '\n' && text[stop] != '\r') ++stop;
      if (stop > start) {
        if (auto e = HistoryEvent::tryParseLine(std::string_view(text).substr(start, stop - start)))
          out.push_back(std::move(*e));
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
