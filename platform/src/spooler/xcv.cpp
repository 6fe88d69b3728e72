// The Standard TCP/IP port monitor's requests (XcvDataW), answered from the ports' settings.
#include <arpa/inet.h>

#include <mutex>

#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "spooler/spooler_core.h"

using namespace qv::platform::spooler;
namespace store = qv::platform::store;

namespace {

bool IsIpv4(std::u16string_view text) {
  if (text.empty() || text.size() > 15) return false;
  std::string a = store::ToUtf8(text);
  in_addr addr{};
  return ::inet_pton(AF_INET, a.c_str(), &addr) == 1;
}

// Stops at the end of the array as well as at a zero, because a field filled by the caller may
// have no terminator.
template <size_t N>
std::u16string Fixed(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

// Cuts the text to leave room for the terminator: a field of 64 takes 63 characters. What follows
// the terminator is not cleared.
template <size_t N>
void PutFixed(WCHAR (&field)[N], std::u16string_view s) {
  size_t n = std::min(s.size(), N - 1);
  std::memcpy(field, s.data(), n * 2);
  field[n] = 0;
}

std::optional<TcpIpPortSettings> LoadTcpIpPort(Db& db, std::u16string_view name) {
  auto id = store::FindKey(db, TcpPortKey(name));
  if (!id) return std::nullopt;
  TcpIpPortSettings s;
  s.hostAddress = store::ReadString(db, *id, u"HostName");
  // SaveTcpIpPort fills at most one of the two values, so an empty HostName means the address, if
  // there is one, is under IPAddress.
  if (s.hostAddress.empty()) s.hostAddress = store::ReadString(db, *id, u"IPAddress");
  s.portNumber = store::ReadDword(db, *id, u"PortNumber", 9100);
  s.protocol = store::ReadDword(db, *id, u"Protocol", PROTOCOL_RAWTCP_TYPE);
  s.queueName = store::ReadString(db, *id, u"Queue");
  s.snmpCommunity = store::ReadString(db, *id, u"SNMP Community");
  s.snmpEnabled = store::ReadDword(db, *id, u"SNMP Enabled") != 0;
  s.snmpDeviceIndex = store::ReadDword(db, *id, u"SNMP Index", 1);
  s.doubleSpool = store::ReadDword(db, *id, u"Double Spool") != 0;
  return s;
}

// Normalises what the caller sent: port 0 becomes 9100, any protocol other than LPR becomes raw
// TCP, and the host address wins over the IP address when both are given.
TcpIpPortSettings FromPortData(const PORT_DATA_1& d) {
  TcpIpPortSettings s;
  s.hostAddress = Fixed(d.sztHostAddress);
  if (s.hostAddress.empty()) s.hostAddress = Fixed(d.sztIPAddress);
  s.portNumber = d.dwPortNumber ? d.dwPortNumber : 9100;
  s.protocol = d.dwProtocol == PROTOCOL_LPR_TYPE ? PROTOCOL_LPR_TYPE : PROTOCOL_RAWTCP_TYPE;
  s.queueName = Fixed(d.sztQueue);
  s.snmpCommunity = Fixed(d.sztSNMPCommunity);
  s.snmpEnabled = d.dwSNMPEnabled != 0;
  s.snmpDeviceIndex = d.dwSNMPDevIndex;
  s.doubleSpool = d.dwDoubleSpool != 0;
  return s;
}

// Guards g_observer, which one thread may replace while another is in XcvDataW.
std::mutex g_observerLock;
qv::platform::XcvObserver g_observer;

// What a request yields: the output bytes and the code for *pdwStatus. As constructed it means
// success with no output.
struct Answer {
  std::vector<BYTE> bytes;
  DWORD status = ERROR_SUCCESS;
};

Answer Text(std::u16string_view s) { return Answer{store::StringBytes(s)}; }

Answer Dword(DWORD v) {
  Answer a;
  a.bytes.resize(4);
  std::memcpy(a.bytes.data(), &v, 4);
  return a;
}

Answer PortQuery(const std::u16string& port, const TcpIpPortSettings& s, std::u16string_view what) {
  bool ip = IsIpv4(s.hostAddress);
  // A port set up by host name answers with empty text here; HostAddress gives the name or the
  // number, whichever is stored.
  if (what == u"IPAddress") return Text(ip ? s.hostAddress : u"");
  if (what == u"HostAddress") return Text(s.hostAddress);
  if (what == u"SNMPCommunity") return Text(s.snmpCommunity);
  if (what == u"QueueName") return Text(s.queueName);
  if (what == u"PortNumber") return Dword(s.portNumber);
  if (what == u"Protocol") return Dword(s.protocol);
  if (what == u"SNMPEnabled") return Dword(s.snmpEnabled ? 1 : 0);
  if (what == u"SNMPDeviceIndex") return Dword(s.snmpDeviceIndex);
  if (what == u"DoubleSpool") return Dword(s.doubleSpool ? 1 : 0);
  if (what == u"Version") return Dword(1);
  if (what == u"GetConfigInfo") {
    // Zeroed because the whole structure is copied to the caller, including the text fields'
    // unused tails and an sztIPAddress left unset for a host name.
    PORT_DATA_1 d{};
    PutFixed(d.sztPortName, port);
    d.dwVersion = 1;
    d.dwProtocol = s.protocol;
    d.cbSize = sizeof d;
    PutFixed(d.sztHostAddress, s.hostAddress);
    PutFixed(d.sztSNMPCommunity, s.snmpCommunity);
    d.dwDoubleSpool = s.doubleSpool ? 1 : 0;
    PutFixed(d.sztQueue, s.queueName);
    if (ip) PutFixed(d.sztIPAddress, s.hostAddress);
    d.dwPortNumber = s.portNumber;
    d.dwSNMPEnabled = s.snmpEnabled ? 1 : 0;
    d.dwSNMPDevIndex = s.snmpDeviceIndex;
    Answer a;
    a.bytes.resize(sizeof d);
    std::memcpy(a.bytes.data(), &d, sizeof d);
    return a;
  }
  return Answer{{}, ERROR_INVALID_PARAMETER};
}

Answer MonitorRequest(Db& db, std::u16string_view what, const BYTE* in, DWORD cbIn) {
  if (what == u"MonitorUI") return Text(u"tcpmonui.dll");
  if (what == u"AddPort" || what == u"ConfigPort") {
    // Longer input is accepted and its excess ignored. The copy below gives an aligned structure
    // whatever the caller's pointer.
    if (!in || cbIn < sizeof(PORT_DATA_1)) return Answer{{}, ERROR_INVALID_PARAMETER};
    PORT_DATA_1 d;
    std::memcpy(&d, in, sizeof d);
    std::u16string name = Fixed(d.sztPortName);
    if (name.empty()) return Answer{{}, ERROR_INVALID_PARAMETER};
    // AddPort refuses a name used by any monitor, while ConfigPort needs a TCP/IP key: for "FILE:"
    // the first gives ERROR_ALREADY_EXISTS, the second ERROR_UNKNOWN_PORT.
    bool exists = store::FindKey(db, TcpPortKey(name)).has_value() || PortExists(db, name);
    if (what == u"AddPort" && exists) return Answer{{}, ERROR_ALREADY_EXISTS};
    if (what == u"ConfigPort" && !store::FindKey(db, TcpPortKey(name))) return Answer{{}, ERROR_UNKNOWN_PORT};
    if (!SaveTcpIpPort(db, name, FromPortData(d))) return Answer{{}, ERROR_INVALID_PARAMETER};
    return Answer{};
  }
  if (what == u"DeletePort") {
    if (!in || cbIn < sizeof(DELETE_PORT_DATA_1)) return Answer{{}, ERROR_INVALID_PARAMETER};
    DELETE_PORT_DATA_1 d;
    std::memcpy(&d, in, sizeof d);
    KeyPath key = TcpPortKey(Fixed(d.psztPortName));
    if (!store::FindKey(db, key)) return Answer{{}, ERROR_UNKNOWN_PORT};
    db.Write([&] { store::DeleteKeyTree(db, key); });
    return Answer{};
  }
  return Answer{{}, ERROR_INVALID_PARAMETER};
}

}  // namespace

bool qv::platform::spooler::SaveTcpIpPort(Db& db, std::u16string_view name, const TcpIpPortSettings& s) {
  // At most 63 characters, so the name fits sztPortName with its terminator. TcpPortKey would turn
  // a backslash into a comma and the port would be listed under another name.
  if (name.empty() || name.size() >= 64 || name.find(u'\\') != std::u16string_view::npos) return false;
  bool ip = IsIpv4(s.hostAddress);
  db.Write([&] {
    KeyPath key = TcpPortKey(name);
    // Starts from an empty key, so values not written below do not survive from earlier settings.
    // Delete and rewrite share one db.Write.
    store::DeleteKeyTree(db, key);
    std::int64_t id = store::EnsureKey(db, key);
    store::WriteDword(db, id, u"Protocol", s.protocol);
    store::WriteDword(db, id, u"Version", 1);
    store::WriteString(db, id, u"HostName", ip ? u"" : s.hostAddress);
    store::WriteString(db, id, u"IPAddress", ip ? s.hostAddress : u"");
    store::WriteString(db, id, u"HWAddress", u"");
    store::WriteDword(db, id, u"PortNumber", s.portNumber);
    store::WriteString(db, id, u"SNMP Community", s.snmpCommunity);
    store::WriteDword(db, id, u"SNMP Enabled", s.snmpEnabled ? 1 : 0);
    store::WriteDword(db, id, u"SNMP Index", s.snmpDeviceIndex);
    store::WriteString(db, id, u"Queue", s.queueName);
    store::WriteDword(db, id, u"Double Spool", s.doubleSpool ? 1 : 0);
  });
  return true;
}

// TRUE means only that the request was handled; its outcome is in *pdwStatus. FALSE is for a bad
// handle, missing pointers or an exception caught by Guarded.
BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData, PBYTE pOutputData,
              DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus) {
  auto h = Lookup(hXcv);
  if (!h) return FALSE;
  if (h->kind != PrinterHandle::Kind::XcvPort && h->kind != PrinterHandle::Kind::XcvMonitor)
    return Fail(ERROR_INVALID_HANDLE);
  if (!pszDataName || !pcbOutputNeeded || !pdwStatus) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string_view what = pszDataName;
  return Guarded([&](Db& db) -> BOOL {
    Answer a;
    // These four go to MonitorRequest for both kinds of handle; other names are queries that need
    // a port handle.
    bool monitorRequest =
        what == u"AddPort" || what == u"ConfigPort" || what == u"DeletePort" || what == u"MonitorUI";
    if (monitorRequest) {
      qv::platform::XcvObserver observer;
      {
        std::lock_guard g(g_observerLock);
        // Copied so that it is called with g_observerLock released; an observer that calls
        // SetXcvObserver would otherwise deadlock. It hears of a request before it is checked,
        // even one that then fails.
        observer = g_observer;
      }
      if (observer) observer(what, pInputData, cbInputData);
      a = MonitorRequest(db, what, pInputData, cbInputData);
    } else if (h->kind == PrinterHandle::Kind::XcvPort) {
      auto s = LoadTcpIpPort(db, h->name);
      a = s ? PortQuery(h->name, *s, what) : Answer{{}, ERROR_NOT_SUPPORTED};
    } else {
      a.status = ERROR_INVALID_PARAMETER;
    }
    *pcbOutputNeeded = static_cast<DWORD>(a.bytes.size());
    // The needed size is already reported, so the caller can retry: a DWORD answer with room for 2
    // bytes reports 4, sets ERROR_INSUFFICIENT_BUFFER, copies nothing and still returns TRUE.
    if (a.status == ERROR_SUCCESS && !a.bytes.empty()) {
      if (!pOutputData || cbOutputData < a.bytes.size()) {
        a.status = ERROR_INSUFFICIENT_BUFFER;
      } else {
        std::memcpy(pOutputData, a.bytes.data(), a.bytes.size());
      }
    }
    *pdwStatus = a.status;
    return TRUE;
  });
}

void qv::platform::SetXcvObserver(XcvObserver observer) {
  std::lock_guard g(g_observerLock);
  g_observer = std::move(observer);
}
