// The network calls the driver makes: Winsock's start and name resolution, the address-text
// parsers of NtDll, the ICMP echo of ICMP.DLL and IPHLPAPI.DLL, the adapter tables, and TCP
// connections for printer ports. The loader serves them as the built-in modules "WS2_32.dll",
// "ICMP.DLL", "IPHLPAPI.DLL" and "NtDll.Dll" (loader.h); driver code may also call them directly.
//
// Echoes go over ICMP datagram sockets, or raw sockets where those are refused and the process
// may open them; without either, or without a network, no answer comes. Socket addresses are
// the system's own (sockaddr_in6, in_addr, AF_INET6). Names that the C library also declares
// (inet_addr, gethostbyname, getaddrinfo ...) live in namespace ws2 so neither hides the other.
//
// Every call that reaches outside has a test seam below: tests answer for hosts, echoes,
// interfaces and connections without sending anything.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// ---- Winsock ---------------------------------------------------------------------------------

inline constexpr int WSADESCRIPTION_LEN = 256;
inline constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSANO_DATA = 11004;
inline constexpr int SOCKET_ERROR = -1;

// Counted per process: each successful start needs one WSACleanup. Versions 1.1 to 2.2 are
// served (a request above 2.2 gets 2.2); below 1.1 gives WSAVERNOTSUPPORTED.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// SOCKET_ERROR with WSANOTINITIALISED when no start is left to end.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

// Winsock's host entry: the answer of gethostbyname, one per thread, valid until that thread's
// next call.
struct HOSTENT {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

namespace ws2 {
// Network byte order; INADDR_NONE for text that is no address (the forms of inet_aton).
ULONG inet_addr(const char* cp);
// Dotted text of the address in a per-thread buffer.
char* inet_ntoa(in_addr in);
// IPv4 addresses of a name or literal; nullptr with WSAHOST_NOT_FOUND (or WSANOTINITIALISED
// before WSAStartup).
HOSTENT* gethostbyname(const char* name);
// As the C library's, through the resolver seam for names; literals are never looked up.
// Answers are freed with ws2::freeaddrinfo.
int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res);
void freeaddrinfo(addrinfo* ai);
}  // namespace ws2

// ---- Address texts (NtDll) -------------------------------------------------------------------

// Parses an IPv4 address at the start of S; *Terminator is set to the first character after
// it (the rest is not examined). Strict: exactly four decimal parts; otherwise one to four
// parts, each decimal, octal (leading 0) or hexadecimal (0x), as inet_aton reads them.
NTSTATUS RtlIpv4StringToAddressW(PCWSTR S, BOOLEAN Strict, PCWSTR* Terminator, in_addr* Addr);
// Parses the longest IPv6 address at the start of S (the forms of inet_pton).
NTSTATUS RtlIpv6StringToAddressW(PCWSTR S, PCWSTR* Terminator, in6_addr* Addr);
// The address as text into S (at least 16 characters for IPv4, 46 for IPv6: dotted decimal,
// and the shortest IPv6 form of inet_ntop); the terminator's place is answered.
PWSTR RtlIpv4AddressToStringW(const in_addr* Addr, PWSTR S);
PWSTR RtlIpv6AddressToStringW(const in6_addr* Addr, PWSTR S);

// ---- ICMP echo (ICMP.DLL, IPHLPAPI.DLL) ------------------------------------------------------

using IPAddr = ULONG;  // network byte order
inline constexpr ULONG IP_SUCCESS = 0;
inline constexpr ULONG IP_BUF_TOO_SMALL = 11001;
inline constexpr ULONG IP_DEST_HOST_UNREACHABLE = 11003;
inline constexpr ULONG IP_REQ_TIMED_OUT = 11010;
inline constexpr ULONG IP_GENERAL_FAILURE = 11050;

// The options of an echo; only Ttl is used. OptionsData is a 32-bit field as in the 32-bit
// record, so a reply fits the buffer sizes the driver passes.
struct IP_OPTION_INFORMATION {
  UCHAR Ttl;
  UCHAR Tos;
  UCHAR Flags;
  UCHAR OptionsSize;
  DWORD OptionsData;
};
static_assert(sizeof(IP_OPTION_INFORMATION) == 8);
using PIP_OPTION_INFORMATION = IP_OPTION_INFORMATION*;

