#pragma once
// The start-with-the-system switch of the desktop program, over the process-wide
// launch-at-sign-in registration ("Pelu Pelu", the quoted executable path and --hidden).

#include <memory>

#include "platform/interfaces/autostart_service.h"
#include "platform/windows/launch_at_sign_in.h"

namespace pelu {

// The process-wide registration; set up once by the services bootstrap. Null until then.
std::shared_ptr<LaunchAtSignIn> launchAtSignIn();
void setUpLaunchAtSignIn(std::shared_ptr<LaunchAtSignIn> registration);

class WindowsAutostart final : public AutostartService {
 public:
  // Null: the process-wide registration, read at each call.
  explicit WindowsAutostart(std::shared_ptr<LaunchAtSignIn> registration = nullptr);
  // False on any error (also before the registration is set up).
  Job<bool> isEnabled() override;
  // Errors (a registry failure, no registration) go to the caller.
  Job<void> setEnabled(bool enabled) override;

 private:
  std::shared_ptr<LaunchAtSignIn> registration() const;
  std::shared_ptr<LaunchAtSignIn> registration_;
};

}  // namespace pelu
