// Applying a profile's saved DEVMODE: fitting it to the printer it is applied to (another model,
// other options, an older driver) and making the two model-dependent indexes portable before
// a DEVMODE is saved with a profile.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ApiControlSetProfil.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "JWPROFQVP.h"
#include "ProfileDevModeFields.h"
#include "ProfileValueRules.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "private_section.h"
#include "wmark/CWMSettings.h"
#include "wmark/CWMarkLinkFromToReg.h"
#include "wmark_selection.h"

using qv::profile::MainSectionOf;
using qv::profile::Put16;
using qv::profile::Put32;
using qv::profile::U16;
using qv::profile::U32;

namespace {

constexpr WORD kMediaSizeRecords = 3;
constexpr WORD kMediaSourceRecords = 5;
constexpr WORD kOutputBinRecords = 6;
// Byte offsets of the value id within each kind of record; media sizes hold it two bytes later
// than sources and output bins.
constexpr size_t kMediaSizeValueAt = 16;
constexpr size_t kMediaSourceValueAt = 14;
constexpr size_t kOutputBinValueAt = 14;
constexpr BYTE kPdlPdf = 7;
constexpr int kOutputBinQuery = 5;

// The 16-bit value id of a model record, when the record holds it.
bool ValueIdOf(CApiPrinterData* pd, WORD type, LONG index, size_t at, WORD* out) {
  // GetModelRecord takes a 16-bit index, so a larger one is refused rather than wrapped round to
  // another record.
  if (index < 0 || index > 0xFFFF) return false;
  const MODEL_RECORD_HEADER* r = pd->GetModelRecord(type, static_cast<WORD>(index));
  // The record's own size must cover the id, because a shorter record would be read past its end.
  if (r == nullptr || r->dwSize < at + sizeof(WORD)) return false;
  *out = U16(r, at);
  return true;
}

bool Bit(DWORD word, int bit) { return ((word >> bit) & 1u) != 0; }

// Without a feature table every word reads as 0, so each feature tested through it counts as
// absent.
DWORD BaseWord(const BYTE* base, size_t at) { return base != nullptr ? U32(base, at) : 0; }

}  // namespace

// Turns places in this model's lists into values another model can look up; RestorePrintSize and
// RestoreOutputBin do the reverse.
void ApiControlSetProfil::ConvertDevMode(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (pd == nullptr || m == nullptr) return;
  // Print size: a value id, or past the model's list the custom size's place behind it.
  WORD v = m->printSizeIndex;
  // Values above 1000 count as converted already and are left alone. With 20 media sizes, index 5
  // whose id is 9 becomes 1009, and index 22, the third custom size, becomes 2002.
  if (v <= 1000) {
    const LONG count = std::max<LONG>(pd->GetModelRecordCount(kMediaSizeRecords), 0);
    WORD id = 0;
    if (v >= count) {
      m->printSizeIndex = static_cast<WORD>((v - count) + 2000);
    } else if (ValueIdOf(pd, kMediaSizeRecords, v, kMediaSizeValueAt, &id)) {
      m->printSizeIndex = static_cast<WORD>(id + 1000);
    }
  }
  v = m->outputBinIndex;
  if (v <= 1000) {
    const LONG count = pd->GetModelRecordCount(kOutputBinRecords);
    WORD id = 0;
    // Output bins have no custom range, so an index past the list stays as it is.
    if (v < count && ValueIdOf(pd, kOutputBinRecords, v, kOutputBinValueAt, &id)) {
      m->outputBinIndex = static_cast<WORD>(id + 1000);
    }
  }
}

