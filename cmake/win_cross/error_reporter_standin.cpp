// The reports of the Windows test build, which has no Qt: one line on stderr, as the program's
// reporter writes to the Qt log.
#include <cstdio>
#include <string>

#include "base/error_reporter.h"

namespace pelu {

void ErrorReporter::report(const std::exception_ptr& error, std::string_view context) noexcept {
  try {
    std::string what = "unknown error";
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
    }
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(context.size()), context.data(), what.c_str());
  } catch (...) {
  }
}

}  // namespace pelu
