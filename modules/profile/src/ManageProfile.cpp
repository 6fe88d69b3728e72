/*
 * Wraps a JWPROFQVP store so that a caller can walk one profile file step by step. On import the
 * calls build on each other: OpenProfile, then LoadProfile, which fills the two item sections and
 * the section sizes that the registry readers and LoadProfileDevMode rely on. Items are 8-byte
 * pairs of tag and value, and the repairs change them in place before they are turned into a
 * DEVMODE. Export works on a store of its own and leaves the member store alone.
 */
#include "ManageProfile.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "ProfileItems.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kPaperSizeTag = 7;
constexpr DWORD kPrintQualityTag = 13;
constexpr DWORD kYResolutionTag = 16;
// Paper values from here on are places in a custom size list: 296 is record 0, 299 is record 3.
constexpr LONG kFirstCustomPaper = 296;
// Bytes 0 to 31 hold the name, and the two dimensions that are compared sit at 32 and 36; the rest
// is carried along unread.
constexpr size_t kCustomSizeRecord = 48;

// Copies the bytes because values inside a section need not be aligned for a DWORD.
DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

// Stops after 32 bytes, so a name that fills its field without a terminator is still compared
// within the field.
bool SameName(const BYTE* a, const BYTE* b) { return std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), 32) == 0; }

}  // namespace

ManageProfile::ManageProfile(CApiPrinterData* pPrinterData, const WCHAR* pszPrinter, HANDLE hPrinter,
                             CApiCtrlSetCollection* pCollection)
    : m_store(std::make_unique<JWPROFQVP>(pPrinterData, pszPrinter, hPrinter, pCollection)),
      m_pPrinterData(pPrinterData),
      m_printerName(pszPrinter != nullptr ? pszPrinter : u""),
      m_hPrinter(hPrinter),
      m_pCollection(pCollection) {
  // The printer's default DEVMODE is kept from the start as the base that LoadProfileDevMode
  // copies.
  m_defaultDevMode.assign(m_store->GetDefaultDevModeSize(), 0);
  m_store->GetDefaultDevMode(m_defaultDevMode.data());
}

int ManageProfile::OpenProfile(const WCHAR* pszFile, int mode) {
  // Mode 2 reads; every other mode opens for writing and replaces the file.
  const DWORD flags = mode == 2 ? QVP_OPEN_READ : QVP_OPEN_WRITE | QVP_OPEN_REPLACE;
  return m_store->OpenQvpFile(pszFile, flags) ? 0 : -1;
}

bool ManageProfile::LoadProfileHeader(QVP_FILE_HEADER* pHeader) { return m_store->GetQvpHeader(pHeader); }

int ManageProfile::GetProfileCount() { return m_store->GetProfileDataFromQVP(nullptr, nullptr); }

int ManageProfile::GetProfileNames(char (*pNames)[32], char (*pDescriptions)[512], int count) {
  const int n = m_store->GetProfileDataFromQVP(nullptr, nullptr);
  // The names are fetched only when all of them fit. Too small an array gives 0 and is left
  // untouched, while a zero or negative result of the store is passed on.
  if (n <= 0 || n > count) return n <= 0 ? n : 0;
  return m_store->GetProfileDataFromQVP(pNames, pDescriptions);
}

bool ManageProfile::LoadProfileInfo(const char* pszName, QVP_PROFILE_HEADER* pHeader) {
  return m_store->GetProfileHeaderFromQVP(pszName, pHeader);
}

bool ManageProfile::LoadProfile(const QVP_PROFILE_HEADER& header) {
  QVP_PROFILE_HEADER again{};
  // Only the name is taken from the caller's header. The section sizes are read again from the
  // file, since sectionSize[2] later bounds every registry read.
  if (!m_store->GetProfileHeaderFromQVP(header.szName, &again)) return false;
  for (int k = 0; k < 4; ++k) m_sectionSize[k] = again.dwSectionSize[k];
  return m_store->GetProfileItemsFromQVP(header.szName, m_section1, m_section2);
}

bool ManageProfile::BeginProfileRegistry(const char* pszName) {
  // The position counts bytes consumed within section 2, so it must restart together with the
  // seek. LoadProfile has to come first, or the size it is measured against is not this profile's.
  m_regPos = 0;
  return m_store->SeekProfileSectionInQVP(pszName, 2);
}

bool ManageProfile::IsProfileRegistry() const { return m_regPos < m_sectionSize[2]; }

