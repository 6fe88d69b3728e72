#include "DeviceCapabilities.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

constexpr BYTE kPdlPdf = 7;
constexpr DWORD kDuplexUnit = 1u << 0;
constexpr DWORD kBinReassignOn = 1u << 8;
constexpr DWORD kUserSizeRecord = 48;
constexpr DWORD kFailed = 0;

const BYTE* Record(CApiPrinterData* pd, WORD type, LONG index) {
  return reinterpret_cast<const BYTE*>(pd->GetModelRecord(type, static_cast<WORD>(index)));
}

LONG Count(CApiPrinterData* pd, WORD type) {
  const LONG n = pd->GetModelRecordCount(type);
  return n < 0 ? 0 : n;
}

// A text of the resource tables into a slot, cut inside it.
void PutText(CApiPrinterData* pd, WORD textId, WCHAR* slot, DWORD chars) {
  WCHAR text[401] = {};
  BYTE kind = 0;
  if (pd->GetString(textId, text, 400, &kind, false, 0) < 1) text[0] = 0;
  std::u16string_view v(text);
  const size_t n = std::min<size_t>(v.size(), chars - 1);
  std::memcpy(slot, text, n * sizeof(WCHAR));
  slot[n] = 0;
}

void PutLiteral(std::u16string_view text, WCHAR* slot, DWORD chars) {
  const size_t n = std::min<size_t>(text.size(), chars - 1);
  std::memcpy(slot, text.data(), n * sizeof(WCHAR));
  slot[n] = 0;
}

struct UserSize {
  std::string name;
  DWORD width = 0;
  DWORD length = 0;
  DWORD unit = 0;
};

// The user-defined paper sizes; none for PDF. False when the stored list cannot be read whole.
bool UserSizes(CApiPrinterData* pd, std::vector<UserSize>& out) {
  out.clear();
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup != nullptr && setup->pdlCode == kPdlPdf) return true;
  DWORD count = 0, cb = sizeof count;
  if (!pd->GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count || count == 0) return true;
  if (count > 0xFFFF) return false;
  std::vector<BYTE> data(static_cast<size_t>(count) * kUserSizeRecord);
  cb = static_cast<DWORD>(data.size());
  if (!pd->GetPrinterRegData("JwCPSData", data.data(), &cb) || cb < data.size()) return false;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* r = data.data() + static_cast<size_t>(i) * kUserSizeRecord;
    UserSize u;
    u.name.assign(reinterpret_cast<const char*>(r), strnlen(reinterpret_cast<const char*>(r), 32));
    u.width = MdGet<DWORD>(r + 32);
    u.length = MdGet<DWORD>(r + 36);
    u.unit = MdGet<DWORD>(r + 40);
    out.push_back(std::move(u));
  }
  return true;
}

// The user-defined count alone; -1 when the list cannot be read.
LONG UserSizeCount(CApiPrinterData* pd) {
  std::vector<UserSize> sizes;
  return UserSizes(pd, sizes) ? static_cast<LONG>(sizes.size()) : -1;
}

void PutAnsiName(const std::string& name, WCHAR* slot, DWORD chars) {
  std::memset(slot, 0, chars * sizeof(WCHAR));
  if (name.empty()) return;
  WCHAR wide[kPaperNameChars + 1] = {};
  const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), wide, kPaperNameChars);
  PutLiteral(std::u16string_view(wide, n > 0 ? static_cast<size_t>(n) : 0), slot, chars);
}

// The sources the installed options enable, in model order, as their positions; false when the
// model has no entry codes (then every source counts).
bool SelectedSources(CApiPrinterData* pd, std::vector<LONG>& positions) {
  positions.clear();
  const LONG m = Count(pd, MDT_MEDIA_SOURCE);
  const LONG codes = Count(pd, MDT_ENTRY_CODE);
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE* chosen = nullptr;
  for (LONG i = 0; i < codes && setup != nullptr; ++i) {
    const BYTE* r = Record(pd, MDT_ENTRY_CODE, i);
    if (r != nullptr && MdGet<MD_ENTRY_CODE>(r).Choice == setup->installedOptionMask) {
      chosen = r;
      break;
    }
  }
  if (chosen == nullptr && codes > 0 && setup != nullptr) chosen = Record(pd, MDT_ENTRY_CODE, 0);
  if (chosen == nullptr) {
    for (LONG l = 0; l < m; ++l) positions.push_back(l);
    return false;
  }
  const DWORD mask = MdGet<MD_ENTRY_CODE>(chosen).MediaSource;
  // Only bits of sources the model has count.
  for (LONG l = 0; l < m && l < 32; ++l) {
    if (mask & (1u << l)) positions.push_back(l);
  }
  return true;
}

