/*
 * Tests the monthly history files on a real temporary folder, from a single append up to four
 * processes writing at once. An append is queued to a worker thread, goes into the file of its
 * record's month and may set off a prune; its job finishes later, through the caller's event loop,
 * so the tests wait on jobs before they look at files. The later tests use in-memory fakes to
 * check the revision counter around a store and the drain that moves outbox entries into history.
 * Those fakes finish at once unless a test holds them, so no waiting is needed there.
 */
#include "data/jsonl_history_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/error_reporter.h"
#include "base/now_source.h"
#include "testing/helper_process.h"
#include "testing/job_wait.h"
#include "data/app_support.h"
#include "data/locked_append.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "data/observable_history_store.h"
#include "data/outbox_drain.h"
#include "testing/fakes/fake_history_store.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

// Local time is pinned to UTC+01:00 for these tests.
struct ZoneGuard : pelu::testing::ZoneGuard {
  ZoneGuard() : pelu::testing::ZoneGuard(3600) {}
};

WallTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return pelu::testing::fromLocal(y, mo, d, h, mi, s);
}

// Everything but the time and the exercise is fixed, so a test can tell its records apart by these
// two alone.
HistoryEvent breakAt(WallTime t, const std::string& exercise = "far-look") {
  return HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 40, 30, false, false,
                                  Friction::balanced, PlatformKind::windows, t, exercise);
}

class HistoryStoreTest : public ::testing::Test {
 protected:
  // Only the path is set here. The folder does not exist until a store or writeFile creates it,
  // which lets tests cover a missing folder.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    folder = QDir(tmp.path()).filePath("history");
  }
  // The clock is read through the fixture at each call, so a test can move clockNow under a living
  // store. A lister passed in replaces the folder listing, to watch it or make it fail.
  std::shared_ptr<JsonlHistoryStore> makeStore(JsonlHistoryStore::Lister lister = {}) {
    return std::make_shared<JsonlHistoryStore>(
        folder, [this] { return clockNow; }, std::move(lister));
  }
  // A missing file gives empty bytes, the same as an empty file.
  QByteArray readFile(const QString& name) {
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Replaces the whole content of the file. A failed ASSERT leaves only this helper, not the test
  // that called it.
  void writeFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QStringList entries() {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    return names;
  }
  // A failed job counts as finished, so for a Job<void> this passes on failure too; tests that
  // need success check isOk() as well. The check is an EXPECT because an ASSERT cannot be used in
  // a function that returns a value.
  template <typename T>
  T await(const Job<T>& job) {
    EXPECT_TRUE(waitForJob(job));
    if constexpr (!std::is_void_v<T>) return job.value();
  }

  // Must stay ahead of clockNow: members are initialised in order of declaration, and clockNow's
  // initialiser converts local time, which needs the pinned zone.
  ZoneGuard zone;
  QTemporaryDir tmp;
  QString folder;
  WallTime clockNow = local(2025, 3, 1, 9, 0);
};

// The two February records share one timestamp, so only the order of the calls can decide the
// order of their lines. The clock stands in March, which shows that the file is chosen by the
// record's time and not by the clock.
TEST_F(HistoryStoreTest, AppendsGoToTheMonthOfTheRecordInCallOrder) {
  auto store = makeStore();
  const HistoryEvent lateFeb = breakAt(local(2025, 2, 28, 23, 59), "first");
  const HistoryEvent lateFeb2 = breakAt(local(2025, 2, 28, 23, 59), "second");
  const HistoryEvent march = HistoryEvent::stretch(PlatformKind::windows, 1800, local(2025, 3, 1, 8, 0));
  Job<void> a = store->append(lateFeb);
  Job<void> b = store->append(lateFeb2);
  // Waiting for the last append is enough: jobs run in call order, so the two before it are done
  // as well.
  await(store->append(march));
  EXPECT_TRUE(a.isOk() && b.isOk());

  EXPECT_EQ(JsonlHistoryStore::monthKey(local(2025, 2, 28, 23, 59)), "2025-02");
  // The year is padded to four digits, which keeps names sorted by date.
  EXPECT_EQ(JsonlHistoryStore::monthKey(local(987, 1, 1)), "0987-01");
  EXPECT_EQ(readFile("2025-02.jsonl"),
            QByteArray::fromStdString(lateFeb.toJsonLine(pelu::testing::localZone()) + "\n" +
                                      lateFeb2.toJsonLine(pelu::testing::localZone()) + "\n"));
  EXPECT_EQ(readFile("2025-03.jsonl"), QByteArray::fromStdString(march.toJsonLine(pelu::testing::localZone()) + "\n"));
  // The line keeps the documented key order.
  EXPECT_EQ(lateFeb.toJsonLine(pelu::testing::localZone())
                .rfind(R"({"v":1,"t":"2025-02-28T23:59:00.000+01:00","type":"break","kind":"micro",)", 0),
            0u);
}

