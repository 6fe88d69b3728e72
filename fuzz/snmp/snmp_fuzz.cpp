// Arbitrary bytes through the SNMP message decoder, as an agent's answer reaches the discovery
// library; what decodes is encoded again and must decode to the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "snmp_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto m = qwdiscover::Decode(data, size, &error);
  if (!m) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& b : m->bindings) {
    (void)qwdiscover::AnswerText(b.value, 2);
    (void)qwdiscover::AnswerText(b.value, 4);
  }
  const auto wire = qwdiscover::Encode(*m);
  const auto again = qwdiscover::Decode(wire.data(), wire.size());
  if (!again || again->community != m->community || again->requestId != m->requestId ||
      again->bindings.size() != m->bindings.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < m->bindings.size(); ++i) {
    const auto& a = m->bindings[i];
    const auto& b = again->bindings[i];
    if (a.oid != b.oid || a.value.tag != b.value.tag || a.value.integer != b.value.integer ||
        a.value.bytes != b.value.bytes || a.value.oid != b.value.oid || a.value.unsigned64 != b.value.unsigned64) {
      std::abort();
    }
  }
  return 0;
}
