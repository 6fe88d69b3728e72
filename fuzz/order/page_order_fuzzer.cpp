// The output order from settings of an application's DEVMODE: any main private section, page
// count and printer flags must give an order whose entries name recorded pages or blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "main_private_data.h"
#include "order/PageOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  MAIN_PRIVATE_DATA main;
  std::memset(&main, 0, sizeof main);
  const size_t settings = size - 8 < sizeof main ? size - 8 : sizeof main;
  std::memcpy(&main, data + 8, settings);
  // Page counts and N-up stay in the ranges a job has, so that a run stays short.
  const DWORD pages = (static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8)) % 600;
  static const WORD kNup[] = {1, 2, 4, 6, 9, 12, 16, 25, 0, 3};
  main.pagesPerSheet = kNup[data[2] % 10];
  CPageOrder::Environment env;
  env.hasSetup = data[3] & 1;
  env.setupFlags = static_cast<DWORD>(data[4]) << 8 | static_cast<DWORD>(data[5]) << 16;
  env.language = data[3] >> 4;
  env.maxStitched = data[6];
  env.modelByte210 = data[7];
  env.pageOrderFlag = data[3] & 2;
  env.outputBinFlag = data[3] & 4;
  CPageOrder order(pages, &main, nullptr);
  order.SetEnvironment(env);
  std::vector<BYTE> marks(pages, 0);
  std::vector<WORD> sources(pages, 0);
  for (DWORD i = 0; i < pages; ++i) {
    marks[i] = (i * 7 + data[5]) % 5 == 0;
    sources[i] = static_cast<WORD>(marks[i] ? i : 0);
  }
  DWORD count = 0;
  bool dropped = false, changed = false;
  order.Build(&count, &dropped, (data[3] & 8) ? marks.data() : nullptr, &changed, sources.data());
  for (const PAGE_ORDER_ENTRY& e : order.CopyOrder()) {
    if (e.page > pages) std::abort();
  }
  return 0;
}
