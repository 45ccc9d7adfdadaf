#include "data/locked_append.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace pelu {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, DWORD err) {
  char buffer[512] = {};
  const DWORD len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0,
                                   buffer, static_cast<DWORD>(sizeof buffer), nullptr);
  std::string message = len > 0 ? std::string(buffer, len) : "error " + std::to_string(err);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  throw LockedAppendError(std::string(what) + " " + path.string() + ": " + message);
}

// Closes the handle and releases its lock on every path.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  bool locked = false;
  ~Handle() {
    if (h == INVALID_HANDLE_VALUE) return;
    if (locked) {
      OVERLAPPED ov = {};
      UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &ov);
    }
    CloseHandle(h);
  }
};

}  // namespace

void appendLocked(const std::filesystem::path& path, std::string_view bytes) {
  Handle f;
  f.h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) fail("cannot open", path, GetLastError());

  OVERLAPPED ov = {};
  if (!LockFileEx(f.h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &ov)) fail("cannot lock", path, GetLastError());
  f.locked = true;

  LARGE_INTEGER zero = {};
  if (!SetFilePointerEx(f.h, zero, nullptr, FILE_END)) fail("cannot seek", path, GetLastError());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(f.h, bytes.data() + done, chunk, &written, nullptr)) fail("cannot write", path, GetLastError());
    done += written;
  }
  if (!FlushFileBuffers(f.h)) fail("cannot flush", path, GetLastError());
}

}  // namespace pelu
