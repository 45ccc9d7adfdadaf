#pragma once
// What start-up hands to the controllers: the platform's services, the preference store, the
// observable history store, the phone presenter (none on the desktop), the desktop shell's
// objects (none on phones) and the external-link launcher.

#include <functional>
#include <memory>
#include <string>

#include "base/job.h"
#include "data/observable_history_store.h"
#include "data/prefs_store.h"
#include "platform/interfaces/in_app_presenter.h"
#include "platform/interfaces/platform_services.h"

namespace pelu {

struct WindowsServiceBundle;  // platform/windows/windows_services.h

struct AppServices {
  PlatformServices platform;
  PrefsStore prefs;
  std::shared_ptr<ObservableHistoryStore> history;
  std::shared_ptr<InAppPresenter> inAppPresenter;  // none on the desktop
  std::shared_ptr<WindowsServiceBundle> windows;   // the desktop shell, with its quit
  // Opens a link outside the program; answers whether it was opened.
  std::function<Job<bool>(const std::string& uri)> launchExternal;
};

}  // namespace pelu
