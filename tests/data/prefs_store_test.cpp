/*
 * Checks how preferences are read, written and repaired, from the typed accessors down to the JSON
 * file. The first tests run PrefsStore over an in-memory map, so stored text can be set and
 * inspected directly. The file tests share a fixture with a temporary folder and exercise the
 * platform stores, the JSON decoder and the quarantine functions: with the windows platform a
 * damaged file is moved aside and the read tried again, while the android store passes the failure
 * on. The last test scripts failures and repair answers to pin down the repair budget.
 * ErrorCapture is set up before the operations whose log lines a test compares.
 */
#include "data/prefs_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error_reporter.h"
#include "data/json_prefs_file.h"
#include "data/memory_key_value_store.h"
#include "data/recovering_key_value_store.h"
#include "data/shared_prefs_key_value_store.h"

namespace pelu {
namespace {

using OptText = std::optional<std::string>;

// Each typed reader against the stored text under its key (none: key missing).
struct ReaderCase {
  std::string name;
  std::string key;
  // No value leaves the key out of the store, which is a different case from a key holding empty
  // text.
  OptText stored;
  std::function<std::string(const PrefsStore&)> read;  // the reader's answer as text
  std::string expected;
};

std::string boolText(bool b) { return b ? "true" : "false"; }
// "none" cannot be mistaken for a time, since a time always prints as a number.
std::string epochOrNone(const std::optional<WallTime>& t) { return t ? std::to_string(epochMillis(*t)) : "none"; }

TEST(PrefsStoreTest, TypedReadersFallBackOnUnreadableValues) {
  auto haptics = [](const PrefsStore& p) { return boolText(p.haptics().value()); };
  auto theme = [](const PrefsStore& p) { return toString(p.theme().value()); };
  auto onboarded = [](const PrefsStore& p) { return boolText(p.isOnboarded().value()); };
  auto pausedUntil = [](const PrefsStore& p) { return epochOrNone(p.pausedUntil().value()); };
  // Compares the whole configuration, so "true" means that every field has its windows default.
  // The case with only "friction" set answers "false", which shows that a partial object is
  // applied over the defaults instead of being dropped.
  auto configIsDefault = [](const PrefsStore& p) {
    return boolText(p.loadConfig().value() == ScheduleConfig::forPlatform(PlatformKind::windows));
  };
  auto snapshot = [](const PrefsStore& p) { return p.schedulerSnapshot().value().value_or("none"); };

  // The two booleans fall back in opposite directions: haptics stay on unless the text is exactly
  // "false", and onboarding counts as done only for exactly "true". Times may have blanks around
  // them and may be negative, but a fraction or a number beyond the accepted range reads as none.
  const std::vector<ReaderCase> cases = {
      {"haptics missing", "pp.ui.haptics", std::nullopt, haptics, "true"},
      {"haptics true", "pp.ui.haptics", "true", haptics, "true"},
      {"haptics other text", "pp.ui.haptics", "no", haptics, "true"},
      {"haptics false", "pp.ui.haptics", "false", haptics, "false"},
      {"theme missing", "pp.ui.theme", std::nullopt, theme, "ThemePreference.light"},
      {"theme capitalised", "pp.ui.theme", "Dark", theme, "ThemePreference.light"},
      {"theme dark", "pp.ui.theme", "dark", theme, "ThemePreference.dark"},
      {"theme system", "pp.ui.theme", "system", theme, "ThemePreference.system"},
      {"onboarded true", "pp.onboarded", "true", onboarded, "true"},
      {"onboarded capitals", "pp.onboarded", "TRUE", onboarded, "false"},
      {"onboarded missing", "pp.onboarded", std::nullopt, onboarded, "false"},
      {"pausedUntil empty", "pp.pausedUntil", "", pausedUntil, "none"},
      {"pausedUntil letters", "pp.pausedUntil", "soon", pausedUntil, "none"},
      {"pausedUntil with blanks", "pp.pausedUntil", " 1700000000123 \n", pausedUntil, "1700000000123"},
      {"pausedUntil before the epoch", "pp.pausedUntil", "-5", pausedUntil, "-5"},
      {"pausedUntil fraction", "pp.pausedUntil", "12.5", pausedUntil, "none"},
      {"pausedUntil beyond any date", "pp.pausedUntil", "9000000000000000", pausedUntil, "none"},
      {"config blanks", "pp.config.v1", "  \t", configIsDefault, "true"},
      {"config array", "pp.config.v1", "[1,2]", configIsDefault, "true"},
      {"config malformed", "pp.config.v1", "{\"microEvery\":", configIsDefault, "true"},
      {"config empty object", "pp.config.v1", "{}", configIsDefault, "true"},
      {"config one field", "pp.config.v1", "{\"friction\": \"strict\"}", configIsDefault, "false"},
      {"snapshot handed on unchanged", "pp.scheduler.snapshot", "not json", snapshot, "not json"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so no case sees a key left by another.
    auto kv = std::make_shared<MemoryKeyValueStore>();
    if (c.stored) kv->values()[c.key] = *c.stored;
    PrefsStore prefs(kv, PlatformKind::windows);
    EXPECT_EQ(c.read(prefs), c.expected);
  }
}

TEST(PrefsStoreTest, WritersStoreTheDocumentedText) {
  auto kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs(kv, PlatformKind::android);
  const WallTime t = fromEpochMillis(1700000000123) + Micros(999);  // rounded down to the ms
  prefs.setOnboarded();
  prefs.setTheme(ThemePreference::system);
  prefs.setHaptics(false);
  prefs.setPausedUntil(t);
  prefs.setSnoozeUntil(std::nullopt);
  // This is 999 microseconds before the epoch. Dividing toward zero would store 0; flooring stores
  // -1.
  prefs.setLastBreakEndedAt(fromEpochMillis(-1) + Micros(1));  // before the epoch: floored
  ScheduleConfig custom = ScheduleConfig::forPlatform(PlatformKind::android);
  custom.friction = Friction::strict;
  prefs.saveConfig(custom);

  const auto& v = kv->values();
  EXPECT_EQ(v.at("pp.onboarded"), "true");
  EXPECT_EQ(v.at("pp.ui.theme"), "system");
  EXPECT_EQ(v.at("pp.ui.haptics"), "false");
  EXPECT_EQ(v.at("pp.pausedUntil"), "1700000000123");
  // A cleared time is stored as empty text, not removed; the pausedUntil reader above takes empty
  // text as none.
  EXPECT_EQ(v.at("pp.snoozeUntil"), "");
  EXPECT_EQ(v.at("pp.lastBreakEndedAt"), "-1");
  EXPECT_EQ(v.at("pp.config.v1"), custom.toJson().dump());
  EXPECT_EQ(prefs.loadConfig().value(), custom);  // read back over the android defaults
  // The extra 999 microseconds are gone after the round trip, because only whole milliseconds are
  // stored.
  EXPECT_EQ(prefs.pausedUntil().value(), fromEpochMillis(1700000000123));
}

class PrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    options.folder = dir.path();
    path = QDir(dir.path()).filePath("pelu_prefs.json");
  }
  // Replaces the whole file. The QFile closes on return, so the bytes are written out before a
  // store reads them. A failed ASSERT leaves only this helper, not the calling test.
  void writeFile(const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened gives the same empty answer as an empty one, so tests check
  // existence separately where it matters.
  QByteArray readFile(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList corruptFiles() { return QDir(dir.path()).entryList({"pelu_prefs.json.corrupt-*"}, QDir::Files); }

  QTemporaryDir dir;
  PrefsOptions options;
  QString path;
};

TEST_F(PrefsFileTest, DamagedFileIsMovedAsideAndSettingsWorkAgain) {
  struct Damage {
    std::string name;
    QByteArray bytes;
    // Empty where the wording comes from the JSON parser; the test then takes the text from
    // parsing the same bytes itself.
    std::string reason;  // what the failed read says after "malformed preference file: "
  };
  // The brackets balance, so the depth is the only thing wrong with this text.
  const QByteArray deep = QByteArray("{\"pp.x\":") + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
  // The value alone fills the limit of 4194304 bytes; the 19 bytes of key and punctuation around
  // it push the file over.
  const QByteArray huge = QByteArray("{\"pp.onboarded\":\"") + QByteArray(JsonPrefsFile::kMaxFileBytes, 'a') + "\"}";
  // Valid JSON that is not an object can never be saved over: it is repaired like malformed text.
  // So is a value nested so deep that copying or writing it would overflow the stack, and a file
  // too large to be the program's own.
  const std::vector<Damage> damages = {
      {"malformed text", "{\"pp.onboarded\": \"tr", ""},
      {"a JSON array", "[\"pp.onboarded\", \"true\"]", "not a JSON object"},
      {"a JSON string", "\"true\"", "not a JSON object"},
      {"invalid UTF-8", "{\"pp.ui.theme\": \"d\xff\xfe\"}", ""},
      {"nested 100,000 levels deep", deep, "nested deeper than 32 levels"},
      {"larger than 4 MiB", huge,
       std::to_string(huge.size()) + " bytes, more than the 4194304 bytes a preference file may hold"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // All cases share one folder. Files moved aside by the previous case have to go, or the check
    // for exactly one below would fail.
    for (const QString& f : corruptFiles()) QFile::remove(QDir(dir.path()).filePath(f));
    writeFile(d.bytes);
    ErrorCapture capture;
    PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows, options);

    // The two clock readings enclose the first read, because that read, not the making of the
    // store, moves the file. The stamp in the new name must fall between them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The retry after the repair finds no file, so the answer is the default for a missing key.
    EXPECT_FALSE(prefs.isOnboarded().value());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    // The damaged file sits beside, named path + ".corrupt-" + epoch milliseconds.
    const QStringList moved = corruptFiles();
    // Must be an ASSERT, since moved[0] is used from here on.
    ASSERT_EQ(moved.size(), 1);
    const qint64 stamp = moved[0].mid(QString("pelu_prefs.json.corrupt-").size()).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // The moved file keeps its bytes exactly, so whatever it held can still be recovered by hand.
    EXPECT_EQ(readFile(QDir(dir.path()).filePath(moved[0])), d.bytes);
    EXPECT_FALSE(QFile::exists(path));

    // One line for the failed read, one that says where the file went; the retry after the
    // repair succeeded.
    std::string parseError;
    try {
      JsonPrefsFile::parse(std::string_view(d.bytes.constData(), static_cast<std::size_t>(d.bytes.size())));
    } catch (const PrefsFormatError& e) {
      parseError = e.what();
    }
    const std::string failure = d.reason.empty() ? parseError : "malformed preference file: " + d.reason;
    // rfind with position 0 tests for a prefix. It also catches a parse that did not throw:
    // failure would then be empty and the comparison below would rest on nothing.
    ASSERT_EQ(failure.rfind("malformed preference file: ", 0), 0u);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "Preferences read failed: " + failure,
                                   "Preferences file " + path.toStdString() + " was damaged; moved aside to " +
                                       QDir(dir.path()).filePath(moved[0]).toStdString(),
                               }));

