#pragma once
// UTF-16 text (registry names and paths) to UTF-8 and back. Surrogate pairs become one 4-byte
// sequence; a lone surrogate stays a 3-byte sequence of its own, so every UTF-16 string comes
// back unchanged. No Qt here: it is built for the native tests as well.

#include <string>
#include <vector>

namespace pelu {

std::string utf8Of(const std::u16string& s);
std::u16string utf16Of(const std::string& s);

// Splits a command line as the system's command-line parser does (quotes, backslashes before
// quotes). The inverse of autostartExePath (launch_at_sign_in.h) for the first token.
std::vector<std::u16string> splitCommandLine(const std::u16string& commandLine);

}  // namespace pelu
