/*
 * Converts text between UTF-16 and UTF-8 code point by code point, and cuts a command line into
 * its arguments. The two converters mirror each other, so a surrogate half that utf8Of writes as
 * three bytes is read back by utf16Of as the same unit.
 */
#include "platform/windows/ffi/utf16_text.h"

namespace pelu {

std::string utf8Of(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t v = s[i];
    if (v >= 0xD800 && v < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      v = 0x10000 + ((v - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (v < 0x80) {
      out += static_cast<char>(v);
    } else if (v < 0x800) {
      out += static_cast<char>(0xC0 | (v >> 6));
      out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
      out += static_cast<char>(0xE0 | (v >> 12));
      out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (v >> 18));
      out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (v & 0x3F));
    }
  }
  return out;
}

std::u16string utf16Of(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t v = b;
    int extra = 0;
    if (b >= 0xF0) {
      v = b & 0x07;
      extra = 3;
    } else if (b >= 0xE0) {
      v = b & 0x0F;
      extra = 2;
    } else if (b >= 0xC0) {
      v = b & 0x1F;
      extra = 1;
    }
    ++i;
    // Continuation bytes are masked, not checked, and text that ends inside a sequence yields the
    // bits read so far.
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) v = (v << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    if (v >= 0x10000) {
      v -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(v);
    }
  }
  return out;
}

std::vector<std::u16string> splitCommandLine(const std::u16string& line) {
  std::vector<std::u16string> out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool inQuotes = false;
    while (i < n && (inQuotes || (line[i] != u' ' && line[i] != u'\t'))) {
      if (line[i] == u'\\') {
        std::size_t count = 0;
        while (i < n && line[i] == u'\\') {
          ++count;
          ++i;
        }
        if (i < n && line[i] == u'"') {
          // Backslashes count in pairs only before a quote: three and a quote give one backslash
          // and a literal quote, while two give one backslash and leave the quote to switch
          // quoting on the next turn.
          arg.append(count / 2, u'\\');
          if (count % 2 == 1) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(count, u'\\');
        }
        continue;
      }
      if (line[i] == u'"') {
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    // Reached for an empty pair of quotes too, which therefore yields an empty argument.
    out.push_back(std::move(arg));
  }
  return out;
}

}  // namespace pelu
