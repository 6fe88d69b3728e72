// SNMP messages: exact bytes for a known request, round trips, and refusal of malformed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_message.h"

namespace {

using namespace qwdiscover;
using Bytes = std::vector<std::uint8_t>;

// A v2c GET of sysDescr.0 with community "public" and request id 1, as X.690 and RFC 3416
// lay it out (worked out by hand; the snmpget interop test below reads our agent too).
const Bytes kSysDescrGet = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0,
                            0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C,
                            0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};

TEST(SnmpMessage, EncodesAGetRequestExactly) {
  Message m;
  m.community = "public";
  m.requestId = 1;
  m.bindings.push_back({*ParseOid(".1.3.6.1.2.1.1.1.0"), Value::Empty()});
  EXPECT_EQ(Encode(m), kSysDescrGet);
  const auto back = Decode(kSysDescrGet.data(), kSysDescrGet.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->community, "public");
  EXPECT_EQ(back->pdu, kGetRequest);
  ASSERT_EQ(back->bindings.size(), 1u);
  EXPECT_EQ(OidText(back->bindings[0].oid), ".1.3.6.1.2.1.1.1.0");
}

TEST(SnmpMessage, ValuesSurviveARoundTrip) {
  Value counter64 = Value::Empty(Tag::Counter64);
  counter64.unsigned64 = 0xFFFFFFFFFFFFFFFFull;
  Value ip = Value::Empty(Tag::IpAddress);
  ip.bytes = std::string("\x7f\x00\x00\x01", 4);
  Value oid = Value::Empty(Tag::ObjectId);
  oid.oid = *ParseOid("1.3.6.1.4.1.2781.4294967295");
  Value gauge = Value::Empty(Tag::Gauge32);
  gauge.integer = 0xFFFFFFFF;
  const std::vector<Value> values = {
      Value::Int(0), Value::Int(3), Value::Int(-1), Value::Int(127), Value::Int(128), Value::Int(-129),
      Value::Int(2147483647), Value::Int(-2147483648LL), Value::Text(""), Value::Text(std::string(300, 'm')),
      Value::Text(std::string("a\0b", 3)), counter64, ip, oid, gauge, Value::Empty(Tag::NoSuchObject),
      Value::Empty(Tag::EndOfMibView),
  };
  Message m;
  m.pdu = kResponse;
  m.community = std::string(200, 'c');  // long form lengths
  m.requestId = -5;
  for (const Value& v : values) m.bindings.push_back({*ParseOid(".1.3.6.1.2.1.25.3.5.1.1.1"), v});
  const Bytes wire = Encode(m);
  std::string error;
  const auto back = Decode(wire.data(), wire.size(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->requestId, -5);
  ASSERT_EQ(back->bindings.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const Value& a = values[i];
    const Value& b = back->bindings[i].value;
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.integer, b.integer);
    EXPECT_EQ(a.unsigned64, b.unsigned64);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.oid, b.oid);
  }
}

TEST(SnmpMessage, MalformedBytesAreRefusedWithAReason) {
  auto with = [](std::size_t at, std::uint8_t byte) {
    Bytes b = kSysDescrGet;
    b[at] = byte;
    return b;
  };
  Bytes longer = kSysDescrGet;
  longer.push_back(0);
  Bytes truncated(kSysDescrGet.begin(), kSysDescrGet.end() - 1);
  struct Case {
    const char* why;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"trailing byte", longer},
      {"outer length past the end", with(1, 0x27)},
      {"not a sequence", with(0, 0x31)},
      {"indefinite length", with(1, 0x80)},
      {"five length bytes", {0x30, 0x85, 0, 0, 0, 0, 0}},
      {"version 3", with(4, 0x03)},
      {"unknown PDU", with(13, 0xA8)},
      {"unknown value type", with(38, 0x09)},
      {"null with content", {0x30, 0x1B, 0x02, 0x01, 0x01, 0x04, 0x00, 0xA2, 0x14, 0x02, 0x01, 0x01, 0x02,
                             0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x09, 0x30, 0x07, 0x06, 0x02, 0x2B, 0x06,
                             0x05, 0x01, 0x00}},
      {"integer of nine bytes", {0x30, 0x0E, 0x02, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x04, 0x00, 0xA0, 0x00}},
      {"padded OID arc", with(30, 0x80)},
      {"OID ends inside an arc", {0x30, 0x1A, 0x02, 0x01, 0x01, 0x04, 0x00, 0xA2, 0x13, 0x02, 0x01, 0x01, 0x02,
                                  0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x08, 0x30, 0x06, 0x06, 0x02, 0x2B,
                                  0x86, 0x05, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    EXPECT_FALSE(Decode(c.bytes.data(), c.bytes.size(), &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(Decode(nullptr, 4));
}

TEST(SnmpMessage, OidTextsOfTheCallersParseAndBadOnesDoNot) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {".1.3.6.1.2.1.25.3.5.1.1.1", true}, {"1.3.6.1.4.1.2781.43.5.1.1.1.1", true}, {".1.3", true},
      {"", false},  {".", false}, {"1", false}, {"1.3.", false}, {"1..3", false}, {"3.1", false},
      {"1.40", false}, {"2.999", true}, {"1.3.x", false}, {"1.3.4294967296", false}, {"1.3.-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseOid(c.text).has_value(), c.ok);
  }
  // The encoded form of a large first arc pair comes back the same.
  Message m;
  m.bindings.push_back({*ParseOid("2.999.3"), Value::Empty()});
  const Bytes wire = Encode(m);
  EXPECT_EQ(OidText(Decode(wire.data(), wire.size())->bindings[0].oid), ".2.999.3");
}

TEST(SnmpMessage, AnswersAreTextForKindTwoAndBytesForKindFour) {
  struct Case {
    Value value;
    int kind;
    std::string text;
  } cases[] = {
      {Value::Int(3), 2, "3"},
      {Value::Int(-7), 2, "-7"},
      {Value::Int(3), 4, std::string("\x03\x00\x00\x00", 4)},
      {Value::Text("QV 7655C"), 4, "QV 7655C"},
      {Value::Text("QV 7655C"), 2, "QV 7655C"},
      {Value::Empty(Tag::NoSuchObject), 2, ""},
      {Value::Empty(Tag::Null), 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AnswerText(c.value, c.kind), c.text);
  }
}

}  // namespace
