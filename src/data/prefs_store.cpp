/*
 * Translates typed settings to strings under fixed keys and back. Nothing is cached: each getter
 * reads the store and decodes in a continuation, and each setter encodes and returns the store's
 * own job. Absent or unreadable text becomes a default or nullopt rather than an error. All times
 * share parseEpoch and epochText, so their format and their cleared state are the same for each
 * key.
 */
#include "data/prefs_store.h"

#include <cctype>

#include "core/util/json_text.h"
#include "data/recovering_key_value_store.h"

namespace pelu {

namespace {

using OptText = std::optional<std::string>;

// Malformed UTF-8 in a string is replaced; with the default handler dump would throw and the save
// would not start.
std::string jsonText(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The result points into the argument's characters and must not outlive them.
std::string_view trimBlanks(std::string_view s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Also keeps parseEpoch from overflowing: a value at this limit times 10 plus 9 is still about a
// hundredth of the int64 maximum.
constexpr std::int64_t kMaxEpochMillis = 8'640'000'000'000'000;

}  // namespace

PrefsStore::PrefsStore(std::shared_ptr<KeyValueStore> store, PlatformKind kind)
    : store_(std::move(store)), kind_(kind) {}

PrefsStore PrefsStore::forPlatform(PlatformKind kind) { return forPlatform(kind, prefsOptionsFor(kind)); }

PrefsStore PrefsStore::forPlatform(PlatformKind kind, const PrefsOptions& options) {
  auto plain = std::make_shared<SharedPrefsKeyValueStore>(options);
  // Only Windows gets the recovering wrapper; other platforms use the plain store directly.
  if (kind != PlatformKind::windows) return PrefsStore(plain, kind);
  // The handler does not keep the plain store alive. If that store is gone, the quarantine is
  // called with an empty path.
  std::weak_ptr<SharedPrefsKeyValueStore> weak = plain;
  auto recover = [weak](std::exception_ptr error) {
    auto inner = weak.lock();
    return quarantineWindowsPrefsFile(std::move(error), inner ? inner->filePath() : QString());
  };
  return PrefsStore(std::make_shared<RecoveringKeyValueStore>(plain, recover, 3), kind);
}

// Answers nullopt for absent, blank or malformed text and for JSON that is not an object, such as
// [1]. An empty object does decode, so callers can tell it from nothing stored.
std::optional<nlohmann::json> PrefsStore::decodeMap(const OptText& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trimBlanks(*text);
  if (trimmed.empty()) return std::nullopt;
  // A number beyond the double range costs only its own field; text nested absurdly deep is
  // refused.
  nlohmann::json decoded = parseStoredJson(trimmed);
  if (decoded.is_discarded() || !decoded.is_object()) return std::nullopt;
  return decoded;
}

// Reads a whole decimal number of milliseconds with an optional sign: " -1500 " gives 1500 ms
// before the epoch, while "12a", "1.5" and a lone "+" give nullopt.
std::optional<WallTime> PrefsStore::parseEpoch(const OptText& text) {
  if (!text) return std::nullopt;
  std::string_view s = trimBlanks(*text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the next multiplication starts from a bounded value. The limit
    // applies to the magnitude and is thus the same on both sides of zero.
    if (value > kMaxEpochMillis) return std::nullopt;
  }
  return fromEpochMillis(negative ? -value : value);
}

// No time becomes empty text, which parseEpoch reads back as nullopt; a time is cleared without
// removing its key.
std::string PrefsStore::epochText(std::optional<WallTime> time) {
  if (!time) return {};
  return std::to_string(epochMillis(*time));
}

Job<std::optional<WallTime>> PrefsStore::getEpoch(const std::string& key) const {
  return store_->getString(key).then([](const OptText& text) { return parseEpoch(text); });
}

Job<void> PrefsStore::setEpoch(const std::string& key, std::optional<WallTime> time) const {
  return store_->setString(key, epochText(time));
}

Job<ScheduleConfig> PrefsStore::loadConfig() const {
  // Copied so that the continuation does not depend on this object, which may be gone when the
  // read finishes.
  const PlatformKind kind = kind_;
  return store_->getString(prefkeys::kConfig).then([kind](const OptText& text) {
    const ScheduleConfig& defaults = ScheduleConfig::forPlatform(kind);
    auto map = decodeMap(text);
    // Without a readable map the platform's defaults are the whole answer; otherwise they go along
    // into fromJson.
    if (!map) return defaults;
    return ScheduleConfig::fromJson(*map, defaults);
  });
}

Job<void> PrefsStore::saveConfig(const ScheduleConfig& config) const {
  return store_->setString(prefkeys::kConfig, jsonText(config.toJson()));
}

Job<bool> PrefsStore::isOnboarded() const {
  // Only the exact text "true" counts, so absent or damaged text means not onboarded.
  return store_->getString(prefkeys::kOnboarded).then([](const OptText& text) { return text && *text == "true"; });
}

Job<void> PrefsStore::setOnboarded() const { return store_->setString(prefkeys::kOnboarded, "true"); }

Job<std::optional<WallTime>> PrefsStore::disclaimerAcceptedAt() const {
  return getEpoch(prefkeys::kDisclaimerAcceptedAt);
}

Job<void> PrefsStore::setDisclaimerAcceptedAt(std::optional<WallTime> time) const {
  return setEpoch(prefkeys::kDisclaimerAcceptedAt, time);
}

Job<ThemePreference> PrefsStore::theme() const {
  return store_->getString(prefkeys::kTheme).then([](const OptText& text) {
    // Light is the answer for an absent key and the fallback handed to enumByName.
    return text ? enumByName<ThemePreference>(std::string_view(*text), ThemePreference::light) : ThemePreference::light;
  });
}

Job<void> PrefsStore::setTheme(ThemePreference theme) const {
  return store_->setString(prefkeys::kTheme, std::string(enumName(theme)));
}

Job<bool> PrefsStore::haptics() const {
  // The opposite default to isOnboarded: only the exact text "false" turns haptics off, so absent
  // or odd text leaves them on.
  return store_->getString(prefkeys::kHaptics).then([](const OptText& text) { return !(text && *text == "false"); });
}

Job<void> PrefsStore::setHaptics(bool on) const { return store_->setString(prefkeys::kHaptics, on ? "true" : "false"); }

Job<PickerState> PrefsStore::loadPicker(std::int64_t seed) const {
  return store_->getString(prefkeys::kPicker).then([seed](const OptText& text) {
    // The view points into `text`, which need not outlive this callback. An absent key is passed
    // as nullopt, together with the caller's seed.
    return PickerState::parse(text ? std::optional<std::string_view>(*text) : std::nullopt, seed);
  });
}

Job<void> PrefsStore::savePicker(const PickerState& state) const {
  return store_->setString(prefkeys::kPicker, state.toJsonString());
}

Job<std::optional<std::string>> PrefsStore::schedulerSnapshot() const {
  // The snapshot is passed through as raw text in both directions; decoding it is left to the
  // caller.
  return store_->getString(prefkeys::kSchedulerSnapshot);
}

Job<void> PrefsStore::saveSchedulerSnapshot(const std::string& text) const {
  return store_->setString(prefkeys::kSchedulerSnapshot, text);
}

Job<std::optional<WallTime>> PrefsStore::pausedUntil() const { return getEpoch(prefkeys::kPausedUntil); }

// Passing nullopt ends the pause: pausedUntil then reads no time.
Job<void> PrefsStore::setPausedUntil(std::optional<WallTime> time) const {
  return setEpoch(prefkeys::kPausedUntil, time);
}

Job<void> PrefsStore::setSnoozeUntil(std::optional<WallTime> time) const {
  return setEpoch(prefkeys::kSnoozeUntil, time);
}

Job<void> PrefsStore::setLastBreakEndedAt(std::optional<WallTime> time) const {
  return setEpoch(prefkeys::kLastBreakEndedAt, time);
}

Job<IosAccum> PrefsStore::iosAccum() const {
  return store_->getString(prefkeys::kIosAccum).then([](const OptText& text) {
    // An absent key reaches the parser as nullopt, so what an accumulator starts from is decided
    // there.
    return IosAccum::parse(text ? std::optional<std::string_view>(*text) : std::nullopt);
  });
}

Job<void> PrefsStore::setIosAccum(const IosAccum& accum) const {
  return store_->setString(prefkeys::kIosAccum, accum.toJsonString());
}

}  // namespace pelu
