/*
 * Turns a tree of HostValue into the bytes of one message and back. Writer appends to one growing
 * buffer, Reader moves a position through the given bytes, and both call themselves for nested
 * values; a record travels as its field list and an enumeration as its index. Padding is counted
 * from the start of the message, so the bytes of a nested value depend on where it stands and
 * cannot be encoded apart and pasted in. A failure is thrown out of the whole run, so one Writer
 * or Reader serves one message.
 */
#include "platform/android/host_message_codec.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "core/util/overloaded.h"

namespace pelu {

namespace {

// These numbers are the wire form shared with the host, so an existing one must keep its meaning.
// Records carry theirs in Record::kTypeByte; the switch in valueOfType does not compile if two
// numbers clash.
enum : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kBytes = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
  kBreakKind = 129,
  kFriction = 130,
  kOutcome = 131,
  kPermissionKind = 132,
};

// number() either copies the bytes or reverses them, which covers just these two byte orders; with
// a mixed order the build must fail.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// --- writing ---

class Writer {
 public:
  HostBytes out;

  void byte(std::uint8_t b) { out.push_back(b); }
  template <typename T>
  void number(T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
      // On a big-endian machine the lowest byte is last in memory, so walking backwards gives
      // little-endian output.
      for (std::size_t i = sizeof(T); i-- > 0;) out.push_back(raw[i]);
    } else {
      out.insert(out.end(), raw, raw + sizeof(T));
    }
  }
  // For example, 253 is the single byte 253, 254 becomes 254, 0xFE, 0x00, and 300 becomes 254,
  // 0x2C, 0x01. The values 254 and 255 mark the longer forms and so cannot stand for sizes
  // themselves.
  void size(std::size_t n) {
    if (n < 254) {
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
      byte(254);
      number(static_cast<std::uint16_t>(n));
    } else if (n <= 0xFFFFFFFFu) {
      byte(255);
      number(static_cast<std::uint32_t>(n));
    } else {
      throw HostEncodeError("size " + std::to_string(n) + " has no binary form");
    }
  }
  // out holds the message from its first byte, so out.size() is the offset the padding is counted
  // from.
  void align(std::size_t to) {
    while (out.size() % to != 0) out.push_back(0);
  }
  void integer(std::int64_t i) {
    byte(kInt64);
    number(i);
  }
  // The index is a full integer value with its own type byte, so an enumeration takes ten bytes:
  // its type, then 4, then eight for the index.
  template <typename E>
  void enumeration(std::uint8_t type, E e) {
    byte(type);
    integer(enumIndex(e));
  }
  // Padding comes after the size, not before it. Three int32 items at the start of a message take
  // 16 bytes: type, size, two zero bytes, then 12 bytes of numbers.
  template <typename T>
  void array(std::uint8_t type, const std::vector<T>& items) {
    byte(type);
    size(items.size());
    align(sizeof(T));
    for (T item : items) number(item);
  }
  // The fields follow as an ordinary list value with its own type byte and size. A
  // PermissionStatusMsg takes seven bytes: its type, 12, 4, then one byte for each of the four
  // bools.
  template <typename Record>
  void record(const Record& r) {
    byte(Record::kTypeByte);
    value(HostValue(r.toFields()));
  }

  // A new kind of value needs a handler here and a case in valueOfType, where a type byte without
  // a case ends as an error.
  void value(const HostValue& v) {
    std::visit(Overloaded{
                   [&](std::monostate) { byte(kNull); },
                   [&](bool b) { byte(b ? kTrue : kFalse); },
                   [&](std::int64_t i) { integer(i); },
                   [&](double d) {
                     byte(kFloat64);
                     // A double alone in a message has its type byte at 0, seven zero bytes after
                     // it and its number at 8.
                     align(8);
                     number(d);
                   },
                   [&](const std::string& s) {
                     byte(kString);
                     // Counts bytes, not characters: "é" in UTF-8 has size 2.
                     size(s.size());
                     out.insert(out.end(), s.begin(), s.end());
                   },
                   [&](const HostBytes& b) {
                     byte(kBytes);
                     size(b.size());
                     out.insert(out.end(), b.begin(), b.end());
                   },
                   [&](const std::vector<std::int32_t>& a) { array(kInt32List, a); },
                   [&](const std::vector<std::int64_t>& a) { array(kInt64List, a); },
                   [&](const std::vector<double>& a) { array(kFloat64List, a); },
                   [&](const std::vector<float>& a) { array(kFloat32List, a); },
                   [&](const HostList& l) {
                     byte(kList);
                     size(l.size());
                     for (const HostValue& item : l) value(item);
                   },
                   [&](const HostMap& m) {
                     byte(kMap);
                     size(m.size());
                     for (const auto& [k, val] : m) {
                       value(k);
                       value(val);
                     }
                   },
                   [&](BreakKindMsg e) { enumeration(kBreakKind, e); },
                   [&](FrictionMsg e) { enumeration(kFriction, e); },
                   [&](OutcomeMsg e) { enumeration(kOutcome, e); },
                   [&](PermissionKindMsg e) { enumeration(kPermissionKind, e); },
                   [&](const PermissionStatusMsg& r) { record(r); },
                   [&](const MonitorSnapshotMsg& r) { record(r); },
                   [&](const AppInfoMsg& r) { record(r); },
                   [&](const BreakRequestMsg& r) { record(r); },
                   [&](const BreakOutcomeMsg& r) { record(r); },
               },
               v.v);
  }
};

