/*
 * Reads and switches the program's launch at sign-in through a LaunchAtSignIn object, either the
 * one given to the constructor or the process-wide one. The two operations treat trouble
 * differently: isEnabled turns it into a plain false, while setEnabled lets it fail the job.
 */
#include "platform/windows/windows_autostart.h"

namespace pelu {

namespace {
std::shared_ptr<LaunchAtSignIn>& shared() {
  // Local to the function, so it is built on first use, whatever the order of static
  // initialisation.
  static std::shared_ptr<LaunchAtSignIn> registration;
  return registration;
}
}  // namespace

std::shared_ptr<LaunchAtSignIn> launchAtSignIn() { return shared(); }
void setUpLaunchAtSignIn(std::shared_ptr<LaunchAtSignIn> registration) { shared() = std::move(registration); }

WindowsAutostart::WindowsAutostart(std::shared_ptr<LaunchAtSignIn> registration)
    : registration_(std::move(registration)) {}

std::shared_ptr<LaunchAtSignIn> WindowsAutostart::registration() const {
  return registration_ ? registration_ : launchAtSignIn();
}

Job<bool> WindowsAutostart::isEnabled() {
  try {
    auto r = registration();
    return Job<bool>::fromValue(r != nullptr && r->isEnabled());
  } catch (...) {
    return Job<bool>::fromValue(false);
  }
}

Job<void> WindowsAutostart::setEnabled(bool enabled) {
  return invokeJob([this, enabled] {
    auto r = registration();
    if (!r) throw JobError("start at sign-in is not set up");
    if (enabled) {
      r->enable();
    } else {
      r->disable();
    }
  });
}

}  // namespace pelu
