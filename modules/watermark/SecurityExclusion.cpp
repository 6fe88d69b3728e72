#include "SecurityExclusion.h"

#include <cstring>
#include <initializer_list>

#include "main_private_data.h"
#include "model_record.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::wmk {

namespace {

constexpr size_t kEnabledFlag = 20;
constexpr WORD kDefaultResolutionType = 19;
constexpr BYTE kNoOutputLanguage = 11;

// A byte view that reads and writes little-endian fields inside its size only (zero outside).
class Bytes {
 public:
  Bytes(BYTE* p, size_t size) : p_(p), size_(p != nullptr ? size : 0) {}
  explicit operator bool() const { return p_ != nullptr; }
  DWORD U32(size_t at) const { return Read<DWORD>(at); }
  WORD U16(size_t at) const { return Read<WORD>(at); }
  BYTE U8(size_t at) const { return Read<BYTE>(at); }
  void SetU32(size_t at, DWORD v) { Write(at, v); }
  void SetU16(size_t at, WORD v) { Write(at, v); }
  void SetU8(size_t at, BYTE v) { Write(at, v); }
  // Copies the bits of `mask` from `from`'s field of the same width at the same offset.
  template <typename T>
  void CopyBits(size_t at, const Bytes& from, T mask) {
    const T v = static_cast<T>((Read<T>(at) & ~mask) | (from.Read<T>(at) & mask));
    Write(at, v);
  }

 private:
  template <typename T>
  T Read(size_t at) const {
    T v{};
    if (at + sizeof v <= size_) std::memcpy(&v, p_ + at, sizeof v);
    return v;
  }
  template <typename T>
  void Write(size_t at, T v) {
    if (at + sizeof v <= size_) std::memcpy(p_ + at, &v, sizeof v);
  }
  BYTE* p_;
  size_t size_;
};

Bytes SectionBytes(PRIVATE_SECTION_HEADER* h) {
  return Bytes(reinterpret_cast<BYTE*>(h), h != nullptr ? h->dwSize : 0);
}

Bytes RecordBytes(MODEL_RECORD_HEADER* r) {
  return Bytes(reinterpret_cast<BYTE*>(r), r != nullptr ? r->dwSize : 0);
}

// Switches the section's flag off when it is on.
bool SwitchOff(CApiPrinterData* pd, WORD id) {
  Bytes s = SectionBytes(pd->GetPrivateData(id, 0));
  if (!s || s.U32(kEnabledFlag) == 0) return false;
  s.SetU32(kEnabledFlag, 0);
  return true;
}

}  // namespace

