// Any main private section, setup block, model switches and model records of the current
// choices, through every rule of the tab base: no crash, no undefined operation, no write
// outside the sections, and the rules run twice in a row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "CAPIMainControlSet.h"
#include "recording_panel.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

namespace {

// The model switches the rules read, one bit of the input each.
constexpr std::string_view kSwitches[] = {
    "ManualDuplexSupport", "SoftBookletSupport", "DuplexStandard", "DuplexSupport", "MediaTypeSupport",
    "BookletSupport", "PunchSupport", "FeedingEdgeSupport", "QWPageInsertSupport", "DisableReverseOrder",
    "HardDiskSupport", "HardDiskStandard", "RAMDiskStandard", "LimitRC", "SysJapanese", "HideVXRMode",
    "HideLeanTone", "NewLeanTone", "ColorPrinter", "ColorLeantone_OnOff", "NewColorReproduct",
    "JOBRetentionSupport", "NewXJRT", "ExtGroupIDFlag"};

// Hands out the input front to back and never fails: once the bytes run out, the rest reads as
// zero. The order of the calls is therefore the input's layout, and moving one changes what saved
// inputs mean.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void Fill(void* out, size_t n) {
    // Zeroing comes first because the copy may be shorter than n: with 3 bytes left, a 4-byte read
    // gets those three and then a zero.
    std::memset(out, 0, n);
    const size_t take = n < size_ ? n : size_;
    std::memcpy(out, data_, take);
    data_ += take;
    size_ -= take;
  }
  template <typename T>
  T Take() {
    T v;
    Fill(&v, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

template <typename T>
void AddRecord(std::vector<BYTE>& image, SHORT type, SHORT index, Reader& in) {
  // The whole record is filled from the input, then the header is overwritten with a true type,
  // index and size. The body stays arbitrary while the image can still be walked from record to
  // record.
  T record;
  in.Fill(&record, sizeof record);
  record.hdr = MODEL_RECORD_HEADER{type, index, sizeof(T), MODEL_RECORD_TAG};
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  image.insert(image.end(), p, p + sizeof record);
}

// Gives the tab base the overrides it needs to be instantiated, with fixed answers and no window
// work, so the rules that run are the base's own.
class Tab : public CAPIMainControlSet {
 public:
  int GetTitleId() override { return CONTROLSET_TITLE_BASIC; }
  int GetSubId() override { return 0; }
  SIZE* GetPageSize(SIZE* p) override { return p; }
  bool ShowPage(HWND) override { return true; }
  int OnReset() override { return 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData*) override {}
  void OnNotify(int) override {}
};

// Answers the current source, type and bin with the index 0 records of the model image, whose
// bodies come from the input. The spooler's DEVMODE is the same one as the working DEVMODE.
class Printer : public qv::testing::FakePrinterData {
 public:
  BYTE* GetCurrentMediaSource() override { return Record(MDT_MEDIA_SOURCE, 0); }
  BYTE* GetCurrentMediaType() override { return Record(MDT_MEDIA_TYPE, 0); }
  BYTE* GetCurrentOutputBin() override { return Record(MDT_OUTPUT_BIN, 0); }
  DEVMODEW* GetSpoolerDevModeW() override { return GetDevModeW(); }

 private:
  BYTE* Record(WORD type, WORD index) { return reinterpret_cast<BYTE*>(GetModelRecord(type, index)); }
};

// Holds a borrowed pointer, which has to be set before the tab runs a rule that asks for the
// printer data.
class Collection : public qv::testing::CtrlSetCollectionStubs {
 public:
  CApiPrinterData* pd = nullptr;
  CApiPrinterData* GetPrinterData() override { return pd; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  // Bit i turns on kSwitches[i], so 0x40000 (bit 18) sets "ColorPrinter". The 24 names use bits 0
  // to 23 and the top eight are ignored; a new name belongs at the end of the table, or the later
  // bits shift.
  const auto switches = in.Take<uint32_t>();
  const auto numbers = in.Take<uint32_t>();

  std::vector<BYTE> image;
  MD_BASE base{};
  base.hdr = MODEL_RECORD_HEADER{MDT_BASE_FEATURES, 0, sizeof base, MODEL_RECORD_TAG};
  BYTE* rec = reinterpret_cast<BYTE*>(&base);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    for (size_t i = 0; i < std::size(kSwitches); ++i)
      if (f.key == kSwitches[i] && (switches >> i) & 1u) MdStoreNumber(rec, f, 1);
    // Three small numbers are packed in the low byte: 0x9D gives staple type 5, colour UI type 3
    // and vendor 2.
    if (f.key == "QWStapleType") MdStoreNumber(rec, f, numbers & 7);
    if (f.key == "ColorUIType") MdStoreNumber(rec, f, (numbers >> 3) & 7);
    if (f.key == "Vendor") MdStoreNumber(rec, f, (numbers >> 6) & 3);
  }
  const BYTE* b = reinterpret_cast<const BYTE*>(&base);
  image.insert(image.end(), b, b + sizeof base);
  AddRecord<MD_MEDIA_SIZE>(image, MDT_MEDIA_SIZE, 0, in);
  AddRecord<MD_MEDIA_SIZE>(image, MDT_MEDIA_SIZE, 1, in);
  AddRecord<MD_MEDIA_SOURCE>(image, MDT_MEDIA_SOURCE, 0, in);
  AddRecord<MD_MEDIA_TYPE>(image, MDT_MEDIA_TYPE, 0, in);
  AddRecord<MD_OUTPUT_BIN>(image, MDT_OUTPUT_BIN, 0, in);
  AddRecord<MD_FINISHER>(image, MDT_FINISHER, 0, in);
  AddRecord<MD_FINISHER>(image, MDT_FINISHER, 1, in);
  AddRecord<MD_ENTRY_CODE>(image, MDT_ENTRY_CODE, 0, in);
  AddRecord<MD_DEFAULT_RESOLUTION>(image, MDT_DEFAULT_RESOLUTION, 0, in);

  Printer pd;
  pd.SetModelImage(image);
  PRINTER_SETUP_BLOCK setup;
  in.Fill(&setup, sizeof setup);
  pd.SetSetupBlock(setup);
  MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (m == nullptr) std::abort();
  // The section header is left alone, since the section is found by it; only the body is
  // arbitrary.
  in.Fill(reinterpret_cast<BYTE*>(m) + sizeof(PRIVATE_SECTION_HEADER), sizeof *m - sizeof(PRIVATE_SECTION_HEADER));
  DEVMODEW* dm = pd.GetDevModeW();
  // Eight 16-bit fields, ending with dmPrintQuality. dmSize and dmDriverExtra lie before them and
  // stay true, so the private area is still found.
  in.Fill(&dm->dmOrientation, 16);  // orientation to default source
  const std::vector<BYTE> before = pd.devMode().bytes();

  Collection collection;
  collection.pd = &pd;
  Tab tab;
  tab.SetCollection(&collection);
  tabstest::RecordingPanel panel;
  tab.SetPanel(&panel);
  // The second pass starts from the values the first one left, and also turns the last argument of
  // ResolveCoverVsNup from true to false.
  for (int pass = 0; pass < 2; ++pass) {
    tab.ApplySettingRules();
    tab.ApplySecurityWatermarkRules();
    tab.ApplySecurityPackageRules();
    tab.ApplySecurePrintDefaults();
    tab.ApplyJobStorageQualityRules();
    tab.ApplyPrintModeRules(&pd, m);
    tab.ApplyPrintModeQuality(pd.GetPrinterSetup(), m);
    tab.ResetPosterOnConflict(pd.GetPrinterSetup(), m);
    tab.ResolveCoverVsNup(pd.GetPrinterSetup(), m, pass == 0);
    tab.HasFlaggedSourceOption();
    tab.RuleModelFlag40();
    tab.IsLockButtonShown();
    tab.UpdatePanel(dm, m);
  }
  // The rules change values in place; the DEVMODE keeps its size and its chain.
  if (pd.devMode().bytes().size() != before.size()) std::abort();
  // The same address means the section is still reached through the chain and its buffer was not
  // replaced, which the size check alone would not show.
  if (pd.GetMainPrivateData() != m) std::abort();
  return 0;
}