TEST_F(HistoryStoreTest, PruneKeepsTheCurrentMonthAndTheTwelveBefore) {
  struct PruneCase {
    std::string name;
    WallTime clock;
    QStringList before;  // files; names ending in "/" are folders
    QStringList after;
  };
  // Besides plain month files this has a folder named like one, months after the clock, and two
  // names that do not fit the pattern; prune has to leave all of these alone. With the clock in
  // March 2025 the oldest month kept is 2024-03, so 2023-12, 2024-01 and 2024-02 go.
  const QStringList mixed = {"2020-01.jsonl/", "2023-12.jsonl", "2024-01.jsonl", "2024-02.jsonl", "2024-03.jsonl",
                             "2025-03.jsonl",  "2025-04.jsonl", "2031-01.jsonl", "history.txt",   "24-01.jsonl"};
  const std::vector<PruneCase> cases = {
      {"March 2025",
       local(2025, 3, 15),
       mixed,
       {"2020-01.jsonl", "2024-03.jsonl", "2025-03.jsonl", "2025-04.jsonl", "2031-01.jsonl", "24-01.jsonl",
        "history.txt"}},
      {"January across the year",
       local(2025, 1, 1, 0, 30),
       mixed,
       {"2020-01.jsonl", "2024-01.jsonl", "2024-02.jsonl", "2024-03.jsonl", "2025-03.jsonl", "2025-04.jsonl",
        "2031-01.jsonl", "24-01.jsonl", "history.txt"}},
      {"no history folder", local(2025, 3, 15), {}, {}},
  };
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so each starts by removing what the case before it left.
    QDir(folder).removeRecursively();
    for (const QString& name : c.before) {
      if (name.endsWith('/')) {
        QDir().mkpath(QDir(folder).filePath(name.chopped(1)));
      } else {
        writeFile(name, "{}\n");
      }
    }
    clockNow = c.clock;
    auto store = makeStore();
    await(store->prune());
    EXPECT_EQ(entries(), c.after);
  }
}

