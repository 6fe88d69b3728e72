// 1,000 GETs of hrPrinterStatus over loopback UDP from the test agent, once through the
// discovery stand-in (a socket per GET, as each driver query makes it) and once through
// net-snmp's library with one open session. One run each.
#include <benchmark/benchmark.h>

#include <string>

#include "snmp_client.h"
#include "testing/snmp_agent.h"

#ifdef QV_HAVE_NETSNMP
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#endif

namespace {

constexpr int kGets = 1000;
// Both benchmarks ask for this object, so they compare the same request and the same one-integer
// answer.
constexpr const char* kStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";


// The agent is given the value 3 before the loop, and a GET counts only if it was answered with
// that 3. With one iteration, "answered" reads 1000 when every GET succeeds.
void BM_StandInGets(benchmark::State& state) {
  qv::testing::SnmpAgent agent;
  agent.Set(kStatus, qwdiscover::Value::Int(3));
  const auto oid = *qwdiscover::ParseOid(kStatus);
  int answered = 0;
  for (auto _ : state) {
    for (int i = 0; i < kGets; ++i) {
      const auto r = qwdiscover::SnmpGet("127.0.0.1", agent.port(), oid, "public", 1000, 1);
      // The comparison and the && bind tighter than +=, so each GET adds 0 or 1.
      answered += r.answered && r.value.integer == 3;
    }
  }
  state.counters["answered"] = answered;
  state.counters["gets/s"] = benchmark::Counter(static_cast<double>(kGets) * state.iterations(), benchmark::Counter::kIsRate);
}
// A GET mostly waits for its reply, which CPU time would miss; real time is also what the gets/s
// rate is then divided by.
BENCHMARK(BM_StandInGets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QV_HAVE_NETSNMP
void BM_NetSnmpGets(benchmark::State& state) {
  qv::testing::SnmpAgent agent;
  agent.Set(kStatus, qwdiscover::Value::Int(3));
  init_snmp("qvbench");
  netsnmp_session setup;
  // Fills the structure with the library's defaults, so it has to come before the fields set
  // below.
  snmp_sess_init(&setup);
  const std::string peer = "udp:127.0.0.1:" + std::to_string(agent.port());
  setup.peername = const_cast<char*>(peer.c_str());
  setup.version = SNMP_VERSION_2c;
  setup.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
  // The length of "public" without its terminating zero.
  setup.community_len = 6;
  // Net-snmp counts this in microseconds, so it is one second.
  setup.timeout = 1000000;
  setup.retries = 1;
  netsnmp_session* session = snmp_open(&setup);
  if (session == nullptr) {
    state.SkipWithError("snmp_open failed");
    return;
  }
  oid name[MAX_OID_LEN];
  // Goes in as the capacity of name and comes back as the number of parts read: 12 for this
  // identifier.
  size_t nameLength = MAX_OID_LEN;
  read_objid(kStatus, name, &nameLength);
  int answered = 0;
  for (auto _ : state) {
    for (int i = 0; i < kGets; ++i) {
      netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
      snmp_add_null_var(pdu, name, nameLength);
      netsnmp_pdu* response = nullptr;
      // The type is tested before the value is read, because val is a union: under version 2c a
      // missing object comes back as a variable of another type, without an integer.
      if (snmp_synch_response(session, pdu, &response) == STAT_SUCCESS && response != nullptr &&
          response->variables != nullptr && response->variables->type == ASN_INTEGER) {
        answered += *response->variables->val.integer == 3;
      }
      // Only the response is freed here; snmp_synch_response takes over the request, so freeing
      // pdu as well would free it twice.
      if (response != nullptr) snmp_free_pdu(response);
    }
  }
  snmp_close(session);
  state.counters["answered"] = answered;
  state.counters["gets/s"] = benchmark::Counter(static_cast<double>(kGets) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetSnmpGets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
