// Small helpers of the job controller: the settings words it reads by meaning, handle closing,
// and the feature-set interfaces it reaches by kind.
#pragma once

#include <cstddef>
#include <cstring>

#include "CApiFeatureSet.h"
#include "CApiPoster.h"
#include "main_private_data.h"
#include "platform/file.h"
#include "printer_setup.h"

namespace qv::controller {

// ---- main private section ----
inline constexpr DWORD kMainFlagReverse = 1u << 3;
inline constexpr DWORD kMainFlagDeviceCollate = 1u << 7;
inline constexpr DWORD kMainFlagFaceUp = 1u << 12;
inline constexpr DWORD kMainFlagCollateMirror = 1u << 16;
inline constexpr DWORD kMainFlagCustomerRule = 1u << 17;
inline constexpr DWORD kMainFlagPoster = 1u << 28;

inline constexpr WORD kDuplexOn = 0x1;
inline constexpr WORD kDuplexManual = 0x2;
inline constexpr WORD kDuplexInstructionSheet = 0x4;

// Job option word bits the controller owns.
inline constexpr DWORD kJobOptionEndDoc = 0x100;
inline constexpr DWORD kJobOptionPreview = 0x200;

// The offset counts bytes from the start of the block. Copying with memcpy lets a value be read at
// any alignment and without aliasing trouble, so T has to be trivially copyable. Nothing checks
// the offset or a null base; the caller vouches for both.
template <typename T>
T Read(const void* base, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const BYTE*>(base) + offset, sizeof v);
  return v;
}
// T is deduced from the value, and its size decides how many bytes are overwritten. Pass a WORD
// for a two-byte field: a plain int literal would also overwrite the two bytes after it.
template <typename T>
void Write(void* base, size_t offset, T v) {
  std::memcpy(static_cast<BYTE*>(base) + offset, &v, sizeof v);
}

// These readers repeat the field offsets as literals, and the name does not always match the
// field: InterleaveWord at 148 is transparencyFlags and NupFlags at 504 is layoutFlags. Some that
// end in Word return a DWORD.
inline DWORD MainFlags(const MAIN_PRIVATE_DATA* p) { return Read<DWORD>(p, 16); }
inline WORD DuplexWord(const MAIN_PRIVATE_DATA* p) { return Read<WORD>(p, 64); }
inline WORD BookletWord(const MAIN_PRIVATE_DATA* p) { return Read<WORD>(p, 68); }
inline DWORD CoverWord(const MAIN_PRIVATE_DATA* p) { return Read<DWORD>(p, 116); }
inline DWORD InsertWord(const MAIN_PRIVATE_DATA* p) { return Read<DWORD>(p, 128); }
inline DWORD InterleaveWord(const MAIN_PRIVATE_DATA* p) { return Read<DWORD>(p, 148); }
inline WORD ColorModeWord(const MAIN_PRIVATE_DATA* p) { return Read<WORD>(p, 408); }
inline WORD PagesPerSheet(const MAIN_PRIVATE_DATA* p) { return Read<WORD>(p, 500); }
inline DWORD NupFlags(const MAIN_PRIVATE_DATA* p) { return Read<DWORD>(p, 504); }
inline WORD ImageOptions(const MAIN_PRIVATE_DATA* p) { return Read<WORD>(p, 648); }
inline BYTE PreviewByte(const MAIN_PRIVATE_DATA* p) { return Read<BYTE>(p, 997); }

// Both black options are bits of one word, so 0x401 turns on text and graphics together.
inline bool PrintTextAsBlack(const MAIN_PRIVATE_DATA* p) { return (ImageOptions(p) & 0x1) != 0; }
inline bool PrintGraphicsAsBlack(const MAIN_PRIVATE_DATA* p) { return (ImageOptions(p) & 0x400) != 0; }
// The low three bits are compared as a number, not tested as flags: 0x0A gives 2 and counts as
// monochrome, 0x03 does not.
inline bool IsMonochromeMode(const MAIN_PRIVATE_DATA* p) { return (ColorModeWord(p) & 0x7) == 2; }

