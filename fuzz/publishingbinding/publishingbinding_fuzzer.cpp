// Any application DEVMODE bound to the Publishing page: the input fills the source, the media
// type, the output language, the main section's source index, duplex word and the cover,
// insert and interleaving words with their media picks and pages. The binding never reads
// outside the model's tray list, leaves an installed source, and a PDF printer has none of the
// three features afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CControlSetPublishing.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "input_reader.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

class Image {
 public:
  template <typename T>
  T& Add(SHORT type) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T), 0);
    MODEL_RECORD_HEADER h{type, next[type]++, sizeof(T), MODEL_RECORD_TAG};
    std::memcpy(bytes.data() + at, &h, sizeof h);
    return *reinterpret_cast<T*>(bytes.data() + at);
  }
  std::vector<BYTE> bytes;
  SHORT next[64] = {};
};

// Tray 1 (installed), the automatic source (installed) and the manual feed (not installed).
std::vector<BYTE> SmallModel() {
  Image m;
  auto& base = m.Add<MD_BASE>(MDT_BASE_FEATURES);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.key == "MediaTypeSupport" || f.key == "DuplexSupport" || f.key == "ManualDuplexSupport") {
      MdStoreNumber(reinterpret_cast<BYTE*>(&base), f, 1);
    }
  }
  m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE).ValueID = 9;
  for (WORD v : {WORD{15}, WORD{7}, WORD{4}}) {
    auto& r = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
    r.ValueID = v;
    r.MediaSize = 0x1;
    r.MediaType = 0x3;
  }
  for (WORD v : {WORD{1}, WORD{2}}) m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE).ValueID = v;
  auto& entry = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  entry.MediaSource = 0x3;
  return m.bytes;
}

class Collection : public qv::testing::CtrlSetCollectionStubs {
 public:
  CApiPrinterData* pd = nullptr;
  CApiPrinterData* GetPrinterData() override { return pd; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<BYTE> model = SmallModel();
  qv::fuzz::InputReader in(data, size);
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(model);
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = in.Take<BYTE>() % 12;
  setup.installedOptions = in.Take<DWORD>();
  pd.SetSetupBlock(setup);
  pd.SetDevMode(qv::testing::MakeDefaultDevMode());
  DEVMODEW* dm = pd.GetDevModeW();
  MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (dm == nullptr || m == nullptr) return 0;
  dm->dmDefaultSource = in.Take<SHORT>();
  dm->dmMediaType = in.Take<DWORD>();
  m->sourceIndex = in.Take<WORD>();
  m->duplexFlags = in.Take<WORD>();
  m->coverFlags = in.Take<DWORD>();
  m->coverSourceA = in.Take<WORD>();
  m->coverSourceB = in.Take<WORD>();
  m->coverOptions = in.Take<DWORD>();
  m->pageInsertFlags = in.Take<DWORD>();
  for (DWORD& w : m->pageInsertPages) w = in.Take<DWORD>();
  m->insertSourceA = in.Take<WORD>();
  m->insertSourceB = in.Take<WORD>();
  m->transparencyFlags = in.Take<DWORD>();
  m->interleaveSourceA = in.Take<WORD>();
  m->interleaveSourceB = in.Take<WORD>();
  Collection collection;
  collection.pd = &pd;
  CControlSetPublishing page;
  page.SetCollection(&collection);
  page.BindPrinterData(&pd);
  if (m->sourceIndex > 1) std::abort();  // the manual feed is not installed
  if ((m->insertSourceB >> 1) == 4) std::abort();
  if (setup.pdlCode == 7 && ((m->coverFlags | m->pageInsertFlags | m->transparencyFlags) & 1u) != 0) std::abort();
  return 0;
}
