// The main collection's keeping of its private section: upgrade, repair, the output-language
// rules, the default section and the carry-over of a section between two DEVMODEs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiPrinterData.h"
#include "MainControlSets.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "devmode/DefaultMainSection.h"
#include "devmode/PrinterDataHelpers.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::fsmain {
namespace {

// Both ends count: CheckPrivateData sends versions 284 to 320 through Upgrade. A section outside
// this range that is not current is dropped for a fresh default.
constexpr WORD kOldestUpgraded = 284;
constexpr WORD kNewestUpgraded = 320;
constexpr BYTE kPdlFour = 4;
constexpr BYTE kPdlVpdl = 3;

// The size must match exactly, so a section longer than this build's layout is replaced just as a
// shorter one is.
bool IsCurrent(const PRIVATE_SECTION_HEADER& h) {
  return h.dwSignature == PRIVATE_SECTION_TAG && h.wVersion == PRIVATE_DATA_VERSION &&
         h.dwSize == sizeof(MAIN_PRIVATE_DATA);
}

// Bits outside the mask keep their value, and bits of value outside the mask are dropped: field
// 0xF7 with mask 0xF and value 2 gives 0xF2.
template <typename T>
void SetMaskedBits(T& field, unsigned mask, unsigned value) {
  field = T((field & ~mask) | (value & mask));
}

// The record's DefPrintQua picks which of its four resolution codes counts; any value but 1, 2 and
// 3 takes DefResHighQua. Code 0 gives 1200 dpi, 1 gives 600 with the fine bit, 3 gives 300. Other
// codes, and a model with no usable record, give 600 dpi with quality 2.
void ResolutionRules(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd, BYTE pdl) {
  const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(pd, pdl);
  LONG choice = -1;
  WORD code = 0xFFFF;
  if (r != nullptr) {
    choice = r->DefPrintQua;
    code = choice == 1 ? r->DefResProof : choice == 2 ? r->DefResDraft : choice == 3 ? r->DefResCustom : r->DefResHighQua;
  }
  DWORD dpi = 600;
  WORD quality = 2;
  bool fine = false;
  if (code == 0) {
    dpi = 1200, quality = 0;
  } else if (code == 1) {
    quality = 1, fine = true;
  } else if (code == 3) {
    dpi = 300, quality = 3;
  }
  s.xResolution = s.yResolution = dpi;
  s.qualityIndex = quality;
  SetMaskedBits(s.qualityFlags, 1u, fine ? 1u : 0u);
  // With no record this stores -1 as 0xFFFFFFFF; CheckSource reads it back as signed and accepts
  // -1 to 3.
  s.defaultResolutionSelector = DWORD(choice);
  // These four flag bits and printModeByte are cleared as a pair, here and in AlignWithModel.
  s.flags &= ~(0xFu << 20);
  s.printModeByte = 0;
  if (pdl == kPdlFour) {
    s.grayscaleAdjust1 = s.grayscaleAdjust2 = 0;
    const float one = 1.0f;
    // The neutral value of this float is 1, not 0; CheckSource puts the same 1 in place of
    // anything that is not positive.
    std::memcpy(reinterpret_cast<BYTE*>(&s) + 492, &one, sizeof one);
  }
}

// Clears bits 0, 1 and 3 of duplexFlags and sets bit 2, so 0x3 becomes 0x4. The DEVMODE's public
// duplex field is set along with the section's fields, so that the two do not disagree.
void DuplexOff(MAIN_PRIVATE_DATA& s, DEVMODEW* dm) {
  s.word62 = 0;
  s.duplexFlags = WORD((s.duplexFlags & ~0xBu) | 0x4u);
  SetMaskedBits(s.duplexBinding, 0x3FFFu, 1u);
  SetMaskedBits(s.bookletFlags, 0xFFFu, 0u);
  s.dword72 = 0;
  if (dm != nullptr) dm->dmDuplex = DMDUP_SIMPLEX;
}

// Copies go to 1 in the section and in the DEVMODE together. The flag word is changed in two steps
// on separate bits: 4, 7, 16 and 19 are set, then 6, 8 to 15, 17 and 20 to 24 are cleared.
void FinishingOff(MAIN_PRIVATE_DATA& s, DEVMODEW* dm) {
  s.outputBinIndex = 0;
  s.copies = 1;
  if (dm != nullptr) dm->dmCopies = 1;
  s.flags |= (1u << 4) | (1u << 7) | (1u << 16) | (1u << 19);
  s.flags &= ~((1u << 6) | (0xFFu << 8) | (1u << 17) | (0x1Fu << 20));
  SetMaskedBits(s.mailbox, 0x3FFFu, 0u);
  s.staple = 2;
  s.punch = 2;
  std::memset(reinterpret_cast<BYTE*>(&s) + 444, 0, 34);
  // Empties the low ten bits and puts 4 in the four-bit field at bit 3, the value CheckSource also
  // falls back to for that field.
  s.dword480 = (s.dword480 & ~0x3FFu) | (4u << 3);
}

// In each word a flag bit sits above the value: bit 30 in jobOptions, bit 20 in jobStorage. With
// the flag set, value 7 becomes 5; other values stay, and the mask keeps the flag.
void JobStorageForVpdl(MAIN_PRIVATE_DATA& s) {
  if ((s.jobOptions & (1u << 30)) != 0 && (s.jobOptions & 0x3FFFFFFFu) == 7) SetMaskedBits(s.jobOptions, 0x3FFFFFFFu, 5u);
  if ((s.jobStorage & (1u << 20)) != 0 && (s.jobStorage & 0xFFFFFu) == 7) SetMaskedBits(s.jobStorage, 0xFFFFFu, 5u);
}

void InsertsOff(MAIN_PRIVATE_DATA& s, bool unspecifiedMT) {
  const WORD plainType = unspecifiedMT ? 581 : 3;
  s.pageInsertFlags &= ~7u;
  s.insertSourceB = 0;
  // This field holds its number one bit up with bit 0 clear: 581 becomes 1162, and 3 becomes 6.
  s.insertSourceA = unspecifiedMT ? 1162 : 6;
  s.transparencyFlags &= ~3u;
  s.interleaveSourceB = 0;
  s.interleaveSourceA = plainType;
  s.coverFlags &= ~0xFu;
  s.coverOptions &= ~0x7Fu;
  s.coverSourceB = 0;
  s.coverSourceA = plainType;
  s.deviceCoverFlags = (s.deviceCoverFlags & ~0xFu) | 2u;
  s.deviceCoverSource = 4;
  s.deviceCoverOptions &= ~3u;
  // The masks cover two flag bits and ten nine-bit page numbers: three in each of the first three
  // words and one in the last. ClearFrontPages walks the same layout.
  s.deviceInsertPages[0] &= ~0x1FFFFFFFu;
  s.deviceInsertPages[1] &= ~0x7FFFFFFu;
  s.deviceInsertPages[2] &= ~0x7FFFFFFu;
  s.deviceInsertPages[3] &= ~0x1FFu;
  s.dword108 &= ~3u;
  s.word104 = 1;
  s.word112 = 1;
  s.flags &= ~(1u << 27);
}

// Most fields here share their word with other settings and change under a mask, while
// colorModeFlags is emptied whole. The value 1 in word416 and word424 is also CheckSource's
// fallback for them.
void ColourOff(MAIN_PRIVATE_DATA& s) {
  SetMaskedBits(s.colorMode, 7u, 0u);
  s.colorCorrection = (s.colorCorrection & ~6u) | 1u;
  s.colorAdjustOptions &= ~1u;
  SetMaskedBits(s.word416, 7u, 1u);
  SetMaskedBits(s.word424, 0xFu, 1u);
  s.colorModeFlags = 0;
}

}  // namespace