    // Settings work again and reach the disk.
    EXPECT_TRUE(prefs.setOnboarded().isOk());
    EXPECT_TRUE(prefs.isOnboarded().value());
    // The new file holds only the key just set; nothing is carried over from the damaged one.
    EXPECT_EQ(readFile(path), QByteArray("{\"pp.onboarded\":\"true\"}"));
    // A second store has to read from disk, so its answer cannot come from anything the first one
    // remembers.
    PrefsStore reopened = PrefsStore::forPlatform(PlatformKind::windows, options);
    EXPECT_TRUE(reopened.isOnboarded().value());
    // Still the two lines from the repair: the save and the later reads logged nothing.
    EXPECT_EQ(capture.lines().size(), 2u);
  }
}

TEST_F(PrefsFileTest, DecodingKeepsFileOrderAndTakesTheLastOfARepeatedKey) {
  // The repeated "b" keeps its first place but takes its last value, "3". 1e400 is too large for a
  // double and comes out as null instead of failing the whole file.
  const nlohmann::ordered_json decoded =
      JsonPrefsFile::parse(R"({"b":"1","a":{"y":[1,{"z":null}],"x":true},"b":"3","n":1e400,"c":-2})");
  EXPECT_EQ(decoded.dump(), R"({"b":"3","a":{"y":[1,{"z":null}],"x":true},"n":null,"c":-2})");
  // The enclosing object counts as a level. With a limit of 32, 31 arrays inside it reach exactly
  // 32 and are accepted; one more array makes 33 and throws.
  const std::string deepest =
      std::string(JsonPrefsFile::kMaxDepth - 1, '[') + std::string(JsonPrefsFile::kMaxDepth - 1, ']');
  EXPECT_NO_THROW(JsonPrefsFile::parse("{\"a\":" + deepest + "}"));
  EXPECT_THROW(JsonPrefsFile::parse("{\"a\":[" + deepest + "]}"), PrefsFormatError);
}

