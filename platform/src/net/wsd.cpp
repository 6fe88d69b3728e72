/*
 * Finds devices with WS-Discovery over UDP. DiscoveryTargets and WsdPort read a target list and a
 * port from the environment. Probe sends one SOAP message, built by ProbeMessage, to the addresses
 * of its targets and collects replies until the timeout or until the asked addresses have
 * answered. ReadProbeMatches accepts a reply only if it names the probe's message id, so that id
 * ties the two directions together. LiteralHostOf takes the host out of a device's transport
 * address when it is an IP literal.
 */
#include "platform/wsd.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "net/seams.h"
#include "platform/com_ptr.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace qv::platform::wsd {
namespace {

using Clock = std::chrono::steady_clock;

// A BSTR for the length of one call.
struct Bstr {
  BSTR b;
  explicit Bstr(std::u16string_view s) : b(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  explicit Bstr(std::string_view utf8) : Bstr(U16FromUtf8(utf8)) {}
  ~Bstr() { SysFreeString(b); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
};

// The text handed out by get_text belongs to the caller, so it is freed here once converted. A
// null node, a failed call and a null text read as empty.
std::string TextOf(IXMLDOMNode* node) {
  if (node == nullptr) return {};
  BSTR t = nullptr;
  if (FAILED(node->get_text(&t)) || t == nullptr) return {};
  std::string s = Utf8FromU16(t);
  SysFreeString(t);
  return s;
}

// Takes the first match; a missing node and an empty text both give an empty string. Prefixes in
// the path need SelectionNamespaces set on the document beforehand.
std::string Select(IXMLDOMNode* from, const char* path) {
  ComPtr<IXMLDOMNode> n;
  Bstr q{std::string_view(path)};
  if (from->selectSingleNode(q.b, n.Put()) != S_OK) return {};
  return TextOf(n.Get());
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

std::string NewMessageId() {
  unsigned char b[16] = {};
  RandomBytes(b, sizeof b);
  // Marks the random bytes as a version 4 UUID: the high half of byte 6 becomes 4 and the top two
  // bits of byte 8 become 10, so 0xAB turns into 0x4B and 0xFF into 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace

// The Probe element is empty: it names no types or scopes, so it asks for devices of any kind.
// messageId is inserted as it is and must hold no XML markup.
std::string ProbeMessage(std::string_view messageId) {
  std::string m;
  m += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  m += "<soap:Envelope xmlns:soap=\"";
  m += kNsSoap;
  m += "\" xmlns:wsa=\"";
  m += kNsAddressing;
  m += "\" xmlns:wsd=\"";
  m += kNsDiscovery;
  m += "\"><soap:Header><wsa:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</wsa:To><wsa:Action>";
  m += kProbeAction;
  m += "</wsa:Action><wsa:MessageID>";
  m += messageId;
  m += "</wsa:MessageID></soap:Header><soap:Body><wsd:Probe/></soap:Body></soap:Envelope>";
  return m;
}

// Gives no value when the reply is no valid answer to this probe, with the reason in error; an
// empty vector means a valid answer that lists no usable device.
std::optional<std::vector<ProbeMatch>> ReadProbeMatches(std::string_view reply, std::string_view messageId,
                                                       std::string* error) {
  if (error != nullptr) error->clear();
  try {
    if (reply.size() > kMaxReply) return Fail(error, "reply too long"), std::nullopt;
    if (reply.find('\0') != std::string_view::npos) return Fail(error, "NUL in reply"), std::nullopt;
    // Parsed on this thread: the reply never leaves this function as a DOM.
    const bool ownApartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_OK;
    // Declared ahead of the COM pointers, so it is destroyed after them: they must be released
    // before CoUninitialize runs.
    struct Uninit {
      bool own;
      ~Uninit() {
        if (own) CoUninitialize();
      }
    } uninit{ownApartment};
    ComPtr<IXMLDOMDocument2> doc;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(doc.Put())))) {
      return Fail(error, "no XML parser"), std::nullopt;
    }
    // The declaration names UTF-8; the text handed over is UTF-16.
    std::string_view body = reply;
    if (body.substr(0, 5) == "<?xml") {
      const auto end = body.find("?>");
      if (end != std::string_view::npos) body.remove_prefix(end + 2);
    }
    Bstr text{body};
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(doc->loadXML(text.b, &ok)) || ok != VARIANT_TRUE) return Fail(error, "not XML"), std::nullopt;
    VARIANT ns;
    VariantInit(&ns);
    ns.vt = VT_BSTR;
    // Binds the prefixes s, a and d of the paths below to their namespaces, whatever prefixes the
    // device chose in its reply.
    const std::string decl = std::string("xmlns:s='") + kNsSoap + "' xmlns:a='" + kNsAddressing + "' xmlns:d='" +
                             kNsDiscovery + "'";
    Bstr declB{std::string_view(decl)};
    // Borrowed from declB, which frees it, so ns must not be passed to VariantClear as well.
    ns.bstrVal = declB.b;
    Bstr prop{std::u16string_view(u"SelectionNamespaces")};
    if (FAILED(doc->setProperty(prop.b, ns))) return Fail(error, "no namespaces"), std::nullopt;
    if (Trim(Select(doc.Get(), "/s:Envelope/s:Header/a:Action")) != kProbeMatchesAction) {
      return Fail(error, "not a ProbeMatches message"), std::nullopt;
    }
    if (Trim(Select(doc.Get(), "/s:Envelope/s:Header/a:RelatesTo")) != messageId) {
      return Fail(error, "answers another probe"), std::nullopt;
    }
    ComPtr<IXMLDOMNodeList> list;
    Bstr q{std::string_view("/s:Envelope/s:Body/d:ProbeMatches/d:ProbeMatch")};
    if (FAILED(doc->selectNodes(q.b, list.Put())) || !list) return Fail(error, "no matches"), std::nullopt;
    LONG count = 0;
    list->get_length(&count);
    std::vector<ProbeMatch> out;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IXMLDOMNode> item;
      if (list->get_item(i, item.Put()) != S_OK) continue;
      ProbeMatch m;
      m.endpoint = Trim(Select(item.Get(), "a:EndpointReference/a:Address"));
      m.types = Trim(Select(item.Get(), "d:Types"));
      const std::string x = Select(item.Get(), "d:XAddrs");
      for (std::size_t p = 0; p < x.size();) {
        // Splits at white space: in "ab  cd", p goes 0, 3, 4 and the empty piece at 3 is skipped.
        // When no separator is left, min turns npos into the size, and the loop ends.
        const std::size_t e = std::min(x.find_first_of(" \t\r\n", p), x.size());
        if (e > p) m.xaddrs.push_back(x.substr(p, e - p));
        p = e + 1;
      }
      if (!m.endpoint.empty()) out.push_back(std::move(m));
    }
    return out;
  } catch (...) {
    return Fail(error, "out of memory"), std::nullopt;
  }
}

