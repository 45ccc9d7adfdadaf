#pragma once
// Appending lines to a file under an exclusive whole-file lock, so that the lines of several
// processes appending to the same file never interleave or tear.
//
// Opens the file for appending (creating it), takes the exclusive lock (waiting until it is
// granted), moves to the end, writes all bytes, flushes them to the disk, then releases the
// lock and closes the file on every path. Linux: flock; Windows: LockFileEx.
//
// The bytes start on a fresh line: when the file is not empty and does not end with "\n" (an
// earlier write was torn by a crash or a full disk, or the file was edited by hand), a "\n" is
// written first, so the new line is never glued onto the broken one. When writing or flushing
// fails, the file is cut back to the length it had, so a failed append leaves nothing behind.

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