// A clock that jumped a year or more ahead deletes no history, at start-up or after records
// were written under it; a sane clock keeps the twelve months before its own.
TEST_F(HistoryStoreTest, PruneNeverDeletesHistoryBecauseOfAClockThatJumped) {
  QStringList year;  // 2024-03 .. 2025-03: thirteen months of history
  // Months 13 to 15 of 2024 roll over into January to March 2025.
  for (int i = 0; i < 13; ++i)
    year << QString::fromStdString(JsonlHistoryStore::monthKey(local(2024, 3 + i, 15))) + ".jsonl";
  struct PruneCase {
    std::string name;
    WallTime clock;
    QStringList extra;  // besides the year of history
    QStringList gone;
    std::string log;  // the line about kept files, if any
  };
  // The twelve months before April 2026 begin with 2025-04, so all thirteen files are too old by
  // the plain rule. They stay because a year or more without history lies before the clock's
  // month. A clock in April 2025 leaves no such gap, and 2024-03 goes as usual.
  const std::vector<PruneCase> cases = {
      {"the clock in the last month of history", local(2025, 3, 20), {}, {}, ""},
      {"a month on: the oldest month goes", local(2025, 4, 2), {}, {"2024-03.jsonl"}, ""},
      {"thirteen months ahead",
       local(2026, 4, 1),
       {},
       {},
       "History prune kept 13 month files from 2024-03 on, older than the twelve months before 2026-04: a year or "
       "more without history lies between them and the clock's month"},
      {"ten years ahead",
       local(2035, 3, 1),
       {},
       {},
       "History prune kept 13 month files from 2024-03 on, older than the "
       "twelve months before 2035-03: a year or more without history lies between them and the clock's month"},
      {"thirteen months ahead after a record under that clock",
       local(2026, 4, 1),
       {"2026-04.jsonl"},
       {"2024-03.jsonl"},
       "History prune kept 12 month files from 2024-04 on, older than the twelve months before "
       "2026-04: a year or more without history lies between them and the clock's month"},
      {"the clock back in the past", local(2020, 1, 1), {}, {}, ""},
  };
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    for (const QString& name : year + c.extra) writeFile(name, "{}\n");
    clockNow = c.clock;
    ErrorCapture capture;
    auto store = makeStore();
    await(store->prune());
    QStringList expected = year + c.extra;
    for (const QString& name : c.gone) expected.removeAll(name);
    expected.sort();
    EXPECT_EQ(entries(), expected);
    // The whole list is compared, so a second line, or a line in a case that expects none, fails
    // the test.
    EXPECT_EQ(capture.lines(), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
  }

  // Under the jumped clock, each month of new history costs at most one old month.
  std::vector<JsonlHistoryStore::FolderEntry> listing;
  for (int i = 0; i < 13; ++i) listing.push_back({year[i].toStdString(), true});
  // Months are counted as year * 12 + (month - 1), so April is 3.
  const int jumped = 2026 * 12 + 3;  // April 2026
  EXPECT_TRUE(JsonlHistoryStore::monthsToPrune(listing, jumped).empty());
  for (int m = 0; m < 3; ++m) listing.push_back({JsonlHistoryStore::monthKey(local(2026, 4 + m, 1)) + ".jsonl", true});
  // June 2026 is jumped + 2. The three new files, April to June 2026, pay for the three oldest
  // ones, and the other ten old months stay.
  EXPECT_EQ(JsonlHistoryStore::monthsToPrune(listing, jumped + 2),
            (std::vector<std::string>{"2024-03.jsonl", "2024-04.jsonl", "2024-05.jsonl"}));
}

TEST_F(HistoryStoreTest, AnAppendAfterATornLineStartsOnAFreshLine) {
  const HistoryEvent before = breakAt(local(2025, 3, 1, 8, 0), "before");
  // Forty characters cut the record off in the middle of its JSON, so it cannot be read as a line
  // of its own.
  const std::string torn =
      breakAt(local(2025, 3, 1, 8, 30), "torn").toJsonLine(pelu::testing::localZone()).substr(0, 40);
  // The fixture: a whole line, then a write that stopped half-way (no final newline).
  writeFile("2025-03.jsonl", QByteArray::fromStdString(before.toJsonLine(pelu::testing::localZone()) + "\n" + torn));
  auto store = makeStore();
  const HistoryEvent after = breakAt(local(2025, 3, 1, 9, 0), "after");
  await(store->append(after));
  // The torn piece is kept and only closed with a newline. Without that newline the new record
  // would be glued to it.
  EXPECT_EQ(readFile("2025-03.jsonl"),
            QByteArray::fromStdString(before.toJsonLine(pelu::testing::localZone()) + "\n" + torn + "\n" +
                                      after.toJsonLine(pelu::testing::localZone()) + "\n"));
  // The torn line is skipped without an error, so two of the three lines come back.
  const auto got = await(store->read(local(2025, 3, 1), local(2025, 4, 1)));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], before);
  EXPECT_EQ(got[1], after);

  // A record glued onto a torn line by an older version is still read.
  writeFile("2025-04.jsonl",
            QByteArray::fromStdString(
                torn + breakAt(local(2025, 4, 2), "glued").toJsonLine(pelu::testing::localZone()) + "\n"));
  const auto april = await(store->read(local(2025, 4, 1), local(2025, 5, 1)));
  ASSERT_EQ(april.size(), 1u);
  EXPECT_EQ(april[0].exercise, "glued");
}

