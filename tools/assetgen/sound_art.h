#pragma once
// Synthesised sounds: the fifteen cue sounds and the ambient nature loop, as 16-bit PCM WAV.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace pelu::assetgen {

// Interleaved samples in -1..1 as a 16-bit PCM WAV file.
QByteArray wavBytes(const std::vector<float>& samples, int channels, int rate);
// assets/sounds/<cue>.wav for every cue.
void writeSounds(const QString& dir);
// assets/relax/nature.wav: wind, a brook and birds, a seamless loop.
void writeAmbient(const QString& dir);

}  // namespace pelu::assetgen
