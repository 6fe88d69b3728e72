// The reachability state and toolkit one owner (the device check, a selector page) keeps: the
// address-text test, one ICMP echo over IPv4 or IPv6, the port list and the creation of a
// Standard TCP/IP port through its port monitor, and whether this user may add ports.
//
// Each echo needs its own LoadIcmp4 just before: Ping unloads what the loaders loaded and
// clears the ready flag, so a second Ping without a new load sends nothing. Not shared between
// threads; each owner has its own.
#pragma once

#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "platform/types.h"

class CReachability {
 public:
  // Loads the address-parser library ("NtDll.Dll" of the system directory).
  explicit CReachability(CApiPrinterData* pPrinterData);
  ~CReachability();
  CReachability(const CReachability&) = delete;
  CReachability& operator=(const CReachability&) = delete;

  // True when the whole text is an IPv4 (four decimal parts) or IPv6 address; sets the IPv6
  // flag for the latter. A name, an empty text or an address followed by more is none.
  bool IsIpAddress(const WCHAR* pszText);
  bool IsIpv6() const { return m_bIpv6; }
  bool LoadIcmp4();
  bool LoadIcmp6();
  // One echo to an address or host name (a name's first IPv4 address); true when answered.
  bool Ping(const char* pszName, DWORD timeoutMs);
  bool Ping6(const char* pszName, DWORD timeoutMs);
  bool EchoReady() const { return m_bEchoReady; }

  // A port of exactly this name with a description, where the queue lives.
  bool PortExists(const WCHAR* pszPort);
  // A Standard TCP/IP port (raw, 9100, SNMP on, device index 1, the community below) for the
  // host; true only when the monitor reports success. The server argument is not used: the
  // cluster server PortExists found decides. Names too long for the monitor's record are
  // refused, never cut into another port's name.
  bool AddStandardTcpIpPort(const WCHAR* pszServer, const WCHAR* pszPort, const WCHAR* pszHost);
  // Whether this user may administer the port monitor, asked of the spooler every time.
  bool AddPrinterPossible();

  void SetCommunity(const std::u16string& community) { m_community = community; }
  const std::u16string& Community() const { return m_community; }
  DWORD LastPortError() const { return m_lastPortError; }
  const std::u16string& ClusterServerName() const { return m_clusterServer; }

  // For tests: the address test without the parser library, as when it cannot be loaded.
  void DropAddressParser();

 private:
  void UnloadEcho();

  CApiPrinterData* m_pPrinterData;
  HMODULE m_hNtDll = nullptr;
  bool m_bIpv6 = false;
  HMODULE m_hIcmp = nullptr;
  HMODULE m_hIpHelper = nullptr;
  int m_winsockStarts = 0;
  void* m_icmpCreateFile = nullptr;
  void* m_icmpCloseHandle = nullptr;
  void* m_icmpSendEcho = nullptr;
  void* m_icmp6CreateFile = nullptr;
  void* m_icmp6CloseHandle = nullptr;
  void* m_icmp6SendEcho2 = nullptr;
  bool m_bEchoReady = false;
  DWORD m_lastPortError = 0;
  std::u16string m_clusterServer;
  std::u16string m_community = u"public";
};

// The queue's PRINTER_INFO_2 in a buffer of its own (the record at its start); empty when it
// cannot be read.
std::vector<BYTE> ReadPrinterInfo2(CApiPrinterData* pd);

// The community new ports carry: the read community of the queue's SNMP settings
// ("SNMPSetting", element "ReadCommunity"), else "public".
std::u16string ReadCommunityOf(CApiPrinterData* pd);
