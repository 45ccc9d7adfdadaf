/*
 * Does the locked append with a handle that has no append mode, so the file pointer is placed by
 * hand: on the last byte to inspect it, at the end to write, at the old length to cut back. The
 * size is read only after the lock is granted, so other callers of this function cannot change it
 * meanwhile. Failures throw, and the handle's owner then unlocks and closes.
 */
#include "data/locked_append.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace pelu {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, DWORD err) {
  char buffer[512] = {};
  // Without IGNORE_INSERTS a system text holding %1 would ask for arguments that are not passed.
  const DWORD len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, buffer,
                                   static_cast<DWORD>(sizeof buffer), nullptr);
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
      // The unlock must name exactly the locked range: offset 0 and the same two length halves.
      UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &ov);
    }
    CloseHandle(h);
  }
};

}  // namespace

void appendLocked(const std::filesystem::path& path, std::string_view bytes) {
  Handle f;
  // Sharing for writing lets a second process open the file and wait for the lock instead of
  // failing here.
  f.h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) fail("cannot open", path, GetLastError());

  OVERLAPPED ov = {};
  if (!LockFileEx(f.h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &ov)) fail("cannot lock", path, GetLastError());
  f.locked = true;

  LARGE_INTEGER length = {};
  if (!GetFileSizeEx(f.h, &length)) fail("cannot seek", path, GetLastError());
  std::string fresh;
  if (length.QuadPart > 0) {
    LARGE_INTEGER lastByte = {};
    lastByte.QuadPart = length.QuadPart - 1;
    if (!SetFilePointerEx(f.h, lastByte, nullptr, FILE_BEGIN)) fail("cannot seek", path, GetLastError());
    char last = '\n';
    DWORD read = 0;
    if (!ReadFile(f.h, &last, 1, &read, nullptr) || read != 1) fail("cannot read", path, GetLastError());
    if (last != '\n') fresh = "\n";
  }
  if (!SetFilePointerEx(f.h, length, nullptr, FILE_BEGIN)) fail("cannot seek", path, GetLastError());
  // Any failure from here on takes the file back to its old length.
  const auto rollBack = [&](const char* what, DWORD err) {
    // SetEndOfFile cuts at the current pointer, so nothing is cut when the pointer could not be
    // moved.
    if (SetFilePointerEx(f.h, length, nullptr, FILE_BEGIN)) SetEndOfFile(f.h);
    fail(what, path, err);
  };
  for (std::string_view part : {std::string_view(fresh), bytes}) {
    std::size_t done = 0;
    while (done < part.size()) {
      // WriteFile counts in a DWORD; 2.5 GiB go out as 1, 1 and 0.5 GiB.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(part.size() - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(f.h, part.data() + done, chunk, &written, nullptr)) rollBack("cannot write", GetLastError());
      done += written;
    }
  }
  if (!FlushFileBuffers(f.h)) rollBack("cannot flush", GetLastError());
}

}  // namespace pelu