// Undoes ConvertDevMode against the list of the printer at hand. Values below 1000 are plain
// indexes and are kept.
void ApiControlSetProfil::RestorePrintSize(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (pd == nullptr || m == nullptr || m->printSizeIndex < 1000) return;
  const LONG count = std::max<LONG>(pd->GetModelRecordCount(kMediaSizeRecords), 0);
  const int v = m->printSizeIndex - 1000;
  if (v >= 1000) {
    // Custom sizes keep their place behind the list, whose length may differ: 2002 becomes 26 on a
    // model with 24 sizes.
    m->printSizeIndex = static_cast<WORD>((v - 1000) + count);
    return;
  }
  LONG paperIndex = 0;
  for (LONG i = 0; i < count; ++i) {
    WORD id = 0;
    if (!ValueIdOf(pd, kMediaSizeRecords, i, kMediaSizeValueAt, &id)) continue;
    if (id == v) {
      m->printSizeIndex = static_cast<WORD>(i);
      return;
    }
    // Remembers where the DEVMODE's own paper sits, as the replacement if the wanted print size is
    // not in the list.
    if (id == static_cast<WORD>(pDevMode->dmPaperSize)) paperIndex = i;
  }
  // Reached only when the id is unknown to this model. The print size falls back to the paper's
  // record, or to record 0 if that is missing too, and the top bit of scaleInfo is set.
  m->scaleInfo |= 0x80000000u;
  m->printSizeIndex = static_cast<WORD>(paperIndex);
}

// Looks the portable bin id up in this printer's records: 1007 searches for id 7. Values below
// 1000 are taken as indexes and kept.
void ApiControlSetProfil::RestoreOutputBin(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (pd == nullptr || m == nullptr || m->outputBinIndex < 1000) return;
  const WORD v = static_cast<WORD>(m->outputBinIndex - 1000);
  const LONG count = pd->GetModelRecordCount(kOutputBinRecords);
  for (LONG i = 0; i < count; ++i) {
    WORD id = 0;
    if (!ValueIdOf(pd, kOutputBinRecords, i, kOutputBinValueAt, &id) || id != v) continue;
    m->outputBinIndex = static_cast<WORD>(i);
    // The tab that owns the output-bin list knows its own place for the value id.
    CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
    if (host != nullptr) {
      int value = id;
      const int position = host->QueryControlSets(kOutputBinQuery, &value, 1001);
      // Only a positive answer replaces the record index; zero or less keeps the one just found.
      if (position > 0) m->outputBinIndex = static_cast<WORD>(position);
    }
    return;
  }
  // The bin does not exist here, so the first place is taken and the flag, staple and punch bits
  // cleared below go with it.
  m->outputBinIndex = 0;
  m->flags &= ~((1u << 3) | (1u << 10));
  m->staple &= static_cast<WORD>(~0x0200u);
  m->punch &= static_cast<WORD>(~0x8000u);
}

// Fits the cover, insert, source and duplex settings to the printer's features. It needs the setup
// block, but without a current main section it only skips the cover bit taken from there.
void ApiControlSetProfil::RestoreDeviceOptions(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  const MAIN_PRIVATE_DATA* c = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (pd == nullptr || m == nullptr || m_pSetup == nullptr) return;
  const BYTE pdl = m_pSetup->pdlCode;
  const BYTE* f = m_pBaseFeatures;
  // For these two codes the lowest cover bit follows the current DEVMODE and not the profile.
  if ((pdl == 1 || pdl == 2) && c != nullptr) m->coverFlags = (m->coverFlags & ~1u) | (c->coverFlags & 1u);
  // Comes after the copy above, so this feature bit wins and clears the lowest bit even if the
  // current DEVMODE has it set.
  if (Bit(BaseWord(f, 214), 7)) {
    m->coverFlags &= ~1u;
    m->deviceCoverFlags &= ~1u;
    m->deviceInsertPages[0] &= ~1u;
    m->pageInsertFlags &= ~1u;
    m->dword108 &= ~1u;
    m->transparencyFlags &= ~1u;
  }
  const LONG sources = pd->GetModelRecordCount(kMediaSourceRecords);
  WORD fallback = 0;
  bool haveFallback = false, found = false;
  for (LONG i = 0; i < sources; ++i) {
    WORD id = 0;
    if (!ValueIdOf(pd, kMediaSourceRecords, i, kMediaSourceValueAt, &id)) continue;
    // The first readable record supplies the replacement source; records too short to hold an id
    // are passed over.
    if (!haveFallback) {
      fallback = id;
      haveFallback = true;
    }
    if (id == static_cast<WORD>(pDevMode->dmDefaultSource)) found = true;
  }
  // The profile's source is missing on this printer, so the cover sources are reset along with the
  // default source.
  if (!found) {
    if (haveFallback) pDevMode->dmDefaultSource = static_cast<SHORT>(fallback);
    m->coverSourceB &= 1u;
    if (Bit(BaseWord(f, 210), 27)) {
      const bool wide = pdl <= 4 || pdl == 7 || pdl == 11;
      m->coverSourceA = static_cast<WORD>((m->coverSourceA & 1u) | (wide ? 0x244u : 0x2u));
    }
    // Bit 0 is set whether or not the feature bit was on, so after the branch above the word's low
    // part ends as 0x245 or 0x3.
    m->coverSourceA |= 1u;
  }
  // A dmDuplex of 1 is one-sided. If the profile's own duplex flag is on, the side is taken from
  // duplexBinding without its top two bits, so 0x4002 gives 2.
  if ((m->duplexFlags & 1u) != 0 && pDevMode->dmDuplex == 1) {
    pDevMode->dmDuplex = static_cast<SHORT>(m->duplexBinding & 0x3FFFu);
  }
}

