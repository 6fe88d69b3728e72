// The adapter tables over a fixed set of interfaces, and their size protocol.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/net.h"

namespace {

using qv::platform::NetInterface;

NetInterface Make(const char* name, const char* description, DWORD index, DWORD type, std::vector<BYTE> mac,
                  std::vector<const char*> addresses) {
  NetInterface n;
  n.name = name;
  n.description = description;
  n.index = index;
  n.type = type;
  n.physical = std::move(mac);
  n.up = true;
  for (const char* a : addresses) n.ipv4.push_back({ws2::inet_addr(a), ws2::inet_addr("255.255.255.0")});
  return n;
}

// Replaces the machine's interfaces with a fixed list, so that sizes, order and contents can be
// stated exactly.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The indexes run 1, 3, 4, 2 on purpose: a table in source order and one sorted by index then
    // differ.
    interfaces_ = {
        Make("lo", "Loopback", 1, MIB_IF_TYPE_LOOPBACK, {}, {"127.0.0.1"}),
        Make("ppp0", "PPP Adapter", 3, MIB_IF_TYPE_PPP, {}, {}),
        Make("eth1", "Second", 4, MIB_IF_TYPE_ETHERNET, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}, {"192.0.2.7"}),
        Make("eth0", "First", 2, MIB_IF_TYPE_ETHERNET, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
             {"192.0.2.5", "198.51.100.5"}),
    };
    // The source reads interfaces_ at the time of each call, so a test can change the list halfway
    // and see the effect on its next query.
    qv::platform::SetInterfaceSource([this] { return interfaces_; });
  }
  // The installed source captures this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { qv::platform::SetInterfaceSource({}); }
  std::vector<NetInterface> interfaces_;
};

TEST_F(AdapterTest, InterfaceTableAsksForItsSizeAndKeepsTheSystemsOrderUnlessSorted) {
  // The declared structure is too small for four interfaces, so the first call must fail and
  // report the size needed.
  std::vector<BYTE> buf(sizeof(MIB_IFTABLE));
  ULONG size = static_cast<ULONG>(buf.size());
  ASSERT_EQ(GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buf.data()), &size, FALSE), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, sizeof(DWORD) + 4 * sizeof(MIB_IFROW));
  buf.assign(size, 0);
  ASSERT_EQ(GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buf.data()), &size, FALSE), NO_ERROR);
  // The pointer looks into buf, and later calls refill the same storage. It stays valid as long as
  // buf is not resized again.
  const auto* t = reinterpret_cast<const MIB_IFTABLE*>(buf.data());
  ASSERT_EQ(t->dwNumEntries, 4u);
  EXPECT_EQ(t->table[2].dwIndex, 4u);
  EXPECT_EQ(t->table[3].dwType, MIB_IF_TYPE_ETHERNET);
  EXPECT_EQ(t->table[3].dwPhysAddrLen, 6u);
  EXPECT_EQ(t->table[3].bPhysAddr[5], 0x5E);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->table[3].bDescr)), "First");
  // The length counts the terminator: five letters of "First" plus one.
  EXPECT_EQ(t->table[3].dwDescrLen, 6u);
  EXPECT_EQ(std::u16string(t->table[3].wszName), u"eth0");
  ASSERT_EQ(GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buf.data()), &size, TRUE), NO_ERROR);
  // Sorting by index gives 1, 2, 3, 4, so eth0 moves to position 1, where ppp0 with index 3 stood
  // before.
  EXPECT_EQ(t->table[1].dwIndex, 2u);
  EXPECT_EQ(GetIfTable(nullptr, nullptr, FALSE), ERROR_INVALID_PARAMETER);
  // With no interfaces the call reports an error of its own instead of a table with zero rows.
  interfaces_.clear();
  EXPECT_EQ(GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buf.data()), &size, FALSE), ERROR_NO_DATA);
}

