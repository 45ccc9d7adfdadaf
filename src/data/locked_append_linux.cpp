/*
 * Opens, locks, measures, writes and flushes through one descriptor. The length is measured only
 * under the lock, so no other caller of this function can grow the file before a cut back to it. A
 * failure throws, and unwinding Fd unlocks and closes.
 */
#include "data/locked_append.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pelu {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int err) {
  throw LockedAppendError(std::string(what) + " " + path.string() + ": " + std::strerror(err));
}

// Closes the descriptor and releases its lock on every path.
struct Fd {
  int fd = -1;
  bool locked = false;
  ~Fd() {
    if (fd < 0) return;
    if (locked) ::flock(fd, LOCK_UN);
    ::close(fd);
  }
};

}  // namespace

void appendLocked(const std::filesystem::path& path, std::string_view bytes) {
  Fd f;
  do {
    f.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) fail("cannot open", path, errno);

  int rc;
  do {
    rc = ::flock(f.fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) fail("cannot lock", path, errno);
  f.locked = true;

  const off_t length = ::lseek(f.fd, 0, SEEK_END);
  if (length < 0) fail("cannot seek", path, errno);
  std::string fresh;
  if (length > 0) {
    char last = '\n';
    ssize_t n;
    do {
      // With a length of 10 this reads offset 9; O_APPEND sends the later writes to the end
      // whatever the offset.
      n = ::pread(f.fd, &last, 1, length - 1);
    } while (n < 0 && errno == EINTR);
    // A read of 0 bytes sets no errno, so that case is reported as EIO.
    if (n != 1) fail("cannot read", path, n < 0 ? errno : EIO);
    if (last != '\n') fresh = "\n";
  }
  // Any failure from here on takes the file back to its old length.
  const auto rollBack = [&](const char* what, int err) {
    while (::ftruncate(f.fd, length) != 0 && errno == EINTR) {
    }
    fail(what, path, err);
  };
  for (std::string_view part : {std::string_view(fresh), bytes}) {
    std::size_t done = 0;
    while (done < part.size()) {
      const ssize_t n = ::write(f.fd, part.data() + done, part.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        rollBack("cannot write", errno);
      }
      // A write may take only part: 5 of 12 bytes leaves 7 for the next round.
      done += static_cast<std::size_t>(n);
    }
  }
  // EINVAL says that this kind of file cannot be synced, so it is tolerated.
  if (::fdatasync(f.fd) != 0 && errno != EINVAL) rollBack("cannot flush", errno);
  // The lock is released and the file closed by Fd.
}

}  // namespace pelu
