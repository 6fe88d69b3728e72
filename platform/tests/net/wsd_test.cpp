// The WS-Discovery reader and the Probe against the test responder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/com.h"
#include "platform/wsd.h"
#include "peers/wsd_responder.h"

namespace {

namespace wsd = qv::platform::wsd;

// The message id the reader is given as our Probe's own. A reply is read only if its RelatesTo
// repeats this id, so the tests turn a good reply into a foreign one by passing another id to
// Reply.
constexpr const char* kId = "urn:uuid:11111111-2222-4333-8444-555555555555";

// A ProbeMatches envelope with the header and body parts given.
std::string Reply(const std::string& action, const std::string& relatesTo, const std::string& matches) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
         "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
         "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><s:Header><a:Action>" +
         action + "</a:Action><a:RelatesTo>" + relatesTo + "</a:RelatesTo></s:Header><s:Body><d:ProbeMatches>" +
         matches + "</d:ProbeMatches></s:Body></s:Envelope>";
}
// The spaces around the endpoint are deliberate: the reader has to trim them, as the tests compare
// with "urn:uuid:a". An empty endpoint therefore arrives as an address of blanks only.
std::string Match(const std::string& endpoint, const std::string& xaddrs) {
  return "<d:ProbeMatch><a:EndpointReference><a:Address> " + endpoint +
         " </a:Address></a:EndpointReference><d:Types>wsdp:Device</d:Types><d:XAddrs>" + xaddrs +
         "</d:XAddrs></d:ProbeMatch>";
}

TEST(WsdReader, ProbeMatchesOfOurProbeAreRead) {
  // Two addresses parted by two spaces must give two entries and no empty one between them. The
  // blank endpoint in the middle must not stop the match after it from being read.
  const auto m = wsd::ReadProbeMatches(
      Reply(wsd::kProbeMatchesAction, kId,
            Match("urn:uuid:a", "http://192.0.2.5:5357/a  http://[fe80::1]:5357/a") + Match("", "http://x/") +
                Match("urn:uuid:b", "")),
      kId);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->size(), 2u) << "a match without an endpoint is dropped";
  EXPECT_EQ((*m)[0].endpoint, "urn:uuid:a");
  EXPECT_EQ((*m)[0].xaddrs, (std::vector<std::string>{"http://192.0.2.5:5357/a", "http://[fe80::1]:5357/a"}));
  EXPECT_EQ((*m)[0].types, "wsdp:Device");
  EXPECT_EQ((*m)[1].endpoint, "urn:uuid:b");
  EXPECT_TRUE((*m)[1].xaddrs.empty());
}

TEST(WsdReader, AnythingElseIsRefusedWithAReason) {
  const std::string good = Match("urn:uuid:a", "http://192.0.2.5/");
  // The cases spoil a reply that would otherwise be read. The cut at 300 characters leaves the
  // Envelope open. Padding with kMaxReply blanks passes the limit whatever its value, while the
  // XML stays well formed. The NUL is built with a count because a plain literal would end at it
  // and add nothing.
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"another probe's answer", Reply(wsd::kProbeMatchesAction, "urn:uuid:other", good)},
      {"another action", Reply("http://schemas.xmlsoap.org/ws/2005/04/discovery/Hello", kId, good)},
      {"not XML", "ProbeMatches " + std::string(kId)},
      {"cut short", Reply(wsd::kProbeMatchesAction, kId, good).substr(0, 300)},
      {"a document type", "<!DOCTYPE s [<!ENTITY e \"x\">]>" + Reply(wsd::kProbeMatchesAction, kId, good)},
      {"longer than a datagram", Reply(wsd::kProbeMatchesAction, kId, good + std::string(wsd::kMaxReply, ' '))},
      {"a NUL inside", Reply(wsd::kProbeMatchesAction, kId, good) + std::string(1, '\0')},
      {"no namespaces", "<Envelope><Header><Action>" + std::string(wsd::kProbeMatchesAction) + "</Action></Header></Envelope>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so a reason left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(wsd::ReadProbeMatches(c.reply, kId, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(WsdReader, OnlyLiteralHostsOfTransportAddressesAreTaken) {
  struct Case {
    const char* xaddr;
    const char* host;
  } cases[] = {
      {"http://192.0.2.5:5357/uuid", "192.0.2.5"}, {"http://192.0.2.5/", "192.0.2.5"}, {"https://[fe80::1]:443/", "fe80::1"},
      {"http://printer01:5357/", ""},             {"http://192.0.2.5x/", ""},          {"192.0.2.5", ""},
      {"http://[fe80::1/", ""},                    {"http://$(reboot)/", ""},           {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xaddr);
    EXPECT_EQ(wsd::LiteralHostOf(c.xaddr), c.host);
  }
}

TEST(WsdProbe, RespondersOfTheTargetsAnswerAndOthersAreNotHeard) {
  qv::testing::WsdResponder first("urn:uuid:first", {"http://127.0.0.1:5357/"});
  // Probe takes one port for all its targets, so the other two responders bind the port the system
  // chose for the first, on different loopback addresses. The first must therefore be built before
  // them.
  qv::testing::WsdResponder second("urn:uuid:second", {}, "::1", first.port());
  qv::testing::WsdResponder foreign("urn:uuid:foreign", {}, "127.0.0.3", first.port());
  foreign.AnswerWith(Reply(wsd::kProbeMatchesAction, "urn:uuid:not-ours", Match("urn:uuid:foreign", "")));
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  const auto found = wsd::Probe({"127.0.0.1", "::1", "127.0.0.3", "127.0.0.1"}, first.port(), 1000);
  CoUninitialize();
  std::vector<std::string> seen;
  for (const auto& f : found) seen.push_back(f.sender + " " + f.match.endpoint);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"127.0.0.1 urn:uuid:first", "::1 urn:uuid:second"}));
  EXPECT_EQ(first.probes(), 1) << "a target listed twice is asked once";
  // Shows that the foreign responder was asked, so it is absent from the list because its reply
  // relates to another message.
  EXPECT_EQ(foreign.probes(), 1);
}

// The settings live in the environment of the whole process. They are cleared first so that
// outside values do not count, and cleared again before the end so that later tests see the
// defaults.
TEST(WsdProbe, TargetsComeFromTheSettingAndMulticastOnlyWhenAsked) {
  ::unsetenv("QV_DISCOVERY_TARGETS");
  ::unsetenv("QV_WSD_MULTICAST");
  EXPECT_EQ(wsd::DiscoveryTargets(), (std::vector<std::string>{"127.0.0.1", "::1"}));
  ::setenv("QV_DISCOVERY_TARGETS", "192.0.2.5, printer01", 1);
  // The blank after the comma is dropped, and a host name is kept as written.
  EXPECT_EQ(wsd::DiscoveryTargets(), (std::vector<std::string>{"192.0.2.5", "printer01"}));
  ::setenv("QV_WSD_MULTICAST", "1", 1);
  // The IPv4 and IPv6 multicast groups of WS-Discovery are appended to the configured targets and
  // do not replace them.
  EXPECT_EQ(wsd::DiscoveryTargets(), (std::vector<std::string>{"192.0.2.5", "printer01", "239.255.255.250", "ff02::c"}));
  ::unsetenv("QV_DISCOVERY_TARGETS");
  ::unsetenv("QV_WSD_MULTICAST");
  EXPECT_EQ(wsd::WsdPort(), 3702);
}

}  // namespace
