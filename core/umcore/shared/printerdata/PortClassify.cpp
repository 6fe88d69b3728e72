/*
 * Turns the spooler's port list into pairs of name and description and judges ports by them.
 * ListPorts fills the list that IsLocalPortName and IsNetworkPortName then search by exact,
 * case-sensitive name. The remaining functions work on a text alone and need no list.
 */
#include "PortClassify.h"

#include <array>

#include "platform/net.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace qv::printerdata {

namespace {

std::string NarrowW(const WCHAR* s) { return qv::LowBytesFromU16(s != nullptr ? s : u""); }

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

bool ListPorts(const char* server, std::vector<PortEntry>& ports) {
  ports.clear();
  std::u16string name;
  if (server != nullptr) {
    for (const char* p = server; *p != 0; ++p) name.push_back(static_cast<unsigned char>(*p));
  }
  // A null or empty server name ends up as null here, which asks EnumPortsW for the local machine.
  LPWSTR pName = name.empty() ? nullptr : name.data();
  DWORD cb = 0, count = 0;
  // Without a buffer this call only reports the bytes needed in cb, so its result is ignored. The
  // strings of the entries lie in the same buffer as the structures, which is why they are copied
  // out below.
  EnumPortsW(pName, 2, nullptr, 0, &cb, &count);
  if (cb == 0) return false;
  std::vector<BYTE> buffer(cb);
  if (!EnumPortsW(pName, 2, buffer.data(), cb, &cb, &count)) return false;
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (p[i].pPortName == nullptr) continue;
    ports.push_back({NarrowW(p[i].pPortName), NarrowW(p[i].pDescription)});
  }
  return true;
}

bool IsLocalPortName(const std::string& port, const std::vector<PortEntry>& ports) {
  static constexpr std::array<const char*, 8> kFixed = {"LPT1:", "LPT2:", "LPT3:", "COM1:",
                                                        "COM2:", "COM3:", "COM4:", "FILE:"};
  for (const char* f : kFixed) {
    if (port == f) return true;
  }
  for (const PortEntry& e : ports) {
    // An entry without a description decides nothing, so a later entry of the same name still can.
    if (e.name.empty() || e.name != port || e.description.empty()) continue;
    if (Has(e.description, "USB") || e.description == "Local Port") return true;
    if (Has(e.description, "TCP/IP") || Has(e.description, "VPrint") || Has(e.description, "Port Set Up")) return false;
  }
  return false;
}

bool IsNetworkPortName(const std::string& port, const std::vector<PortEntry>& ports, bool xpOrLater) {
  for (const PortEntry& e : ports) {
    if (e.name != port) continue;
    const std::string& d = e.description;
    if (xpOrLater) {
      if (Has(d, "TCP/IP") || Has(d, "WSD")) return true;
    } else if (Has(d, "VPrint") || Has(d, "TCP/IP") || Has(d, "Port Set Up")) {
      return true;
    }
  }
  return false;
}

std::string PortAddressToken(const std::string& text) {
  // Both searches take a set of characters, not a prefix: "IP_abc_1" starts at 'a', ends at the
  // next '_' and gives "abc".
  const size_t start = text.find_first_not_of("IP_");
  if (start == std::string::npos) return text;
  const size_t end = text.find_first_of("IP_", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool SettingElement(const std::u16string& text, const char16_t* tag, size_t limit, std::u16string& out) {
  const std::u16string open = u"<" + std::u16string(tag) + u">";
  const std::u16string close = u"</" + std::u16string(tag) + u">";
  const size_t a = text.find(open);
  if (a == std::u16string::npos) return false;
  const size_t from = a + open.size();
  // The search starts behind the opening tag, so a closing tag that stands earlier in the text is
  // not taken. On either false return out keeps its old value.
  const size_t b = text.find(close, from);
  if (b == std::u16string::npos) return false;
  out = text.substr(from, std::min(b - from, limit));
  return true;
}

bool IsUsableIPv4Text(const char* text) {
  if (text == nullptr) return false;
  const ULONG a = ws2::inet_addr(text);
  return a != 0xFFFFFFFFu && a != 0;
}

}  // namespace qv::printerdata
