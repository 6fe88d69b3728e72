// The setup block: read (with the settings-lock migration), built from the model when missing,
// upgraded from older versions, replaced and saved, as a per-user copy when the printer data is
// read-only for this user.
#include <algorithm>
#include <cstring>

#include "BaseFeatureKeys.h"
#include "CPrinterData.h"
#include "ModelRecords.h"
#include "devmode/PrinterDataState.h"
#include "SetupSecrets.h"
#include "platform/store.h"
#include "printer_setup.h"

using qv::printerdata::BaseFeature;

namespace {

constexpr DWORD kSetupSize = PRINTER_SETUP_SIZE;
constexpr DWORD kSetupVersion = PRINTER_SETUP_VERSION;
// Bit 6 of guiLock, 0x40; MigrateSettingsLock sets it together with SETUP_LOCK_SECURITY.
constexpr DWORD kGuiLockMigratedBit = 1u << 6;
// Stored blocks of this version or older are not carried over.
constexpr DWORD kOldestUpgradableVersion = 263;
// The size is the sum of the pieces RemapOldSetup copies: 492 + 520 + 528 + 304 + 72 = 1916. A
// change to one of those ranges has to change this number too.
constexpr size_t kOldLayoutSize = 1916;  // the layout read by ReadPrinterSetupRemapped

// PRINTER_SET_UP text ids of the storage options.
constexpr WORD kOptionRamDisk = 1024;
constexpr WORD kOptionHardDisk = 1023;
constexpr WORD kOptionHardDiskAlt = 7021;

void SetBit(DWORD& word, int bit, bool on) {
  if (on) {
    word |= 1u << bit;
  } else {
    word &= ~(1u << bit);
  }
}

void SetBit16(WORD& word, int bit, bool on) {
  if (on) {
    word = static_cast<WORD>(word | (1u << bit));
  } else {
    word = static_cast<WORD>(word & ~(1u << bit));
  }
}

// Offset 368: bit 1 with a hard disk or RAM disk installed, else bit 2; bit 3 set; bits 0, 4
// and 5 cleared; the others kept.
void SetStorageFlags(PRINTER_SETUP_BLOCK& s) {
  // The bits are read from installedOptions, so that field must be final before this runs.
  // Starting from 0, an installed disk gives 0x000A (bits 1 and 3) and no disk gives 0x000C (bits
  // 2 and 3).
  const bool disk = (s.installedOptions & (SETUP_OPTION_HARDDISK | SETUP_OPTION_RAMDISK)) != 0;
  WORD w = s.storageFlags;
  SetBit16(w, 0, false);
  SetBit16(w, 1, disk);
  SetBit16(w, 2, !disk);
  SetBit16(w, 3, true);
  SetBit16(w, 4, false);
  SetBit16(w, 5, false);
  s.storageFlags = w;
}

// Only the defined bits of a flag word come from the older layout.
void CopyMaskedWord(BYTE* dst, const BYTE* src, size_t offset, WORD mask) {
  WORD d, s;
  std::memcpy(&d, dst + offset, 2);
  std::memcpy(&s, src + offset, 2);
  // With mask 0x0007, a target word of 0xFFF8 and a source word of 0x1235 the result is 0xFFFD:
  // the low three bits come from the source and the rest stays.
  d = static_cast<WORD>((d & ~mask) | (s & mask));
  std::memcpy(dst + offset, &d, 2);
}

// Gives 0 when fewer than offset + 4 bytes are there, so a short block fails the size and version
// comparisons of the callers instead of being read past its end.
DWORD ReadDword(const std::vector<BYTE>& b, size_t offset) {
  DWORD v = 0;
  if (b.size() >= offset + 4) std::memcpy(&v, b.data() + offset, 4);
  return v;
}

}  // namespace

// Reading and saving both ask this function, so that a block saved to the user's copy is also
// looked for there. With m_bShared set the answer is false whatever the access rights are.
bool CPrinterData::UsesPerUserCopy() { return !m_bShared && IsPrinterDataReadOnly(); }

