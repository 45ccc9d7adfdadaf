/*
 * Pins the binary message format shared with the Android host, byte for byte. Small helpers build
 * the expected bytes by hand, without the encoder, so an error made alike in encoder and decoder
 * cannot cancel itself out. The golden table is checked in both directions; further tests cover
 * size prefixes, forms that are read but not written, malformed input and the nesting cap. The
 * last tests cover equality, hashing and text output of the records that the codec carries.
 */
#include "platform/android/host_message_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pelu {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts without adding anything, so type bytes and counts have to be among the parts.
// Padding of aligned values depends on the offset in the whole message and is not worked out here
// either.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Type byte 0x04, then eight bytes with the lowest first: 20 gives 14 00 00 and so on, -2 gives FE
// followed by seven FF. The cast to unsigned makes the shift work on the plain bit pattern of a
// negative number.
Bytes int64(std::int64_t v) {
  Bytes b{0x04};
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
  return b;
}
// Writes the size as a single byte, so it fits only texts of up to 253 bytes; longer ones need the
// marker forms tested below.
Bytes text(const std::string& s) {
  Bytes b{0x07, static_cast<std::uint8_t>(s.size())};
  for (char c : s) b.push_back(static_cast<std::uint8_t>(c));
  return b;
}
// An enumeration is its own type byte followed by the index as a complete integer value, type byte
// 0x04 included, which makes ten bytes.
Bytes enumValue(std::uint8_t type, std::int64_t index) { return cat({{type}, int64(index)}); }

MonitorSnapshotMsg snapshotMsg() {
  MonitorSnapshotMsg m;
  m.running = true;
  m.microActiveSec = 600;
  m.shortActiveSec = 1800;
  m.nextDueInSec = 120;
  m.pendingKind = BreakKindMsg::short_;
  m.quiet = {"call"};
  return m;
}

// --- golden vectors, both ways ---

struct Golden {
  const char* name;
  HostValue value;
  // The complete message including its leading type byte; a single differing pad byte fails the
  // comparison.
  Bytes bytes;
};

