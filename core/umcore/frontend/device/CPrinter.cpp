#include "device/CPrinter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "controller/CUserDriver.h"
#include "device/DeviceBytes.h"
#include "device/DeviceFontChoice.h"
#include "ModelData.h"
#include "ModelFileCheck.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/handle.h"
#include "platform/locale.h"
#include "platform/spooler.h"
#include "printerdata/CPrinterData.h"
#include "private_section.h"

using qv::device::Rd16;
using qv::device::Rd32;

void CUserDriverDelete::operator()(CUserDriver* p) const noexcept { delete p; }
void CPrinterDataDelete::operator()(CPrinterData* p) const noexcept { delete p; }

namespace {

// Where older writers put the private chain when the public part was shorter.
constexpr WORD kOlderChainOffsets[] = {188, 212, 220};
// The public fields the device reads end with dmCollate; a shorter public part is malformed.
constexpr DWORD kMinPublicSize = offsetof(DEVMODEW, dmFormName);
// Model description files are a few hundred kilobytes; anything far larger is not one.
constexpr DWORD kMaxModelFile = 64u << 20;
constexpr size_t kMaxPathChars = 259;

bool HasChainTag(const BYTE* p, DWORD total, DWORD off) {
  return off <= total && total - off >= sizeof(DWORD) && Rd32(p, off) == PRIVATE_SECTION_TAG;
}

std::u16string Wide(const WCHAR* p, size_t max) {
  std::u16string s;
  if (!p) return s;
  while (s.size() < max && p[s.size()]) s.push_back(p[s.size()]);
  return s;
}

// The first face reported answers the question: enumeration stops there, so that the family's
// other faces are not opened and measured for nothing.
int FirstFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  *reinterpret_cast<bool*>(lParam) = true;
  return 0;
}

}  // namespace

CPrinter::CPrinter(HANDLE hPrinter, HDEV hdev, const WCHAR* pszLogAddress) : m_hPrinter(hPrinter), m_hdevEnable(hdev) {
  SetLogAddress(pszLogAddress);
}

CPrinter::~CPrinter() {
  if (m_devInfo.hpalDefault) EngDeletePalette(m_devInfo.hpalDefault);
  if (m_hSurface) EngDeleteSurface(m_hSurface);
  m_scratch.reset();
  m_modelData.clear();
  m_journal.reset();
  m_devMode.clear();
  m_pMain = nullptr;
  m_knownFonts.clear();
  m_injections.clear();
  // The controller ends any job it still holds.
  m_userDriver.reset();
  m_devFonts.reset();
  m_printerData.reset();
}

void CPrinter::SetLogAddress(const WCHAR* psz) {
  std::fill(std::begin(m_logAddress), std::end(m_logAddress), u'\0');
  const std::u16string s = Wide(psz, kLogAddressChars - 1);
  std::copy(s.begin(), s.end(), m_logAddress);
}

void CPrinter::SetDocName(const WCHAR* psz) {
  std::fill(std::begin(m_docName), std::end(m_docName), u'\0');
  std::u16string s = Wide(psz, kDocNameChars - 1);
  // The name is kept less its last character (so "x.doc" is kept as "x.do"); the cut to 259
  // characters comes first.
  if (!s.empty()) s.pop_back();
  std::copy(s.begin(), s.end(), m_docName);
}

bool CPrinter::ReadSetup() {
  std::u16string name = u"Setup";
  DWORD type = 0;
  DWORD needed = 0;
  GetPrinterDataW(m_hPrinter, name.data(), &type, nullptr, 0, &needed);
  if (needed == 0) return false;
  // A longer value than the block is cut to the block; a shorter one leaves zeros behind it.
  std::vector<BYTE> value(needed);
  DWORD got = 0;
  m_setup = PRINTER_SETUP_BLOCK{};
  if (GetPrinterDataW(m_hPrinter, name.data(), &type, value.data(), needed, &got) == ERROR_SUCCESS) {
    std::memcpy(&m_setup, value.data(), std::min<size_t>(std::min(got, needed), kSetupSize));
  }
  return true;
}