// Works in two passes: ask for the size, then read into a buffer of just that size. An empty value
// counts as missing, and on failure the output vector is empty.
bool CPrinterData::ReadSetupValue(const char* name, std::vector<BYTE>& value) {
  value.clear();
  const bool perUser = UsesPerUserCopy();
  DWORD cb = 0;
  if (perUser) {
    if (!GetUserReg(name, nullptr, &cb) || cb == 0) return false;
  } else {
    // The result of the size query is ignored here; the byte count alone tells whether there is a
    // value.
    GetPrinterRegData(name, nullptr, &cb);
    if (cb == 0) return false;
  }
  value.assign(cb, 0);
  const bool ok = perUser ? GetUserReg(name, value.data(), &cb) : GetPrinterRegData(name, value.data(), &cb);
  // A value whose size changed between the two calls is refused rather than returned cut or
  // padded.
  if (!ok || cb != value.size()) {
    value.clear();
    return false;
  }
  return true;
}

// Returns the block in whatever size and version it was stored, so callers have to check both
// before they treat it as a PRINTER_SETUP_BLOCK.
bool CPrinterData::ReadStoredSetup(std::vector<BYTE>& block) {
  if (!ReadSetupValue("Setup", block)) return false;
  // The passwords come back from their sealed value into a block of the current layout (an
  // older layout keeps other fields at their offsets).
  if (block.size() == kSetupSize && ReadDword(block, 0) == kSetupSize) {
    std::vector<BYTE> sealed;
    // A missing sealed value is no error: the block is then returned as it was stored.
    if (ReadSetupValue(qv::printerdata::kSetupSecretsValue, sealed)) {
      qv::printerdata::RestoreSetupSecrets(block, sealed);
    }
  }
  return true;
}

