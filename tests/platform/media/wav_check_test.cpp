/*
 * Checks which byte strings are accepted as a WAV file: "RIFF" at offset 0, "WAVE" at offset 8,
 * and at least one byte beyond a 44-byte header.
 */
#include "platform/media/wav_check.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

// Builds zero-filled bytes of the wanted length with the two tags in place. The second tag is
// written only if it fits, because replace would otherwise lengthen the array.
QByteArray header(const char* riff, const char* wave, int total) {
  QByteArray b(total, '\0');
  b.replace(0, 4, QByteArray(riff, 4));
  if (total >= 12) b.replace(8, 4, QByteArray(wave, 4));
  return b;
}

TEST(LooksLikeWav, NeedsRiffWaveAndMoreThanAHeader) {
  struct Case {
    QByteArray bytes;
    bool ok;
    const char* what;
  };
  QByteArray shifted(60, '\0');
  shifted.replace(0, 4, "RIFF");
  shifted.replace(12, 4, "WAVE");
  const Case cases[] = {
      {header("RIFF", "WAVE", 45), true, "45 bytes"},
      {header("RIFF", "WAVE", 44), false, "exactly 44 bytes"},
      {header("RIFX", "WAVE", 100), false, "RIFX"},
      {header("RIFF", "AVI ", 100), false, "not WAVE"},
      {header("riff", "wave", 100), false, "lower case"},
      {shifted, false, "WAVE at another offset"},
      {QByteArray(), false, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeWav(c.bytes), c.ok) << c.what;
  // The RIFF length field is not looked at.
  QByteArray odd = header("RIFF", "WAVE", 50);
  odd.replace(4, 4, "\xff\xff\xff\xff");
  EXPECT_TRUE(looksLikeWav(odd));
}

}  // namespace
}  // namespace pelu