// After the scheme, [::1]:80/x is cut to [::1]:80 and gives ::1. Host names and texts without a
// scheme give an empty string; no lookup is made.
std::string LiteralHostOf(std::string_view xaddr) {
  const auto scheme = xaddr.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = xaddr.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  std::string host;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return {};
    host = std::string(rest.substr(1, close - 1));
  } else {
    host = std::string(rest.substr(0, rest.find(':')));
  }
  unsigned char buf[16];
  if (inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1) return host;
  return {};
}

std::vector<Found> Probe(const std::vector<std::string>& targets, int port, DWORD timeoutMs) {
  std::vector<Found> found;
  const std::string id = NewMessageId();
  const std::string probe = ProbeMessage(id);
  struct Socket {
    int fd;
    ~Socket() {
      if (fd >= 0) ::close(fd);
    }
  } v4{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)}, v6{::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
  std::set<std::string> asked;
  // Devices answer a multicast Probe from their own addresses.
  bool multicast = false;
  for (const std::string& host : targets) {
    unsigned char a[16];
    // IPv4 multicast has 1110 as its top four bits (first byte 224 to 239); IPv6 multicast starts
    // with 0xFF.
    if ((inet_pton(AF_INET, host.c_str(), a) == 1 && (a[0] & 0xF0) == 0xE0) ||
        (inet_pton(AF_INET6, host.c_str(), a) == 1 && a[0] == 0xFF)) {
      multicast = true;
    }
    for (int family : {AF_INET, AF_INET6}) {
      const int fd = family == AF_INET ? v4.fd : v6.fd;
      if (fd < 0) continue;
      for (sockaddr_storage to : net::ResolveAll(host, family)) {
        if (family == AF_INET) {
          reinterpret_cast<sockaddr_in*>(&to)->sin_port = htons(static_cast<uint16_t>(port));
        } else {
          reinterpret_cast<sockaddr_in6*>(&to)->sin6_port = htons(static_cast<uint16_t>(port));
        }
        const std::string text = net::AddressText(to);
        // An address reached through two targets is asked once. The set also serves below as the
        // list of expected senders.
        if (!asked.insert(text).second) continue;
        const socklen_t len = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        ::sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), len);
      }
    }
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::set<std::string> answered;
  // One byte more than the limit, so an oversized datagram shows as n > kMaxReply instead of being
  // cut to a length that looks valid.
  std::vector<char> buf(kMaxReply + 1);
  // Without multicast the wait ends as soon as the asked addresses have answered. With it the
  // number of devices is unknown, so the loop runs on to the deadline.
  while (multicast || answered.size() < asked.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    // poll ignores a negative descriptor, so if one socket could not be opened the other still
    // works.
    pollfd p[2] = {{v4.fd, POLLIN, 0}, {v6.fd, POLLIN, 0}};
    if (::poll(p, 2, static_cast<int>(left)) <= 0) break;
    for (const pollfd& q : p) {
      if (q.fd < 0 || !(q.revents & POLLIN)) continue;
      sockaddr_storage from{};
      socklen_t fromLen = sizeof from;
      const ssize_t n = ::recvfrom(q.fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n <= 0 || static_cast<std::size_t>(n) > kMaxReply) continue;
      const std::string sender = net::AddressText(from);
      if ((!multicast && asked.count(sender) == 0) || answered.count(sender) != 0) continue;
      const auto matches = ReadProbeMatches(std::string_view(buf.data(), static_cast<std::size_t>(n)), id);
      if (!matches) continue;
      // Marked after the reply has been parsed, so a malformed datagram does not shut out a later
      // valid one from the same sender.
      answered.insert(sender);
      for (const ProbeMatch& m : *matches) found.push_back({sender, m});
    }
  }
  return found;
}

std::vector<std::string> DiscoveryTargets() {
  const char* text = std::getenv("QV_DISCOVERY_TARGETS");
  const std::string list = (text != nullptr && *text != 0) ? text : "127.0.0.1 ::1";
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.size();) {
    const std::size_t end = std::min(list.find_first_of(" ,\t", i), list.size());
    if (end > i) out.push_back(list.substr(i, end - i));
    i = end + 1;
  }
  const char* multicast = std::getenv("QV_WSD_MULTICAST");
  if (multicast != nullptr && std::string(multicast) == "1") {
    out.push_back("239.255.255.250");
    out.push_back("ff02::c");
  }
  return out;
}

int WsdPort() {
  const char* text = std::getenv("QV_WSD_PORT");
  if (text == nullptr || *text == 0) return 3702;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The whole text must be a number from 1 to 65535: "80x" stops at the x and gives 3702, as do 0
  // and 70000.
  return (*end == 0 && v > 0 && v <= 65535) ? static_cast<int>(v) : 3702;
}

}  // namespace qv::platform::wsd