TEST_F(PrefsFileTest, ValuesOfAnotherTypeReadAsNoneAndAreLoggedOncePerKey) {
  writeFile(R"({"pp.ui.haptics": false, "pp.onboarded": "true", "pp.ui.theme": 3, "n": 3})");
  ErrorCapture capture;
  PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows, options);
  EXPECT_TRUE(prefs.haptics().value());  // a boolean is not the string "false"
  // Read twice on purpose: the log compared below still holds a single line for this key.
  EXPECT_TRUE(prefs.haptics().value());
  EXPECT_TRUE(prefs.isOnboarded().value());
  EXPECT_EQ(prefs.theme().value(), ThemePreference::light);
  // Below PrefsStore the type error is thrown to the caller; it is the typed readers' path that
  // turns it into a log line and the default.
  JsonPrefsFile raw(path);
  EXPECT_EQ(raw.getInt("n"), 3);
  EXPECT_THROW(raw.getString("n"), PrefsTypeError);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "Preferences value ignored: preference pp.ui.haptics is not a string",
                                 "Preferences value ignored: preference pp.ui.theme is not a string",
                             }));
  // A value of the wrong type is not damage to the file, so nothing is moved aside and the other
  // keys stay readable.
  EXPECT_TRUE(corruptFiles().empty());
}