SecurityExcluded ApplySecurityExclusion(CApiPrinterData* pd, const WMARK_SELECTION& selection) {
  if (pd == nullptr || selection.dwEnabled == 0) return SecurityExcluded::None;
  SecurityExcluded result;
  if (SwitchOff(pd, PRIVATE_DATA_ID_SECURITYPKG)) {
    result = SecurityExcluded::SecurePrint;
  } else if (SwitchOff(pd, PRIVATE_DATA_ID_SECURITYWMARK)) {
    result = SecurityExcluded::SecurityWatermark;
  } else {
    return SecurityExcluded::None;
  }

  // The sheets of this system are wide (sheet kind 2): the stored DEVMODE is read wide.
  DEVMODEW* stored = pd->GetSpoolerDevModeW();
  if (stored == nullptr) return result;
  Bytes st = SectionBytes(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  DEVMODEW* pub = pd->GetDevModeW();
  MAIN_PRIVATE_DATA* mainSection = pd->GetMainPrivateData();
  Bytes cur = SectionBytes(reinterpret_cast<PRIVATE_SECTION_HEADER*>(mainSection));
  if (!st || !cur || pub == nullptr) return result;

  Bytes base = RecordBytes(reinterpret_cast<MODEL_RECORD_HEADER*>(pd->GetBaseFeatures()));
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE language = setup != nullptr ? setup->pdlCode : kNoOutputLanguage;

  // The default resolutions of the output language, else the first record.
  Bytes picked(nullptr, 0);
  const LONG count = pd->GetModelRecordCount(kDefaultResolutionType);
  for (LONG i = 0; i < count && i < 0x10000; ++i) {
    Bytes r = RecordBytes(pd->GetModelRecord(kDefaultResolutionType, static_cast<WORD>(i)));
    if (r && r.U16(12) == language) {
      picked = r;
      break;
    }
  }
  if (!picked) picked = RecordBytes(pd->GetModelRecord(kDefaultResolutionType, 0));

  const bool plain = !(((base.U32(194) & 0x80000000u) != 0 || language == kNoOutputLanguage) &&
                       (base.U32(202) & 0x8000u) != 0 && picked && picked.U16(14) == 1);
  const bool choiceByValue = (base.U32(198) & 0x200000u) != 0;

  bool restore = cur.U32(532) == 600 && (cur.U32(16) & 0x10u) == 0 && (cur.U32(16) & 0x00F00000u) == 0 &&
                 (cur.U32(528) & 1u) == 0 && cur.U8(900) == 0 && cur.U8(901) == 0 &&
                 ((plain && cur.U32(540) == 3 && cur.U32(536) == 600) || (!plain && cur.U32(540) != 3));
  if (!choiceByValue) {
    restore = restore && (pub->dmPrintQuality == 600 || pub->dmYResolution == 600);
  } else {
    restore = restore && cur.U16(406) == base.U16(44);
  }

  if (restore) {
    DWORD mode = st.U32(540);
    if (mode == 0xFFFFFFFFu) mode = picked.U16(36);
    cur.SetU32(540, mode);
    DWORD code = 0;
    if (mode <= 2) {
      code = picked.U16(38 + 2 * mode);
    } else if (mode == 3) {
      code = st.U32(536);
      cur.SetU32(528, (cur.U32(528) & ~1u) | (st.U8(548) & 1u));
      cur.SetU32(16, (cur.U32(16) & ~0x10u) | ((st.U8(549) & 1u) << 4));
      cur.SetU32(16, (cur.U32(16) & ~0x00F00000u) | ((static_cast<DWORD>(st.U8(550)) & 0xFu) << 20));
      pub->dmPrintQuality = static_cast<SHORT>(st.U16(536));
      pub->dmYResolution = static_cast<SHORT>(st.U16(536));
    }
    cur.SetU32(532, code);
    if (code <= 3) {
      static constexpr DWORD kDpi[4] = {1200, 600, 600, 300};
      const DWORD dpi = kDpi[code];
      cur.SetU32(532, dpi);
      cur.SetU32(528, (cur.U32(528) & ~1u) | (code == 1 ? 1u : 0u));
      if (code != 3) {
        pub->dmPrintQuality = static_cast<SHORT>(dpi);
        pub->dmYResolution = static_cast<SHORT>(dpi);
      }
      cur.CopyBits<DWORD>(16, st, 0x10u | 0x00F00000u);
    }
    const DWORD dpi = cur.U32(532);
    const bool fine = (cur.U32(528) & 1u) != 0;
    if (dpi == 1200 && !fine) {
      cur.SetU16(406, base.U16(40)), cur.SetU16(524, 0);
    } else if (dpi == 600 && fine) {
      cur.SetU16(406, base.U16(42)), cur.SetU16(524, 1);
    } else if (dpi == 600) {
      cur.SetU16(406, base.U16(44)), cur.SetU16(524, 2);
    } else if (dpi == 300) {
      cur.SetU16(406, base.U16(46)), cur.SetU16(524, 3);
    }
    cur.SetU32(536, st.U32(536));
    for (size_t at : {548u, 549u, 550u}) cur.SetU8(at, st.U8(at));
    if (choiceByValue) {
      const WORD value = cur.U16(406);
      if (value == base.U16(32)) {
        pub->dmPrintQuality = -4;
      } else if (value == base.U16(34)) {
        pub->dmPrintQuality = -3;
      } else if (value == base.U16(36)) {
        pub->dmPrintQuality = -2;
      } else if (value == base.U16(38)) {
        pub->dmPrintQuality = -1;
      }
    }
  }

  // The colour settings the security function forced, in every case.
  cur.SetU16(486, st.U16(486));
  cur.SetU16(488, st.U16(488));
  for (size_t i = 0; i < 13; ++i) cur.SetU32(560 + 4 * i, st.U32(560 + 4 * i));
  cur.CopyBits<DWORD>(552, st, 0x1Fu);
  cur.SetU32(612, st.U32(612));
  cur.CopyBits<WORD>(616, st, 0xF0u);
  for (size_t i = 0; i < 6; ++i) cur.SetU32(620 + 4 * i, st.U32(620 + 4 * i));
  cur.SetU32(644, st.U32(644));
  cur.CopyBits<DWORD>(412, st, 0xFu);
  cur.CopyBits<DWORD>(420, st, 0x1u);
  cur.CopyBits<WORD>(416, st, 0x7u);
  cur.CopyBits<WORD>(424, st, 0xFu);
  cur.SetU16(678, st.U16(678));
  return result;
}

}  // namespace qv::wmk