TEST_F(AdapterTest, AddressTableListsEveryIpv4AddressWithItsInterface) {
  ULONG size = 0;
  // A null buffer is a valid way to ask for the size.
  ASSERT_EQ(GetIpAddrTable(nullptr, &size, FALSE), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(size);
  ASSERT_EQ(GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(buf.data()), &size, FALSE), NO_ERROR);
  const auto* t = reinterpret_cast<const MIB_IPADDRTABLE*>(buf.data());
  // The four rows come from 1 + 0 + 1 + 2 addresses: ppp0 has none and adds no row, and eth0 adds
  // two with the same index.
  ASSERT_EQ(t->dwNumEntries, 4u);
  struct Row {
    const char* address;
    DWORD index;
  } rows[] = {{"127.0.0.1", 1}, {"192.0.2.7", 4}, {"192.0.2.5", 2}, {"198.51.100.5", 2}};
  for (DWORD i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].address);
    EXPECT_EQ(t->table[i].dwAddr, ws2::inet_addr(rows[i].address));
    EXPECT_EQ(t->table[i].dwIndex, rows[i].index);
    EXPECT_EQ(t->table[i].dwMask, ws2::inet_addr("255.255.255.0"));
  }
  ASSERT_EQ(GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(buf.data()), &size, TRUE), NO_ERROR);
  EXPECT_EQ(t->table[0].dwAddr, ws2::inet_addr("127.0.0.1"));
  EXPECT_EQ(t->table[1].dwAddr, ws2::inet_addr("192.0.2.5"));
}

TEST_F(AdapterTest, AdapterListIsAChainInTheCallersBufferRetriedOnOverflow) {
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<BYTE> buf(size);
  // One structure cannot hold two adapters. This call reports the shortage as an overflow, where
  // the two tables use ERROR_INSUFFICIENT_BUFFER.
  ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size), ERROR_BUFFER_OVERFLOW);
  ASSERT_GT(size, sizeof(IP_ADAPTER_INFO));
  // The filler makes an unwritten link or string show up as garbage; a zeroed buffer would let it
  // pass as null or empty.
  buf.assign(size, 0xCC);
  ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size), NO_ERROR);
  std::vector<std::string> seen;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buf.data()); a != nullptr; a = a->Next) {
    // Each link is checked against the buffer before it is followed, so a stray pointer fails the
    // test before it is read.
    ASSERT_GE(reinterpret_cast<const BYTE*>(a), buf.data());
    ASSERT_LT(reinterpret_cast<const BYTE*>(a), buf.data() + buf.size());
    std::string line = std::string(a->AdapterName) + " " + a->Description + " " + std::to_string(a->Type);
    // The first address is embedded in the adapter and further ones hang off its Next, which is
    // how eth0 yields two.
    for (const IP_ADDR_STRING* ip = &a->IpAddressList; ip != nullptr; ip = ip->Next) line += std::string(" ") + ip->IpAddress.String;
    seen.push_back(line);
  }
  // Loopback and interfaces without an IPv4 address are no adapters.
  EXPECT_EQ(seen, (std::vector<std::string>{"eth1 Second 6 192.0.2.7", "eth0 First 6 192.0.2.5 198.51.100.5"}));
  const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(buf.data());
  EXPECT_EQ(first->AddressLength, 6u);
  // The chain keeps the source's order, so the first entry is eth1, whose hardware address ends in
  // 0x5F.
  EXPECT_EQ(first->Address[5], 0x5F);
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), ERROR_INVALID_PARAMETER);
  // This leaves lo and ppp0. Interfaces still exist, but neither counts as an adapter, so the
  // result is no data.
  interfaces_.resize(2);
  EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size), ERROR_NO_DATA);
}

// No source is installed here, so the list is that of the real machine. Where no loopback is
// visible, as in some sandboxes, the test is skipped.
TEST(SystemInterfaces, TheMachineListsItsLoopback) {
  bool loopback = false;
  for (const auto& n : qv::platform::ListInterfaces()) {
    if (n.type == MIB_IF_TYPE_LOOPBACK) {
      loopback = true;
      EXPECT_GT(n.index, 0u);
    }
  }
  if (!loopback) GTEST_SKIP() << "no loopback interface visible";
  ULONG size = 0;
  EXPECT_EQ(GetIfTable(nullptr, &size, FALSE), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
