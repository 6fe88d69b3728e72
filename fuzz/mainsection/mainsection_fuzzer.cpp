// Any main private section of any version and size, under any output language, through the
// collection's check of the current DEVMODE and its carry-over into another DEVMODE: no crash,
// no undefined operation, and the check always leaves a current section or none.
//
// Input: output language, version, size choice, size, the section body (992 bytes, zero when
// short); then, when present, an options byte (bit 0 universal driver, bit 1 watermark on,
// bit 2 US English), the selected watermark entry, and the model's base features.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "MainControlSets.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

namespace {

// A printer data with the printer's stored DEVMODE and a language chosen by the input.
class FuzzPrinterData : public qv::testing::FakePrinterData {
 public:
  DEVMODEW* GetSpoolerDevModeW() override { return stored.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(stored.data()); }
  WORD GetUserLanguage() override { return language; }
  std::vector<BYTE> stored;
  WORD language = 0x407;
};

template <typename R>
void AddRecord(std::vector<BYTE>& image, WORD type, WORD index, const R& record) {
  R r = record;
  r.hdr.wType = SHORT(type);
  r.hdr.wIndex = SHORT(index);
  r.hdr.dwSize = sizeof r;
  r.hdr.dwTag = MODEL_RECORD_TAG;
  const BYTE* p = reinterpret_cast<const BYTE*>(&r);
  image.insert(image.end(), p, p + sizeof r);
}

// Base features from the input, two sizes, two sources, an entry code and a resolution record.
std::vector<BYTE> ModelImage(const uint8_t* base, size_t baseSize) {
  std::vector<BYTE> image(sizeof(MODEL_RECORD_HEADER) + 1024, 0);
  std::memcpy(image.data() + sizeof(MODEL_RECORD_HEADER), base, std::min<size_t>(baseSize, 1024));
  MODEL_RECORD_HEADER h{};
  h.wType = SHORT(MDT_BASE_FEATURES);
  h.dwSize = DWORD(image.size());
  h.dwTag = MODEL_RECORD_TAG;
  std::memcpy(image.data(), &h, sizeof h);
  MD_MEDIA_SIZE size{};
  size.StringID = 380;
  AddRecord(image, MDT_MEDIA_SIZE, 0, size);
  size.StringID = 385;
  AddRecord(image, MDT_MEDIA_SIZE, 1, size);
  MD_MEDIA_SOURCE source{};
  source.ValueID = 7;
  source.MaxPageWidth = 2159;
  source.MaxPageLength = 3556;
  AddRecord(image, MDT_MEDIA_SOURCE, 0, source);
  source.ValueID = 9;
  AddRecord(image, MDT_MEDIA_SOURCE, 1, source);
  MD_ENTRY_CODE entry{};
  entry.MediaSource = 1;
  AddRecord(image, MDT_ENTRY_CODE, 0, entry);
  MD_DEFAULT_RESOLUTION resolution{};
  resolution.MaskPrintQua = 9;
  resolution.DefPrintQua = 3;
  AddRecord(image, MDT_DEFAULT_RESOLUTION, 0, resolution);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const BYTE pdl = data[0] % 12;
  const WORD version = WORD(280 + data[1] % 45);
  const DWORD sectionSize = data[2] & 1 ? 1008 : 16 + DWORD(data[3]) * 3;  // at most the whole layout
  data += 4;
  size -= 4;

  MAIN_PRIVATE_DATA body{};
  const size_t bodySize = std::min(size, sizeof body - 16);
  std::memcpy(reinterpret_cast<BYTE*>(&body) + 16, data, bodySize);
  data += bodySize;
  size -= bodySize;
  const BYTE options = size > 0 ? data[0] : 0;
  const DWORD selected = size > 1 ? data[1] : 0;
  const uint8_t* base = size > 2 ? data + 2 : nullptr;
  const size_t baseSize = size > 2 ? size - 2 : 0;

  FuzzPrinterData pd;
  PRINTER_SETUP_BLOCK setup{};
  setup.pdlCode = pdl;
  pd.SetSetupBlock(setup);
  pd.SetVerifying(true);
  pd.SetUniversalDriver((options & 1) != 0);
  pd.language = (options & 4) != 0 ? 0x409 : 0x407;
  if (base != nullptr) pd.SetModelImage(ModelImage(base, baseSize));

  qv::testing::DevModeBuffer source;
  source.AppendSection(PRIVATE_DATA_ID_MAIN, 0, sectionSize, version, reinterpret_cast<BYTE*>(&body) + 16,
                       sectionSize - 16);
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  if (PRIVATE_SECTION_HEADER* wm = pd.FindPrivateDataById(target.get(), PRIVATE_DATA_ID_WATERMARK)) {
    const DWORD on = (options >> 1) & 1;
    std::memcpy(reinterpret_cast<BYTE*>(wm) + 20, &on, sizeof on);
    std::memcpy(reinterpret_cast<BYTE*>(wm) + 24, reinterpret_cast<const BYTE*>(&body) + 16, 168);  // any name
    std::memcpy(reinterpret_cast<BYTE*>(wm) + 192, &selected, sizeof selected);
  }
  pd.stored = source.bytes();
  const std::vector<BYTE> before = source.bytes();

  qv::fsmain::CMainControlSets sets;
  sets.ConvertPrivateData(&pd, source.get(), target.get());
  if (source.bytes() != before) std::abort();  // the caller's DEVMODE is read only

  pd.SetDevMode(std::move(source));
  sets.CheckPrivateData(&pd);
  const MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (m != nullptr && (m->header.wVersion != PRIVATE_DATA_VERSION || m->header.dwSize != 1008)) std::abort();
  sets.CheckPrivateData(&pd);
  return 0;
}