// Hands out the stored bytes without upgrading them. With a null or too small buffer it returns
// false and puts the needed size in *pcb; with nothing stored *pcb becomes 0. A caller can
// therefore ask for the size first and call again.
bool CPrinterData::JwReadPrinterSetup(void* pBuffer, DWORD* pcb) {
  if (pcb == nullptr) return false;
  try {
    std::vector<BYTE> block;
    if (!ReadStoredSetup(block)) {
      *pcb = 0;
      return false;
    }
    const DWORD size = static_cast<DWORD>(block.size());
    if (pBuffer == nullptr || *pcb < size) {
      *pcb = size;
      return false;
    }
    std::memcpy(pBuffer, block.data(), size);
    *pcb = size;
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::RemapOldSetup(const std::vector<BYTE>& old, std::vector<BYTE>& out) {
  // A block too short for the older layout is damaged: no piece of it is taken.
  if (old.size() < kOldLayoutSize) return false;
  // Starting from the defaults gives a valid value to the fields and flag bits that the older
  // layout does not supply.
  if (!BuildDefaultSetup(out)) return false;
  BYTE* d = out.data();
  const BYTE* s = old.data();
  // These 412 bytes include the size and version fields, so the result carries the old header.
  // UpgradeSetup writes the current header over it before it uses the block.
  std::memcpy(d, s, 412);
  CopyMaskedWord(d, s, 412, 0x0007);
  std::memcpy(d + 414, s + 414, 2);
  CopyMaskedWord(d, s, 416, 0x0001);
  std::memcpy(d + 418, s + 418, 2);
  CopyMaskedWord(d, s, 420, 0x003F);
  std::memcpy(d + 422, s + 422, 492 - 422);
  // The text moves from the middle to the end, and the three pieces behind it each move down by
  // its 520 bytes: 1012 to 492, 1540 to 1020 and 1844 to 1324. The pieces adjoin without a gap in
  // both layouts and end at 1916.
  std::memcpy(d + 1396, s + 492, 520);   // the WCHAR text
  std::memcpy(d + 492, s + 1012, 528);
  std::memcpy(d + 1020, s + 1540, 304);
  std::memcpy(d + 1324, s + 1844, 72);
  return true;
}

// Converts without looking at the version or the build code; only a minimum length is checked. The
// caller must know that the stored block has the older layout. The size protocol is that of
// JwReadPrinterSetup, with kSetupSize as the needed size.
bool CPrinterData::ReadPrinterSetupRemapped(void* pBuffer, DWORD* pcb) {
  if (pcb == nullptr) return false;
  try {
    std::vector<BYTE> old, block;
    if (!ReadStoredSetup(old)) {
      *pcb = 0;
      return false;
    }
    if (!RemapOldSetup(old, block)) {
      *pcb = 0;
      return false;
    }
    if (pBuffer == nullptr || *pcb < kSetupSize) {
      *pcb = kSetupSize;
      return false;
    }
    std::memcpy(pBuffer, block.data(), kSetupSize);
    *pcb = kSetupSize;
    return true;
  } catch (...) {
    return false;
  }
}

void CPrinterData::SetPreviousBuildCode(const WCHAR* pszCode) {
  char16_t* code = DevState().buildCode;
  std::fill(code, code + std::size(DevState().buildCode), u'\0');
  // At most four characters are taken; a null pointer leaves the code empty because the array was
  // cleared before.
  for (size_t i = 0; pszCode != nullptr && i < 4 && pszCode[i] != 0; ++i) code[i] = pszCode[i];
}

WORD CPrinterData::GetStandardMemorySize() {
  const auto* r = reinterpret_cast<const MD_WORD_LIST*>(GetMemSizeRecord());
  // The record must have room for at least one entry behind its fixed part, since the first entry
  // is read next. Without one the size is 0.
  if (r == nullptr || r->hdr.dwSize < sizeof(MD_WORD_LIST) + sizeof(WORD) || r->wCount == 0) return 0;
  WORD size0;
  std::memcpy(&size0, reinterpret_cast<const BYTE*>(r) + sizeof(MD_WORD_LIST), sizeof(size0));
  return size0;
}

// Packs two printer-data values into bits 8 to 10 of the lock flags. A missing value, or one that
// is not exactly four bytes, leaves its default: 1 for the tab options and 0 for the other.
DWORD CPrinterData::TabOptionBits() {
  DWORD tab = 1, qp = 0, cb = sizeof(DWORD);
  DWORD v = 0;
  if (GetPrinterRegData("QvTabOptions", &v, &cb) && cb == sizeof(DWORD)) tab = v;
  // The call before may have changed the count, so it is set again for the next value.
  cb = sizeof(DWORD);
  v = 0;
  if (GetPrinterRegData("QvQPDefault", &v, &cb) && cb == sizeof(DWORD)) qp = v;
  // The defaults give 0x0100; tab options 3 with the second value 1 give 0x0700. ApplySetupFixups
  // clears exactly these three bits before it sets them anew.
  return ((tab & 3u) << 8) | ((qp & 1u) << 10);
}

// Fills the caller's vector and leaves m_setup alone, so that RemapOldSetup can use it as a base
// too. It fails when the model has no base features.
bool CPrinterData::BuildDefaultSetup(std::vector<BYTE>& out) {
  const BYTE* base = GetBaseFeatures();
  if (base == nullptr) return false;
  auto key = [base](const char* k) { return BaseFeature(base, k); };
  const bool pg7145 = key("PGdefault7145") != 0;
  const bool pg6135 = key("PGdefault6135") != 0;
  const LONG rdhd = key("RDHDDefault");
  const WORD userLanguage = GetUserLanguage();

  // Everything starts at zero; a field that is not assigned below stays zero.
  out.assign(kSetupSize, 0);
  auto& s = *reinterpret_cast<PRINTER_SETUP_BLOCK*>(out.data());
  s.dwSize = kSetupSize;
  s.dwVersion = kSetupVersion;

  DWORD opt = 0;
  SetBit(opt, 0, key("DuplexStandard") != 0 || pg7145);
  // Bits 1 and 2 are the hard disk and RAM disk options. This first choice can be replaced further
  // down, when the model's option records are matched with the entry code.
  SetBit(opt, 1, rdhd == 2 || pg7145);
  SetBit(opt, 2, rdhd == 1);
  SetBit(opt, 4, true);
  SetBit(opt, 5, IsJobRetentionModel());
  SetBit(opt, 6, pg7145);
  SetBit(opt, 11, true);
  SetBit(opt, 12, key("UncheckAppIgnore") == 0);
  SetBit(opt, 17, IsVistaOrLater() && key("SupportVACT2") != 0);
  SetBit(opt, 18, key("SkipBlankPage") != 0);

  s.punchUnitKind = (pg7145 || pg6135) ? 0 : 1;

  DWORD locks = 0;
  SetBit(locks, 2, key("CustomUI") == 17);
  SetBit(locks, 5, true);
  SetBit(locks, 6, true);
  SetBit(locks, 21, true);
  locks |= TabOptionBits();
  s.lockFlags = locks;
  s.byte20 = 1;

  // Entry code: the configuration the model ships with.
  DWORD code = static_cast<DWORD>(key("GrayCheckCass1"));
  // The additions exclude each other: PGdefault7145 goes before PGdefault6135, and both go before
  // RDHDDefault. If GrayCheckCass1 is 4 and RDHDDefault is 2, the code is 4 + 64 = 68.
  if (pg7145) {
    code += 1;
  } else if (pg6135) {
    code += 874;
  } else if (rdhd == 1) {
    code += 32;
  } else if (rdhd == 2) {
    code += 64;
  }
  // A non-zero CustomDevOption replaces the sum instead of adding to it. For the one excepted
  // combination of vendor, group and speed it does so only if the low byte of the user's language
  // is not 0xC0, and the duplex bit is then left as it was.
  if (const LONG custom = key("CustomDevOption"); custom != 0) {
    const bool exception = key("Vendor") == 2 && key("ExtGroupIDValue") == 19 && key("PrinterSpeed") == 20;
    if (!exception) {
      code = static_cast<DWORD>(custom);
      SetBit(opt, 0, key("DefaultDuplex") != 0);
    } else if ((userLanguage & 0xFF) != 0xC0) {
      code = static_cast<DWORD>(custom);
    }
  }
  s.installedOptionMask = code;
  DWORD walk = code;
  const LONG options = GetModelRecordCount(MDT_PRINTER_SET_UP);
  // Bit i of the code belongs to option record i. Code 68 is binary 1000100, so records 2 and 6
  // count as installed. A record that is skipped still uses up its bit, because the shift is in
  // the loop header. The limit of 32 is the width of the code.
  for (LONG i = 0; i < options && i < 32; ++i, walk >>= 1) {
    const auto* r = reinterpret_cast<const MD_PRINTER_SET_UP*>(GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i)));
    if (r == nullptr || r->hdr.dwSize < sizeof(MD_PRINTER_SET_UP)) continue;
    if (r->StringID == kOptionRamDisk) SetBit(opt, 2, (walk & 1) != 0);
    if (r->StringID == kOptionHardDisk || r->StringID == kOptionHardDiskAlt) SetBit(opt, 1, (walk & 1) != 0);
  }
  s.installedOptions = opt;

  s.installedMemory = GetStandardMemorySize();
  // A size is set only when the model supports a RAM disk and RDHDDefault is 0; without a
  // RAMDefaultSize it is 12.
  if (key("RamDiskSupport") != 0 && rdhd == 0) {
    const LONG ram = key("RAMDefaultSize");
    s.ramDiskSize = ram != 0 ? static_cast<DWORD>(ram) : 12;
  }
  BYTE number = 0;
  const BYTE pdl = FindInstalledPdl(&number);
  s.pdlModuleNumber = number;
  s.pdlCode = pdl;
  const bool gdi = key("LegacyModel") != 0 || key("EnableGDIPCL5e") == 2 || pdl == 8 || pdl == 9;
  s.pdlFlags = gdi ? SETUP_PDL_GDI_MODE : 0;
  s.dword92 = 1;
  s.byte200 = 1;
  s.dword204 = 0x240007FF;
  s.word208 = static_cast<WORD>(0x0004 | (key("LegacyModel") != 0 ? 0x0100 : 0));
  s.word216 = 0x0004;
  s.word224 = 0x0004;
  s.vpdlOptions = 0x0004;
  // U.S. English (0x0409) gets 0. Every other language gets 2, other kinds of English such as
  // 0x0809 included.
  s.measurementUnits = userLanguage == 0x0409 ? 0 : 2;
  s.word236 = 3;
  s.word240 = 1;
  s.byte242 = 100;
  s.uiLanguage = 9;  // or-ed with 8 on NT 5.x: still 9
  s.userLanguageAtCreation = userLanguage;
  // Has to follow the assignment of installedOptions, from which the disk bits are derived.
  SetStorageFlags(s);
  s.pdfOptions = 0x0005;
  s.pdfOption414 = 1;
  s.pdfSecurityKind = 1;
  s.pdfOptions2 = 0x0100;
  s.dword1316 = 1;
  return true;
}