// The "BinReassign" pairs when they are exactly one per source.
bool ReassignPairs(CApiPrinterData* pd, LONG sources, std::vector<WORD>& pairs) {
  DWORD cb = 0;
  pd->GetPrinterRegData("BinReassign", nullptr, &cb);
  if (sources <= 0 || cb != static_cast<DWORD>(sources) * 4) return false;
  pairs.assign(cb / 2, 0);
  DWORD got = cb;
  return pd->GetPrinterRegData("BinReassign", pairs.data(), &got) && got == cb;
}

DWORD Scalar(bool b) { return b ? 1 : 0; }

bool MediaReadyDisabled(const WCHAR* pszDeviceName) {
  if (pszDeviceName == nullptr) return false;
  // The Printers key names a printer with commas for its backslashes, so a name cannot reach
  // another key.
  std::u16string name(pszDeviceName);
  for (char16_t& c : name) {
    if (c == u'\\') c = u',';
  }
  const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name + u"\\DsDriver";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool present = RegQueryValueExW(key, u"printMediaReady", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return present;
}

}  // namespace

DWORD DCPapers(CApiPrinterData* pd, WORD* out) {
  const LONG n = Count(pd, MDT_MEDIA_SIZE);
  const LONG c = UserSizeCount(pd);
  if (c < 0) return kFailed;
  if (out != nullptr) {
    for (LONG i = 0; i < n; ++i) {
      const BYTE* r = Record(pd, MDT_MEDIA_SIZE, i);
      if (r == nullptr) return kFailed;
      out[i] = MdGet<MD_MEDIA_SIZE>(r).ValueID;
    }
    out[n] = static_cast<WORD>(DMPAPER_USER);
    for (LONG j = 0; j < c; ++j) out[n + 1 + j] = static_cast<WORD>(296 + j);
  }
  return static_cast<DWORD>(n + 1 + c);
}

DWORD DCPaperSize(CApiPrinterData* pd, POINT* out) {
  const LONG n = Count(pd, MDT_MEDIA_SIZE);
  std::vector<UserSize> sizes;
  if (!UserSizes(pd, sizes)) return kFailed;
  const LONG c = static_cast<LONG>(sizes.size());
  if (out != nullptr) {
    for (LONG i = 0; i < n; ++i) {
      const BYTE* r = Record(pd, MDT_MEDIA_SIZE, i);
      if (r == nullptr) return kFailed;
      const auto ms = MdGet<MD_MEDIA_SIZE>(r);
      out[i] = POINT{ms.PageSize[0], ms.PageSize[1]};
    }
    out[n] = pd->GetUserLanguage() == 1033 ? POINT{2159, 2794} : POINT{2100, 2970};
    for (LONG j = 0; j < c; ++j) {
      const UserSize& u = sizes[static_cast<size_t>(j)];
      auto tenths = [&](DWORD v) {
        return u.unit != 0 ? static_cast<LONG>(v) : static_cast<LONG>(v / 1000.0 * 25.4 * 10 + 0.5);
      };
      out[n + 1 + j] = POINT{tenths(u.width), tenths(u.length)};
    }
  }
  return static_cast<DWORD>(n + 1 + c);
}

DWORD DCPaperNames(CApiPrinterData* pd, WCHAR* out) {
  const LONG n = Count(pd, MDT_MEDIA_SIZE);
  std::vector<UserSize> sizes;
  if (!UserSizes(pd, sizes)) return kFailed;
  const LONG c = static_cast<LONG>(sizes.size());
  if (out != nullptr) {
    std::memset(out, 0, static_cast<size_t>(n + 1 + c) * kPaperNameChars * sizeof(WCHAR));
    for (LONG i = 0; i < n; ++i) {
      const BYTE* r = Record(pd, MDT_MEDIA_SIZE, i);
      if (r == nullptr) return kFailed;
      PutText(pd, MdGet<MD_MEDIA_SIZE>(r).StringID, out + i * kPaperNameChars, kPaperNameChars);
    }
    PutLiteral(u"Custom", out + n * kPaperNameChars, kPaperNameChars);
    for (LONG j = 0; j < c; ++j) {
      PutAnsiName(sizes[static_cast<size_t>(j)].name, out + (n + 1 + j) * kPaperNameChars, kPaperNameChars);
    }
  }
  return static_cast<DWORD>(n + 1 + c);
}