// A write that fails half-way (here: the file-size limit) is cut back to the old length.
TEST_F(HistoryStoreTest, AFailedWriteLeavesTheFileAsItWas) {
  const QString path = QDir(folder).filePath("2025-03.jsonl");
  const std::string first = breakAt(local(2025, 3, 1, 8, 0), "first").toJsonLine(pelu::testing::localZone()) + "\n";
  writeFile("2025-03.jsonl", QByteArray::fromStdString(first.substr(0, first.size() - 1)));  // torn, too
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the code under test can handle.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // The file holds first.size() - 1 bytes, so there is room for 21 more. The append needs over 200
  // and therefore fails after part of it is written. Only the soft limit is lowered, so it can be
  // raised again afterwards.
  limited.rlim_cur = static_cast<rlim_t>(first.size() + 20);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string error;
  try {
    appendLocked(path.toStdString(), std::string(200, 'x') + "\n");
  } catch (const LockedAppendError& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  // The old torn line must come back byte for byte, without even the newline that would have
  // closed it.
  EXPECT_EQ(readFile("2025-03.jsonl"), QByteArray::fromStdString(first.substr(0, first.size() - 1)));
}

// File work runs on the store's worker thread; results arrive on the caller's thread, from its
// event loop.
TEST_F(HistoryStoreTest, FilesAreReadAndWrittenOffTheCallersThread) {
  // Filled on the worker thread and read here only after the jobs are done, so it needs no lock.
  std::set<QThread*> listedOn;
  auto store = makeStore([&](const QString& f) {
    listedOn.insert(QThread::currentThread());
    return JsonlHistoryStore::listFolder(f);
  });
  const HistoryEvent e = breakAt(local(2025, 3, 1, 8, 0));
  Job<void> appended = store->append(e);
  Job<std::vector<HistoryEvent>> read = store->read(local(2025, 3, 1), local(2025, 4, 1));
  EXPECT_FALSE(appended.isDone());  // never inside the call
  QThread* deliveredOn = nullptr;
  // Set before waiting: the callback runs from the event loop that the wait below turns.
  read.onDone([&](const auto&) { deliveredOn = QThread::currentThread(); });
  ASSERT_EQ(await(read).size(), 1u);  // the read waited for the append given before it
  EXPECT_TRUE(appended.isOk());
  EXPECT_EQ(deliveredOn, QThread::currentThread());
  ASSERT_EQ(listedOn.size(), 1u);
  EXPECT_NE(*listedOn.begin(), QThread::currentThread());

  // Destroying the store fails what it has not delivered.
  Job<void> late = store->append(e);
  // No event loop has run since the append, so its result cannot have been delivered. The job must
  // still end, as failed, or its caller would wait for ever.
  store.reset();
  ASSERT_TRUE(late.isDone());
  EXPECT_TRUE(late.isFailed());
}

TEST_F(HistoryStoreTest, ReadsARangeAcrossMonthsInTimeOrder) {
  auto store = makeStore();
  const HistoryEvent feb = breakAt(local(2025, 2, 28, 23, 59));
  const HistoryEvent mar1 = breakAt(local(2025, 3, 1, 0, 0));
  const HistoryEvent mar20 = breakAt(local(2025, 3, 20, 12, 0));
  const HistoryEvent apr = breakAt(local(2025, 4, 1, 0, 0));
  for (const HistoryEvent& e : {apr, mar20, feb, mar1}) store->append(e);
  // A March record filed in the February file is found through the month of margin.
  writeFile(
      "2025-02.jsonl",
      readFile("2025-02.jsonl") +
          QByteArray::fromStdString(breakAt(local(2025, 3, 5), "stray").toJsonLine(pelu::testing::localZone()) + "\n"));

  // The read waits for the appends queued before it.
  std::vector<HistoryEvent> march = await(store->read(local(2025, 3, 1), local(2025, 4, 1)));
  // The start of a range counts and its end does not: the record at midnight on 1 March is in, the
  // one at midnight on 1 April is out.
  ASSERT_EQ(march.size(), 3u);
  EXPECT_EQ(march[0], mar1);
  EXPECT_EQ(march[1].exercise, "stray");
  EXPECT_EQ(march[2], mar20);

  // The four appended records and the stray one. Below, an empty range, a reversed one, months
  // without files and a missing folder each give an empty result, not an error.
  EXPECT_EQ(await(store->read(local(2025, 2, 1), local(2025, 5, 1))).size(), 5u);
  EXPECT_TRUE(await(store->read(local(2025, 3, 1), local(2025, 3, 1))).empty());
  EXPECT_TRUE(await(store->read(local(2025, 4, 1), local(2025, 3, 1))).empty());
  EXPECT_TRUE(await(makeStore()->read(local(2019, 1, 1), local(2019, 2, 1))).empty());
  QDir(folder).removeRecursively();
  EXPECT_TRUE(await(store->read(local(2025, 3, 1), local(2025, 4, 1))).empty());
}

TEST_F(HistoryStoreTest, UnreadableBytesAndLinesNeverCostTheirNeighbours) {
  const HistoryEvent a = breakAt(local(2025, 3, 2, 10, 0), "a");
  const HistoryEvent c = breakAt(local(2025, 3, 2, 12, 0), "c");
  std::string bad = breakAt(local(2025, 3, 2, 11, 0), "b?").toJsonLine(pelu::testing::localZone());
  bad[bad.find("b?") + 1] = '\xff';  // an invalid UTF-8 byte inside a string value
  // Good records stand between a blank line, valid JSON that is no record, plain text ended by a
  // bare carriage return, and a lone UTF-8 lead byte. The first record ends in CRLF and the last
  // in nothing at all.
  const std::string bytes = a.toJsonLine(pelu::testing::localZone()) + "\r\n" + "\n" + "[]\n" + "{\"t\": 12}\n" +
                            "not json\r" + bad + "\n\xc3\n" +
                            c.toJsonLine(pelu::testing::localZone());  // no final newline
  writeFile("2025-03.jsonl", QByteArray::fromStdString(bytes));
  // February is read along with March as the month of margin, so its junk must not spoil the
  // result either.
  writeFile("2025-02.jsonl", "\xff\xfe\x00garbage");

  auto got = await(makeStore()->read(local(2025, 3, 1), local(2025, 4, 1)));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1].exercise, "b\xef\xbf\xbd");  // the byte replaced by U+FFFD
  EXPECT_EQ(got[2], c);
}