std::vector<Golden> goldens() {
  // Absent optional fields still take their place as null: the expected bytes end in 02 for
  // blinkSet false and then three 00, and the field count stays 8.
  BreakOutcomeMsg outcome{BreakKindMsg::micro, OutcomeMsg::completed, 20,          15, false,
                          std::nullopt,        std::nullopt,          std::nullopt};
  BreakOutcomeMsg snoozed{BreakKindMsg::long_, OutcomeMsg::snoozed, 3, 0, true, 300, true, std::string("lawn")};
  // A record is its type byte, then a list (0x0C) with the field count and the fields in
  // declaration order. Numbers of fixed width are aligned from the start of the message: 0C 01 06
  // takes three bytes, so five zeros bring the double to offset 8. The empty float32 array is
  // padded to offset 4 although no element follows.
  return {
      {"integer 20 as 04 and eight bytes", HostValue(20), {0x04, 0x14, 0, 0, 0, 0, 0, 0, 0}},
      {"negative integer", HostValue(-2), {0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"null, true, false", HostValue(HostList{HostValue(), true, false}), {0x0C, 0x03, 0x00, 0x01, 0x02}},
      {"break request", BreakRequestMsg{BreakKindMsg::micro, 20, FrictionMsg::gentle, "scheduler"},
       cat({{0x88, 0x0C, 0x04}, enumValue(0x81, 0), int64(20), enumValue(0x82, 0), text("scheduler")})},
      {"outcome with its optional fields absent", outcome,
       cat({{0x89, 0x0C, 0x08},
            enumValue(0x81, 0),
            enumValue(0x83, 0),
            int64(20),
            int64(15),
            {0x02, 0x00, 0x00, 0x00}})},
      {"outcome with every field", snoozed,
       cat({{0x89, 0x0C, 0x08},
            enumValue(0x81, 2),
            enumValue(0x83, 2),
            int64(3),
            int64(0),
            {0x01},
            int64(300),
            {0x01},
            text("lawn")})},
      {"monitor snapshot", snapshotMsg(),
       cat({{0x86, 0x0C, 0x06, 0x01},
            int64(600),
            int64(1800),
            int64(120),
            enumValue(0x81, 1),
            {0x0C, 0x01},
            text("call")})},
      {"permission status", PermissionStatusMsg{true, false, true, false}, {0x85, 0x0C, 0x04, 0x01, 0x02, 0x01, 0x02}},
      {"app info", AppInfoMsg{"a.b", "B", HostBytes{1, 2}},
       cat({{0x87, 0x0C, 0x03}, text("a.b"), text("B"), {0x08, 0x02, 0x01, 0x02}})},
      {"permission kind", PermissionKindMsg::batteryUnrestricted, enumValue(0x84, 3)},
      {"double aligned from the message start",
       HostValue(HostList{1.5}),
       {0x0C, 0x01, 0x06, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
      {"map", HostValue(HostMap{{HostValue("k"), HostValue(1)}}), cat({{0x0D, 0x01}, text("k"), int64(1)})},
      {"int32 array padded to 4", HostValue(std::vector<std::int32_t>{1}), {0x09, 0x01, 0, 0, 0x01, 0, 0, 0}},
      {"float32 array", HostValue(std::vector<float>{}), {0x0E, 0x00, 0, 0}},
  };
}

TEST(HostMessageCodecTest, GoldenVectorsEncodeAndDecode) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(HostMessageCodec::encode(g.value), g.bytes);
    EXPECT_EQ(HostMessageCodec::decode(g.bytes), g.value);
  }
}

TEST(HostMessageCodecTest, BreakRequestIsFortyThreeBytes) {
  // 3 bytes of header and count, 10 for the kind, 9 for the duration, 10 for the friction and 11
  // for the text (type, size and nine letters) make 43.
  EXPECT_EQ(HostMessageCodec::encode(BreakRequestMsg{BreakKindMsg::micro, 20, FrictionMsg::gentle, "scheduler"}).size(),
            43u);
}

// Sizes up to 253 take one byte. 0xFE announces two size bytes and 0xFF four, lowest first, so 254
// and 255 cannot stand for themselves: 254 is written FE FE 00, and 65536 is FF 00 00 01 00.
TEST(HostMessageCodecTest, SizesTakeTheirShortestForm) {
  const std::string s253(253, 'a'), s254(254, 'a'), s65535(65535, 'a'), s65536(65536, 'a');
  EXPECT_EQ(Bytes(HostMessageCodec::encode(s253)).at(1), 253);
  Bytes b = HostMessageCodec::encode(s254);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x07, 0xFE, 0xFE, 0x00}));
  b = HostMessageCodec::encode(s65535);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x07, 0xFE, 0xFF, 0xFF}));
  b = HostMessageCodec::encode(s65536);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0x07, 0xFF, 0x00, 0x00, 0x01, 0x00}));
  for (const std::string* s : {&s253, &s254, &s65535, &s65536})
    EXPECT_EQ(HostMessageCodec::decode(HostMessageCodec::encode(*s)), HostValue(*s));
}

TEST(HostMessageCodecTest, ReadsTheStandardFormsTheWriterDoesNotUse) {
  // A 32-bit integer where an integer field is expected reads like a 64-bit one.
  Bytes request =
      cat({{0x88, 0x0C, 0x04}, enumValue(0x81, 1), {0x03, 0x2C, 0x01, 0, 0}, enumValue(0x82, 2), text("x")});
  // The bytes 2C 01 00 00 behind type 0x03 are 0x12C, which is 300; kind index 1 is short_ and
  // friction index 2 is strict.
  EXPECT_EQ(HostMessageCodec::decode(request),
            HostValue(BreakRequestMsg{BreakKindMsg::short_, 300, FrictionMsg::strict, "x"}));
  // A size written longer than needed, and pad bytes that are not zero.
  EXPECT_EQ(HostMessageCodec::decode(Bytes{0x07, 0xFE, 0x01, 0x00, 'a'}), HostValue("a"));
  // The reader skips the five pad bytes by position and does not look at their values.
  EXPECT_EQ(HostMessageCodec::decode(Bytes{0x0C, 0x01, 0x06, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}),
            HostValue(HostList{1.5}));
  // An enumeration followed by null is none.
  EXPECT_TRUE(HostMessageCodec::decode(Bytes{0x81, 0x00}).isNull());
  // A map key that comes again replaces the first entry's value.
  EXPECT_EQ(HostMessageCodec::decode(Bytes{0x0D, 0x03, 0x00, 0x01, 0x01, 0x01, 0x00, 0x02}),
            HostValue(HostMap{{HostValue(), HostValue(false)}, {HostValue(true), HostValue(true)}}));
  // Extra items behind a record's fields are ignored.
  Bytes longer = cat({{0x85, 0x0C, 0x05, 0x01, 0x01, 0x01, 0x01}, text("later")});
  // The list count says 5, so the additional text is consumed as part of the record; bytes beyond
  // the counted items would be an error instead.
  EXPECT_EQ(HostMessageCodec::decode(longer), HostValue(PermissionStatusMsg{true, true, true, true}));
}