// The last record for the language wins; without one, the first readable record stands in, so null
// means the model has no readable record. The result points into the model data and is not the
// caller's to free.
const MD_DEFAULT_RESOLUTION* DefaultResolutionOf(CApiPrinterData& pd, BYTE pdl) {
  const MD_DEFAULT_RESOLUTION* first = nullptr;
  const MD_DEFAULT_RESOLUTION* match = nullptr;
  for (WORD i = 0; i < devmode::detail::kMaxRecords; ++i) {
    const MODEL_RECORD_HEADER* h = pd.GetModelRecord(MDT_DEFAULT_RESOLUTION, i);
    if (h == nullptr) break;
    if (h->dwSize < sizeof(MD_DEFAULT_RESOLUTION)) continue;  // too short to read
    const auto* r = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(h);
    if (first == nullptr) first = r;
    if (r->PDLID == pdl) match = r;
  }
  return match != nullptr ? match : first;
}

// Acts only when the section was last fitted to another output language; otherwise the user's
// resolution, duplex and finishing choices would be reset on every check. Any change of language
// resets the resolution, and language 4 also switches off duplex, finishing, inserts and colour.
void ApplyOutputLanguageRules(MAIN_PRIVATE_DATA* section, CApiPrinterData* pd, DEVMODEW* dm) {
  if (section == nullptr || pd == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return;
  const BYTE pdl = setup->pdlCode;
  MAIN_PRIVATE_DATA& s = *section;
  if (s.pdlCode == pdl) return;
  const BYTE* base = pd->GetBaseFeatures();
  DEVMODEW* target = dm != nullptr ? dm : pd->GetDevModeW();
  ResolutionRules(s, *pd, pdl);
  if (pdl == kPdlFour) {
    DuplexOff(s, pd->GetDevModeW());
    FinishingOff(s, target);
  }
  if (pdl == kPdlVpdl && !devmode::HasBaseFeature(base, "VPDLVMBSupport")) JobStorageForVpdl(s);
  if (pdl == kPdlFour) {
    InsertsOff(s, devmode::HasBaseFeature(base, "UnspecifiedMTSupport"));
    ColourOff(s);
  }
  // Stamped last: this is what makes the next call for the same language return early.
  s.pdlCode = pdl;
}

// Needs m_printerData to be set. m_removing is 1 just while the removal runs, and m_section is
// emptied because the memory it pointed to is no longer the section.
void CMainControlSets::RemoveOwnSection() {
  m_removing = 1;
  m_printerData->RemovePrivateData(PRIVATE_DATA_ID_MAIN, 0);
  m_removing = 0;
  m_section = nullptr;
}

// Converts into a copy of the DEVMODE, with the current one as the source, so a refusal leaves the
// current section untouched. ConvertSection needs a full-size target, so an old section shorter
// than today's layout is refused here and ends as a default.
void CMainControlSets::Upgrade(CApiPrinterData& pd) {
  DEVMODEW* current = pd.GetDevModeW();
  const DWORD size = pd.GetDevModeSizeW();
  if (current == nullptr || size < sizeof(DEVMODEW)) return;
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(current), reinterpret_cast<const BYTE*>(current) + size);
  auto* target = reinterpret_cast<DEVMODEW*>(copy.data());
  // A refused section is not relabelled: it stays old and the check replaces it.
  if (!ConvertSection(&pd, current, target)) return;
  PRIVATE_SECTION_HEADER* converted = pd.FindPrivateDataById(target, PRIVATE_DATA_ID_MAIN);
  if (converted == nullptr) return;
  // Taken out of the copy before the chain of the current DEVMODE moves.
  std::vector<BYTE> section(reinterpret_cast<const BYTE*>(converted),
                            reinterpret_cast<const BYTE*>(converted) + std::min<size_t>(converted->dwSize, copy.size()));
  RemoveOwnSection();
  auto* h = reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data());
  // ConvertSection copies everything but the header, so the section still carries its old version;
  // unstamped, CheckPrivateData would throw it away.
  h->wVersion = PRIVATE_DATA_VERSION;
  pd.AppendPrivateData(h);
  // Points at the section in the chain, not at the local buffer, which ends with this method.
  m_section = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
}