// Maps the level between models with and without the newer feature bit. With it, level 1 becomes 2
// and others stay; without it, any level above 0 becomes 1.
void ApiControlSetProfil::RestoreLeanTone(DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (m == nullptr) return;
  const bool newLeanTone = Bit(BaseWord(m_pBaseFeatures, 202), 22);
  const DWORD level = (m->flags >> 20) & 0xFu;
  // The level is held twice, in bits 20 to 23 of flags and in printModeByte, and both must change
  // together.
  auto setLevel = [&](DWORD l) {
    m->flags = (m->flags & ~0x00F00000u) | (l << 20);
    m->printModeByte = static_cast<BYTE>(l);
  };
  if (newLeanTone && level == 1) setLevel(2);
  if (!newLeanTone && level > 0) setLevel(1);
}

// Works on the paper source, not the size: a source the printer lacks is replaced by the first
// readable one. After RestoreDeviceOptions the source normally matches already, so this matters
// most when bAdapt is false.
void ApiControlSetProfil::RestorePaperSize(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  const LONG sources = pd->GetModelRecordCount(kMediaSourceRecords);
  WORD first = 0;
  bool haveFirst = false;
  for (LONG i = 0; i < sources; ++i) {
    WORD id = 0;
    if (!ValueIdOf(pd, kMediaSourceRecords, i, kMediaSourceValueAt, &id)) continue;
    if (id == static_cast<WORD>(pDevMode->dmDefaultSource)) return;
    if (!haveFirst) {
      first = id;
      haveFirst = true;
    }
  }
  if (haveFirst) pDevMode->dmDefaultSource = static_cast<SHORT>(first);
}

void ApiControlSetProfil::RestoreBlackAndWhiteLock(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  const MAIN_PRIVATE_DATA* c = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (m == nullptr || !IsProfileLockOn(m_pSetup, PROFILE_LOCK_BLACKNWHITE) || m_pSetup->pdlCode == kPdlPdf) return;
  // Whether the settings were unlocked is the sheet's own (the current DEVMODE's), never what
  // a stored profile says: a profile saved while unlocked does not open the lock.
  if (c != nullptr && c->unlocked != 0) return;
  // The low three bits are replaced as one value, 2, and the upper bits of the word are kept.
  m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | 2u);
  const DWORD uiType = (BaseWord(m_pBaseFeatures, 194) >> 26) & 0xFu;
  WORD flags = m->colorModeFlags;
  // Each user interface type keeps its choice in different bits. All cases set 0x40, but they
  // clear different neighbours, and type 5 also sets 0x10.
  switch (uiType) {
    case 2: case 4: case 6: flags = static_cast<WORD>((flags & ~0x38u) | 0x40u); break;
    case 5: flags = static_cast<WORD>((flags & ~0x28u) | 0x10u | 0x40u); break;
    default: flags = static_cast<WORD>((flags & ~0x80u) | 0x40u); break;
  }
  m->colorModeFlags = flags;
  // When bit 3 is on, bits 1 to 3 are cleared and bit 0 is set, so 0x8 becomes 0x1.
  if ((m->colorCorrection & 0x8u) != 0) {
    m->colorCorrection = (m->colorCorrection & ~0xEu) | 1u;
    m->colorAdjustOptions &= ~1u;
    if ((uiType == 4 || uiType == 5 || uiType == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100)) {
      m->colorReproduction = 0;
    }
  }
}

