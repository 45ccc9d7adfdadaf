#pragma once
// A mono 16-bit PCM WAV file holding a quiet 440 Hz tone, for the tests of the real players.

#include <QByteArray>

#include "platform/media/tone_wav_bytes.h"

namespace pelu {

inline QByteArray toneWav(double seconds, int rate = 22050) {
  return QByteArray::fromStdString(toneWavBytes(seconds, rate));
}

}  // namespace pelu