bool CPrinter::SetupDevMode(const DEVMODEW* pdm) {
  if (!pdm) return false;
  const auto* src = reinterpret_cast<const BYTE*>(pdm);
  const DWORD givenSize = pdm->dmSize;
  const DWORD extra = pdm->dmDriverExtra;
  const DWORD total = givenSize + extra;  // what the caller vouches for

  DWORD chainAt = 0;
  if (HasChainTag(src, total, givenSize)) {
    chainAt = givenSize;
  } else {
    for (WORD off : kOlderChainOffsets) {
      if (HasChainTag(src, total, off)) {
        chainAt = off;
        break;
      }
    }
  }

  if (chainAt != 0) {
    if (chainAt < kMinPublicSize) return false;
    // dmSize is taken as the offset of the chain. A chain found beyond the given dmSize would
    // reach past the bytes the caller vouches for: those are not read, the copy is zero there.
    std::vector<BYTE> copy(static_cast<size_t>(chainAt) + extra, 0);
    std::memcpy(copy.data(), src, std::min<size_t>(copy.size(), total));
    m_devMode.swap(copy);
    reinterpret_cast<DEVMODEW*>(m_devMode.data())->dmSize = static_cast<WORD>(chainAt);
  } else {
    if (m_devMode.empty()) return false;
    // The public part of the given DEVMODE with the kept private part. A given public part
    // shorter than the kept one leaves the kept bytes for the rest of it.
    const auto* old = reinterpret_cast<const DEVMODEW*>(m_devMode.data());
    const WORD oldSize = old->dmSize;
    const WORD oldExtra = old->dmDriverExtra;
    const WORD oldVersion = old->dmDriverVersion;
    std::vector<BYTE> copy(m_devMode);
    std::memcpy(copy.data(), src, std::min<DWORD>(oldSize, givenSize));
    auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
    dm->dmSize = oldSize;
    dm->dmDriverExtra = oldExtra;
    dm->dmDriverVersion = oldVersion;
    m_devMode.swap(copy);
  }
  m_pMain = nullptr;

  // Every field of the main section is read in place: the lookup answers only a whole one.
  auto* dm = reinterpret_cast<DEVMODEW*>(m_devMode.data());
  m_pMain = reinterpret_cast<MAIN_PRIVATE_DATA*>(FindMainPrivateSection(dm));
  if (m_pMain == nullptr) return false;
  if (!LoadModelData()) {
    m_pMain = nullptr;
    return false;
  }
  return true;
}

bool CPrinter::IsRemotePrinter() {
  DWORD needed = 0;
  GetPrinterW(m_hPrinter, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(m_hPrinter, 2, buf.data(), needed, &needed)) return false;
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  return pi->pServerName && pi->pServerName[0];
}

std::u16string CPrinter::ModelFileName(std::u16string* driverPath) {
  // Asked once into a buffer that holds a driver's record with paths of any usual length;
  // again only when the record is longer.
  std::vector<BYTE> info(4096);
  DWORD needed = 0;
  if (!GetPrinterDriverW(m_hPrinter, nullptr, 2, info.data(), static_cast<DWORD>(info.size()), &needed)) {
    if (needed <= info.size()) return {};
    info.assign(needed, 0);
    if (!GetPrinterDriverW(m_hPrinter, nullptr, 2, info.data(), needed, &needed)) return {};
  }
  std::u16string file = Wide(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pDataFile, kMaxPathChars + 1);
  if (driverPath) *driverPath = Wide(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pDriverPath, kMaxPathChars + 1);

  std::u16string universal;
  {
    std::u16string name = u"UniversalMDXFile";
    DWORD type = 0;
    DWORD size = 0;
    GetPrinterDataW(m_hPrinter, name.data(), &type, nullptr, 0, &size);
    if (size >= sizeof(WCHAR)) {
      std::vector<WCHAR> value(size / sizeof(WCHAR) + 1, u'\0');
      if (GetPrinterDataW(m_hPrinter, name.data(), &type, reinterpret_cast<BYTE*>(value.data()), size, &size) ==
          ERROR_SUCCESS) {
        universal = Wide(value.data(), value.size());
      }
    }
  }
  if (!universal.empty()) {
    if (!IsRemotePrinter()) {
      file = universal;
    } else {
      const size_t slash = universal.find_last_of(u'\\');
      if (slash != std::u16string::npos) {
        const std::u16string part = universal.substr(slash + 1);
        if (part.find(u"ZUVOR") != std::u16string::npos) {
          file = universal;
        } else if (!part.empty() && part.find(u'/') == std::u16string::npos && part != u"." && part != u"..") {
          // The name of a connection's model comes from the server: only a plain file name
          // is taken into the temporary folder.
          WCHAR temp[MAX_PATH + 1] = {};
          const DWORD n = GetTempPathW(MAX_PATH, temp);
          if (n > 0 && n < MAX_PATH) file = std::u16string(temp, n) + part;
        }
      }
    }
  }
  if (file.empty() || file.size() > kMaxPathChars) return {};
  if (file.back() == u's' || file.back() == u'S') file.back() = u'x';
  return file;
}

