#pragma once
// Appending bytes to a file under an exclusive whole-file lock, so that the lines of several
// processes appending to the same file never interleave or tear.
//
// Opens the file for appending (creating it), takes the exclusive lock (waiting until it is
// granted), moves to the end, writes all bytes, flushes them to the disk, then releases the
// lock and closes the file on every path. Linux: flock; Windows: LockFileEx.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace pelu {

class LockedAppendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws LockedAppendError with the system's message on failure.
void appendLocked(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pelu