// One IPv4 echo reply, written at the start of the reply buffer with the echoed data after it.
// Data is the data's offset from the start of the reply buffer (a 32-bit field).
struct ICMP_ECHO_REPLY {
  IPAddr Address;
  ULONG Status;
  ULONG RoundTripTime;
  USHORT DataSize;
  USHORT Reserved;
  DWORD Data;
  IP_OPTION_INFORMATION Options;
};
static_assert(sizeof(ICMP_ECHO_REPLY) == 28);
using PICMP_ECHO_REPLY = ICMP_ECHO_REPLY*;

#pragma pack(push, 1)
struct IPV6_ADDRESS_EX {
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  USHORT sin6_addr[8];
  ULONG sin6_scope_id;
};
#pragma pack(pop)
static_assert(sizeof(IPV6_ADDRESS_EX) == 26);

struct ICMPV6_ECHO_REPLY {
  IPV6_ADDRESS_EX Address;
  ULONG Status;
  UINT RoundTripTime;
};
static_assert(sizeof(ICMPV6_ECHO_REPLY) == 36);

// A handle for echoes; INVALID_HANDLE_VALUE when the platform cannot send them at all.
HANDLE IcmpCreateFile();
HANDLE Icmp6CreateFile();
BOOL IcmpCloseHandle(HANDLE IcmpHandle);
// One echo to the address; the number of replies (0 or 1). 0 sets the last error to
// IP_REQ_TIMED_OUT when nothing came within the time-out, ERROR_INSUFFICIENT_BUFFER when the
// reply buffer cannot hold a reply and the request data, ERROR_INVALID_HANDLE for a handle
// that is not open.
DWORD IcmpSendEcho(HANDLE IcmpHandle, IPAddr DestinationAddress, LPVOID RequestData, WORD RequestSize,
                   PIP_OPTION_INFORMATION RequestOptions, LPVOID ReplyBuffer, DWORD ReplySize, DWORD Timeout);
// The same for IPv6; synchronous only (Event and ApcRoutine must be null, else
// ERROR_NOT_SUPPORTED). The reply buffer gets one ICMPV6_ECHO_REPLY.
DWORD Icmp6SendEcho2(HANDLE IcmpHandle, HANDLE Event, PVOID ApcRoutine, PVOID ApcContext, sockaddr_in6* SourceAddress,
                     sockaddr_in6* DestinationAddress, LPVOID RequestData, WORD RequestSize,
                     PIP_OPTION_INFORMATION RequestOptions, LPVOID ReplyBuffer, DWORD ReplySize, DWORD Timeout);

// ---- Adapter tables (IPHLPAPI.DLL) -----------------------------------------------------------

inline constexpr DWORD MIB_IF_TYPE_OTHER = 1;
inline constexpr DWORD MIB_IF_TYPE_ETHERNET = 6;
inline constexpr DWORD MIB_IF_TYPE_PPP = 23;
inline constexpr DWORD MIB_IF_TYPE_LOOPBACK = 24;
inline constexpr DWORD MAXLEN_PHYSADDR = 8;
inline constexpr DWORD MAXLEN_IFDESCR = 256;
inline constexpr DWORD MAX_INTERFACE_NAME_LEN = 256;
inline constexpr DWORD MIB_IF_OPER_STATUS_NON_OPERATIONAL = 0;
inline constexpr DWORD MIB_IF_OPER_STATUS_OPERATIONAL = 5;

struct MIB_IFROW {
  WCHAR wszName[MAX_INTERFACE_NAME_LEN];
  DWORD dwIndex;
  DWORD dwType;
  DWORD dwMtu;
  DWORD dwSpeed;
  DWORD dwPhysAddrLen;
  BYTE bPhysAddr[MAXLEN_PHYSADDR];
  DWORD dwAdminStatus;
  DWORD dwOperStatus;
  DWORD dwLastChange;
  DWORD dwInOctets;
  DWORD dwInUcastPkts;
  DWORD dwInNUcastPkts;
  DWORD dwInDiscards;
  DWORD dwInErrors;
  DWORD dwInUnknownProtos;
  DWORD dwOutOctets;
  DWORD dwOutUcastPkts;
  DWORD dwOutNUcastPkts;
  DWORD dwOutDiscards;
  DWORD dwOutErrors;
  DWORD dwOutQLen;
  DWORD dwDescrLen;
  BYTE bDescr[MAXLEN_IFDESCR];
};
static_assert(sizeof(MIB_IFROW) == 860);
struct MIB_IFTABLE {
  DWORD dwNumEntries;
  MIB_IFROW table[1];
};
using PMIB_IFTABLE = MIB_IFTABLE*;