TEST_F(HistoryStoreTest, AFailingPruneNeverLosesTheRecord) {
  ErrorCapture capture;
  int listings = 0;
  // The first append of a month also prunes, which calls this lister on the worker thread.
  auto store = makeStore([&](const QString&) -> std::vector<JsonlHistoryStore::FolderEntry> {
    ++listings;
    throw std::runtime_error("listing broke");
  });
  const HistoryEvent e = breakAt(local(2025, 3, 1, 8, 0));
  Job<void> first = store->append(e);
  Job<void> second = store->append(e);
  await(second);
  EXPECT_TRUE(first.isOk());
  EXPECT_EQ(readFile("2025-03.jsonl").count('\n'), 2);
  EXPECT_EQ(listings, 1);  // not retried in the same month
  // The prune's error goes to the log and not to the append's job, since the record itself was
  // written.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"History prune failed: listing broke"});
  // A month change prunes again.
  clockNow = local(2025, 4, 1, 8, 0);
  await(store->append(e));
  EXPECT_EQ(listings, 2);
  // A prune of its own passes the listing error on.
  Job<void> pruned = store->prune();
  ASSERT_TRUE(waitForJob(pruned));
  // Here the prune is what the caller asked for, so its job carries the error.
  EXPECT_EQ(pruned.errorText(), "listing broke");
}

TEST_F(HistoryStoreTest, AFailedAppendFailsOnlyItsOwnJob) {
  // An ordinary file stands where the second store expects its folder, so every append to that
  // store fails.
  writeFile("placeholder", "");
  auto blocked = std::make_shared<JsonlHistoryStore>(QDir(folder).filePath("placeholder"), [this] { return clockNow; });
  Job<void> failed = blocked->append(breakAt(clockNow));  // the history folder is a file
  auto store = makeStore();
  Job<void> fine = store->append(breakAt(clockNow));
  await(fine);
  // Passes although the job failed, because waiting only asks whether it has ended; the next line
  // checks how.
  await(failed);
  EXPECT_TRUE(failed.isFailed());
  EXPECT_TRUE(fine.isOk());
  Job<void> after = blocked->append(breakAt(clockNow));
  await(after);
  EXPECT_TRUE(after.isFailed());  // the chain went on to run it
}

