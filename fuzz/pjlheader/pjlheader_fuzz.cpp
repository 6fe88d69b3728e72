// Arbitrary text as a pjlheader job description. Whatever it holds, the reader either refuses
// it with a message or gives fields that lie inside their blocks, texts that fit their fields
// with their terminator, and only the DEVMODE fields it knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "JobCase.h"
#include "main_private_data.h"
#include "printer_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::pjl::JOB_CASE c;
  std::string error;
  if (!qv::pjl::ReadJobCase(text, c, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const auto check = [](const std::vector<qv::pjl::BLOCK_FIELD>& fields, std::size_t block) {
    for (const auto& f : fields) {
      const std::size_t width = f.bits != 0 ? static_cast<std::size_t>(f.bits / 8) : f.size;
      if (f.offset > block || width > block - f.offset) std::abort();
      if (f.bits == 0 && f.text.size() >= f.size) std::abort();
    }
  };
  check(c.main, sizeof(MAIN_PRIVATE_DATA));
  check(c.setup, PRINTER_SETUP_SIZE);
  for (const auto& [name, value] : c.devmode) {
    bool known = false;
    for (const auto& f : qv::pjl::DevModeFields()) known = known || name == f.name;
    if (!known) std::abort();
  }
  return 0;
}
