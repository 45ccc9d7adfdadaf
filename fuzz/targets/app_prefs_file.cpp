// The preference-file reader and the typed preference readers never throw or crash on any
// bytes: the file reader answers a JSON object or a malformed-text error, and each typed
// reader answers a value (falling back to its default).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "data/json_prefs_file.h"
#include "data/memory_key_value_store.h"
#include "data/prefs_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelu;
  const std::string text(reinterpret_cast<const char*>(data), size);

  try {
    const nlohmann::ordered_json decoded = JsonPrefsFile::parse(text);
    if (!decoded.is_object()) std::abort();
    // What the store writes back reads again as an object.
    const std::string written = decoded.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!JsonPrefsFile::parse(written).is_object()) std::abort();
  } catch (const PrefsFormatError&) {
    // Malformed text: the only failure allowed.
  }

  auto kv = std::make_shared<MemoryKeyValueStore>();
  for (const char* key :
       {prefkeys::kConfig, prefkeys::kOnboarded, prefkeys::kTheme, prefkeys::kHaptics, prefkeys::kPicker,
        prefkeys::kPausedUntil, prefkeys::kIosAccum, prefkeys::kDisclaimerAcceptedAt})
    kv->values()[key] = text;
  const PrefsStore prefs(kv, PlatformKind::windows);
  bool ok = prefs.loadConfig().isOk() && prefs.isOnboarded().isOk() && prefs.theme().isOk() && prefs.haptics().isOk() &&
            prefs.loadPicker(7).isOk() && prefs.pausedUntil().isOk() && prefs.iosAccum().isOk() &&
            prefs.disclaimerAcceptedAt().isOk();
  if (!ok) std::abort();
  return 0;
}