TEST_F(HistoryStoreTest, OpenUsesTheApplicationSupportFolder) {
  AppSupport::setOverride(tmp.path());
  // Thirteen months of history up to the real month, and one month before them.
  const LocalDateTime today = pelu::testing::toLocal(NowSource::systemWallClock());
  const auto monthFile = [&](int back) {
    // The month may drop below 1 and rolls back into earlier years: for March 2025, thirteen
    // months back is month -10, which is February 2024. Day 1 exists in every month, so the roll
    // cannot spill over.
    return QString::fromStdString(
               JsonlHistoryStore::monthKey(pelu::testing::fromLocal(today.year, today.month - back, 1))) +
           ".jsonl";
  };
  for (int back = 0; back <= 13; ++back) writeFile(monthFile(back), "{}\n");
  auto opened = await(JsonlHistoryStore::open());
  // Cleared before the ASSERT, which would leave the test on failure and let the override reach
  // later tests.
  AppSupport::setOverride({});
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->folder(), folder);
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(monthFile(13))));  // pruned on open
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(monthFile(12))));
}

// The revision tells listeners that there is something new to read, so it rises once for each
// append that succeeded, and not for a failed or a waiting one.
TEST(ObservableHistoryStoreTest, CountsSuccessfulAppends) {
  auto fake = std::make_shared<FakeHistoryStore>();
  ObservableHistoryStore store(fake);
  QSignalSpy spy(&store, &ObservableHistoryStore::revisionChanged);
  const HistoryEvent e = HistoryEvent::stretch(PlatformKind::windows, 60, fromEpochMillis(5));

  EXPECT_TRUE(store.append(e).isOk());
  fake->script().failNext("append", "disk full");
  Job<void> failed = store.append(e);
  EXPECT_EQ(failed.errorText(), "disk full");
  fake->script().holdNext("append");
  int revisionSeenByCaller = -1;
  store.append(e).onDone([&](const Job<void>&) { revisionSeenByCaller = store.revision(); });
  // Still 1: the failed append did not count, and the held one has not finished.
  EXPECT_EQ(store.revision(), 1);
  fake->script().release("append");
  // The callback runs inside release() and reads the revision at that moment. Seeing 2 proves that
  // the counter moves first, so a caller that reads it on completion gets the new value.
  EXPECT_EQ(revisionSeenByCaller, 2);  // raised before the caller hears of it
  EXPECT_EQ(spy.count(), 2);
  // Two of the three appends succeeded before this point besides the failed one's attempt, and
  // only those two are stored.
  EXPECT_EQ(store.read(fromEpochMillis(0), fromEpochMillis(10)).value().size(), 2u);

  MemoryHistoryStore memory;
  memory.append(breakAt(fromEpochMillis(30)));
  memory.append(breakAt(fromEpochMillis(10)));
  memory.append(breakAt(fromEpochMillis(20)));
  // Records appended as 30, 10, 20 come back sorted, and the one at 30 is left out because the end
  // of the range is exclusive.
  auto got = memory.read(fromEpochMillis(10), fromEpochMillis(30)).value();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].time, fromEpochMillis(10));
  EXPECT_EQ(got[1].time, fromEpochMillis(20));
}

