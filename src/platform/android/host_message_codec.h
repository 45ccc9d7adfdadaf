#pragma once
// The binary form of one message on the host channels.
//
// A value is a type byte followed by its payload; numbers are little-endian; sizes take one
// byte below 254, else 254 and two bytes (up to 65535), else 255 and four bytes:
//   0 null · 1 true · 2 false · 3 int32 (read only) · 4 int64 · 6 double (zero bytes up to the
//   next multiple of 8 from the start of the message, then 8 bytes) · 7 UTF-8 string · 8 bytes ·
//   9 int32 array · 10 int64 array · 11 float64 array · 14 float32 array (size, then padding to
//   the element size, then the elements) · 12 list · 13 map ·
//   129–132 the enumerations (the type byte, then the index as an integer value, or null) ·
//   133–137 the records (the type byte, then the list of the fields in wire order).
// The writer always writes integers as 4 with eight bytes and sizes in their shortest form.
//
// The reader takes bytes from another process and trusts none of them: every size is checked
// against the bytes that remain before anything is allocated, nesting is capped at
// kMaxDepth, a truncated message or trailing bytes are errors, strings must be valid UTF-8.
// Pad bytes before a double or a typed array are skipped whatever they hold; a map key that
// comes again replaces the value of its first entry. Every failure is a HostDecodeError.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/android/host_messages.h"

namespace pelu {

// Raised for a value that has no binary form (a size above 2^32 − 1).
class HostEncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostMessageCodec {
 public:
  static constexpr int kMaxDepth = 64;

  static HostBytes encode(const HostValue& value);
  // Exactly one value filling the whole message.
  static HostValue decode(std::span<const std::uint8_t> message);
};

}  // namespace pelu
