// The MDX reader and checker over arbitrary bytes: a file the checker accepts must load, dump
// and answer every table without reading past the image.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ModelDataFile.h"
#include "ModelDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
  (void)quiet;
  std::span<const BYTE> file(data, size);
  const ModelCheckResult check = CheckModelImage(file);
  CModelDataFile f;
  if (size >= 4) {
    DWORD code;
    std::memcpy(&code, data, 4);
    // The file's own first four bytes double as this choice: with bit 0 set, the other 31 bits
    // become the entry code, so a value of 7 sets code 3. It is set before Load so that loading
    // already sees it.
    if (code & 1) f.SetEntryCode(code >> 1);
  }
  const bool loaded = f.Load(file);
  // The rule runs one way: a file without errors must load and dump, while a file with errors may
  // still load and then goes through the queries below.
  if (check.errors.empty()) {
    if (!loaded) std::abort();
    std::string dump, error;
    if (!DumpModelImage(file, dump, error)) std::abort();
  }
  if (!loaded) return 0;
  // The table calls get no buffer size, so each count must match what its table call writes; one
  // entry too many would overrun the vector.
  std::vector<MD_OUTPUT_BIN_ENTRY_EX> bins(static_cast<size_t>(f.GetOutputBinCount()));
  f.GetOutputBinTableEx(bins.data());
  std::vector<MD_MEDIA_SOURCE_ENTRY> sources(static_cast<size_t>(f.GetMediaSourceCount()));
  f.GetMediaSourceTable(sources.data());
  std::vector<MD_MEDIA_SIZE_ENTRY> sizes(static_cast<size_t>(f.GetMediaSizeCount()));
  f.GetMediaSizeTable(sizes.data());
  std::vector<MD_SETUP_ENTRY> setups(static_cast<size_t>(f.GetPrinterSetUpCount()));
  f.GetPrinterSetUpTable(setups.data());
  f.FindMediaSizeByValue(9);
  f.FindMediaTypeByValue(1);
  f.FindOutputBinByIndex(0);
  f.NewDeviceCaps();
  return 0;
}