// Without a setup block nothing is appended and m_section stays null, so callers must test it.
void CMainControlSets::AppendDefaultSection(CApiPrinterData& pd) {
  const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  if (setup == nullptr) return;
  DEVMODEW* dm = pd.GetDevModeW();
  devmode::MainSectionModel model;
  devmode::MainSectionContext ctx;
  if (!devmode::GatherMainSectionInputs(pd, *setup, dm != nullptr ? dm->dmPaperSize : SHORT(0), model, ctx)) {
    // A half-gathered model is not used: it restarts from its defaults with just the presence of
    // base features filled in.
    model = devmode::MainSectionModel{};
    model.hasBaseFeatures = pd.GetBaseFeatures() != nullptr;
  }
  if (dm != nullptr) {
    ctx.dmTTOption = dm->dmTTOption;
    const DWORD size = pd.GetDevModeSizeW();
    if (size > 0) ctx.ttMarker = reinterpret_cast<const BYTE*>(dm)[size - 1];
  }
  // The layout is four bytes at offset 28, so a poster section shorter than 32 bytes does not have
  // it.
  if (const PRIVATE_SECTION_HEADER* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
      poster != nullptr && poster->dwSize >= 32) {
    DWORD layout = 0;
    std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, sizeof layout);
    ctx.posterTileLayout = layout;
  }
  MAIN_PRIVATE_DATA fresh{};
  devmode::BuildDefaultMainSection(model, *setup, ctx, fresh);
  pd.AppendPrivateData(&fresh.header);
  m_section = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
}