// Ties the literal offsets above to the structure, so a moved field stops the build instead of
// yielding a wrong setting. When the layout changes, change the reader and its assert together.
static_assert(offsetof(MAIN_PRIVATE_DATA, flags) == 16);
static_assert(offsetof(MAIN_PRIVATE_DATA, duplexFlags) == 64);
static_assert(offsetof(MAIN_PRIVATE_DATA, bookletFlags) == 68);
static_assert(offsetof(MAIN_PRIVATE_DATA, coverFlags) == 116);
static_assert(offsetof(MAIN_PRIVATE_DATA, pageInsertFlags) == 128);
static_assert(offsetof(MAIN_PRIVATE_DATA, transparencyFlags) == 148);
static_assert(offsetof(MAIN_PRIVATE_DATA, colorMode) == 408);
static_assert(offsetof(MAIN_PRIVATE_DATA, pagesPerSheet) == 500);
static_assert(offsetof(MAIN_PRIVATE_DATA, layoutFlags) == 504);
static_assert(offsetof(MAIN_PRIVATE_DATA, imageOptions) == 648);
static_assert(offsetof(MAIN_PRIVATE_DATA, printPreview) == 997);

// ---- printer setup block ----
inline constexpr BYTE kLanguagePclXl = 0;
inline constexpr BYTE kLanguageVpdl = 3;
inline constexpr BYTE kLanguagePdf = 7;
inline constexpr BYTE kLanguageRasterOnly9 = 9;

// The asserts above cover MAIN_PRIVATE_DATA only; a layout change in PRINTER_SETUP_BLOCK has to be
// carried into these offsets by hand.
inline DWORD SetupFlags(const PRINTER_SETUP_BLOCK* s) { return Read<DWORD>(s, 8); }
inline DWORD SetupMemory(const PRINTER_SETUP_BLOCK* s) { return Read<DWORD>(s, 40); }
inline bool SetupRasterOnly(const PRINTER_SETUP_BLOCK* s) { return (Read<DWORD>(s, 48) & 1) != 0; }
inline BYTE OutputLanguage(const PRINTER_SETUP_BLOCK* s) { return Read<BYTE>(s, 193); }
inline WORD SetupWord232(const PRINTER_SETUP_BLOCK* s) { return Read<WORD>(s, 232); }
// Storage bit of the copies and page-limit rules.
inline bool SetupStorageBit(const PRINTER_SETUP_BLOCK* s) {
  // Raster-only overrides the bit: 0x4 at offset 232 still gives false when bit 0 at offset 48 is
  // set.
  return (SetupWord232(s) & 0x4) != 0 && !SetupRasterOnly(s);
}
inline bool DeviceStorageRule(const PRINTER_SETUP_BLOCK* s) {
  return OutputLanguage(s) == kLanguageVpdl && SetupStorageBit(s);
}

// ---- handles ----
inline void CloseHandleIfOpen(HANDLE& h) {
  // Both null and INVALID_HANDLE_VALUE count as not open, since Windows calls use either one for
  // failure.
  if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // Clearing the caller's own variable makes a second call do nothing.
  h = nullptr;
}

// ---- feature sets reached by kind ----
// GetPosterFeatureSet answers only a set whose IsKind(FEATURESET_KIND_POSTER) holds, and every
// such set implements CApiPoster.
inline CApiPoster* AsPoster(CApiCommonFeatureSet* set) {
  return set ? static_cast<CApiPoster*>(set) : nullptr;
}
// No set and a set that is switched off both answer false.
inline bool PosterIsOn(CApiCommonFeatureSet* set) {
  CApiPoster* p = AsPoster(set);
  return p != nullptr && p->IsPosterOn();
}

// The secure-print package's own interface as far as the controller uses it: after every page
// end it asks whether the user cancelled the job.
class CApiSecurityPackage : public CApiFeatureSet {
 public:
  virtual bool IsJobCancelled() = 0;
};
// The kind test has to come before the static_cast, which checks nothing at run time. A null set
// or one of another kind counts as not cancelled.
inline bool SecurityCancelled(CApiCommonFeatureSet* set) {
  if (!set || !set->IsKind(FEATURESET_KIND_SECURITYPKG)) return false;
  return static_cast<CApiSecurityPackage*>(set)->IsJobCancelled();
}

}  // namespace qv::controller