bool ManageProfile::LoadProfileRegHeader(QVP_VALUE_HEADER* pHeader) {
  if (pHeader == nullptr || m_sectionSize[2] - m_regPos < sizeof(QVP_VALUE_HEADER)) {
    // Each failure here moves the position to the end of the section, so a caller looping on
    // IsProfileRegistry stops instead of reading the same spot again.
    m_regPos = m_sectionSize[2];
    return false;
  }
  const DWORD got = m_store->ReadQvpData(pHeader, sizeof *pHeader);
  m_regPos += got;
  // The name comes from the file and may lack a terminator, so the last element is forced to zero.
  pHeader->szName[sizeof pHeader->szName - 1] = 0;
  // A value that claims more data than the section has left is refused before the caller can size
  // a buffer by it.
  if (got != sizeof *pHeader || pHeader->dwSize > m_sectionSize[2] - m_regPos) {
    m_regPos = m_sectionSize[2];
    return false;
  }
  return true;
}

bool ManageProfile::LoadProfileRegBody(void* pData, DWORD cb) {
  if (cb > m_sectionSize[2] - m_regPos) {
    m_regPos = m_sectionSize[2];
    return false;
  }
  // An empty value succeeds without touching the file.
  const DWORD got = cb == 0 ? 0 : m_store->ReadQvpData(pData, cb);
  m_regPos += got;
  return got == cb;
}

DWORD ManageProfile::GetItemValue(DWORD tag) const { return qv::profile::GetItemValue(m_section1, tag); }

void ManageProfile::SetItemValue(DWORD tag, DWORD value) { qv::profile::SetItemValue(m_section1, tag, value); }

void ManageProfile::VerifySection1() {
  if (m_pPrinterData == nullptr) return;
  for (size_t at = 0; at + 8 <= m_section1.size(); at += 8) {
    if (U32(m_section1.data() + at) != kPaperSizeTag) continue;
    const auto paper = static_cast<LONG>(U32(m_section1.data() + at + 4));
    // Zero and custom papers are left alone; custom ones are settled by VerifyProfileCPSData.
    if (paper == 0 || paper >= kFirstCustomPaper) continue;
    bool known = false;
    const LONG count = m_pPrinterData->GetModelRecordCount(3);
    for (LONG i = 0; i < count && !known; ++i) {
      const auto* rec = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(3, static_cast<WORD>(i)));
      // The record must reach at least up to BitmapID, so that ValueID is known to lie inside it.
      known = rec != nullptr && rec->hdr.dwSize >= offsetof(MD_MEDIA_SIZE, BitmapID) && rec->ValueID == paper;
    }
    if (!known) {
      // Language 1033 is US English, which gets Letter; every other user language gets A4.
      const DWORD replacement = GetUserDefaultUILanguage() == 1033 ? DMPAPER_LETTER : DMPAPER_A4;
      std::memcpy(m_section1.data() + at + 4, &replacement, 4);
    }
  }
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const bool lowOnly = setup != nullptr && (setup->pdlCode == 1 || setup->pdlCode == 2 || setup->pdlCode == 7);
  // The limit starts at 300, so a model without usable resolution records still accepts 300. With
  // records of 600 and 1200 it becomes 1200, or 600 when lowOnly skips the larger one; a profile
  // asking for 1200 is then lowered to 600.
  LONG limit = 300;
  const LONG count = m_pPrinterData->GetModelRecordCount(7);
  for (LONG i = 0; i < count; ++i) {
    const auto* rec = reinterpret_cast<const MD_RESOLUTION*>(m_pPrinterData->GetModelRecord(7, static_cast<WORD>(i)));
    if (rec == nullptr || rec->hdr.dwSize < offsetof(MD_RESOLUTION, DitherCOThresh)) continue;
    const LONG r = rec->Resolution[0];
    if (lowOnly && r >= 1200) continue;
    limit = std::max(limit, r);
  }
  for (size_t at = 0; at + 8 <= m_section1.size(); at += 8) {
    const DWORD tag = U32(m_section1.data() + at);
    if (tag != kPrintQualityTag && tag != kYResolutionTag) continue;
    const auto value = static_cast<LONG>(U32(m_section1.data() + at + 4));
    if (value > limit) std::memcpy(m_section1.data() + at + 4, &limit, 4);
  }
}