DWORD DCMediaReady(CApiPrinterData* pd, WCHAR* out) {
  const LONG n = Count(pd, MDT_MEDIA_SIZE);
  std::vector<UserSize> sizes;
  if (!UserSizes(pd, sizes)) return kFailed;
  const LONG c = static_cast<LONG>(sizes.size());
  if (out == nullptr) return static_cast<DWORD>(n + c);
  const DEVMODEW* dm = pd->GetDevModeW();
  const SHORT source = dm != nullptr ? dm->dmDefaultSource : DMBIN_AUTO;
  const BYTE* chosen = nullptr;
  const LONG m = Count(pd, MDT_MEDIA_SOURCE);
  for (LONG l = 0; l < m && chosen == nullptr; ++l) {
    const BYTE* r = Record(pd, MDT_MEDIA_SOURCE, l);
    if (r != nullptr && MdGet<MD_MEDIA_SOURCE>(r).ValueID == static_cast<WORD>(source)) chosen = r;
  }
  if (chosen == nullptr && m > 0) chosen = Record(pd, MDT_MEDIA_SOURCE, 0);
  const DWORD mask = chosen ? MdGet<MD_MEDIA_SOURCE>(chosen).MediaSize : 0;
  const bool custom = chosen != nullptr && MdGet<MD_MEDIA_SOURCE>(chosen).CustomPaper != 0;
  std::memset(out, 0, static_cast<size_t>(n + c) * kPaperNameChars * sizeof(WCHAR));
  LONG slot = 0;
  for (LONG i = 0; i < n && i < 32; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const BYTE* r = Record(pd, MDT_MEDIA_SIZE, i);
    if (r == nullptr) return kFailed;
    PutText(pd, MdGet<MD_MEDIA_SIZE>(r).StringID, out + slot++ * kPaperNameChars, kPaperNameChars);
  }
  if (custom) {
    for (const UserSize& u : sizes) PutAnsiName(u.name, out + slot++ * kPaperNameChars, kPaperNameChars);
  }
  return static_cast<DWORD>(n + c);
}

DWORD DCMediaTypeNames(CApiPrinterData* pd, WCHAR* out) {
  const LONG n = Count(pd, MDT_MEDIA_TYPE);
  if (out != nullptr) {
    std::memset(out, 0, static_cast<size_t>(n) * kPaperNameChars * sizeof(WCHAR));
    for (LONG i = 0; i < n; ++i) {
      const BYTE* r = Record(pd, MDT_MEDIA_TYPE, i);
      if (r == nullptr) return kFailed;
      PutText(pd, MdGet<MD_MEDIA_TYPE>(r).StringID, out + i * kPaperNameChars, kPaperNameChars);
    }
  }
  return static_cast<DWORD>(n);
}

DWORD DCMediaTypes(CApiPrinterData* pd, DWORD* out) {
  const LONG n = Count(pd, MDT_MEDIA_TYPE);
  if (out != nullptr) {
    std::memset(out, 0, static_cast<size_t>(n) * sizeof(DWORD));
    for (LONG i = 0; i < n; ++i) {
      const BYTE* r = Record(pd, MDT_MEDIA_TYPE, i);
      if (r == nullptr) return kFailed;
      out[i] = MdGet<MD_MEDIA_TYPE>(r).ValueID;
    }
  }
  return static_cast<DWORD>(n);
}

DWORD DCBins(CApiPrinterData* pd, WORD* out) {
  const LONG m = Count(pd, MDT_MEDIA_SOURCE);
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  std::vector<LONG> positions;
  const bool byEntryCode = SelectedSources(pd, positions);
  const bool reassign = setup != nullptr && (setup->installedOptions & kBinReassignOn) != 0;
  std::vector<WORD> pairs;
  if (reassign && !ReassignPairs(pd, m, pairs)) return kFailed;
  DWORD written = 0;
  for (LONG l : positions) {
    WORD value = 0;
    if (reassign) {
      value = pairs[static_cast<size_t>(l) * 2 + 1];
    } else {
      const BYTE* r = Record(pd, MDT_MEDIA_SOURCE, l);
      if (r == nullptr) return kFailed;
      value = MdGet<MD_MEDIA_SOURCE>(r).ValueID;
    }
    if (out != nullptr) out[written] = value;
    ++written;
  }
  return byEntryCode ? written : static_cast<DWORD>(m);
}