// Rebuilds the profile's DEVMODE in the layout of the current one, section by section. The buffer
// behind pDevMode must hold the current DEVMODE's full size, since that many bytes are written
// back at the end.
void ApiControlSetProfil::RestorePlugIns(DEVMODEW* pDevMode, DWORD number) {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* cur = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (cur == nullptr) return;
  const size_t total = size_t(cur->dmSize) + cur->dmDriverExtra;
  // Starting from a copy of the current DEVMODE means that a section with neither profile data nor
  // a default keeps its current contents.
  std::vector<BYTE> work(reinterpret_cast<const BYTE*>(cur), reinterpret_cast<const BYTE*>(cur) + total);
  // The public part from the profile; the chain keeps the current DEVMODE's order and sizes,
  // and so its size fields.
  std::memcpy(work.data(), pDevMode, cur->dmSize);
  auto* w = reinterpret_cast<DEVMODEW*>(work.data());
  w->dmSize = cur->dmSize;
  w->dmDriverExtra = cur->dmDriverExtra;
  bool tookDefault = false;
  DWORD offset = 0;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(w, offset)) {
    // A section's size is cut to what is left of the private area, so a too large claim cannot
    // carry a copy past the buffer.
    const DWORD room = std::min(DWORD{h->dwSize}, w->dmDriverExtra - offset);
    BYTE* section = qv::privdata::PrivateArea(w) + offset;
    const DWORD ownSize = h->dwSize;
    const WORD id = h->wId, subId = h->wSubId;
    // The size is ignored in the search, because an older or newer driver may have saved the same
    // section with another length.
    const PRIVATE_SECTION_HEADER* from = qv::privdata::FindAnySize(pDevMode, id, subId);
    if (from != nullptr) {
      // Never more than the profile's section holds within its own area.
      const DWORD at = static_cast<DWORD>(reinterpret_cast<const BYTE*>(from) - qv::privdata::PrivateArea(pDevMode));
      const DWORD fromRoom = std::min<DWORD>(from->dwSize, pDevMode->dmDriverExtra - at);
      // With 120 bytes here and 80 in the profile, the first 80 are replaced and the last 40 keep
      // the current values; a longer section is cut.
      std::memmove(section, from, std::min(fromRoom, room));
      // The copy brought the profile's header along. The size has to be put back, because the
      // chain is walked by it and the next section would be sought in the wrong place.
      reinterpret_cast<PRIVATE_SECTION_HEADER*>(section)->dwSize = ownSize;
    } else if (host != nullptr) {
      // The first query, without a buffer, asks for the size of the defaults and the second one
      // fetches them.
      const int size = host->QueryControlSets(id, nullptr, 1);
      if (size > 0) {
        std::vector<BYTE> def(static_cast<size_t>(size));
        host->QueryControlSets(id, def.data(), size);
        std::memcpy(section, def.data(), std::min<size_t>(room, def.size()));
        reinterpret_cast<PRIVATE_SECTION_HEADER*>(section)->dwSize = ownSize;
        tookDefault = true;
      }
    }
    if (ownSize > w->dmDriverExtra - offset) break;
    offset += ownSize;
    if (offset >= w->dmDriverExtra) break;
  }
  // Written back only now, since the loop still searches pDevMode for the profile's sections.
  std::memcpy(pDevMode, work.data(), total);
  if (m_pSetup == nullptr) return;
  if (m_pSetup->pdlCode == kPdlPdf) {
    // The PDF output carries none of these: their on/off words go off in the current DEVMODE
    // and in the one being applied, so that the profile cannot switch them back on.
    for (DEVMODEW* dm : {cur, pDevMode}) {
      if (auto* pe = qv::privdata::Find(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0)) Put32(pe, 16, 0);
      if (auto* sw = qv::privdata::Find(dm, PRIVATE_DATA_ID_SECURITYWMARK, 0)) Put32(sw, 20, 0);
      if (auto* sp = qv::privdata::Find(dm, PRIVATE_DATA_ID_SECURITYPKG, 0, false, 24)) Put32(sp, 20, 0);
    }
  }
  // For profile number 0 the completed DEVMODE is stored again, so the saved value also holds the
  // sections that had to be taken from defaults.
  if (tookDefault && number == 0) {
    if (JWPROFQVP* store = GetQvpStore()) {
      char name[64];
      std::snprintf(name, sizeof name, "QVP_%04u_%s", 0u, qv::profile::kDevModeValue);
      store->SetRegValue(nullptr, name, pDevMode, static_cast<DWORD>(total), REG_BINARY);
    }
  }
}

