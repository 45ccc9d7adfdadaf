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
    f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) fail("cannot open", path, errno);

  int rc;
  do {
    rc = ::flock(f.fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) fail("cannot lock", path, errno);
  f.locked = true;

  if (::lseek(f.fd, 0, SEEK_END) < 0) fail("cannot seek", path, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path, errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fdatasync(f.fd) != 0 && errno != EINVAL) fail("cannot flush", path, errno);
  // The lock is released and the file closed by Fd.
}

}  // namespace pelu
