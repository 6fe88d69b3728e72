#include "snmp_message.h"

#include <charconv>

namespace qwdiscover {
namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::size_t kMaxArcs = 128;

// ---- writing ----

void PutLength(std::vector<std::uint8_t>& out, std::size_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<std::uint8_t>(n));
    return;
  }
  std::uint8_t bytes[8];
  int count = 0;
  for (std::size_t v = n; v != 0; v >>= 8) bytes[count++] = static_cast<std::uint8_t>(v);
  out.push_back(static_cast<std::uint8_t>(0x80 | count));
  while (count > 0) out.push_back(bytes[--count]);
}

void PutTlv(std::vector<std::uint8_t>& out, std::uint8_t tag, const std::vector<std::uint8_t>& body) {
  out.push_back(tag);
  PutLength(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> SignedBody(std::int64_t v) {
  std::vector<std::uint8_t> b;
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
  // Minimal form: drop leading bytes that only repeat the sign.
  std::size_t skip = 0;
  while (skip + 1 < b.size() && ((b[skip] == 0x00 && !(b[skip + 1] & 0x80)) || (b[skip] == 0xFF && (b[skip + 1] & 0x80)))) {
    ++skip;
  }
  return {b.begin() + static_cast<std::ptrdiff_t>(skip), b.end()};
}

std::vector<std::uint8_t> UnsignedBody(std::uint64_t v) {
  std::vector<std::uint8_t> b;
  b.push_back(0);
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  std::size_t skip = 0;
  while (skip + 1 < b.size() && b[skip] == 0x00 && !(b[skip + 1] & 0x80)) ++skip;
  return {b.begin() + static_cast<std::ptrdiff_t>(skip), b.end()};
}

void PutBase128(std::vector<std::uint8_t>& out, std::uint64_t v) {
  std::uint8_t groups[10];
  int n = 0;
  do {
    groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

std::vector<std::uint8_t> OidBody(const Oid& oid) {
  std::vector<std::uint8_t> b;
  if (oid.size() < 2) return b;
  PutBase128(b, std::uint64_t{oid[0]} * 40 + oid[1]);
  for (std::size_t i = 2; i < oid.size(); ++i) PutBase128(b, oid[i]);
  return b;
}

std::vector<std::uint8_t> ValueTlv(const Value& v) {
  std::vector<std::uint8_t> out;
  const auto tag = static_cast<std::uint8_t>(v.tag);
  switch (v.tag) {
    case Tag::Integer: PutTlv(out, tag, SignedBody(v.integer)); break;
    case Tag::Counter32:
    case Tag::Gauge32:
    case Tag::TimeTicks: PutTlv(out, tag, UnsignedBody(static_cast<std::uint32_t>(v.integer))); break;
    case Tag::Counter64: PutTlv(out, tag, UnsignedBody(v.unsigned64)); break;
    case Tag::OctetString:
    case Tag::IpAddress:
    case Tag::Opaque: PutTlv(out, tag, std::vector<std::uint8_t>(v.bytes.begin(), v.bytes.end())); break;
    case Tag::ObjectId: PutTlv(out, tag, OidBody(v.oid)); break;
    case Tag::Null:
    case Tag::NoSuchObject:
    case Tag::NoSuchInstance:
    case Tag::EndOfMibView: PutTlv(out, tag, {}); break;
  }
  return out;
}

// ---- reading ----

struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  std::string* error;

  bool Fail(const char* why) {
    if (error != nullptr && error->empty()) *error = why;
    return false;
  }

  // One tag and definite length; the body is [p, p + len) afterwards.
  bool Header(std::uint8_t& tag, std::size_t& len) {
    if (end - p < 2) return Fail("truncated header");
    tag = *p++;
    const std::uint8_t first = *p++;
    if (first < 0x80) {
      len = first;
    } else {
      const int count = first & 0x7F;
      if (count == 0) return Fail("indefinite length");
      if (count > 4) return Fail("length too long");
      if (end - p < count) return Fail("truncated length");
      len = 0;
      for (int i = 0; i < count; ++i) len = len << 8 | *p++;
    }
    if (len > static_cast<std::size_t>(end - p)) return Fail("length past the end");
    return true;
  }

  bool Expect(std::uint8_t want, Reader& body) {
    std::uint8_t tag = 0;
    std::size_t len = 0;
    if (!Header(tag, len)) return false;
    if (tag != want) return Fail("unexpected tag");
    body = Reader{p, p + len, error};
    p += len;
    return true;
  }

  bool Signed(std::int64_t& v, std::size_t maxBytes) {
    Reader b{};
    if (!Expect(0x02, b)) return false;
    return b.SignedBody(v, maxBytes);
  }

  bool SignedBody(std::int64_t& v, std::size_t maxBytes) {
    const std::size_t n = static_cast<std::size_t>(end - p);
    if (n == 0) return Fail("empty integer");
    if (n > maxBytes) return Fail("integer too long");
    std::uint64_t u = (*p & 0x80) ? ~std::uint64_t{0} : 0;
    for (; p < end; ++p) u = u << 8 | *p;
    v = static_cast<std::int64_t>(u);
    return true;
  }

  bool UnsignedBody(std::uint64_t& v, std::size_t maxBits) {
    std::size_t n = static_cast<std::size_t>(end - p);
    if (n == 0) return Fail("empty integer");
    // A leading zero byte keeps the value positive and does not count.
    if (n > 1 && *p == 0) {
      ++p;
      --n;
    }
    if (n * 8 > maxBits) return Fail("unsigned value too long");
    v = 0;
    for (; p < end; ++p) v = v << 8 | *p;
    return true;
  }

  bool OidBody(Oid& oid) {
    oid.clear();
    if (p == end) return Fail("empty object identifier");
    bool firstArc = true;
    while (p < end) {
      std::uint64_t v = 0;
      int groups = 0;
      for (;;) {
        if (p == end) return Fail("truncated object identifier");
        const std::uint8_t b = *p++;
        if (groups == 0 && b == 0x80) return Fail("padded object identifier arc");
        v = v << 7 | (b & 0x7F);
        if (++groups > 5 || v > 0xFFFFFFFFull + 80) return Fail("object identifier arc too large");
        if (!(b & 0x80)) break;
      }
      if (firstArc) {
        const std::uint32_t a = v < 80 ? static_cast<std::uint32_t>(v / 40) : 2;
        const std::uint64_t second = v - std::uint64_t{a} * 40;
        if (second > 0xFFFFFFFFull) return Fail("object identifier arc too large");
        oid.push_back(a);
        oid.push_back(static_cast<std::uint32_t>(second));
        firstArc = false;
      } else {
        if (v > 0xFFFFFFFFull) return Fail("object identifier arc too large");
        oid.push_back(static_cast<std::uint32_t>(v));
      }
      if (oid.size() > kMaxArcs) return Fail("object identifier too long");
    }
    return true;
  }

  bool ReadValue(Value& v) {
    std::uint8_t tag = 0;
    std::size_t len = 0;
    if (!Header(tag, len)) return false;
    Reader b{p, p + len, error};
    p += len;
    switch (tag) {
      case 0x02: v.tag = Tag::Integer; return b.SignedBody(v.integer, 4);
      case 0x41:
      case 0x42:
      case 0x43: {
        v.tag = static_cast<Tag>(tag);
        std::uint64_t u = 0;
        if (!b.UnsignedBody(u, 32)) return false;
        v.integer = static_cast<std::int64_t>(u);
        return true;
      }
      case 0x46: v.tag = Tag::Counter64; return b.UnsignedBody(v.unsigned64, 64);
      case 0x04:
      case 0x44:
        v.tag = static_cast<Tag>(tag);
        v.bytes.assign(reinterpret_cast<const char*>(b.p), len);
        return true;
      case 0x40:
        if (len != 4) return Fail("IP address not 4 bytes");
        v.tag = Tag::IpAddress;
        v.bytes.assign(reinterpret_cast<const char*>(b.p), len);
        return true;
      case 0x06: v.tag = Tag::ObjectId; return b.OidBody(v.oid);
      case 0x05:
      case 0x80:
      case 0x81:
      case 0x82:
        if (len != 0) return Fail("null value with content");
        v.tag = static_cast<Tag>(tag);
        return true;
      default: return Fail("unknown value type");
    }
  }
};

}  // namespace

std::optional<Oid> ParseOid(std::string_view dotted) {
  if (!dotted.empty() && dotted.front() == '.') dotted.remove_prefix(1);
  Oid oid;
  while (!dotted.empty()) {
    const std::size_t dot = dotted.find('.');
    const std::string_view part = dotted.substr(0, dot);
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    oid.push_back(v);
    if (oid.size() > kMaxArcs) return std::nullopt;
    if (dot == std::string_view::npos) break;
    dotted.remove_prefix(dot + 1);
    if (dotted.empty()) return std::nullopt;  // a trailing dot
  }
  if (oid.size() < 2 || oid[0] > 2 || (oid[0] < 2 && oid[1] >= 40)) return std::nullopt;
  if (oid[0] == 2 && oid[1] > 0xFFFFFFFFu - 80) return std::nullopt;
  return oid;
}

std::string OidText(const Oid& oid) {
  std::string s;
  for (std::uint32_t a : oid) s += "." + std::to_string(a);
  return s;
}

std::vector<std::uint8_t> Encode(const Message& m) {
  std::vector<std::uint8_t> list;
  for (const VarBind& b : m.bindings) {
    std::vector<std::uint8_t> bind;
    PutTlv(bind, 0x06, OidBody(b.oid));
    const auto value = ValueTlv(b.value);
    bind.insert(bind.end(), value.begin(), value.end());
    PutTlv(list, kSequence, bind);
  }
  std::vector<std::uint8_t> pdu;
  PutTlv(pdu, 0x02, SignedBody(m.requestId));
  PutTlv(pdu, 0x02, SignedBody(m.errorStatus));
  PutTlv(pdu, 0x02, SignedBody(m.errorIndex));
  PutTlv(pdu, kSequence, list);
  std::vector<std::uint8_t> body;
  PutTlv(body, 0x02, SignedBody(m.version));
  PutTlv(body, 0x04, std::vector<std::uint8_t>(m.community.begin(), m.community.end()));
  PutTlv(body, m.pdu, pdu);
  std::vector<std::uint8_t> out;
  PutTlv(out, kSequence, body);
  return out;
}

std::optional<Message> Decode(const std::uint8_t* data, std::size_t size, std::string* error) {
  if (error != nullptr) error->clear();
  if (data == nullptr) {
    if (error != nullptr) *error = "no data";
    return std::nullopt;
  }
  Reader top{data, data + size, error};
  Reader msg{};
  if (!top.Expect(kSequence, msg)) return std::nullopt;
  if (top.p != top.end) {
    top.Fail("bytes after the message");
    return std::nullopt;
  }
  Message m;
  std::int64_t v = 0;
  if (!msg.Signed(v, 4)) return std::nullopt;
  if (v != kVersion1 && v != kVersion2c) {
    msg.Fail("unsupported version");
    return std::nullopt;
  }
  m.version = static_cast<std::int32_t>(v);
  Reader community{};
  if (!msg.Expect(0x04, community)) return std::nullopt;
  m.community.assign(reinterpret_cast<const char*>(community.p), static_cast<std::size_t>(community.end - community.p));
  std::uint8_t tag = 0;
  std::size_t len = 0;
  if (!msg.Header(tag, len)) return std::nullopt;
  if (tag < kGetRequest || tag > kSetRequest) {
    msg.Fail("unsupported PDU");
    return std::nullopt;
  }
  m.pdu = tag;
  Reader pdu{msg.p, msg.p + len, error};
  msg.p += len;
  if (msg.p != msg.end) {
    msg.Fail("bytes after the PDU");
    return std::nullopt;
  }
  std::int64_t id = 0, status = 0, index = 0;
  if (!pdu.Signed(id, 4) || !pdu.Signed(status, 4) || !pdu.Signed(index, 4)) return std::nullopt;
  m.requestId = static_cast<std::int32_t>(id);
  m.errorStatus = static_cast<std::int32_t>(status);
  m.errorIndex = static_cast<std::int32_t>(index);
  Reader list{};
  if (!pdu.Expect(kSequence, list)) return std::nullopt;
  if (pdu.p != pdu.end) {
    pdu.Fail("bytes after the bindings");
    return std::nullopt;
  }
  while (list.p < list.end) {
    Reader bind{};
    if (!list.Expect(kSequence, bind)) return std::nullopt;
    VarBind b;
    Reader name{};
    if (!bind.Expect(0x06, name) || !name.OidBody(b.oid)) return std::nullopt;
    if (!bind.ReadValue(b.value)) return std::nullopt;
    if (bind.p != bind.end) {
      bind.Fail("bytes after the value");
      return std::nullopt;
    }
    m.bindings.push_back(std::move(b));
  }
  return m;
}

std::string AnswerText(const Value& v, int kind) {
  switch (v.tag) {
    case Tag::Integer:
    case Tag::Counter32:
    case Tag::Gauge32:
    case Tag::TimeTicks:
      if (kind == 4) {
        std::string b;
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(static_cast<std::uint64_t>(v.integer) >> (8 * i)));
        return b;
      }
      return std::to_string(v.integer);
    case Tag::Counter64: return std::to_string(v.unsigned64);
    case Tag::OctetString:
    case Tag::Opaque: return v.bytes;
    case Tag::IpAddress: {
      if (kind == 4) return v.bytes;
      std::string s;
      for (std::size_t i = 0; i < v.bytes.size(); ++i) {
        if (i) s += '.';
        s += std::to_string(static_cast<unsigned char>(v.bytes[i]));
      }
      return s;
    }
    case Tag::ObjectId: return OidText(v.oid);
    case Tag::Null:
    case Tag::NoSuchObject:
    case Tag::NoSuchInstance:
    case Tag::EndOfMibView: return {};
  }
  return {};
}

}  // namespace qwdiscover
