/*
 * Forwards both video questions to the native probe functions, keeping no state and caching no
 * answer.
 */
#include "platform/windows/native_video_probe.h"

#include "platform/windows/ffi/video_probe.h"

namespace pelu {

VideoDecoderCheck NativeVideoProbe::decoderCheck() { return videoprobe::decoderCheck(); }

bool NativeVideoProbe::remoteSession() { return videoprobe::remoteSession(); }

}  // namespace pelu