bool CPrinter::LoadModelData() {
  if (m_modelLoaded) return true;
  if (!m_pMain) return false;

  std::u16string driverPath;
  const std::u16string file = ModelFileName(&driverPath);
  if (file.empty()) return false;
  // A damaged file is rebuilt from the model text beside it, or refused with its name reported.
  std::vector<BYTE> bytes;
  std::string why;
  if (qv::umcore::ReadCheckedModelFile(qv::umcore::ModelPathOf(file.c_str()), qv::umcore::ModelPathOf(driverPath.c_str()),
                                       kMaxModelFile, bytes, why) != qv::umcore::ModelFileRead::Sound) {
    return false;
  }
  const size_t header = ModelRecordStart(bytes);
  if (bytes.size() <= header) return false;
  m_modelData.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());

  m_pBaseFeatures = FindModelRecord(MDT_BASE_FEATURES, 0);
  m_pResolution = FindModelRecord(MDT_RESOLUTION, m_pMain->resolutionIndex);
  // The fields read in place must lie inside their records.
  if (m_pBaseFeatures && Rd32(m_pBaseFeatures, 4) < kBaseFeaturesMinSize) m_pBaseFeatures = nullptr;
  if (m_pResolution && Rd32(m_pResolution, 4) < kResolutionMinSize) m_pResolution = nullptr;

  m_fontFileName.clear();
  if (const BYTE* fonts = FindModelRecord(MDT_DEVICE_FONTS, 0); fonts && m_pBaseFeatures) {
    qv::device::FontChoiceInput in;
    in.record = fonts;
    in.recordSize = Rd32(fonts, 4);
    in.japaneseModel = IsJapaneseModel();
    in.allowsFirstFile = AllowsFirstFontFile();
    in.restricted = (m_pMain->flags & kMainDeviceFontRestriction) != 0;
    in.outputLanguage = GetOutputLanguage();
    const std::u16string name = qv::device::ChooseDeviceFontFile(in);
    const size_t slash = file.find_last_of(u'\\');
    if (!name.empty()) m_fontFileName = (slash == std::u16string::npos ? std::u16string() : file.substr(0, slash + 1)) + name;
  }
  m_modelLoaded = m_pBaseFeatures && m_pResolution;
  if (m_modelLoaded && !m_fontFileName.empty()) GetDevFonts();
  return m_modelLoaded;
}

BYTE* CPrinter::FindModelRecord(WORD type, WORD index) {
  const size_t size = m_modelData.size();
  size_t off = 0;
  while (off < size && size - off >= sizeof(MODEL_RECORD_HEADER)) {
    BYTE* p = m_modelData.data() + off;
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, p, sizeof h);
    if (h.dwTag != MODEL_RECORD_TAG) return nullptr;
    // A record that claims less than its header, or more than the file holds, ends the walk.
    if (h.dwSize < sizeof(MODEL_RECORD_HEADER) || h.dwSize > size - off) return nullptr;
    if (static_cast<WORD>(h.wType) == type && static_cast<WORD>(h.wIndex) == index) return p;
    off += h.dwSize;
  }
  return nullptr;
}

BYTE CPrinter::GetOutputLanguage() const { return m_setup.pdlCode; }

bool CPrinter::IsRasterOnly() const { return (m_setup.pdlFlags & kSetupRasterOnly) != 0; }

DWORD CPrinter::GetEscapeCaps() const { return m_setup.dword92; }

bool CPrinter::IsColorModel() const {
  return m_pBaseFeatures && (Rd32(m_pBaseFeatures, kBaseColorFlagsAt) & kBaseColorPrinter) != 0;
}

bool CPrinter::IsJapaneseModel() const {
  return m_pBaseFeatures && (Rd32(m_pBaseFeatures, kBaseRegionFlagsAt) & kBaseJWJapanese) != 0;
}

WORD CPrinter::GetMaxCopy() const { return m_pBaseFeatures ? Rd16(m_pBaseFeatures, kBaseMaxCopyAt) : 0; }

