// The pattern library is an outside library: its answers (the page size of the size call, the
// bytes and count of the fill call, the overprint bitmap's width and height) are taken as
// input. Input: a flag byte (bit 0 overprint, bit 1 a definition change at page 3, bit 2 a
// landscape page 2), the size-call answer, the fill-call count, the bitmap width and height
// (32 bits each), then the page bytes. Three pages go through the PCL XL module's sequence.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input_reader.h"
#include "sw_print_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::InputReader in(data, size);
  const auto flags = in.Take<std::uint8_t>();
  const auto announced = in.Take<std::uint32_t>();
  const auto filled = in.Take<std::uint32_t>();
  const auto width = in.Take<std::uint32_t>();
  const auto height = in.Take<std::uint32_t>();
  std::string page(in.Left(), '\0');
  in.Fill(page.data(), page.size());

  swtest::PrintBench b;
  if ((flags & 1) != 0) {
    SECURITY_WMARK_RECORD d = swtest::Definition(u"Fuzz", u"Line");
    d.bOverprint = 1;
    b.StoreList({d, swtest::Definition(u"Other", u"Two")});
    b.Selection().dwSelectedIndex = 4;
    swtest::SetWide(b.Selection().szName, 40, u"Fuzz");
  }
  CSecurityWmark::SetPatternSource([&](SWM_BACKGROUND_PARAMS* p) {
    p->dwBitmapWidth = width;
    p->dwBitmapHeight = height;
    if (p->pOutput == nullptr) {
      // The size call may claim anything: past the module's limit (top bit), else up to 64 KiB
      // (a larger page only costs time here).
      p->cbOutput = (announced & 0x80000000u) != 0 ? CSecurityWmark::kMaxPatternBytes + (announced & 0xFF) + 1
                                                   : announced % 65536;
      return;
    }
    std::memcpy(p->pOutput, page.data(), std::min<std::size_t>(page.size(), p->cbOutput));
    p->cbOutput = filled;
  });
  b.wm.BeginJob();
  b.Page(1);
  if ((flags & 4) != 0) *b.job.GetJobOptions() = (*b.job.GetJobOptions() & ~0xF0u) | 0x20u;
  b.Page(2);
  if ((flags & 2) != 0) b.Selection().dwSelectedIndex = 2;
  b.Page(3);
  return 0;
}
