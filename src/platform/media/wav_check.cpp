/*
 * Checks the size first, because substr(8, 4) throws on fewer than 8 bytes.
 */
#include "platform/media/wav_check.h"

namespace pelu {

bool looksLikeWav(std::string_view bytes) {
  return bytes.size() > 44 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

}  // namespace pelu