CPrinterData* CPrinter::GetPrinterData() {
  if (!m_printerData) {
    auto* pd = new (std::nothrow) CPrinterData();
    if (!pd) return nullptr;
    m_printerData.reset(pd);
    m_printerData->Setup(m_hPrinter, nullptr, PLATFORM_NT5, true, true, 0, false);
  }
  return m_printerData.get();
}

CUserDriver* CPrinter::GetUserDriver() {
  if (!m_userDriver) m_userDriver.reset(new (std::nothrow) CUserDriver());
  return m_userDriver.get();
}

bool CPrinter::StartDoc(DWORD jobId) {
  if (m_pJob) return true;
  CUserDriver* ud = GetUserDriver();
  if (!ud) return false;
  m_pJob = ud->DrvSplStartDoc(m_hPrinter, jobId);
  return m_pJob != nullptr;
}

bool CPrinter::StartPage() {
  CUserDriver* ud = PeekUserDriver();
  return ud && m_pJob && ud->DrvSplStartPage(m_pJob);
}

bool CPrinter::SendPage() {
  CUserDriver* ud = PeekUserDriver();
  return ud && m_pJob && ud->DrvSplEndPage(m_pJob);
}

bool CPrinter::EndDoc() {
  CUserDriver* ud = PeekUserDriver();
  CApiPrintJob* job = m_pJob;
  m_pJob = nullptr;
  return ud && job && ud->DrvSplEndDoc(job);
}

ULONG CPrinter::GetGlyphMode() {
  CUserDriver* ud = PeekUserDriver();
  return (ud && m_pJob && ud->DrvGetGlyphMode(m_pJob)) ? 0 /* FO_HGLYPHS */ : 1 /* FO_GLYPHBITS */;
}

bool CPrinter::CanUseDeviceFonts() {
  if (!m_pMain || IsRasterOnly()) return false;
  const BYTE lang = GetOutputLanguage();
  if (lang == kLanguagePdf) return false;
  if (m_pMain->flags & kMainDeviceFontRestriction) return lang == kLanguagePcl5c || lang == kLanguagePcl5e;
  return true;
}

bool CPrinter::AllowsFirstFontFile() {
  return !IsJapaneseModel() || (GetUserDefaultLanguage() & 0xFF) == 0x11;
}

int CPrinter::IsNonJapaneseUse() { return (IsJapaneseModel() && (GetUserDefaultLanguage() & 0xFF) == 0x11) ? 0 : 1; }

WORD CPrinter::GetUserDefaultLanguage() {
  WCHAR buf[16] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, buf, 16);
  if (n < 5) return 0x409;
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    const WCHAR c = buf[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return 0x409;
    v = v * 16 + d;
  }
  return static_cast<WORD>(v);
}

bool CPrinter::IsFontInstalled(const WCHAR* pszFaceName) {
  if (m_fontEnumFailed || !pszFaceName) return false;
  const std::u16string face = Wide(pszFaceName, 64);
  for (const KnownFont& k : m_knownFonts) {
    if (k.faceName == face) return k.available;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    m_fontEnumFailed = true;
    return false;
  }
  bool found = false;
  EnumFontsW(dc, face.c_str(), FirstFace, reinterpret_cast<LPARAM>(&found));
  DeleteDC(dc);
  m_knownFonts.push_back({face, found});
  return found;
}

BYTE* CPrinter::GetScratchBuffer(DWORD cb) {
  if (m_scratch && static_cast<DWORD>(m_scratchCapacity) >= cb) return m_scratch.get();
  m_scratch.reset();
  m_scratchCapacity = 0;
  const unsigned long long want = std::max<unsigned long long>(static_cast<unsigned long long>(cb) + 2048, 4096);
  if (want > 0x7FFFFFFF) return nullptr;
  m_scratch.reset(new (std::nothrow) BYTE[want]);
  if (m_scratch) m_scratchCapacity = static_cast<LONG>(want);
  return m_scratch.get();
}

bool CPrinter::GetPrinterDataValue(const WCHAR* pszValue, void* pBuffer, DWORD* pcb) {
  if (!pszValue || !pcb) return false;
  std::u16string name = Wide(pszValue, 260);
  DWORD type = 0;
  DWORD needed = 0;
  const DWORD rc = GetPrinterDataW(m_hPrinter, name.data(), &type, static_cast<BYTE*>(pBuffer), *pcb, &needed);
  *pcb = needed;
  return rc == ERROR_SUCCESS;
}

bool CPrinter::GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) {
  return GetPrinterW(m_hPrinter, level, pBuffer, cb, pcbNeeded) != FALSE;
}
