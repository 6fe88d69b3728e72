// SNMPv1/v2c messages in BER (RFC 3416 PDUs, X.690 encoding): what the discovery stand-in
// sends and reads, and what the test agent answers. Decoding takes untrusted bytes: every
// length is checked against what is left, and a message that does not parse is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qwdiscover {

using Oid = std::vector<std::uint32_t>;

// ".1.3.6.1.2.1.25.3.5.1.1.1" or without the leading dot; at least two arcs, the first 0-2,
// the second below 40 unless the first is 2, at most 128 arcs.
std::optional<Oid> ParseOid(std::string_view dotted);
std::string OidText(const Oid& oid);  // with the leading dot

enum class Tag : std::uint8_t {
  Integer = 0x02,
  OctetString = 0x04,
  Null = 0x05,
  ObjectId = 0x06,
  IpAddress = 0x40,
  Counter32 = 0x41,
  Gauge32 = 0x42,
  TimeTicks = 0x43,
  Opaque = 0x44,
  Counter64 = 0x46,
  NoSuchObject = 0x80,
  NoSuchInstance = 0x81,
  EndOfMibView = 0x82,
};

struct Value {
  Tag tag = Tag::Null;
  std::int64_t integer = 0;   // Integer (signed 32), Counter32, Gauge32, TimeTicks
  std::uint64_t unsigned64 = 0;  // Counter64
  std::string bytes;          // OctetString, IpAddress (4 bytes), Opaque
  Oid oid;                    // ObjectId

  static Value Int(std::int64_t v) { return {Tag::Integer, v, 0, {}, {}}; }
  static Value Text(std::string s) { return {Tag::OctetString, 0, 0, std::move(s), {}}; }
  static Value Empty(Tag t = Tag::Null) { return {t, 0, 0, {}, {}}; }
};

struct VarBind {
  Oid oid;
  Value value;
};

inline constexpr std::uint8_t kGetRequest = 0xA0;
inline constexpr std::uint8_t kGetNextRequest = 0xA1;
inline constexpr std::uint8_t kResponse = 0xA2;
inline constexpr std::uint8_t kSetRequest = 0xA3;

inline constexpr std::int32_t kVersion1 = 0;
inline constexpr std::int32_t kVersion2c = 1;

inline constexpr std::int32_t kNoError = 0;
inline constexpr std::int32_t kNoSuchName = 2;

struct Message {
  std::int32_t version = kVersion2c;
  std::string community;
  std::uint8_t pdu = kGetRequest;
  std::int32_t requestId = 0;
  std::int32_t errorStatus = 0;
  std::int32_t errorIndex = 0;
  std::vector<VarBind> bindings;
};

std::vector<std::uint8_t> Encode(const Message& m);
// The message, or no value with the reason in *error.
std::optional<Message> Decode(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

// The answer as the discovery entry points hand it over: kind 2 the value as text (an integer
// in decimal digits), kind 4 the value's bytes (an integer as its low byte first). Empty for
// the exception values and Null.
std::string AnswerText(const Value& v, int kind);

}  // namespace qwdiscover
