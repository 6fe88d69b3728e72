// Arbitrary bytes through the WS-Discovery reader, as a reply to a Probe reaches the platform.
// The first line of the input, when it starts with "urn:", is the message id it must answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/com.h"
#include "platform/wsd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0;
  (void)apartment;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view id = "urn:uuid:11111111-2222-4333-8444-555555555555";
  if (input.substr(0, 4) == "urn:") {
    const auto nl = input.find('\n');
    if (nl != std::string_view::npos) {
      id = input.substr(0, nl);
      input.remove_prefix(nl + 1);
    }
  }
  std::string error;
  const auto matches = qv::platform::wsd::ReadProbeMatches(input, id, &error);
  if (!matches) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& m : *matches) {
    if (m.endpoint.empty()) std::abort();
    for (const auto& x : m.xaddrs) (void)qv::platform::wsd::LiteralHostOf(x);
  }
  return 0;
}