// --- reading ---

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(const std::uint8_t* s, std::size_t n) {
  // The first byte gives the length and the top bits, and each later byte adds six more. E2 82 AC
  // has length 3 and starts with 0x2, then grows to 0x82 and 0x20AC, which is not below the min of
  // 0x800.
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
      min = 0x10000;
    } else {
      // A continuation byte with no first byte (0x80 to 0xBF), or a first byte of 0xF8 or above.
      return false;
    }
    // i is below n here, so the subtraction cannot wrap, and a sequence cut off by the end is
    // refused before its missing bytes are read.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const std::uint8_t cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // C0 80 gives 0, below its min of 0x80, so it is overlong; ED A0 80 gives 0xD800, a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Walks once through the message. need() comes before each step forward, so pos_ stays within d_
// and remaining() cannot wrap; a new reading method must keep to that. d_ is a view, so the bytes
// must outlive the Reader, while the values it returns hold copies.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : d_(data) {}

  bool atEnd() const { return pos_ == d_.size(); }
  std::size_t pos() const { return pos_; }

  HostValue value() {
    // Level 64 is accepted and level 65 fails. The inner values of records and enumerations count
    // too: a lone BreakRequestMsg reaches 4, through the record, its field list, the kind and the
    // kind's index. A throw leaves depth_ raised, which is no matter because the Reader is then
    // given up.
    if (depth_ >= HostMessageCodec::kMaxDepth)
      fail("nested deeper than " + std::to_string(HostMessageCodec::kMaxDepth));
    ++depth_;
    HostValue v = valueOfType(byte());
    --depth_;
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw HostDecodeError("message byte " + std::to_string(pos_) + ": " + what);
  }
  std::size_t remaining() const { return d_.size() - pos_; }
  void need(std::size_t n) const {
    if (n > remaining())
      fail("truncated: " + std::to_string(n) + " bytes needed, " + std::to_string(remaining()) + " left");
  }
  std::uint8_t byte() {
    need(1);
    return d_[pos_++];
  }
  template <typename T>
  T number() {
    need(sizeof(T));
    std::uint8_t raw[sizeof(T)];
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t i = 0; i < sizeof(T); ++i) raw[sizeof(T) - 1 - i] = d_[pos_ + i];
    } else {
      std::memcpy(raw, d_.data() + pos_, sizeof(T));
    }
    pos_ += sizeof(T);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  std::size_t size() {
    // Forms longer than needed are accepted: 254, 5, 0 reads as 5, just like the single byte 5.
    const std::uint8_t b = byte();
    if (b < 254) return b;
    if (b == 254) return number<std::uint16_t>();
    return number<std::uint32_t>();
  }
  void align(std::size_t to) {
    // The outer remainder turns a full step into none: for 8, position 13 needs 3 bytes and
    // position 16 needs 0.
    const std::size_t pad = (to - pos_ % to) % to;
    need(pad);
    pos_ += pad;
  }
  template <typename T>
  std::vector<T> array() {
    const std::size_t n = size();
    align(sizeof(T));
    // n is at most 2^32 − 1, so the product fits in 64 bits.
    need(static_cast<std::uint64_t>(n) * sizeof(T));
    std::vector<T> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(number<T>());
    return out;
  }
  template <typename E>
  HostValue enumeration() {
    HostValue index = value();
    // A null index makes the whole value null, which an optional record field takes as none and a
    // required one refuses.
    if (index.isNull()) return {};
    const std::int64_t* i = index.get<std::int64_t>();
    if (!i) fail(std::string(EnumInfo<E>::typeName) + ": index is not an integer");
    const auto values = enumValues<E>();
    if (*i < 0 || *i >= static_cast<std::int64_t>(values.size()))
      fail(std::string(EnumInfo<E>::typeName) + ": index " + std::to_string(*i) + " out of range");
    return values[static_cast<std::size_t>(*i)];
  }
  template <typename Record>
  HostValue record() {
    HostValue fields = value();
    const HostList* list = fields.get<HostList>();
    if (!list) fail("record payload is not a list");
    // The number and types of the fields are checked there, so those errors name the record and
    // the field instead of a message byte.
    return Record::fromFields(*list);
  }

  HostValue valueOfType(std::uint8_t type) {
    switch (type) {
      case kNull:
        return {};
      case kTrue:
        return true;
      case kFalse:
        return false;
      case kInt32:
        // Widened so that code using the decoded value meets a single integer type.
        return static_cast<std::int64_t>(number<std::int32_t>());
      case kInt64:
        return number<std::int64_t>();
      case kFloat64:
        align(8);
        return number<double>();
      case kString: {
        const std::size_t n = size();
        need(n);
        const std::uint8_t* p = d_.data() + pos_;
        // Checked before pos_ moves on, so the error names the byte where the text begins.
        if (!validUtf8(p, n)) fail("string is not valid UTF-8");
        pos_ += n;
        return std::string(reinterpret_cast<const char*>(p), n);
      }
      case kBytes: {
        const std::size_t n = size();
        need(n);
        HostBytes b(d_.begin() + static_cast<std::ptrdiff_t>(pos_), d_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return b;
      }
      case kInt32List:
        return array<std::int32_t>();
      case kInt64List:
        return array<std::int64_t>();
      case kFloat64List:
        return array<double>();
      case kFloat32List:
        return array<float>();
      case kList: {
        const std::size_t n = size();
        need(n);  // every item takes at least its type byte
        HostList items;
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) items.push_back(value());
        return items;
      }
      case kMap: {
        const std::size_t n = size();
        need(static_cast<std::uint64_t>(n) * 2);  // a key and a value, one byte each at least
        HostMap entries;
        entries.reserve(n);
        std::unordered_multimap<std::size_t, std::size_t> byHash;  // key hash → entry index
        for (std::size_t i = 0; i < n; ++i) {
          HostValue k = value();
          HostValue v = value();
          // A key that comes again replaces the value of its first entry, as a map would.
          const std::size_t h = deepHash(k);
          bool replaced = false;
          // Different keys may share a hash, so deepEquals decides: the integer 1 and the double
          // 1.0 hash alike but stay two entries. Reading a:1, b:2, a:3 gives a:3, b:2, with a
          // still in its first place.
          for (auto [it, end] = byHash.equal_range(h); it != end; ++it) {
            if (deepEquals(entries[it->second].first, k)) {
              entries[it->second].second = std::move(v);
              replaced = true;
              break;
            }
          }
          if (!replaced) {
            byHash.emplace(h, entries.size());
            entries.emplace_back(std::move(k), std::move(v));
          }
        }
        return entries;
      }
      case kBreakKind:
        return enumeration<BreakKindMsg>();
      case kFriction:
        return enumeration<FrictionMsg>();
      case kOutcome:
        return enumeration<OutcomeMsg>();
      case kPermissionKind:
        return enumeration<PermissionKindMsg>();
      case PermissionStatusMsg::kTypeByte:
        return record<PermissionStatusMsg>();
      case MonitorSnapshotMsg::kTypeByte:
        return record<MonitorSnapshotMsg>();
      case AppInfoMsg::kTypeByte:
        return record<AppInfoMsg>();
      case BreakRequestMsg::kTypeByte:
        return record<BreakRequestMsg>();
      case BreakOutcomeMsg::kTypeByte:
        return record<BreakOutcomeMsg>();
      default:
        // Steps back so that the error names the position of the type byte, not of the byte after
        // it.
        --pos_;
        fail("unknown type byte " + std::to_string(type));
    }
  }

  std::span<const std::uint8_t> d_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

HostBytes HostMessageCodec::encode(const HostValue& value) {
  Writer w;
  w.value(value);
  // out is a member of w, so a plain return would copy the whole buffer.
  return std::move(w.out);
}

HostValue HostMessageCodec::decode(std::span<const std::uint8_t> message) {
  Reader r(message);
  // An empty message fails here as truncated, with 1 byte needed and 0 left.
  HostValue v = r.value();
  if (!r.atEnd())
    throw HostDecodeError("message byte " + std::to_string(r.pos()) + ": " + std::to_string(message.size() - r.pos()) +
                          " trailing bytes");
  return v;
}

}  // namespace pelu