int ManageProfile::VerifyProfileCPSData(const BYTE* pSizes, DWORD count, int number) {
  try {
    if (pSizes == nullptr || number < 0) return 0;
    DWORD printerCount = 0;
    if (m_store->GetRegValue("PrinterDriverData", "JwCPSCount", &printerCount, sizeof printerCount) !=
        sizeof printerCount) {
      printerCount = 0;
    }
    // Paper 298 gives n = 2, the third record in pSizes. Standard papers give a negative n and
    // need no merging.
    const LONG n = static_cast<LONG>(GetItemValue(kPaperSizeTag)) - kFirstCustomPaper;
    if (n < 0 || printerCount == 0 || DWORD(n) >= count) return 0;
    const size_t bytes = size_t(printerCount) * kCustomSizeRecord;
    std::vector<BYTE> list(bytes, 0);
    if (m_store->GetRegValue("PrinterDriverData", "JwCPSData", list.data(), static_cast<DWORD>(bytes)) < bytes) return 0;
    BYTE mine[kCustomSizeRecord];
    // Works on a copy, because the name may be changed below while the caller's records stay as
    // they are.
    std::memcpy(mine, pSizes + size_t(n) * kCustomSizeRecord, sizeof mine);
    mine[31] = 0;
    LONG match = -1;
    for (DWORD i = 0; i < printerCount; ++i) {
      const BYTE* rec = list.data() + size_t(i) * kCustomSizeRecord;
      if (!SameName(rec, mine)) continue;
      if (U32(rec + 32) == U32(mine + 32) && U32(rec + 36) == U32(mine + 36)) {
        match = static_cast<LONG>(i);
        break;
      }
      // Same name, other dimensions: this one takes a name of its own (cut to make room).
      const size_t len = std::min<size_t>(strnlen(reinterpret_cast<const char*>(mine), 32), 29);
      // The name is cut to 29 bytes at most, so that "_0" and its terminator end exactly at byte
      // 32. "Card" becomes "Card_0", and the following records are compared with the new name.
      std::memcpy(mine + len, "_0", 3);
    }
    DWORD outCount = printerCount;
    if (match < 0) {
      list.insert(list.end(), mine, mine + sizeof mine);
      outCount = printerCount + 1;
      std::vector<std::vector<BYTE>> records;
      for (DWORD i = 0; i < outCount; ++i) {
        records.emplace_back(list.begin() + std::ptrdiff_t(i * kCustomSizeRecord),
                             list.begin() + std::ptrdiff_t((i + 1) * kCustomSizeRecord));
      }
      // Sorting moves whole 48-byte records by name, so the added size may land anywhere and its
      // place has to be looked up afterwards.
      std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return std::strncmp(reinterpret_cast<const char*>(a.data()), reinterpret_cast<const char*>(b.data()), 32) < 0;
      });
      list.clear();
      for (const auto& r : records) list.insert(list.end(), r.begin(), r.end());
      for (DWORD i = 0; i < outCount; ++i) {
        if (SameName(list.data() + size_t(i) * kCustomSizeRecord, mine)) {
          match = static_cast<LONG>(i);
          break;
        }
      }
    }
    // The item must point into the merged list: a size that was 298 in the file and lands at place
    // 5 becomes 301.
    SetItemValue(kPaperSizeTag, static_cast<DWORD>(kFirstCustomPaper + match));
    m_store->SaveProfileRegValue(nullptr, number, "JwCPSData", list.data(), static_cast<DWORD>(list.size()), REG_BINARY);
    m_store->SaveProfileRegValue(nullptr, number, "JwCPSCount", &outCount, sizeof outCount, REG_DWORD);
    return 1;
  } catch (...) {
    return 0;
  }
}

bool ManageProfile::LoadProfileDevMode(std::vector<BYTE>& out) {
  // Paper and resolution are repaired first, since the items are written into the DEVMODE as they
  // stand.
  VerifySection1();
  DEVMODEW* cur = m_pPrinterData != nullptr ? m_pPrinterData->GetDevModeW() : nullptr;
  const size_t size = cur != nullptr ? size_t(cur->dmSize) + cur->dmDriverExtra : m_defaultDevMode.size();
  if (size < sizeof(DEVMODEW)) return false;
  out.assign(size, 0);
  // A shorter default leaves zeros at the end and a longer one is cut to the current layout.
  std::memcpy(out.data(), m_defaultDevMode.data(), std::min(size, m_defaultDevMode.size()));
  qv::profile::ApplyProfileItems(out, m_section1, m_section2);
  return true;
}

bool ManageProfile::CloseProfile() { return m_store->CloseQvpFile(); }

int ManageProfile::ExportProfiles(const char (*pNames)[32], DWORD count, const WCHAR* pszFile) {
  // A separate store keeps an import that is open on m_store undisturbed.
  JWPROFQVP store(m_pPrinterData, m_printerName.c_str(), m_hPrinter, m_pCollection);
  store.GetProfileDataFromModel(nullptr, nullptr);
  if (!store.OpenQvpFile(pszFile, QVP_OPEN_WRITE | QVP_OPEN_REPLACE)) return -1;
  store.ExportProfilesToQVP(pszFile, pNames, count);
  return store.CloseQvpFile() ? 0 : -1;
}