void ApiControlSetProfil::RestoreWatermarkSize(DEVMODEW* pDevMode) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = MainSectionOf(pDevMode);
  if (pd == nullptr || m == nullptr) return;
  auto* w = reinterpret_cast<WMARK_SELECTION*>(qv::privdata::Find(pDevMode, PRIVATE_DATA_ID_WATERMARK, 0));
  // Cleared before any check, so a watermark that is off or cannot be found leaves no size from
  // the printer the profile came from.
  m->dword944 = 0;
  m->dword948 = 0;
  if (w == nullptr || w->dwEnabled != 1) return;
  CWMarkLinkFromToReg list(pd, reinterpret_cast<BYTE*>(m), reinterpret_cast<BYTE*>(w));
  list.LoadList();
  WATERMARK_RECORD record{};
  bool have = false;
  // Indexes 0 to 3 are places in the list, and their text may come from a string resource; from 4
  // on the entry is found by name, which does not depend on its place.
  if (w->dwSelectedIndex < 4) {
    if (WMARK_NODE* node = list.GetAt(w->dwSelectedIndex)) {
      record = node->record;
      if (record.dwTextId != 0) {
        WCHAR text[40] = {};
        if (pd->GetString(static_cast<WORD>(record.dwTextId), text, 40, nullptr, false, 0) > 0) {
          std::memcpy(record.szText, text, sizeof record.szText);
          record.szText[39] = 0;
        }
      }
      have = true;
    }
  } else {
    WCHAR name[41] = {};
    std::memcpy(name, w->szName, sizeof w->szName);
    if (WATERMARK_RECORD* r = list.FindByName(name)) {
      record = *r;
      have = true;
    }
  }
  if (!have) return;
  LONG cx = 0, cy = 0;
  CWMSettings settings;
  // Measures against the DEVMODE being applied, so the settings that affect the size must be final
  // by now.
  settings.MeasureText(pd, &record, pDevMode, m, &cx, &cy);
  m->dword944 = static_cast<DWORD>(cx);
  m->dword948 = static_cast<DWORD>(cy);
}

// Runs the repairs in a fixed order. RestorePlugIns may move the private sections, so each step
// finds its section anew instead of sharing a pointer, and changes made before it are carried over
// as the profile's data. The watermark comes last because it reads both its own section and the
// finished settings.
void ApiControlSetProfil::RestoreDevMode(DEVMODEW* pDevMode, DWORD number, bool bAdapt) {
  RestorePrintSize(pDevMode);
  if (bAdapt) {
    RestoreDeviceOptions(pDevMode);
    RestoreOutputBin(pDevMode);
  }
  RestoreLeanTone(pDevMode);
  RestorePaperSize(pDevMode);
  RestoreBlackAndWhiteLock(pDevMode);
  RestorePlugIns(pDevMode, number);
  RestoreWatermarkSize(pDevMode);
}

