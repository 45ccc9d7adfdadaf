#pragma once
// Starting the program at sign-in: the current user's Run value and its approval value.
// No Qt here: it is built for the native tests as well.
//
//  - enable writes the Run value (the command line, a string) and an approval value of 12
//    bytes, the first 2 and the rest 0. The approval key is created when it does not exist
//    yet (a fresh profile); when the approval value cannot be written, the Run value is taken
//    back, so enabling either succeeds whole or changes nothing.
//  - disable deletes both values where they exist.
//  - isEnabled: the Run value equals the command line exactly, and the approval value is
//    missing, empty, or has bit 0 of its first byte clear.
// Apart from enable's approval key the keys are opened, never created; an operation whose key
// cannot be opened fails.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/ffi/utf16_text.h"
#include "platform/windows/ffi/win32_api.h"

namespace pelu {

namespace autostart {
inline constexpr char16_t kAppName[] = u"Pelu Pelu";
inline constexpr char16_t kHiddenArg[] = u"--hidden";
using win32::kApprovedKey;
using win32::kRunKey;
}  // namespace autostart

// A registry call that failed, with the system's status.
class RegistryError : public std::runtime_error {
 public:
  RegistryError(const std::string& what, std::int32_t status) : std::runtime_error(what), status_(status) {}
  std::int32_t status() const { return status_; }

 private:
  std::int32_t status_;
};

// The executable path as the first token of a command line: a path that already is one quoted
// token is kept as it is; any other path is enclosed in double quotes, with a double quote
// inside it (and the backslashes before one, or at the end) escaped as the command-line
// parser expects, so no path can add arguments or end the quoted token early.
std::u16string autostartExePath(const std::u16string& exePath);

class LaunchAtSignIn {
 public:
  // `exePath` is used as given (pass autostartExePath of the executable's path).
  LaunchAtSignIn(Win32Api& api, std::u16string appName, std::u16string exePath, std::vector<std::u16string> args);

  // The path, one blank, the arguments joined by blanks.
  std::u16string commandLine() const;
  const std::u16string& appName() const { return appName_; }

  // Throws RegistryError.
  void enable();
  void disable();
  bool isEnabled();

  static std::vector<std::uint8_t> approvedBytes();

 private:
  Win32Api& api_;
  std::u16string appName_;
  std::u16string exePath_;
  std::vector<std::u16string> args_;
};

}  // namespace pelu