// The old block is dropped first, so a failure leaves m_setup empty. The returned pointer points
// into m_setup and is valid until that vector is replaced or cleared.
PRINTER_SETUP_BLOCK* CPrinterData::CreateDefaultSetup() {
  try {
    m_setup.clear();
    std::vector<BYTE> block;
    if (!BuildDefaultSetup(block)) return nullptr;
    m_setup = std::move(block);
    return reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
  } catch (...) {
    m_setup.clear();
    return nullptr;
  }
}

// Brings the block in m_setup up to date, where v is the version it was stored with. The steps add
// up: version 270 skips the groups up to 269 but passes those for 270, 278, 279, 281 and 285.
// m_setup must already be a full block.
void CPrinterData::ApplySetupFixups(DWORD v) {
  auto& s = *reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
  const BYTE* base = GetBaseFeatures();
  if (v <= 264) {
    s.word236 = static_cast<WORD>((s.word236 & 0xFF00) | 3);
    s.word238 = 0;
    s.word240 = 1;
    s.byte242 = 100;
  }
  if (v <= 265) SetBit(s.installedOptions, 10, false);
  // 0x0019 is bits 0, 3 and 4. SetStorageFlags sets bit 3, so a newer block that has been through
  // it is not recomputed.
  if (v <= 269 || (s.storageFlags & 0x0019) == 0) SetStorageFlags(s);
  s.userLanguageAtCreation = GetUserLanguage();
  if (v <= 269) {
    SetBit(s.installedOptions, 13, false);
    SetBit(s.installedOptions, 12, BaseFeature(base, "UncheckAppIgnore") == 0);
  }
  if (v <= 270) {
    SetBit16(s.vpdlOptions, 1, false);
    std::memset(s.reserved376, 0, sizeof(s.reserved376));
    s.dword408 = 0;
  }
  if (v > 271) SetBit(s.installedOptions, 14, false);
  if (v < 278) s.pdfOptions = static_cast<WORD>(s.pdfOptions | 0x0005);
  if (v < 279) SetBit(s.installedOptions, 17, IsVistaOrLater() && BaseFeature(base, "SupportVACT2") != 0);
  // The three bits are cleared first because TabOptionBits may return them as zero: 0x0720 with
  // new bits 0x0100 becomes 0x0120.
  if (v < 281) s.lockFlags = (s.lockFlags & ~0x0700u) | TabOptionBits();
  if (v < 285) {
    s.lockFlags |= (1u << 5) | (1u << 6) | (1u << 21);
    SetBit(s.installedOptions, 18, BaseFeature(base, "SkipBlankPage") != 0);
  }
}