TEST(OutboxDrainTest, ConsumesExactlyWhatItAppended) {
  ZoneGuard zone;
  // dump() writes compact text, so lists joined here with bare commas can be compared as strings
  // with what the drain writes back.
  const std::string A = breakAt(fromEpochMillis(1000), "A").toJson(pelu::testing::localZone()).dump();
  const std::string B = R"({"type":"break"})";  // no time: not a record
  const std::string C = breakAt(fromEpochMillis(3000), "C").toJson(pelu::testing::localZone()).dump();
  struct DrainCase {
    std::string name;
    std::optional<std::string> outbox;
    int appended;
    std::optional<std::string> after;  // none: key removed
  };
  // Text that is not a JSON array is dropped with its key, since no later drain could use it,
  // while a blank value stays as it is. An invalid entry is consumed without being counted.
  // Duplicates are appended twice, because equal entries are still separate records.
  const std::vector<DrainCase> cases = {
      {"missing", std::nullopt, 0, std::nullopt},
      {"blank", "  ", 0, "  "},
      {"empty array", "[]", 0, std::nullopt},
      {"malformed", "[{", 0, std::nullopt},
      {"not an array", "{}", 0, std::nullopt},
      {"valid and invalid", "[" + A + "," + B + "]", 1, std::nullopt},
      {"duplicates", "[" + A + "," + A + "]", 2, std::nullopt},
  };
  for (const DrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto kv = std::make_shared<MemoryKeyValueStore>();
    if (c.outbox) kv->values()["pp.android.outbox"] = *c.outbox;
    auto history = std::make_shared<FakeHistoryStore>();
    EXPECT_EQ(drainOutbox(kv, history).value(), c.appended);
    EXPECT_EQ(static_cast<int>(history->events().size()), c.appended);
    auto it = kv->values().find("pp.android.outbox");
    EXPECT_EQ(it == kv->values().end() ? std::nullopt : std::optional<std::string>(it->second), c.after);
  }

  // Entries that arrive during a drain survive it; so does one of three identical entries
  // when only two were there at the start.
  auto kv = std::make_shared<MemoryKeyValueStore>();
  auto history = std::make_shared<FakeHistoryStore>();
  kv->values()["pp.android.outbox"] = "[" + A + "," + B + "," + A + "]";
  history->script().holdNext("append");
  Job<int> drained = drainOutbox(kv, history);
  // Stands in for another writer that adds C and a third A while the first append is held. The
  // drain has to look at the outbox again when it finishes, or writing back its old list would
  // lose both.
  kv->values()["pp.android.outbox"] = "[" + A + "," + B + "," + A + "," + C + "," + A + "]";
  history->script().release("append");
  EXPECT_EQ(drained.value(), 2);
  // One entry goes for each one consumed, counted from the front: A, B and A leave, and C and the
  // last A stay.
  EXPECT_EQ(kv->values().at("pp.android.outbox"), "[" + C + "," + A + "]");

  // A failing append: what was consumed before it goes, the rest stays.
  kv->values()["pp.android.outbox"] = "[" + B + "," + A + "," + C + "]";
  history->script().failNext("append", "disk full");
  Job<int> failed = drainOutbox(kv, history);
  EXPECT_EQ(failed.errorText(), "disk full");
  // B is invalid and was consumed without an append. A failed, so it stays for the next drain
  // together with C, which was not reached.
  EXPECT_EQ(kv->values().at("pp.android.outbox"), "[" + A + "," + C + "]");
}

// --- several processes appending to one month file --------------------------------------

constexpr int kChildren = 4;
constexpr int kLinesPerChild = 150;  // as written by the helper (helpers/history_appender.cpp)

// Four helpers append at the same time to the file of March 2025. Lost lines show in the line
// count, torn ones fail to parse, and lines out of order break the running number of their
// process.
TEST_F(HistoryStoreTest, SeveralProcessesLoseAndTearNoLine) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (int c = 0; c < kChildren; ++c) {
    auto p = std::make_unique<QProcess>();
    // start() does not wait, so all the helpers run side by side; they are waited for only in the
    // next loop.
    p->start(testing::helperProgram("pelu-test-history-appender"), {folder, "p" + QString::number(c)});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
  }
  const QByteArray bytes = readFile("2025-03.jsonl");
  const QList<QByteArray> lines = bytes.split('\n');
  // 4 * 150 lines, each ending in a newline, split into 601 pieces.
  ASSERT_EQ(lines.size(), kChildren * kLinesPerChild + 1);  // the last one is empty
  EXPECT_TRUE(lines.back().isEmpty());
  std::map<std::string, int> nextOf;  // each process's lines arrive whole and in its order
  for (int i = 0; i + 1 < lines.size(); ++i) {
    auto e = HistoryEvent::tryParseLine(lines[i].toStdString(), pelu::testing::localZone());
    ASSERT_TRUE(e.has_value()) << "torn line " << i;
    // The text looks like "p2-17-xxx": the part before the first dash names the process, and stoi
    // stops at the second dash and gives 17.
    const std::string& ex = *e->exercise;
    const std::string who = ex.substr(0, ex.find('-'));
    const int n = std::stoi(ex.substr(who.size() + 1));
    // A process not seen before starts at 0 in the map, so its first line must carry number 0.
    // Lines of different processes may mix freely.
    EXPECT_EQ(n, nextOf[who]++) << who;
  }
  EXPECT_EQ(nextOf.size(), static_cast<std::size_t>(kChildren));
}

}  // namespace
}  // namespace pelu