// --- malformed input ---

struct Malformed {
  const char* name;
  Bytes bytes;
};

TEST(HostMessageCodecTest, MalformedInputIsADecodingError) {
  Bytes deep;
  // Each pass opens a one-item list inside the previous one. The 200 levels have to stay above
  // kMaxDepth, or this row stops testing the cap.
  for (int i = 0; i < 200; ++i) deep.insert(deep.end(), {0x0C, 0x01});
  deep.push_back(0x00);
  // A valid message to start from; the truncated record row drops its last byte, the only letter
  // of the source text.
  const Bytes request = HostMessageCodec::encode(BreakRequestMsg{BreakKindMsg::micro, 20, FrictionMsg::gentle, "s"});
  // The bytes 128 and 138 lie just outside the record and enumeration types 0x81 to 0x89. Declared
  // sizes are checked against the bytes that remain, so a list claiming 4294967295 items is an
  // error. Text has to be strict UTF-8: C0 80 is a two-byte form of zero, ED A0 80 is the
  // surrogate D800, and E2 alone begins a three-byte sequence.
  const std::vector<Malformed> cases = {
      {"empty message", {}},
      {"unknown type byte 5", {0x05}},
      {"unknown type byte 15", {0x0F}},
      {"unknown type byte 128", {0x80}},
      {"unknown type byte 138", {0x8A}},
      {"record payload null", {0x88, 0x00}},
      {"record payload an integer", cat({{0x88}, int64(1)})},
      {"record payload a map", {0x88, 0x0D, 0x00}},
      {"required field null", cat({{0x88, 0x0C, 0x04, 0x00}, int64(20), enumValue(0x82, 0), text("s")})},
      {"required enumeration none", cat({{0x88, 0x0C, 0x04, 0x81, 0x00}, int64(20), enumValue(0x82, 0), text("s")})},
      {"integer field holding a string",
       cat({{0x88, 0x0C, 0x04}, enumValue(0x81, 0), text("20"), enumValue(0x82, 0), text("s")})},
      {"enumeration field of another enumeration",
       cat({{0x88, 0x0C, 0x04}, enumValue(0x82, 0), int64(20), enumValue(0x82, 0), text("s")})},
      {"quiet list holding a number",
       cat({{0x86, 0x0C, 0x06, 0x01}, int64(1), int64(1), {0x00, 0x00, 0x0C, 0x01}, int64(3)})},
      {"too few fields", cat({{0x88, 0x0C, 0x03}, enumValue(0x81, 0), int64(20), enumValue(0x82, 0)})},
      {"enumeration index 3 of three values", enumValue(0x81, 3)},
      {"enumeration index -1", enumValue(0x83, -1)},
      {"enumeration index not an integer", {0x81, 0x07, 0x00}},
      {"truncated integer", {0x04, 0x01, 0x02}},
      {"truncated record", Bytes(request.begin(), request.end() - 1)},
      {"truncated string", {0x07, 0x05, 'a'}},
      {"truncated size", {0x07, 0xFE, 0x01}},
      {"truncated double padding", {0x06, 0x00}},
      {"list of 4294967295 items", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"map larger than the message", {0x0D, 0x02, 0x00, 0x00, 0x00}},
      {"byte array larger than the message", {0x08, 0xFE, 0xFF, 0xFF, 0x00}},
      {"float64 array larger than the message", {0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0}},
      {"trailing bytes", {0x00, 0x00}},
      {"invalid UTF-8 byte", {0x07, 0x01, 0xFF}},
      {"overlong UTF-8", {0x07, 0x02, 0xC0, 0x80}},
      {"UTF-8 surrogate", {0x07, 0x03, 0xED, 0xA0, 0x80}},
      {"cut UTF-8 sequence", {0x07, 0x01, 0xE2}},
      {"nesting beyond the cap", deep},
  };
  for (const Malformed& m : cases) {
    SCOPED_TRACE(m.name);
    EXPECT_THROW(HostMessageCodec::decode(m.bytes), HostDecodeError);
  }
}