// Lays the stored block over a fresh default block, then corrects single fields by version. If the
// stored block is missing, inconsistent, too old or too large, the defaults stand. True means that
// m_setup holds a full current block; the result of the save is not reported.
bool CPrinterData::UpgradeSetup() {
  try {
    std::vector<BYTE> stored;
    bool haveStored = ReadStoredSetup(stored);
    // A stored block is taken only when it is consistent: its size field says its own length.
    // A cut or padded block would leave fields half old, half default.
    if (haveStored && (stored.size() < 8 || ReadDword(stored, 0) != stored.size())) haveStored = false;
    if (CreateDefaultSetup() == nullptr) return false;
    const DWORD storedVersion = ReadDword(stored, 4);
    const std::u16string previous = GetBuildCode();
    // Blocks written under these three build codes have the older field layout and are converted
    // before they are laid over the defaults.
    const bool remap = previous == u"4345" || previous == u"42FF" || previous == u"4349";
    if (haveStored && remap) {
      std::vector<BYTE> remapped;
      haveStored = RemapOldSetup(stored, remapped);
      stored = std::move(remapped);
    }
    if (haveStored && storedVersion >= kOldestUpgradableVersion && stored.size() <= kSetupSize) {
      // The current size and version are put into the stored copy first, so the copy back keeps
      // them. A shorter block leaves the defaults behind its end: 1000 stored bytes supply offsets
      // 8 to 999.
      std::memcpy(stored.data(), m_setup.data(), 8);
      std::memcpy(m_setup.data(), stored.data(), stored.size());
      auto& s = *reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
      // The record index is looked up again from the stored code, since the model's records may be
      // in another order now. 0 means that the code is not found, and an installed one takes its
      // place.
      const DWORD found = FindPdlRecordIndex(s.pdlCode);
      if (found != 0) {
        s.pdlModuleNumber = static_cast<BYTE>(found);
      } else {
        BYTE number = 0;
        s.pdlCode = FindInstalledPdl(&number);
        s.pdlModuleNumber = number;
        if (s.pdlCode == 8 || s.pdlCode == 9) s.pdlFlags |= SETUP_PDL_GDI_MODE;
      }
      ApplySetupFixups(storedVersion);
    }
    SavePrinterSetup();
    return true;
  } catch (...) {
    return false;
  }
}

