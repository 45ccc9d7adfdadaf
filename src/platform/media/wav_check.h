#pragma once
// Whether bytes look like a WAV file a cue player can hand to the system: longer than the
// 44-byte header, "RIFF" at offset 0 and "WAVE" at offset 8 (the RIFF length is not checked).

#include <cstddef>
#include <string_view>

#include <QByteArray>

namespace pelu {

bool looksLikeWav(std::string_view bytes);
inline bool looksLikeWav(const QByteArray& bytes) {
  return looksLikeWav(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace pelu