TEST(HostMessageCodecTest, NestingUpToTheCapIsRead) {
  Bytes nested;
  // The null in the middle counts as a level of its own, so kMaxDepth - 1 lists around it reach
  // the cap exactly.
  for (int i = 0; i < HostMessageCodec::kMaxDepth - 1; ++i) nested.insert(nested.end(), {0x0C, 0x01});
  nested.push_back(0x00);
  EXPECT_NO_THROW(HostMessageCodec::decode(nested));
}

// --- equality, hash and text forms ---

TEST(HostMessagesTest, RecordsCompareDeeplyAndHashAlike) {
  MonitorSnapshotMsg a = snapshotMsg();
  a.quiet = {"micCam", "call"};
  MonitorSnapshotMsg b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<MonitorSnapshotMsg>{}(a), std::hash<MonitorSnapshotMsg>{}(b));
  // Order matters in the quiet list of the wire record, while the snapshot that the app maps it to
  // holds a set.
  b.quiet = {"call", "micCam"};
  EXPECT_NE(a, b);
  EXPECT_FALSE(HostValue(a) == HostValue(PermissionStatusMsg{}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A plain double NaN is unequal to itself; values compare NaN as equal, so that a record or list
  // holding one still equals its copy.
  EXPECT_EQ(HostValue(HostList{nan}), HostValue(HostList{nan}));
  // The two zeros compare equal as doubles but differ in their sign bit, so hashing the raw bits
  // would separate them.
  EXPECT_EQ(deepHash(HostValue(0.0)), deepHash(HostValue(-0.0)));
  // The same entries in another order: neither equality nor the hash may depend on the order in
  // which a map was filled.
  HostMap m1{{HostValue("a"), HostValue(1)}, {HostValue("b"), HostValue(2)}};
  HostMap m2{{HostValue("b"), HostValue(2)}, {HostValue("a"), HostValue(1)}};
  EXPECT_EQ(HostValue(m1), HostValue(m2));
  EXPECT_EQ(deepHash(HostValue(m1)), deepHash(HostValue(m2)));
  EXPECT_NE(HostValue(m1), HostValue(HostMap{{HostValue("a"), HostValue(1)}, {HostValue("b"), HostValue(3)}}));
}

// The trailing underscore that keeps short_ and auto_ clear of C++ keywords is left out of the
// text, absent optional fields print as null, and strings stand without quotes.
TEST(HostMessagesTest, TextForms) {
  EXPECT_EQ(toString(BreakKindMsg::micro), "BreakKindMsg.micro");
  EXPECT_EQ(toString(OutcomeMsg::interrupted), "OutcomeMsg.interrupted");
  EXPECT_EQ((BreakRequestMsg{BreakKindMsg::short_, 20, FrictionMsg::gentle, "prompt"}.toString()),
            "BreakRequestMsg(kind: BreakKindMsg.short, durationSec: 20, friction: FrictionMsg.gentle, source: prompt)");
  EXPECT_EQ(snapshotMsg().toString(),
            "MonitorSnapshotMsg(running: true, microActiveSec: 600, shortActiveSec: 1800, nextDueInSec: 120, "
            "pendingKind: BreakKindMsg.short, quiet: [call])");
  EXPECT_EQ((BreakOutcomeMsg{}.toString()),
            "BreakOutcomeMsg(kind: BreakKindMsg.micro, outcome: OutcomeMsg.completed, actualSec: 0, farLookSec: 0, "
            "blinkSet: false, snoozeSec: null, auto: null, exerciseId: null)");
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text and leaves the other fields open.
  EXPECT_EQ((PermissionStatusMsg{}.toString()).rfind("PermissionStatusMsg(usageAccess: false", 0), 0u);
  EXPECT_EQ((AppInfoMsg{"p", "L", std::nullopt}.toString()), "AppInfoMsg(packageName: p, label: L, iconPng: null)");
}

}  // namespace
}  // namespace pelu
