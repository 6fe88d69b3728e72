// selector_peers: the network and the spooler views the printer selector's sheet test needs.
//
//   selector_peers serve OUT [MS] SNMP agents on 127.0.0.1 to 127.0.0.5 (one ephemeral UDP port,
//                                shared) and a raw print listener on 127.0.0.1 (an ephemeral
//                                TCP port); prints "snmp PORT" and "raw PORT", then writes what
//                                each connection brings to OUT (complete when it appears). With
//                                MS (at most 60000) every agent answers that late. Runs until
//                                killed, at most five minutes.
//   selector_peers port NAME N   the Standard TCP/IP port NAME prints to raw port N
//   selector_peers queue PRINTER the printer's port ("port NAME") and the head of its recent
//                                list ("recent COUNT IP MODEL")
//
// The agents: 127.0.0.1 a listed colour model with full details, 127.0.0.2 a listed mono
// model, 127.0.0.3 and .4 unlisted devices whose third marker supply says colour and mono,
// 127.0.0.5 an unlisted device without marker supplies.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RecentPrinterList.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "testing/snmp_agent.h"

namespace {

using qv::testing::SnmpAgent;
using qwdiscover::Value;

constexpr const char* kDescription = ".1.3.6.1.2.1.25.3.2.1.3.1";
constexpr const char* kStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr const char* kSupplyType = ".1.3.6.1.2.1.43.11.1.1.5.1.3";
constexpr auto kLifetime = std::chrono::minutes(5);

struct Device {
  const char* address;
  const char* description;
  int supplyType;  // 0: none
};
constexpr Device kDevices[] = {
    {"127.0.0.1", "QW 7655C MFP", 21},
    {"127.0.0.2", "RX2065", 4},
    {"127.0.0.3", "Lab Colour 300", 3},
    {"127.0.0.4", "lab mono 400", 4},
    {"127.0.0.5", "Lab Device 500", 0},
};

void Fill(SnmpAgent& agent, const Device& d) {
  agent.Set(kDescription, Value::Text(d.description));
  agent.Set(kStatus, Value::Int(3));
  if (d.supplyType != 0) agent.Set(kSupplyType, Value::Int(d.supplyType));
  if (std::strcmp(d.address, "127.0.0.1") != 0) return;
  agent.Set(".1.3.6.1.4.1.2781.40.10.1.1.5.1", Value::Text("lab7655"));
  agent.Set(".1.3.6.1.2.1.1.4.0", Value::Text("Print Desk"));
  agent.Set(".1.3.6.1.2.1.1.6.0", Value::Text("Lab 2"));
  agent.Set(".1.3.6.1.2.1.43.5.1.1.17.1", Value::Text("QV7655C01"));
  agent.Set(".1.3.6.1.2.1.43.13.4.1.9.1.2", Value::Int(1));
  agent.Set(".1.3.6.1.4.1.2781.43.5.1.1.1.1", Value::Text("QW 7655C MFP"));
}

// What one connection sent, written beside OUT and renamed to it once the peer closed.
void Receive(int fd, const std::string& out) {
  const std::string part = out + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (f == nullptr) return;
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) < 0 || std::chrono::steady_clock::now() > deadline) break;
    if (p.revents == 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    std::fwrite(buffer, 1, static_cast<size_t>(n), f);
  }
  std::fclose(f);
  std::rename(part.c_str(), out.c_str());
}

int Serve(const std::string& out, int lateMs) {
  std::vector<std::unique_ptr<SnmpAgent>> agents;
  for (const Device& d : kDevices) {
    agents.push_back(std::make_unique<SnmpAgent>(d.address, agents.empty() ? 0 : agents.front()->port()));
    Fill(*agents.back(), d);
    // A request is answered once its callback returns.
    if (lateMs > 0) agents.back()->OnRequest([lateMs] { std::this_thread::sleep_for(std::chrono::milliseconds(lateMs)); });
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::fprintf(stderr, "selector_peers: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("snmp %d\nraw %d\n", agents.front()->port(), ntohs(a.sin_port));
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + kLifetime;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    Receive(peer, out);
    ::close(peer);
  }
  ::close(listener);
  return 0;
}

int Port(const std::u16string& name, DWORD number) {
  std::u16string xcv = u",XcvPort " + name;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE h = nullptr;
  if (!OpenPrinterW(xcv.data(), &h, &defaults)) {
    std::fprintf(stderr, "selector_peers: no port monitor for %s\n", qv::Utf8FromU16(name).c_str());
    return 1;
  }
  PORT_DATA_1 data{};
  DWORD needed = 0, status = 0;
  bool ok = XcvDataW(h, u"GetConfigInfo", nullptr, 0, reinterpret_cast<PBYTE>(&data), sizeof data, &needed, &status) &&
            status == ERROR_SUCCESS;
  if (ok) {
    data.dwPortNumber = number;
    ok = XcvDataW(h, u"ConfigPort", reinterpret_cast<PBYTE>(&data), sizeof data, nullptr, 0, &needed, &status) &&
         status == ERROR_SUCCESS;
  }
  ClosePrinter(h);
  if (!ok) std::fprintf(stderr, "selector_peers: port %s is not a Standard TCP/IP port\n", qv::Utf8FromU16(name).c_str());
  return ok ? 0 : 1;
}

int Queue(const std::u16string& printer) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, nullptr)) {
    std::fprintf(stderr, "selector_peers: no printer %s\n", qv::Utf8FromU16(printer).c_str());
    return 1;
  }
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(h, 2, info.data(), needed, &needed)) {
    const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    std::printf("port %s\n", p->pPortName != nullptr ? qv::Utf8FromU16(p->pPortName).c_str() : "");
  }
  DWORD count = 0, type = 0;
  std::u16string countName = qv::U16FromAscii(kRecentCountValue), dataName = qv::U16FromAscii(kRecentDataValue);
  GetPrinterDataW(h, countName.data(), &type, reinterpret_cast<LPBYTE>(&count), sizeof count, &needed);
  RECENT_PRINTER_RECORD head{};
  if (count > 0 && GetPrinterDataW(h, dataName.data(), &type, nullptr, 0, &needed) == ERROR_MORE_DATA &&
      needed >= sizeof head) {
    std::vector<BYTE> data(needed);
    if (GetPrinterDataW(h, dataName.data(), &type, data.data(), needed, &needed) == ERROR_SUCCESS) {
      std::memcpy(&head, data.data(), sizeof head);
      const DeviceDetails d = ReadRecentRecord(head);
      std::printf("recent %u %s %s\n", count, qv::Utf8FromU16(d.ipAddress).c_str(), qv::Utf8FromU16(d.model).c_str());
    }
  }
  ClosePrinter(h);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: selector_peers serve OUT [MS] | port NAME NUMBER | queue PRINTER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "serve" && (argc == 3 || argc == 4)) {
      char* end = nullptr;
      const long late = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
      if (argc == 4 && (*end != 0 || late < 0 || late > 60000)) return Usage();
      return Serve(argv[2], static_cast<int>(late));
    }
    if (command == "port" && argc == 4) {
      char* end = nullptr;
      const long n = std::strtol(argv[3], &end, 10);
      if (*end != 0 || n <= 0 || n > 65535) return Usage();
      return Port(qv::U16FromUtf8(argv[2]), static_cast<DWORD>(n));
    }
    if (command == "queue" && argc == 3) return Queue(qv::U16FromUtf8(argv[2]));
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "selector_peers: %s\n", e.what());
    return 1;
  }
}
