#pragma once
// The desktop program's services for the controllers: the history store (in memory, with a
// log line, when the history files cannot be opened) and the desktop shell's services.

#include <functional>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "base/job.h"
#include "platform/windows/windows_services.h"

namespace pelu {

// Opens the JSON-lines history; on failure logs "History store unavailable, using memory: "
// with the error and answers an empty in-memory store. Never fails.
Job<std::shared_ptr<HistoryStore>> openHistory(std::function<Job<std::shared_ptr<HistoryStore>>()> open = {});

Job<AppServices> createPlatformServices(PrefsStore prefs, WindowsShellParts parts = {});

// Opens `uri` with the system's link handler; answers whether it was opened.
Job<bool> launchExternal(const std::string& uri);

}  // namespace pelu