bool ApiControlSetProfil::ApplyProfile(HKEY, const char* pszProfile, DWORD, BYTE unlock, bool bInitialise) {
  if (!m_bInitialised && bInitialise) InitProfileState(nullptr, true);
  CApiPrinterData* pd = PrinterData();
  JWPROFQVP* store = GetQvpStore();
  if (pd == nullptr || store == nullptr || pszProfile == nullptr || m_pProfileList == nullptr) return false;
  const PROFILE_ENTRY* entry = m_pProfileList->FindByName(pszProfile);
  if (entry == nullptr) return false;
  const DWORD number = entry->dwProfileId;
  std::vector<BYTE> saved;
  // A profile without a saved DEVMODE counts as success and changes nothing.
  if (!store->ReadProfileValue(static_cast<int>(number), qv::profile::kDevModeValue, saved, nullptr)) return true;
  DEVMODEW* cur = pd->GetDevModeW();
  if (cur == nullptr) return false;
  const size_t curTotal = size_t(cur->dmSize) + cur->dmDriverExtra;
  // A saved DEVMODE whose public part is not this driver's, or that claims more than it holds,
  // is not applied: the current one stays as it is. A private area of another size is fitted
  // section by section (RestorePlugIns).
  if (saved.size() < sizeof(DEVMODEW)) return false;
  const auto* head = reinterpret_cast<const DEVMODEW*>(saved.data());
  if (head->dmSize != cur->dmSize || size_t(head->dmSize) + head->dmDriverExtra > saved.size()) return false;
  // Room for the larger of the two layouts: a saved 2000 bytes with a current 2600 needs 2600,
  // because RestorePlugIns writes back the current size.
  std::vector<BYTE> buffer(std::max(saved.size(), curTotal), 0);
  std::memcpy(buffer.data(), saved.data(), saved.size());
  auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
  // Set before the repairs, so that the caller's value replaces the one stored in the profile.
  if (MAIN_PRIVATE_DATA* m = MainSectionOf(dm)) m->lockOpened = unlock;
  MAIN_PRIVATE_DATA* curMain = m_pMainPrivate != nullptr ? m_pMainPrivate : pd->GetMainPrivateData();
  // These bytes belong to the current DEVMODE and not to the profile. They are copied out before
  // it is replaced and put back into the new main section afterwards.
  BYTE kept[sizeof(MAIN_PRIVATE_DATA::reserved956)] = {};
  if (curMain != nullptr) std::memcpy(kept, curMain->reserved956, sizeof kept);
  RestoreDevMode(dm, number, true);
  if (m_bAnsi) {
    std::vector<WCHAR> wide(m_PrinterName.size() + 1, 0);
    const int n = MultiByteToWideChar(m_nCodePage, 0, m_PrinterName.c_str(), static_cast<int>(m_PrinterName.size()),
                                      wide.data(), static_cast<int>(wide.size()));
    std::memset(dm->dmDeviceName, 0, sizeof dm->dmDeviceName);
    // At most 31 characters are copied into the zeroed field, so the device name keeps its
    // terminator.
    if (n > 0) std::memcpy(dm->dmDeviceName, wide.data(), std::min(n, CCHDEVICENAME - 1) * sizeof(WCHAR));
  }
  if (!pd->SetProfileDevModeW(dm)) return false;
  // Both pointers are fetched again after the DEVMODE was set, as the old ones may no longer refer
  // to the current data.
  m_pDevMode = pd->GetDevModeW();
  m_pMainPrivate = pd->GetMainPrivateData();
  if (m_pMainPrivate != nullptr && curMain != nullptr) std::memcpy(m_pMainPrivate->reserved956, kept, sizeof kept);
  return true;
}
