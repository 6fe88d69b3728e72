// Small lookups over the model and the main section: the reassigned media source, the
// language and job-retention tests of the model, the booklet tests of the page-order builder,
// and the device-fonts object.
#include <cstring>
#include <vector>

#include "BaseFeatureKeys.h"
#include "CPrinterData.h"
#include "ModelRecords.h"
#include "fonts/CDeviceFonts.h"

using qv::printerdata::BaseFeature;

namespace {

constexpr WORD kOutputBinBookletTray = 69;

template <typename T>
T At(const BYTE* section, size_t offset) {
  T v;
  std::memcpy(&v, section + offset, sizeof(v));
  return v;
}

}  // namespace

bool CPrinterData::IsJobRetentionModel() { return BaseFeature(GetBaseFeatures(), "JOBRetentionSupport") != 0; }

bool CPrinterData::IsSupportedLanguageModel() {
  const BYTE* base = GetBaseFeatures();
  if (base == nullptr) return false;
  if (BaseFeature(base, "JWJapanese") == 0) return true;
  return (GetUserLanguage() & 0xFF) == 17;
}

WORD CPrinterData::GetReassignedBin(WORD source) {
  try {
    DWORD cb = 0;
    GetPrinterRegData("BinReassign", nullptr, &cb);
    const size_t count = cb / 4;  // {first, assigned} pairs; trailing bytes are ignored
    if (count == 0) return 0xFFFF;
    std::vector<BYTE> value(cb);
    if (!GetPrinterRegData("BinReassign", value.data(), &cb) || cb < count * 4) return 0xFFFF;
    const BYTE* base = GetBaseFeatures();
    WORD searched = source;
    bool sourceOneAs14 = false;
    if (source == 1 && BaseFeature(base, "OEMID") != 0 && BaseFeature(base, "OEMResID") == 3) {
      searched = 14;
      sourceOneAs14 = true;
    }
    for (size_t i = 0; i < count && i <= 0xFFFF; ++i) {
      WORD assigned;
      std::memcpy(&assigned, value.data() + i * 4 + 2, sizeof(assigned));
      if (assigned != searched) continue;
      // An entry beyond the model's sources belongs to no source: the search goes on.
      const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
      if (r == nullptr || r->hdr.dwSize < sizeof(MD_MEDIA_SOURCE)) continue;
      return r->ValueID;
    }
    return sourceOneAs14 ? 1 : searched;
  } catch (...) {
    return 0xFFFF;
  }
}

bool CPrinterData::GetPageOrderFlag() {
  const auto* main = reinterpret_cast<const BYTE*>(GetMainPrivateData());
  if (main == nullptr || (At<DWORD>(main, 116) & 1u) == 0) return false;
  const DWORD word124 = At<DWORD>(main, 124);
  if ((At<WORD>(main, 68) & 1u) != 0) return (word124 & ((1u << 3) | (1u << 5))) != 0;
  return (word124 & ((1u << 3) | (1u << 4))) != 0;
}

bool CPrinterData::GetOutputBinFlag() {
  const auto* main = reinterpret_cast<const BYTE*>(GetMainPrivateData());
  if (main == nullptr) return false;
  if (BaseFeature(GetBaseFeatures(), "ReverseBooklet") == 0) return false;
  if ((At<WORD>(main, 68) & 1u) == 0) return false;
  const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(GetCurrentOutputBin());
  if (bin == nullptr || bin->hdr.dwSize < sizeof(MD_OUTPUT_BIN) || bin->ValueID != kOutputBinBookletTray) return false;
  const WORD word430 = At<WORD>(main, 430);
  return (word430 & (1u << 9)) != 0 && (word430 & 0xFF) == 1;
}

CApiDeviceFonts* CPrinterData::GetDeviceFonts() {
  if (m_pDeviceFonts == nullptr) {
    try {
      m_pDeviceFonts = std::make_unique<CDeviceFonts>(this);
    } catch (...) {
      m_pDeviceFonts.reset();  // nothing is remembered: the next request tries again
    }
  }
  return m_pDeviceFonts.get();
}
