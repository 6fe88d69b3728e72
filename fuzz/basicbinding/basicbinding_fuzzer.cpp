// Any application DEVMODE bound to the Basic page: the input fills the public fields the page
// reads (paper, its extent, source, media type, copies, duplex, the fields mask), the main
// section's selections and flags, and the stored custom sizes. The binding never reads outside
// the model's lists, and the paper it leaves is a model size or a stored custom size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CControlSetBasic.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "devmode/CustomPageSizes.h"
#include "platform/registry.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

// Builds a model image as one run of bytes, with records appended back to back in the order of the
// Add calls.
class Image {
 public:
  // The reference points into the vector, so the next Add may leave it dangling; fill a record
  // before adding another. The type indexes next and must stay within 0 to 63.
  template <typename T>
  T& Add(SHORT type) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T), 0);
    // Records are numbered per type from 0, so the second record of a type gets 1 whatever other
    // types lie between them.
    MODEL_RECORD_HEADER h{type, next[type]++, sizeof(T), MODEL_RECORD_TAG};
    std::memcpy(bytes.data() + at, &h, sizeof h);
    return *reinterpret_cast<T*>(bytes.data() + at);
  }
  std::vector<BYTE> bytes;
  SHORT next[64] = {};
};

std::vector<BYTE> SmallModel() {
  Image m;
  auto& base = m.Add<MD_BASE>(MDT_BASE_FEATURES);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.key == "CustomPaperSupport" || f.key == "MediaTypeSupport" || f.key == "DuplexSupport") {
      MdStoreNumber(reinterpret_cast<BYTE*>(&base), f, 1);
    }
  }
  // The order sets the paper indexes: code 1 is index 0, code 9 is 1 and code 8 is 2. The codes
  // table in the final check repeats this order.
  const WORD sizes[][3] = {{1, 2159, 2794}, {9, 2100, 2970}, {8, 2970, 4200}};
  for (const auto& s : sizes) {
    auto& r = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    r.ValueID = s[0];
    r.PageSize[0] = s[1];
    r.PageSize[1] = s[2];
  }
  for (WORD v : {WORD{15}, WORD{7}}) {
    auto& r = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
    r.ValueID = v;
    r.MediaSize = 0x7;
  }
  // Value 1 appears twice on purpose of the lookup: records 0 and 2 share it, so a value alone
  // does not identify one record.
  for (WORD v : {WORD{1}, WORD{284}, WORD{1}}) m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE).ValueID = v;
  m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN).ValueID = 18;
  auto& entry = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  entry.MediaSource = 0x1;
  entry.OutputBin = 0x1;
  return m.bytes;
}

class Collection : public qv::testing::CtrlSetCollectionStubs {
 public:
  CApiPrinterData* pd = nullptr;
  CApiPrinterData* GetPrinterData() override { return pd; }
};

// Short input fills only the first bytes and the rest stay zero: with 34 12 left, a little-endian
// DWORD reads 0x1234, and later calls return zero.
template <typename T>
T Take(const uint8_t*& data, size_t& size) {
  T v{};
  const size_t n = size < sizeof v ? size : sizeof v;
  std::memcpy(&v, data, n);
  data += n, size -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<BYTE> model = SmallModel();
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(model);
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = Take<BYTE>(data, size) % 12;
  setup.installedOptions = Take<DWORD>(data, size);
  setup.installedOptionMask = 0;
  pd.SetSetupBlock(setup);
  pd.SetDevMode(qv::testing::MakeDefaultDevMode());
  DEVMODEW* dm = pd.GetDevModeW();
  MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (dm == nullptr || m == nullptr) return 0;
  // The order of the Take calls is the input layout; moving one changes what every saved input
  // after that point means.
  dm->dmFields = Take<DWORD>(data, size);
  dm->dmPaperSize = Take<SHORT>(data, size);
  dm->dmPaperWidth = Take<SHORT>(data, size);
  dm->dmPaperLength = Take<SHORT>(data, size);
  dm->dmDefaultSource = Take<SHORT>(data, size);
  dm->dmMediaType = Take<DWORD>(data, size);
  dm->dmCopies = Take<SHORT>(data, size);
  dm->dmDuplex = Take<SHORT>(data, size);
  dm->dmOrientation = Take<SHORT>(data, size);
  m->paperIndex = Take<WORD>(data, size);
  m->printSizeIndex = Take<WORD>(data, size);
  m->mediaTypeIndex = Take<WORD>(data, size);
  m->scaleInfo = Take<DWORD>(data, size);
  m->flags = Take<DWORD>(data, size);
  m->duplexBinding = Take<WORD>(data, size);
  m->coverSourceB = Take<WORD>(data, size);
  m->coverFlags = Take<DWORD>(data, size);
  m->envelopeMode = Take<WORD>(data, size);
  // Gives 0 to 3; at 0 neither value is stored.
  const DWORD count = Take<BYTE>(data, size) % 4;
  if (count > 0) {
    pd.values()["JwCPSCount"] = {REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&count),
                                                              reinterpret_cast<const BYTE*>(&count) + 4)};
    // The list is whatever input remains, so it can be shorter than the count claims.
    pd.values()["JwCPSData"] = {REG_BINARY, std::vector<BYTE>(data, data + size)};
  }
  Collection collection;
  collection.pd = &pd;
  CControlSetBasic page;
  page.SetCollection(&collection);
  page.BindPrinterData(&pd);
  // Counted by the reader, because the stored count may exceed the records present.
  const size_t customs = qv::devmode::ReadCustomPageSizes(&pd).size();
  // Indexes 0 to 2 are model sizes and customs follow: with two customs, 4 is the last valid index
  // and 5 aborts.
  if (m->paperIndex >= 3 + customs) std::abort();
  // Custom indexes have no entry in codes, so the bound also protects the array access.
  if (dm->dmPaperSize != DMPAPER_USER && m->paperIndex < 3) {
    const WORD codes[] = {1, 9, 8};
    if (dm->dmPaperSize != static_cast<SHORT>(codes[m->paperIndex])) std::abort();
  }
  return 0;
}
