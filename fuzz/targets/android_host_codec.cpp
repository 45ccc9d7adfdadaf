// The host message codec's reader and the reply reader never crash or read out of bounds on any
// bytes; every message the reader accepts writes back to bytes that read to an equal value with
// an equal hash, and writing is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/android/host_channels.h"
#include "platform/android/host_message_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelu;
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const HostValue value = HostMessageCodec::decode(bytes);
    const HostBytes written = HostMessageCodec::encode(value);
    const HostValue again = HostMessageCodec::decode(written);
    if (!deepEquals(value, again)) std::abort();
    if (deepHash(value) != deepHash(again)) std::abort();
    if (HostMessageCodec::encode(again) != written) std::abort();
    (void)value.toString();
  } catch (const HostDecodeError&) {
  }
  for (bool acceptsNone : {false, true}) {
    try {
      (void)readHostReply("fuzz", HostBytes(data, data + size), acceptsNone);
    } catch (const HostCallError&) {
    } catch (const HostDecodeError&) {
    }
  }
  return 0;
}