DWORD DCBinNames(CApiPrinterData* pd, WCHAR* out) {
  std::vector<LONG> positions;
  SelectedSources(pd, positions);
  DWORD written = 0;
  for (LONG l : positions) {
    if (out != nullptr) {
      const BYTE* r = Record(pd, MDT_MEDIA_SOURCE, l);
      if (r == nullptr) return kFailed;
      PutText(pd, MdGet<MD_MEDIA_SOURCE>(r).StringID, out + written * kBinNameChars, kBinNameChars);
    }
    ++written;
  }
  return written;
}

DWORD DCEnumResolutions(CApiPrinterData* pd, LONG* out) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return 0;
  // PCL5c, PCL5e and PDF print no 1200 dpi.
  const bool no1200 = setup->pdlCode == 1 || setup->pdlCode == 2 || setup->pdlCode == kPdlPdf;
  std::vector<std::pair<LONG, LONG>> kept;
  const LONG n = Count(pd, MDT_RESOLUTION);
  for (LONG i = 0; i < n; ++i) {
    const BYTE* r = Record(pd, MDT_RESOLUTION, i);
    if (r == nullptr) continue;
    const auto res = MdGet<MD_RESOLUTION>(r);
    if (no1200 && (res.Resolution[0] == 1200 || res.Resolution[1] == 1200)) continue;
    kept.emplace_back(res.Resolution[0], res.Resolution[1]);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (out != nullptr) {
    for (size_t i = 0; i < kept.size(); ++i) {
      out[i * 2] = kept[i].first;
      out[i * 2 + 1] = kept[i].second;
    }
  }
  return static_cast<DWORD>(kept.size());
}

DWORD DCNup(DWORD* out) {
  static constexpr DWORD kNup[] = {1, 2, 4, 6, 9, 12, 16, 25};
  if (out != nullptr) std::memcpy(out, kNup, sizeof kNup);
  return 8;
}

DWORD DCPersonality(CApiPrinterData* pd, WCHAR* out) {
  const BYTE* base = pd->GetBaseFeatures();
  if (base == nullptr) return 0;
  const auto header = MdGet<MODEL_RECORD_HEADER>(base);
  if (header.dwSize < MD_BASE_FIXED_SIZE) return 0;
  DWORD count = MdGet<MD_BASE>(base).wPdlCount;
  // Only the languages the record holds.
  count = std::min<DWORD>(count, (header.dwSize - MD_BASE_FIXED_SIZE) / 2);
  if (out != nullptr) {
    out[0] = 0;
    for (DWORD i = 0; i < count; ++i) {
      const WORD code = MdGet<WORD>(base + MD_BASE_FIXED_SIZE + i * 2);
      const char16_t* name = nullptr;
      switch (code) {
        case 0: name = u"PCL XL"; break;
        case 1: name = u"PCL 5c"; break;
        case 2: name = u"PCL 5e"; break;
        case 3: name = u"PostScript"; break;
        case 4: name = u"BRAXOL"; break;
        case 5: name = u"TIFF"; break;
        case 6: name = u"Canon"; break;
        case 7: name = u"PDF"; break;
        case 11: name = u"XPS"; break;
        default: break;
      }
      if (name != nullptr) PutLiteral(name, out + i * kPersonalityChars, kPersonalityChars);
    }
  }
  return count;
}

DWORD DCExtent(CApiPrinterData* pd, bool bMaximum) {
  const BYTE* r = Count(pd, MDT_MEDIA_SOURCE) > 0 ? Record(pd, MDT_MEDIA_SOURCE, 0) : nullptr;
  if (r == nullptr) return 0;
  const auto src = MdGet<MD_MEDIA_SOURCE>(r);
  const WORD x = bMaximum ? src.MaxPageWidth : src.MinPageWidth;
  const WORD y = bMaximum ? src.MaxPageLength : src.MinPageLength;
  return static_cast<DWORD>(x) | (static_cast<DWORD>(y) << 16);
}

DWORD DCOutBins(CApiPrinterData* pd, WORD* out) {
  const LONG n = Count(pd, MDT_OUTPUT_BIN);
  DWORD written = 0;
  for (LONG i = 0; i < n; ++i) {
    const BYTE* r = Record(pd, MDT_OUTPUT_BIN, i);
    if (r == nullptr) continue;
    if (out != nullptr) out[written] = MdGet<MD_OUTPUT_BIN>(r).ValueID;
    ++written;
  }
  return written;
}