struct MIB_IPADDRROW {
  DWORD dwAddr;  // network byte order, as dwMask and dwBCastAddr
  DWORD dwIndex;
  DWORD dwMask;
  DWORD dwBCastAddr;
  DWORD dwReasmSize;
  unsigned short unused1;
  unsigned short wType;
};
static_assert(sizeof(MIB_IPADDRROW) == 24);
struct MIB_IPADDRTABLE {
  DWORD dwNumEntries;
  MIB_IPADDRROW table[1];
};
using PMIB_IPADDRTABLE = MIB_IPADDRTABLE*;

inline constexpr int MAX_ADAPTER_NAME_LENGTH = 256;
inline constexpr int MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
inline constexpr int MAX_ADAPTER_ADDRESS_LENGTH = 8;

struct IP_ADDRESS_STRING {
  char String[16];
};
struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_ADDRESS_STRING IpMask;
  DWORD Context;
};

// The adapter list: a chain in the caller's buffer (the pointers point into it).
struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  IP_ADDR_STRING* CurrentIpAddress;
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  std::int64_t LeaseObtained;
  std::int64_t LeaseExpires;
};
using PIP_ADAPTER_INFO = IP_ADAPTER_INFO*;

// NO_ERROR, ERROR_INSUFFICIENT_BUFFER with *pdwSize the size needed, ERROR_INVALID_PARAMETER
// for a null size, ERROR_NO_DATA when the machine has no interface. bOrder sorts by index.
DWORD GetIfTable(PMIB_IFTABLE pIfTable, PULONG pdwSize, BOOL bOrder);
DWORD GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder);
// NO_ERROR, ERROR_BUFFER_OVERFLOW with *SizePointer the size needed, ERROR_NO_DATA when no
// adapter has an IPv4 address.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO AdapterInfo, PULONG SizePointer);

namespace qv::platform {

// ---- The driver's own probes -----------------------------------------------------------------

enum class AddressKind { None, IPv4, IPv6 };

// Strict literal forms (inet_pton): "10.0.0.1", "::1"; a name or a partial dotted form is None.
AddressKind ParseAddressLiteral(std::u16string_view text);

// One echo to the host (a literal, or a name resolved with getaddrinfo in the given family)
// answered within the time-out.
bool EchoHost(std::string_view host, bool ipv6, DWORD timeoutMs);

// A TCP connection to host:port for a printer port (host a literal or a name), within the
// time-out; the socket descriptor, or -1 with the last error set.
int ConnectTcp(const std::string& host, int port, DWORD timeoutMs);

// ---- Seams for tests -------------------------------------------------------------------------

// Echo: called with the destination's address text and the family; true answers the echo.
// An empty function restores the real echo.
using EchoResponder = std::function<bool(const std::string& address, bool ipv6)>;
void SetEchoResponder(EchoResponder responder);

// Names: the addresses (literal texts) a name has in the family (AF_INET or AF_INET6); no value
// lets the system resolve, an empty list means the name is unknown.
using NameResolver = std::function<std::optional<std::vector<std::string>>(const std::string& name, int family)>;
void SetNameResolver(NameResolver resolver);

// Interfaces as the adapter tables list them.
struct NetInterface {
  std::string name;         // "eth0"
  std::string description;  // what the tables show as the adapter's description
  DWORD index = 0;
  DWORD type = MIB_IF_TYPE_OTHER;
  std::vector<BYTE> physical;  // at most 8 bytes
  DWORD mtu = 0;
  bool up = false;
  struct Ipv4 {
    std::uint32_t address = 0;  // network byte order
    std::uint32_t mask = 0;
  };
  std::vector<Ipv4> ipv4;
};
using InterfaceSource = std::function<std::vector<NetInterface>()>;
void SetInterfaceSource(InterfaceSource source);
// The interfaces of this machine (getifaddrs and /sys/class/net), or the seam's.
std::vector<NetInterface> ListInterfaces();

// Connections: called with the host and port ConnectTcp was asked for; returns a descriptor
// (e.g. one end of a socketpair) or -1 to refuse.
using TcpConnector = std::function<int(const std::string& host, int port)>;
void SetTcpConnector(TcpConnector connector);

}  // namespace qv::platform
