// The interface, address and adapter tables, built from one list of interfaces: getifaddrs
// for the addresses and the link layer, /sys/class/net for type and MTU.
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "net/seams.h"
#include "platform/errors.h"

namespace {

long ReadSysNumber(const std::string& name, const char* leaf, long fallback) {
  std::ifstream in("/sys/class/net/" + name + "/" + leaf);
  long v = fallback;
  if (!(in >> v)) return fallback;
  return v;
}

DWORD TypeOfLink(long arp) {
  switch (arp) {
    case ARPHRD_ETHER: return MIB_IF_TYPE_ETHERNET;
    case ARPHRD_LOOPBACK: return MIB_IF_TYPE_LOOPBACK;
    case ARPHRD_PPP: return MIB_IF_TYPE_PPP;
    default: return MIB_IF_TYPE_OTHER;
  }
}

std::vector<qv::platform::NetInterface> SystemInterfaces() {
  std::vector<qv::platform::NetInterface> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  std::map<std::string, std::size_t> at;
  auto entry = [&](const char* name) -> qv::platform::NetInterface& {
    auto it = at.find(name);
    if (it != at.end()) return out[it->second];
    qv::platform::NetInterface n;
    n.name = name;
    n.description = name;
    n.index = ::if_nametoindex(name);
    n.type = TypeOfLink(ReadSysNumber(name, "type", -1));
    n.mtu = static_cast<DWORD>(ReadSysNumber(name, "mtu", 0));
    at.emplace(name, out.size());
    out.push_back(std::move(n));
    return out.back();
  };
  for (ifaddrs* p = list; p != nullptr; p = p->ifa_next) {
    if (p->ifa_name == nullptr) continue;
    qv::platform::NetInterface& n = entry(p->ifa_name);
    n.up = (p->ifa_flags & IFF_UP) != 0;
    if (p->ifa_addr == nullptr) continue;
    if (p->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
      const std::size_t len = std::min<std::size_t>(ll->sll_halen, MAXLEN_PHYSADDR);
      n.physical.assign(ll->sll_addr, ll->sll_addr + len);
    } else if (p->ifa_addr->sa_family == AF_INET) {
      qv::platform::NetInterface::Ipv4 a;
      a.address = reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr;
      if (p->ifa_netmask != nullptr) a.mask = reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr.s_addr;
      n.ipv4.push_back(a);
    }
  }
  ::freeifaddrs(list);
  return out;
}

template <typename Table, typename Row>
DWORD FillTable(Table* table, PULONG size, const std::vector<Row>& rows) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (rows.empty()) return ERROR_NO_DATA;
  const ULONG needed = static_cast<ULONG>(offsetof(Table, table) + rows.size() * sizeof(Row));
  if (table == nullptr || *size < needed) {
    *size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(rows.size());
  std::memcpy(reinterpret_cast<BYTE*>(table) + offsetof(Table, table), rows.data(), rows.size() * sizeof(Row));
  return NO_ERROR;
}

void CopyText(char* out, std::size_t size, const std::string& text) {
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void AddressString(IP_ADDRESS_STRING& out, std::uint32_t a) {
  const auto* b = reinterpret_cast<const unsigned char*>(&a);
  std::snprintf(out.String, sizeof out.String, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

}  // namespace

namespace qv::platform {
std::vector<NetInterface> ListInterfaces() {
  if (auto seam = net::SeamInterfaces()) return *seam;
  return SystemInterfaces();
}
}  // namespace qv::platform

DWORD GetIfTable(PMIB_IFTABLE pIfTable, PULONG pdwSize, BOOL bOrder) {
  try {
    auto list = qv::platform::ListInterfaces();
    if (bOrder) std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.index < b.index; });
    std::vector<MIB_IFROW> rows;
    for (const auto& n : list) {
      MIB_IFROW r{};
      const std::u16string wide(n.name.begin(), n.name.begin() + std::min<std::size_t>(n.name.size(), 255));
      std::copy(wide.begin(), wide.end(), r.wszName);
      r.dwIndex = n.index;
      r.dwType = n.type;
      r.dwMtu = n.mtu;
      r.dwPhysAddrLen = static_cast<DWORD>(std::min<std::size_t>(n.physical.size(), MAXLEN_PHYSADDR));
      if (r.dwPhysAddrLen) std::memcpy(r.bPhysAddr, n.physical.data(), r.dwPhysAddrLen);
      r.dwAdminStatus = n.up ? 1 : 2;
      r.dwOperStatus = n.up ? MIB_IF_OPER_STATUS_OPERATIONAL : MIB_IF_OPER_STATUS_NON_OPERATIONAL;
      // The description is counted with its terminating zero, as the system counts it.
      const std::size_t d = std::min<std::size_t>(n.description.size(), MAXLEN_IFDESCR - 1);
      std::memcpy(r.bDescr, n.description.data(), d);
      r.dwDescrLen = static_cast<DWORD>(d + 1);
      rows.push_back(r);
    }
    return FillTable(pIfTable, pdwSize, rows);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

DWORD GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
  try {
    std::vector<MIB_IPADDRROW> rows;
    for (const auto& n : qv::platform::ListInterfaces()) {
      for (const auto& a : n.ipv4) {
        MIB_IPADDRROW r{};
        r.dwAddr = a.address;
        r.dwIndex = n.index;
        r.dwMask = a.mask;
        r.dwBCastAddr = 1;
        r.dwReasmSize = 65535;
        rows.push_back(r);
      }
    }
    if (bOrder) {
      std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); });
    }
    return FillTable(pIpAddrTable, pdwSize, rows);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO AdapterInfo, PULONG SizePointer) {
  try {
    if (SizePointer == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<qv::platform::NetInterface> adapters;
    // Adapters are the interfaces with an IPv4 address, loopback excepted, as the system lists them.
    for (auto& n : qv::platform::ListInterfaces()) {
      if (n.type != MIB_IF_TYPE_LOOPBACK && !n.ipv4.empty()) adapters.push_back(std::move(n));
    }
    if (adapters.empty()) return ERROR_NO_DATA;
    std::size_t extra = 0;  // further addresses go after the records
    for (const auto& a : adapters) extra += a.ipv4.size() - 1;
    const ULONG needed =
        static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING));
    if (AdapterInfo == nullptr || *SizePointer < needed) {
      *SizePointer = needed;
      return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(AdapterInfo, 0, needed);
    auto* more = reinterpret_cast<IP_ADDR_STRING*>(AdapterInfo + adapters.size());
    for (std::size_t i = 0; i < adapters.size(); ++i) {
      const auto& n = adapters[i];
      IP_ADAPTER_INFO& r = AdapterInfo[i];
      r.Next = i + 1 < adapters.size() ? &AdapterInfo[i + 1] : nullptr;
      r.ComboIndex = n.index;
      CopyText(r.AdapterName, sizeof r.AdapterName, n.name);
      CopyText(r.Description, sizeof r.Description, n.description);
      r.AddressLength = static_cast<UINT>(std::min<std::size_t>(n.physical.size(), MAX_ADAPTER_ADDRESS_LENGTH));
      if (r.AddressLength) std::memcpy(r.Address, n.physical.data(), r.AddressLength);
      r.Index = n.index;
      r.Type = n.type;
      IP_ADDR_STRING* slot = &r.IpAddressList;
      for (std::size_t k = 0; k < n.ipv4.size(); ++k) {
        if (k > 0) {
          slot->Next = more;
          slot = more++;
        }
        AddressString(slot->IpAddress, n.ipv4[k].address);
        AddressString(slot->IpMask, n.ipv4[k].mask);
      }
      r.CurrentIpAddress = &r.IpAddressList;
      AddressString(r.GatewayList.IpAddress, 0);
      AddressString(r.GatewayList.IpMask, 0);
    }
    return NO_ERROR;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
