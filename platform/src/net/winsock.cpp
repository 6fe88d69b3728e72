// Winsock's start count, last error and name resolution.
#include <arpa/inet.h>
#include <netdb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/seams.h"
#include "platform/errors.h"

namespace {

std::mutex& CountLock() {
  static std::mutex m;
  return m;
}
int& StartCount() {
  static int n = 0;
  return n;
}
// Per thread, so that a failure on one thread does not overwrite the error another is about to
// read.
thread_local int tLastWsaError = 0;

bool Started() {
  std::lock_guard g(CountLock());
  return StartCount() > 0;
}

// The per-thread answer of gethostbyname: the entry and the storage its pointers point into.
struct HostAnswer {
  // Its pointers lead into the members below, so they stay valid until the next successful
  // gethostbyname on the same thread refills them.
  HOSTENT entry{};
  std::string name;
  std::vector<in_addr> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};
};
thread_local HostAnswer tHost;
// Room for four three-digit numbers, three dots and the NUL: 12 + 3 + 1. The next call on the
// thread overwrites it.
thread_local char tNtoa[16];

// Lists built here from the seam's answers; the C library frees its own.
std::mutex& OwnLock() {
  static std::mutex m;
  return m;
}
// Holds the head of each such list, which is how freeaddrinfo tells them from the C library's.
std::set<addrinfo*>& OwnLists() {
  static std::set<addrinfo*> s;
  return s;
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  // The low byte is the major version and the high byte the minor: 0x0101 asks for 1.1 and is
  // served as asked, while 0x0003, version 3.0, gets 2.2.
  const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
  const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
  if (lpWSAData == nullptr) return WSAEFAULT;
  // Failures return before the count is raised, so they need no matching WSACleanup.
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  const WORD served = (major > 2 || (major == 2 && minor > 2)) ? WORD{0x0202} : wVersionRequested;
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  lpWSAData->wVersion = served;
  lpWSAData->wHighVersion = 0x0202;
  std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  lpWSAData->iMaxUdpDg = 65467;
  std::lock_guard g(CountLock());
  ++StartCount();
  return 0;
}

int WSACleanup() {
  std::lock_guard g(CountLock());
  // The count never goes below 0: a cleanup without a start fails instead.
  if (StartCount() == 0) {
    tLastWsaError = WSANOTINITIALISED;
    return SOCKET_ERROR;
  }
  --StartCount();
  return 0;
}

int WSAGetLastError() { return tLastWsaError; }
void WSASetLastError(int iError) { tLastWsaError = iError; }