DWORD AnswerDeviceCapability(CApiPrinterData* pd, WORD index, void* pOutput, const WCHAR* pszDeviceName) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return GDI_ERROR;
  const DEVMODEW* dm = pd->GetDevModeW();
  const BYTE* base = pd->GetBaseFeatures();
  auto feature = [&](const char* key) { return static_cast<DWORD>(qv::printerdata::BaseFeature(base, key)); };
  switch (index) {
    case DC_FIELDS: return dm ? dm->dmFields : GDI_ERROR;
    case DC_PAPERS: return DCPapers(pd, static_cast<WORD*>(pOutput));
    case DC_PAPERSIZE: return DCPaperSize(pd, static_cast<POINT*>(pOutput));
    case DC_MINEXTENT: return DCExtent(pd, false);
    case DC_MAXEXTENT: return DCExtent(pd, true);
    case DC_BINS: return DCBins(pd, static_cast<WORD*>(pOutput));
    case DC_DUPLEX: return Scalar((setup->installedOptions & kDuplexUnit) != 0);
    case DC_SIZE: return dm ? dm->dmSize : GDI_ERROR;
    case DC_EXTRA: return dm ? dm->dmDriverExtra : GDI_ERROR;
    case DC_VERSION: return dm ? dm->dmSpecVersion : GDI_ERROR;
    case DC_DRIVER: return dm ? dm->dmDriverVersion : GDI_ERROR;
    case DC_BINNAMES: return DCBinNames(pd, static_cast<WCHAR*>(pOutput));
    case DC_ENUMRESOLUTIONS: return DCEnumResolutions(pd, static_cast<LONG*>(pOutput));
    case DC_FILEDEPENDENCIES:
      if (pOutput != nullptr) static_cast<WCHAR*>(pOutput)[0] = 0;
      return 0;
    case DC_TRUETYPE: return DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV;
    case DC_PAPERNAMES: return DCPaperNames(pd, static_cast<WCHAR*>(pOutput));
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return feature("MaxCopy");
    case DC_BINADJUST: return 0;
    case DC_EMF_COMPLIANT: return Scalar(feature("EMFSupport") != 0 || feature("EMFcheckBox") != 0);
    case DC_DATATYPE_PRODUCED: return 0;
    case DC_COLLATE: return 1;
    case DC_MANUFACTURER:
    case DC_MODEL: return 0;
    case DC_PERSONALITY: return DCPersonality(pd, static_cast<WCHAR*>(pOutput));
    case DC_PRINTRATE: return feature("PrinterSpeed");
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    case DC_PRINTERMEM: return setup->installedMemory * 1024;
    case DC_MEDIAREADY:
      if (MediaReadyDisabled(pszDeviceName)) return 0;
      return DCMediaReady(pd, static_cast<WCHAR*>(pOutput));
    case DC_STAPLE: return Scalar(feature("PhysicalStapleSupport") != 0);
    case DC_PRINTRATEPPM: return feature("PrinterSpeed");
    case DC_COLORDEVICE: return Scalar(feature("ColorPrinter") != 0);
    case DC_NUP: return DCNup(static_cast<DWORD*>(pOutput));
    case DC_MEDIATYPENAMES: return DCMediaTypeNames(pd, static_cast<WCHAR*>(pOutput));
    case DC_MEDIATYPES: return DCMediaTypes(pd, static_cast<DWORD*>(pOutput));
    case DC_QV_OUTBINS: return DCOutBins(pd, static_cast<WORD*>(pOutput));
    default: return GDI_ERROR;
  }
}

DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput, DEVMODEW* pDevMode) {
  try {
    CUiPrinterData pd;
    pd.Setup(hPrinter, pDeviceName, 2, true, false, 0, false);
    if (pd.GetPrinterSetup() == nullptr) return GDI_ERROR;
    if (pDevMode != nullptr) {
      pd.ProcessDevMode(pDevMode, static_cast<size_t>(pDevMode->dmSize) + pDevMode->dmDriverExtra, nullptr, 0,
                        DM_MODIFY, false);
    }
    return AnswerDeviceCapability(&pd, iDevCap, pvOutput, pDeviceName);
  } catch (...) {
    return GDI_ERROR;
  }
}
