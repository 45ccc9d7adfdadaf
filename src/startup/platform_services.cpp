/*
 * Builds the desktop program's services as a chain of jobs. openHistory runs first and turns a
 * failure to open the files into a memory store; createPlatformServices then wraps the store to
 * make it observable and creates the shell services on it. The finished bundle goes into the
 * AppServices, with launchExternal as the link opener.
 */
#include "startup/platform_services.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/error_reporter.h"
#include "data/jsonl_history_store.h"
#include "data/memory_history_store.h"

namespace pelu {

Job<std::shared_ptr<HistoryStore>> openHistory(std::function<Job<std::shared_ptr<HistoryStore>>()> open) {
  if (!open) {
    open = [] {
      return JsonlHistoryStore::open().then(
          [](const std::shared_ptr<JsonlHistoryStore>& s) { return std::shared_ptr<HistoryStore>(s); });
    };
  }
  return invokeJob(open).recover([](std::exception_ptr error) {
    ErrorReporter::log("History store unavailable, using memory: ", error);
    return std::shared_ptr<HistoryStore>(std::make_shared<MemoryHistoryStore>());
  });
}

Job<bool> launchExternal(const std::string& uri) {
  return invokeJob([&uri] { return QDesktopServices::openUrl(QUrl(QString::fromStdString(uri))); });
}

Job<AppServices> createPlatformServices(PrefsStore prefs, WindowsShellParts parts) {
  return openHistory().then([prefs, parts = std::move(parts)](const std::shared_ptr<HistoryStore>& store) mutable {
    // One wrapper goes to both the shell services and the AppServices, so both sides work on the
    // same history object.
    auto history = std::make_shared<ObservableHistoryStore>(store);
    return createWindowsServices(history, std::move(parts))
        .then([prefs, history](const std::shared_ptr<WindowsServiceBundle>& bundle) {
          return AppServices{bundle->services, prefs, history, nullptr, bundle, &launchExternal};
        });
  });
}

}  // namespace pelu