// A save killed between writing its temporary and renaming it leaves the temporary behind; the
// next start removes it once no save can still be using it.
TEST_F(PrefsFileTest, StartUpRemovesTheTemporariesOfUnfinishedSaves) {
  writeFile(R"({"pp.onboarded":"true"})");
  // One hour back is old enough to count as left behind; a file with a fresh modification time is
  // kept.
  const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
  const auto place = [&](const QString& name, bool stale) {
    QFile f(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"pp.onboarded\":\"tr");
    // The bytes must reach the file before its time is set, since a later write would make the
    // modification time current again.
    f.flush();
    if (stale) {
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
  };
  // A temporary is named after the preference file plus a dot and six characters. Only these first
  // two have such a name and are old as well; each of the others misses one condition, down to
  // "other.json", which belongs to a different file.
  place("pelu_prefs.json.Ab12Cd", true);
  place("pelu_prefs.json.zz99YY", true);
  place("pelu_prefs.json.Q1w2E3", false);       // a save may be writing it now
  place("pelu_prefs.json.corrupt-1234", true);  // a damaged file moved aside: the user's
  place("pelu_prefs.json.Ab12Cd7", true);       // not a temporary's name
  place("other.json.Ab12Cd", true);
  ErrorCapture capture;
  PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows, options);
  EXPECT_TRUE(prefs.isOnboarded().value());
  // Comparing the full listing shows both that the two old temporaries are gone and that nothing
  // else was touched.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"other.json.Ab12Cd", "pelu_prefs.json", "pelu_prefs.json.Ab12Cd7", "pelu_prefs.json.Q1w2E3",
                         "pelu_prefs.json.corrupt-1234"}));
  EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(PrefsFileTest, OtherPlatformsPassFailuresOn) {
  writeFile("nope");
  PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::android, options);
  PrefsOptions androidOptions = prefsOptionsFor(PlatformKind::android);
  EXPECT_EQ(androidOptions.fileName, "pelu_pelu_shared");
  // Asks the android store directly, so the failed job can be inspected. It must carry the
  // original PrefsFormatError, and the damaged file must stay where it is.
  auto kv = std::make_shared<SharedPrefsKeyValueStore>(options);
  Job<std::optional<std::string>> read = kv->getString("pp.onboarded");
  ASSERT_TRUE(read.isFailed());
  EXPECT_THROW(std::rethrow_exception(read.error()), PrefsFormatError);
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PrefsFileTest, OnlyMalformedTextIsQuarantined) {
  writeFile("{}");
  // The file holds valid JSON throughout this test: the kind of error passed in decides, not the
  // contents. A read that failed for another reason says nothing about damage, so the answer is
  // false and the file stays.
  EXPECT_FALSE(quarantineWindowsPrefsFile(std::make_exception_ptr(PrefsIoError("disk")), path).value());
  EXPECT_FALSE(quarantineWindowsPrefsFile(std::make_exception_ptr(JobError("x")), path).value());
  EXPECT_TRUE(QFile::exists(path));
  // With no file to move the answer is false, not an error.
  EXPECT_FALSE(quarantineFile(path + ".missing").value());
  // A fixed clock makes the new name predictable: 1234 ms after the epoch gives the suffix
  // ".corrupt-1234".
  auto clock = [] { return fromEpochMillis(1234); };
  EXPECT_TRUE(quarantineWindowsPrefsFile(std::make_exception_ptr(PrefsFormatError("bad")), path, clock).value());
  EXPECT_TRUE(QFile::exists(path + ".corrupt-1234"));
}