// Returns true when it changed the block, which tells the caller to save it. The migrated bit is
// stored with the block, so the lock is carried over once. m_setup must hold a block.
bool CPrinterData::MigrateSettingsLock() {
  auto* setup = reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
  if ((setup->lockFlags & SETUP_LOCK_MIGRATED) != 0) return false;
  setup->lockFlags |= SETUP_LOCK_MIGRATED;
  if (IsGuiLockSet()) {
    setup->lockFlags |= SETUP_LOCK_SECURITY;
    setup->guiLock |= kGuiLockMigratedBit;
  }
  return true;
}

// The block is loaded once and then served from m_setup, so the pointer stays good until m_setup
// is replaced or cleared. Defaults made because nothing is stored are returned without being saved
// here.
PRINTER_SETUP_BLOCK* CPrinterData::GetPrinterSetup() {
  try {
    if (!m_setup.empty()) return reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
    std::vector<BYTE> block;
    if (!ReadStoredSetup(block)) {
      // Windows 9x runs its first-install routine before this; that platform is not built.
      return CreateDefaultSetup();
    }
    if (block.size() == kSetupSize && ReadDword(block, 0) == kSetupSize && ReadDword(block, 4) == kSetupVersion) {
      m_setup = std::move(block);
      // The migration works on m_setup, so the block has to be moved there first.
      if (MigrateSettingsLock()) SavePrinterSetup();
      return reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
    }
    // Another size or version: never used in place (it may be shorter than the fields read
    // from it); the upgrade carries what it can into a full block, then the migration runs.
    if (!UpgradeSetup() || m_setup.size() != kSetupSize) {
      m_setup.clear();
      return nullptr;
    }
    if (MigrateSettingsLock()) SavePrinterSetup();
    return reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
  } catch (...) {
    return nullptr;
  }
}