namespace ws2 {

ULONG inet_addr(const char* cp) {
  if (cp == nullptr) return INADDR_NONE;
  in_addr a{};
  // inet_aton also takes short and non-decimal forms: 127.1 becomes 127.0.0.1. The result is in
  // network byte order.
  if (::inet_aton(cp, &a) == 0) return INADDR_NONE;
  return a.s_addr;
}

char* inet_ntoa(in_addr in) {
  const auto* b = reinterpret_cast<const unsigned char*>(&in.s_addr);
  std::snprintf(tNtoa, sizeof tNtoa, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return tNtoa;
}

HOSTENT* gethostbyname(const char* name) {
  try {
    if (!Started()) {
      tLastWsaError = WSANOTINITIALISED;
      return nullptr;
    }
    if (name == nullptr) {
      tLastWsaError = WSAEFAULT;
      return nullptr;
    }
    const auto found = qv::platform::net::ResolveAll(name, AF_INET);
    if (found.empty()) {
      tLastWsaError = WSAHOST_NOT_FOUND;
      return nullptr;
    }
    HostAnswer& h = tHost;
    h.name = name;
    h.addresses.clear();
    for (const sockaddr_storage& s : found) h.addresses.push_back(reinterpret_cast<const sockaddr_in*>(&s)->sin_addr);
    h.addressList.clear();
    // Pointers are taken once addresses is complete, since a push_back could move the elements and
    // leave earlier pointers dangling.
    for (in_addr& a : h.addresses) h.addressList.push_back(reinterpret_cast<char*>(&a));
    h.addressList.push_back(nullptr);
    h.entry.h_name = h.name.data();
    h.entry.h_aliases = h.noAliases;
    h.entry.h_addrtype = AF_INET;
    h.entry.h_length = sizeof(in_addr);
    h.entry.h_addr_list = h.addressList.data();
    return &h.entry;
  } catch (...) {
    tLastWsaError = WSANO_DATA;
    return nullptr;
  }
}

// Goes to the C library unless the node is a name and a name resolver is set; then the list is
// built here. Errors come back as EAI codes, and the thread's last error is left alone.
int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  if (res == nullptr) return EAI_FAIL;
  *res = nullptr;
  if (node == nullptr) return ::getaddrinfo(node, service, hints, res);
  unsigned char literal[sizeof(in6_addr)];
  if (inet_pton(AF_INET, node, literal) == 1 || inet_pton(AF_INET6, node, literal) == 1) {
    return ::getaddrinfo(node, service, hints, res);
  }
  try {
    const int wanted = hints != nullptr ? hints->ai_family : AF_UNSPEC;
    std::vector<sockaddr_storage> found;
    bool seamAnswered = false;
    // IPv6 comes first, so its addresses lead the list when no family is asked for.
    for (int family : {AF_INET6, AF_INET}) {
      if (wanted != AF_UNSPEC && wanted != family) continue;
      // Literals and the system's own names take the normal road below.
      if (auto seam = qv::platform::net::SeamResolve(node, family)) {
        seamAnswered = true;
        auto part = qv::platform::net::ResolveAll(node, family);
        found.insert(found.end(), part.begin(), part.end());
      }
    }
    if (!seamAnswered) return ::getaddrinfo(node, service, hints, res);
    // The seam answered, but with no usable address: the system is not asked then.
    if (found.empty()) return EAI_NONAME;
    // Built as the C library builds its list, so one free serves both.
    addrinfo* head = nullptr;
    addrinfo** tail = &head;
    const int port = service != nullptr ? std::atoi(service) : 0;
    for (const sockaddr_storage& s : found) {
      const socklen_t len = s.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
      // Node and address share one block, with ai_addr pointing just behind the node, so a single
      // free releases both.
      auto* ai = static_cast<addrinfo*>(std::calloc(1, sizeof(addrinfo) + len));
      if (ai == nullptr) break;
      ai->ai_family = s.ss_family;
      ai->ai_socktype = hints != nullptr ? hints->ai_socktype : 0;
      ai->ai_protocol = hints != nullptr ? hints->ai_protocol : 0;
      ai->ai_addrlen = len;
      ai->ai_addr = reinterpret_cast<sockaddr*>(ai + 1);
      std::memcpy(ai->ai_addr, &s, len);
      if (s.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_port = htons(static_cast<uint16_t>(port));
      } else {
        reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_port = htons(static_cast<uint16_t>(port));
      }
      *tail = ai;
      tail = &ai->ai_next;
    }
    if (head == nullptr) return EAI_MEMORY;
    std::lock_guard g(OwnLock());
    // Registered before the caller sees it, so that freeaddrinfo will recognise it.
    OwnLists().insert(head);
    *res = head;
    return 0;
  } catch (...) {
    return EAI_MEMORY;
  }
}

// Pass the pointer getaddrinfo gave: only heads are registered, and another node of the list would
// go to the C library's free.
void freeaddrinfo(addrinfo* ai) {
  if (ai == nullptr) return;
  {
    std::lock_guard g(OwnLock());
    if (OwnLists().erase(ai) != 0) {
      while (ai != nullptr) {
        // The link is read before the node that holds it is freed.
        addrinfo* next = ai->ai_next;
        std::free(ai);
        ai = next;
      }
      return;
    }
  }
  ::freeaddrinfo(ai);
}

}  // namespace ws2
