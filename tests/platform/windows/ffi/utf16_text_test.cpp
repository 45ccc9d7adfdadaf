#include "platform/windows/ffi/utf16_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelu {
namespace {

TEST(Utf16TextTest, EveryStringComesBackUnchanged) {
  struct Row {
    std::u16string text;
    std::string utf8;
  };
  const std::vector<Row> rows = {
      {u"", ""},
      {u"Run", "Run"},
      {u"C:\\Programme\\Pelu Pelu\\pelu.exe", "C:\\Programme\\Pelu Pelu\\pelu.exe"},
      {u"caf\u00e9 \u2013 \u732b", "caf\xc3\xa9 \xe2\x80\x93 \xe7\x8c\xab"},
      {u"\U0001F431", "\xf0\x9f\x90\xb1"},             // a pair: one 4-byte sequence
      {std::u16string(1, u'\xd83d'), "\xed\xa0\xbd"},  // lone surrogates keep their own 3 bytes
      {std::u16string(1, u'\xdc31') + u"x", "\xed\xb0\xb1x"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(utf8Of(r.text), r.utf8);
    EXPECT_EQ(utf16Of(r.utf8), r.text);
  }
  // A pair written as two 3-byte sequences (as older stand-in files hold it) reads as the pair.
  EXPECT_EQ(utf16Of("\xed\xa0\xbd\xed\xb0\xb1"), u"\U0001F431");
}

}  // namespace
}  // namespace pelu