// The order matters: upgrade, drop what is still not current, apply the language rules, then build
// a default if nothing is left. With no section the rules return at once, and the default is built
// for the current setup anyway.
void CMainControlSets::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  CApiPrinterData& pd = *pPrinterData;
  CApiPrinterData* const bound = m_printerData;
  m_printerData = pPrinterData;
  m_section = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
  if (m_section != nullptr && m_section->header.dwSignature == PRIVATE_SECTION_TAG &&
      m_section->header.wVersion >= kOldestUpgraded && m_section->header.wVersion <= kNewestUpgraded) {
    Upgrade(pd);
  }
  // Catches a section Upgrade refused, one outside the upgrade range, and one with a wrong
  // signature or size.
  if (m_section != nullptr && !IsCurrent(m_section->header)) RemoveOwnSection();
  ApplyOutputLanguageRules(m_section, &pd, nullptr);
  if (m_section == nullptr) AppendDefaultSection(pd);
  if (m_section != nullptr && (m_section->statusMonitor & 3u) == 2) {
    // The printer's value stays where it is: sections still undecided take it later too.
    DWORD monitor = 0;
    DWORD cb = sizeof monitor;
    if (pd.GetPrinterRegData("StatusMonitor", &monitor, &cb)) {
      // Replaces the two low bits alone. A stored 1 turns 2 into 1; a stored 2 leaves the section
      // undecided for the next check.
      m_section->statusMonitor = WORD((m_section->statusMonitor & ~3u) | (monitor & 3u));
    }
  }
  if (pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0) == nullptr) {
    const std::vector<BYTE> poster = devmode::BuildDefaultPosterSection();
    pd.AppendPrivateData(reinterpret_cast<const PRIVATE_SECTION_HEADER*>(poster.data()));
    // Looked up again because the append changed the chain that holds the main section.
    m_section = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
  }
  // A collection already bound goes back to its own printer data; one that was unbound stays with
  // the data checked here.
  if (bound != nullptr) m_printerData = bound;
}

}  // namespace qv::fsmain