// The repair budget over a scripted inner store: `recover` answers true, throws or answers false.
TEST(RecoveringKeyValueStoreTest, LogsFailuresAndTriesAtMostThreeRepairs) {
  auto inner = std::make_shared<MemoryKeyValueStore>();
  inner->values()["k"] = "v";
  int recoverCalls = 0;
  std::vector<std::function<Job<bool>()>> answers = {
      [] { return Job<bool>::fromValue(true); },                   // repaired, the retry works
      [] { return Job<bool>::fromValue(true); },                   // repaired, the retry fails
      []() -> Job<bool> { throw std::runtime_error("no disk"); },  // the repair itself fails
  };
  // Each repair takes the next scripted answer. A fourth call would run past the list and also
  // raise recoverCalls to 4, so the count below would show it.
  RecoveringKeyValueStore store(
      inner, [&](std::exception_ptr) { return answers.at(static_cast<std::size_t>(recoverCalls++))(); });
  ErrorCapture capture;

  // Fails only the next inner operation: the read fails, the repair answers true, and the retry
  // finds "v".
  inner->failNext("e1");
  EXPECT_EQ(store.getString("k").value(), "v");
  // Two failures in a row hit the write and then its retry after a successful repair.
  inner->failNext("e2");
  inner->failNext("e2b");
  EXPECT_TRUE(store.setString("k", "w").isOk());  // lost, answered as done
  // The scripted repair throws this time, so there is no retry. It still uses up the third and
  // last repair, and the removal is answered as done although "k" remains.
  inner->failNext("e3");
  EXPECT_TRUE(store.remove("k").isOk());
  inner->failNext("e4");
  EXPECT_EQ(store.getString("k").value(), std::nullopt);  // fourth failure: no repair left
  // A spent budget ends the repairs, not the store: with no failure pending, reads reach the inner
  // store again.
  EXPECT_EQ(store.getString("k").value(), "v");

  EXPECT_EQ(recoverCalls, 3);
  EXPECT_EQ(store.recoveries(), 3);
  // A repair whose retry works adds no line of its own, so e1 appears once, while e2 is followed
  // by the failure of its retry.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "Preferences read failed: e1",
                                 "Preferences write failed: e2",
                                 "Preferences write failed after recovery: e2b",
                                 "Preferences remove failed: e3",
                                 "Preferences recovery failed: no disk",
                                 "Preferences read failed: e4",
                             }));
  // Neither the lost write of "w" nor the lost removal reached the inner store.
  EXPECT_EQ(inner->values().at("k"), "v");
}

}  // namespace
}  // namespace pelu