// Drops the cached block and loads it again. A stored block is read back, not replaced by
// defaults; those come in only when nothing is stored.
bool CPrinterData::ResetPrinterSetup() {
  m_setup.clear();
  if (GetPrinterSetup() == nullptr) return false;
  return SavePrinterSetup();
}

bool CPrinterData::VerifyPrinterSetup() {
  try {
    PRINTER_SETUP_BLOCK* s = GetPrinterSetup();
    if (s == nullptr) return false;
    // SetPrinterSetup does not check the header of the block it takes, so a loaded block can still
    // have another size or version here.
    if (s->dwSize != kSetupSize || s->dwVersion != kSetupVersion) UpgradeSetup();
    // Each module's collection may adjust the block; a printer without modules has none.
    qv::devmode::PrinterDataState& st = DevState();
    // Calls can nest while the collections run. The depth is noted before it is raised, so that
    // only the outermost call releases the collections and an inner one does not free those still
    // being walked.
    const bool outermost = st.notifyDepth == 0;
    if (!st.controlSetsLoaded && !LoadControlSets()) return true;
    ++st.notifyDepth;
    for (const auto& collection : st.collections) collection->AdjustPrinterSetup(this);
    --st.notifyDepth;
    if (outermost) ReleaseControlSets();
    return true;
  } catch (...) {
    return false;
  }
}

// Replaces the block in memory and does not save it. A block must have been loaded before, and
// pBlock must point to kSetupSize readable bytes.
bool CPrinterData::SetPrinterSetup(const PRINTER_SETUP_BLOCK* pBlock) {
  if (pBlock == nullptr || m_setup.size() != kSetupSize) return false;
  std::memcpy(m_setup.data(), pBlock, kSetupSize);
  return true;
}

bool CPrinterData::SavePrinterSetup() {
  if (m_setup.size() != kSetupSize || !m_bAllowSave) return false;
  std::vector<BYTE> stored, sealed;
  const bool perUser = UsesPerUserCopy();
  // The block is split into a part to store and the sealed passwords; a failure here ends the save
  // before anything is written.
  if (!qv::printerdata::SealSetupSecrets(m_setup, stored, sealed, !perUser)) return false;
  auto write = [&](const char* name, const std::vector<BYTE>& bytes) {
    // An empty vector may give a null data pointer, so a dummy byte provides a valid address for a
    // write of length 0.
    static const BYTE none = 0;
    const BYTE* data = bytes.empty() ? &none : bytes.data();
    const DWORD size = static_cast<DWORD>(bytes.size());
    return perUser ? SetUserReg(name, data, REG_BINARY, size) : SetPrinterRegData(name, REG_BINARY, data, size);
  };
  // Both values or neither: the sealed passwords first, so that a block without them is never
  // stored alone.
  qv::platform::StoreTransaction transaction;
  std::vector<BYTE> old;
  // With no passwords to seal, the value is written only if an old one exists and
  // KeepUnopenedSecrets does not ask to keep it. Otherwise the write is skipped.
  if (!sealed.empty() || (ReadSetupValue(qv::printerdata::kSetupSecretsValue, old) &&
                          !qv::printerdata::KeepUnopenedSecrets(old, sealed))) {
    if (!write(qv::printerdata::kSetupSecretsValue, sealed)) return false;
  }
  if (!write("Setup", stored)) return false;
  // With an active transaction the save counts only once the commit succeeds; the early returns
  // above leave without committing. Without one, the two writes stand as they are.
  return !transaction.Active() || transaction.Commit();
}
