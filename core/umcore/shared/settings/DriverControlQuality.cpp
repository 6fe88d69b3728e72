// Output language, quality, colour and compatibility settings (ids 40-53, 3300-3302, 3400-3404)
// and the read-only model tables (ids 1001-1007, 1009-1014).
#include <cstdio>
#include <cstring>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "module_registry.h"
#include "platform/locale.h"
#include "printerdata/PdfPasswordField.h"

using namespace qv::settings;

namespace {

// Turns a bit number into a mask. n must lie in 0 to 31, because a shift by 32 or more on a 32-bit
// value is undefined.
constexpr DWORD kBit(int n) { return 1u << n; }

// Setup option-flag bits of the output-language options.
constexpr DWORD kPclXlOptionA = kBit(18);
constexpr DWORD kPclXlOptionC = kBit(19);
constexpr DWORD kPsOptionB = kBit(20);
// SetResetCompatibility clears these bits and then sets the ones in kResetSets. The two masks
// share no bit, so neither step undoes the other.
constexpr DWORD kResetClears = kBit(8) | kBit(9) | kBit(13) | kBit(15);
constexpr DWORD kResetSets = kBit(11) | kBit(12);

// Exact size of the PDF options that SetPdlOptions accepts, and the least room GetPdlOptions
// demands. It counts from the options themselves, without the 8-byte header of code and size.
constexpr DWORD kPdfOptionsSize = 604;
// Upper bound on the pairs in one bin list. It is tested before the pair vector is allocated, so a
// bad count cannot request a huge buffer, and count * 4 stays at or below 16384 bytes.
constexpr DWORD kMaxBinPairs = 4096;

// Keeps the low half of a 32-bit field, so an option given as 0x10000 reads as 0 and counts as
// off.
WORD Low16(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }

// The PDF security levels as the setup block keeps them; the security field of the options
// names them by the same numbers (1 RC4 40-bit, 2 RC4 128-bit, 3 AES 128-bit, 5 AES 256-bit).
constexpr WORD kPdfLevelAes128 = 3, kPdfLevelAes256 = 5;

// A password of the options block: text of at most 16 bytes, ended within its 32 bytes.
bool PdfPasswordText(const BYTE* field, std::string& out) {
  // The search for the terminator stops at the end of the field. A field without one gives n = 32,
  // which is above the 16-byte limit and is refused, so the length test covers both rules. A
  // password of 16 bytes passes and one of 17 fails. On failure out is left as it was.
  const char* text = reinterpret_cast<const char*>(field);
  const std::size_t n = strnlen(text, qv::printerdata::kPdfPasswordField);
  if (n > qv::printerdata::kPdfPasswordMax) return false;
  out.assign(text, n);
  return true;
}

// clear() alone would leave the characters in the string's buffer, and a compiler may drop an
// ordinary memset on memory that is not read again. explicit_bzero is kept, and it has to run
// before clear() because afterwards size() is 0.
void WipeText(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

}  // namespace

// ---- print quality and image

BOOL CDriverControl::SetPrintQuality(LONG quality, bool flag, LONG mode) {
  // Stores one choice in three places: the resolution in dmPrintQuality, a bit in qualityFlags
  // that tells the two 600 dpi qualities apart, and the flag and mode in m_main->flags.
  // GetPrintQuality needs all of them to rebuild the arguments.
  QV_SETTINGS_UNLOCKED("SetPrintQuality");
  QV_SETTINGS_NEED(m_devMode && m_model && m_main, "SetPrintQuality");
  if (IsSettingGUILocked(0x04)) return Fail("SetPrintQuality", JWPD_ERROR_GUI_LOCKED);
  // The ranges are tested before the model adjustments below, so a colour model also refuses
  // quality 4 although it would replace the value anyway. The test also keeps quality a valid
  // index into kDpi.
  if (quality < 0 || quality > 3 || mode < 0 || mode > 3) return FALSE;
  // Colour models are held to quality 2 with the flag off, and mode 1 becomes 3. On the other
  // models modes 2 and 3 fall back to 1. A caller can therefore get TRUE and read back other
  // values than it passed.
  if (IsColorModel()) {
    quality = 2;
    flag = false;
    if (mode == 1) mode = 3;
  } else if (mode == 2 || mode == 3) {
    mode = 1;
  }
  static constexpr SHORT kDpi[4] = {1200, 600, 600, 300};
  m_devMode->dmPrintQuality = kDpi[quality];
  // Qualities 1 and 2 both give 600 dpi, and this bit alone separates them: set for 1, clear for
  // 2.
  SetBits(m_main->qualityFlags, 1, quality == 1);
  SetBits(m_main->flags, MAIN_FLAG_QUALITY, flag);
  // The mode occupies bits 20 to 23. The old nibble is cleared first, since OR-ing 1 over a stored
  // 2 would leave 3.
  m_main->flags = (m_main->flags & ~(0xFu << 20)) | (static_cast<DWORD>(mode) << 20);
  return TRUE;
}

// Reverses SetPrintQuality: 600 with the quality bit set reads as 1, and with it clear as 2. A
// resolution other than 1200, 600 or 300 has no quality number, so the call returns FALSE before
// it writes to the block.
BOOL CDriverControl::GetPrintQuality(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode && m_main, "GetPrintQuality");
  QV_SETTINGS_NEED_BLOCK(b, "GetPrintQuality");
  DWORD quality;
  switch (m_devMode->dmPrintQuality) {
    case 1200: quality = 0; break;
    case 600: quality = (m_main->qualityFlags & 1) ? 1 : 2; break;
    case 300: quality = 3; break;
    default: return FALSE;
  }
  Put32(b, 0, quality);
  PutFlag(b, 4, (m_main->flags & MAIN_FLAG_QUALITY) != 0);
  Put32(b, 8, (m_main->flags >> 20) & 0xF);
  return TRUE;
}

// Both adjustments run from -100 to 100 and are tested before either is stored, so a bad second
// value leaves the first unchanged. The range also fits the SHORT fields without loss.
BOOL CDriverControl::SetGrayscale(LONG first, LONG second) {
  QV_SETTINGS_UNLOCKED("SetGrayscale");
  QV_SETTINGS_NEED(m_main, "SetGrayscale");
  if (first < -100 || first > 100 || second < -100 || second > 100) return FALSE;
  m_main->grayscaleAdjust1 = static_cast<SHORT>(first);
  m_main->grayscaleAdjust2 = static_cast<SHORT>(second);
  return TRUE;
}

BOOL CDriverControl::GetGrayscale(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetGrayscale");
  QV_SETTINGS_NEED_BLOCK(b, "GetGrayscale");
  // The step through LONG extends the sign, so a stored -5 arrives as 0xFFFFFFFB and the caller
  // can read it as a signed 32-bit number.
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_main->grayscaleAdjust1)));
  Put32(b, 4, static_cast<DWORD>(static_cast<LONG>(m_main->grayscaleAdjust2)));
  return TRUE;
}

BOOL CDriverControl::SetImageFont(LONG value) {
  QV_SETTINGS_UNLOCKED("SetImageFont");
  QV_SETTINGS_NEED(m_devMode, "SetImageFont");
  if (m_main != nullptr) {
    if (value != 1 && value != 2 && value != 3 && value != 257) return FALSE;
    // Value 257 is meant for PostScript. With another language the call succeeds but keeps the
    // earlier dmTTOption, so TRUE does not prove that the value was stored.
    if (value == 257 && !IsPostScript()) return TRUE;
  }
  m_devMode->dmTTOption = static_cast<SHORT>(value);
  return TRUE;
}

BOOL CDriverControl::GetImageFont(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetImageFont");
  QV_SETTINGS_NEED_BLOCK(b, "GetImageFont");
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmTTOption)));
  return TRUE;
}

// The value lives in bits 6 to 9 of imageOptions, a word shared with SetImageOption, so the other
// bits are preserved. Without PostScript a valid value is accepted and ignored, and
// GetImageOptimization goes on reporting the old one.
BOOL CDriverControl::SetImageOptimization(LONG value) {
  QV_SETTINGS_UNLOCKED("SetImageOptimization");
  QV_SETTINGS_NEED(m_main, "SetImageOptimization");
  if (value != 0 && value != 1) return FALSE;
  if (IsPostScript()) {
    m_main->imageOptions = static_cast<WORD>((m_main->imageOptions & ~(0xF << 6)) | (value << 6));
  }
  return TRUE;
}

BOOL CDriverControl::GetImageOptimization(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetImageOptimization");
  QV_SETTINGS_NEED_BLOCK(b, "GetImageOptimization");
  Put32(b, 0, (m_main->imageOptions >> 6) & 0xF);
  return TRUE;
}

// The caller's bits are not in stored order: 1 goes to bit 0, 2 to bit 10, 4 to bit 1 and 8 to bit
// 2. For example, 6 under PostScript sets bits 10 and 1 and clears bits 0 and 2. The last two
// options keep their stored state under other languages. A change to this mapping must also be
// made in GetImageOption.
BOOL CDriverControl::SetImageOption(DWORD bits) {
  QV_SETTINGS_UNLOCKED("SetImageOption");
  QV_SETTINGS_NEED(m_main, "SetImageOption");
  if (bits > 16) return FALSE;
  // The changes are collected in a copy and written back once, leaving the optimization nibble in
  // bits 6 to 9 as it was.
  WORD w = m_main->imageOptions;
  SetBits16(w, 1 << 0, (bits & 1) != 0);
  SetBits16(w, 1 << 10, (bits & 2) != 0);
  if (IsPostScript()) {
    SetBits16(w, 1 << 1, (bits & 4) != 0);
    SetBits16(w, 1 << 2, (bits & 8) != 0);
  }
  m_main->imageOptions = w;
  return TRUE;
}

BOOL CDriverControl::GetImageOption(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetImageOption");
  QV_SETTINGS_NEED_BLOCK(b, "GetImageOption");
  const WORD w = m_main->imageOptions;
  Put32(b, 0, ((w & 1) ? 1u : 0u) | ((w & (1 << 10)) ? 2u : 0u) | ((w & 2) ? 4u : 0u) | ((w & 4) ? 8u : 0u));
  return TRUE;
}

// ---- halftone: monochrome models, stored for PostScript only

#define QV_MONO_ONLY(name)                                              \
  QV_SETTINGS_NEED(m_main && m_model, name);                            \
  if (!HasBaseFeatures()) return Fail(name, JWPD_ERROR_NO_BASE_FEATURES); \
  if (IsColorModel()) return Fail(name, JWPD_ERROR_NOT_AVAILABLE)

// Bit 0 of halftone governs the other halftone setters. While it is set, SetScreenSettings,
// SetAccurateScreen and SetSameShape return TRUE without storing, so a caller must switch it off
// before setting a custom screen. Switching it on keeps the custom values, which come back into
// view when it is cleared.
BOOL CDriverControl::SetHalftoneUseDefault(bool on) {
  QV_SETTINGS_UNLOCKED("SetHalftoneUseDefault");
  QV_MONO_ONLY("SetHalftoneUseDefault");
  if (IsPostScript()) SetBits(m_main->halftone, 1, on);
  return TRUE;
}

BOOL CDriverControl::GetHalftoneUseDefault(BYTE* b) {
  QV_MONO_ONLY("GetHalftoneUseDefault");
  QV_SETTINGS_NEED_BLOCK(b, "GetHalftoneUseDefault");
  PutFlag(b, 0, (m_main->halftone & 1) != 0);
  return TRUE;
}

// Frequency and angle are kept in tenths in screens[0] and screens[1], while the flag goes to bit
// 3 of halftone and the shape to bits 4 to 7. A frequency of 60.5 is stored as 605, and
// GetScreenSettings divides it back to 60.5.
BOOL CDriverControl::SetScreenSettings(FLOAT frequency, LONG flag, FLOAT angle, LONG shape) {
  QV_SETTINGS_UNLOCKED("SetScreenSettings");
  QV_MONO_ONLY("SetScreenSettings");
  // The float ranges are written as negated "inside" tests so that NaN, which fails every
  // comparison, is refused too. The limits keep the scaled values at or below 9999 and 18000,
  // within a WORD.
  if (!(frequency >= 2.0f && frequency <= 999.9f) || (flag != 0 && flag != 1) ||
      !(angle >= 0.0f && angle <= 1800.0f) || shape < 0 || shape > 2) {
    return FALSE;
  }
  // Reached only after validation, so bad arguments give FALSE even where good ones would be
  // ignored.
  if (!IsPostScript() || (m_main->halftone & 1) != 0) return TRUE;
  m_main->screens[0] = static_cast<WORD>(frequency * 10.0f);
  m_main->screens[1] = static_cast<WORD>(angle * 10.0f);
  // Clears just the flag and shape bits, so the use-default, accurate-screen and same-shape bits
  // in the same word survive.
  DWORD h = m_main->halftone & ~(kBit(3) | (0xFu << 4));
  h |= (flag ? kBit(3) : 0) | (static_cast<DWORD>(shape) << 4);
  m_main->halftone = h;
  return TRUE;
}

BOOL CDriverControl::GetScreenSettings(BYTE* b) {
  QV_MONO_ONLY("GetScreenSettings");
  QV_SETTINGS_NEED_BLOCK(b, "GetScreenSettings");
  PutF32(b, 0, static_cast<FLOAT>(m_main->screens[0]) / 10.0f);
  PutFlag(b, 4, (m_main->halftone & kBit(3)) != 0);
  PutF32(b, 8, static_cast<FLOAT>(m_main->screens[1]) / 10.0f);
  Put32(b, 12, (m_main->halftone >> 4) & 0xF);
  return TRUE;
}

// Stored in bit 1 of halftone, under the same conditions as the screen settings: PostScript, with
// the use-default bit clear. In other cases the request is accepted without effect.
BOOL CDriverControl::SetAccurateScreen(bool on) {
  QV_SETTINGS_UNLOCKED("SetAccurateScreen");
  QV_MONO_ONLY("SetAccurateScreen");
  if (IsPostScript() && (m_main->halftone & 1) == 0) SetBits(m_main->halftone, kBit(1), on);
  return TRUE;
}

BOOL CDriverControl::GetAccurateScreen(BYTE* b) {
  QV_MONO_ONLY("GetAccurateScreen");
  QV_SETTINGS_NEED_BLOCK(b, "GetAccurateScreen");
  PutFlag(b, 0, (m_main->halftone & kBit(1)) != 0);
  return TRUE;
}

// Works as SetAccurateScreen does, on bit 2 of halftone.
BOOL CDriverControl::SetSameShape(bool on) {
  QV_SETTINGS_UNLOCKED("SetSameShape");
  QV_MONO_ONLY("SetSameShape");
  if (IsPostScript() && (m_main->halftone & 1) == 0) SetBits(m_main->halftone, kBit(2), on);
  return TRUE;
}

BOOL CDriverControl::GetSameShape(BYTE* b) {
  QV_MONO_ONLY("GetSameShape");
  QV_SETTINGS_NEED_BLOCK(b, "GetSameShape");
  PutFlag(b, 0, (m_main->halftone & kBit(2)) != 0);
  return TRUE;
}

#undef QV_MONO_ONLY

// ---- colour: colour models only

#define QV_COLOR_ONLY(name)                                             \
  QV_SETTINGS_NEED(m_main && m_model, name);                            \
  if (!HasBaseFeatures()) return Fail(name, JWPD_ERROR_NO_BASE_FEATURES); \
  if (!IsColorModel()) return Fail(name, JWPD_ERROR_NOT_AVAILABLE)

namespace {
// Correction and adjustment are not offered in black and white, nor in mode 3 with its bit 6.
bool ColorModeBlocksCorrection(const MAIN_PRIVATE_DATA& m) {
  // The mode is the low three bits of colorMode. Bit 6 of colorModeFlags is bit 2 of the flags
  // passed to SetColorMode, since that method shifts them left by 4.
  const WORD mode = m.colorMode & 7;
  return mode == 2 || (mode == 3 && (m.colorModeFlags & (1 << 6)) != 0);
}
}  // namespace

// Accepts modes 0, 2 and 3. The flags belong to mode 3: other modes leave the stored ones alone,
// so they return when mode 3 is chosen without being a sign of the current mode.
BOOL CDriverControl::SetColorMode(LONG mode, DWORD flags) {
  QV_SETTINGS_UNLOCKED("SetColorMode");
  QV_COLOR_ONLY("SetColorMode");
  if (IsSettingGUILocked(0x02)) return Fail("SetColorMode", JWPD_ERROR_GUI_LOCKED);
  if (mode != 0 && mode != 2 && mode != 3) return FALSE;
  // Bits 0 and 2 of the flags exclude each other, so 5 and 7 are refused while 1, 4 and 6 pass.
  // The test applies to every mode, even those that do not store the flags.
  if ((flags & 5) == 5) return FALSE;
  m_main->colorMode = static_cast<WORD>((m_main->colorMode & ~7) | mode);
  if (mode == 3) {
    // Moves the three flags to bits 4 to 6, so flags of 6 become 0x60. GetColorMode shifts them
    // back by the same 4.
    m_main->colorModeFlags = static_cast<WORD>((m_main->colorModeFlags & ~0x70) | ((flags & 7) << 4));
  }
  // Keeps the public DEVMODE field in step with the private mode. Mode 2 is the monochrome one,
  // and both 0 and 3 count as colour.
  if (m_devMode != nullptr) m_devMode->dmColor = mode == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  return TRUE;
}

BOOL CDriverControl::GetColorMode(BYTE* b) {
  QV_COLOR_ONLY("GetColorMode");
  QV_SETTINGS_NEED_BLOCK(b, "GetColorMode");
  Put32(b, 0, m_main->colorMode & 7);
  Put32(b, 4, (m_main->colorModeFlags >> 4) & 7);
  return TRUE;
}

// Keeps three records in agreement: one kind bit in colorCorrection, the ICM method in the
// DEVMODE, and colorReproduction. Kind 0 maps to bit 1, kind 1 to bit 0 and kind 2 to bit 3. Just
// kind 2 stores the intent, but an intent outside 0 to 2 is refused for every kind.
BOOL CDriverControl::SetColorCorrect(LONG kind, LONG intent) {
  QV_SETTINGS_UNLOCKED("SetColorCorrect");
  QV_COLOR_ONLY("SetColorCorrect");
  QV_SETTINGS_NEED(m_devMode, "SetColorCorrect");
  if (ColorModeBlocksCorrection(*m_main)) return Fail("SetColorCorrect", JWPD_ERROR_NOT_AVAILABLE);
  if (intent < 0 || intent > 2) return FALSE;
  // All three kind bits are cleared in a copy and the switch sets one, which keeps them exclusive.
  // An unknown kind returns before the copy is stored, so nothing has changed by then.
  DWORD c = m_main->colorCorrection & ~(kBit(0) | kBit(1) | kBit(3));
  switch (kind) {
    case 0:
      c |= kBit(1);
      m_devMode->dmICMMethod = 1;
      m_main->colorReproduction = 100;
      break;
    case 1:
      c |= kBit(0);
      m_devMode->dmICMMethod = 1;
      // 21 and 100 are the values that kinds 2 and 0 put here, and SetColorReprod does not accept
      // them. They are replaced by 0 on the way into kind 1, whereas a value the user chose
      // earlier, such as 11, is kept.
      if (m_main->colorReproduction == 21 || m_main->colorReproduction == 100) m_main->colorReproduction = 0;
      break;
    case 2:
      c |= kBit(3);
      m_devMode->dmICMMethod = 2;
      m_main->colorReproduction = 21;
      // The DEVMODE counts intents from 1, the callers from 0. Intent 2 is stored as 3, and
      // GetColorCorrect subtracts the 1 again.
      m_devMode->dmICMIntent = static_cast<DWORD>(intent + 1);
      break;
    default:
      return FALSE;
  }
  m_main->colorCorrection = c;
  return TRUE;
}

BOOL CDriverControl::GetColorCorrect(BYTE* b) {
  QV_COLOR_ONLY("GetColorCorrect");
  QV_SETTINGS_NEED(m_devMode, "GetColorCorrect");
  QV_SETTINGS_NEED_BLOCK(b, "GetColorCorrect");
  const DWORD intent = m_devMode->dmICMIntent;
  // Tested before any write to the block. A stored intent of 0 would otherwise wrap to 0xFFFFFFFF
  // in the subtraction below.
  if (intent < 1 || intent > 3) return FALSE;
  const DWORD c = m_main->colorCorrection;
  if (c & kBit(0)) {
    Put32(b, 0, 1);
  } else if (c & kBit(3)) {
    Put32(b, 0, 2);
  } else if (c & kBit(1)) {
    Put32(b, 0, 0);
  }
  Put32(b, 4, intent - 1);
  return TRUE;
}

// Refused in the same colour modes as SetColorCorrect, so a caller must choose the colour mode
// first.
BOOL CDriverControl::SetColorAdj(LONG selection) {
  QV_SETTINGS_UNLOCKED("SetColorAdj");
  QV_COLOR_ONLY("SetColorAdj");
  if (ColorModeBlocksCorrection(*m_main)) return Fail("SetColorAdj", JWPD_ERROR_NOT_AVAILABLE);
  if (selection < 0 || selection > 3) return FALSE;
  m_main->colorAdjustSelection = static_cast<DWORD>(selection);
  return TRUE;
}

BOOL CDriverControl::GetColorAdj(BYTE* b) {
  QV_COLOR_ONLY("GetColorAdj");
  QV_SETTINGS_NEED_BLOCK(b, "GetColorAdj");
  Put32(b, 0, m_main->colorAdjustSelection);
  return TRUE;
}

// Takes effect when bit 0 of colorCorrection is set, which is kind 1 of SetColorCorrect, so that
// call must come first. Under the other kinds a valid value is accepted but not stored, and the
// 100 or 21 belonging to the kind stays in place.
BOOL CDriverControl::SetColorReprod(LONG value) {
  QV_SETTINGS_UNLOCKED("SetColorReprod");
  QV_COLOR_ONLY("SetColorReprod");
  if (!((value >= 0 && value <= 3) || (value >= 10 && value <= 12))) return FALSE;
  if (m_main->colorCorrection & kBit(0)) m_main->colorReproduction = static_cast<WORD>(value);
  return TRUE;
}

BOOL CDriverControl::GetColorReprod(BYTE* b) {
  QV_COLOR_ONLY("GetColorReprod");
  QV_SETTINGS_NEED_BLOCK(b, "GetColorReprod");
  Put32(b, 0, m_main->colorReproduction);
  return TRUE;
}

#undef QV_COLOR_ONLY

// ---- output language

BOOL CDriverControl::SetPdl(LONG code) {
  // The code must lie in 0 to 11 and be offered by the model. The base features are tested before
  // the offer so that a lacking model record is reported by its own error. The language's options
  // are not touched; SetPdlOptions sets both together.
  QV_SETTINGS_UNLOCKED("SetPdl");
  QV_SETTINGS_NEED(m_printer && m_setup && m_model, "SetPdl");
  if (code < 0 || code > 11) return Fail("SetPdl", JWPD_ERROR_INVALID_ARGUMENT);
  if (!HasBaseFeatures()) return Fail("SetPdl", JWPD_ERROR_NO_MODEL_RECORD);
  if (!ModelOffersPdl(code)) return Fail("SetPdl", JWPD_ERROR_PDL_NOT_OFFERED);
  m_setup->pdlCode = static_cast<BYTE>(code);
  return TRUE;
}

BOOL CDriverControl::GetPdl(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup, "GetPdl");
  QV_SETTINGS_NEED_BLOCK(b, "GetPdl");
  Put32(b, 0, m_setup->pdlCode);
  return TRUE;
}

BOOL CDriverControl::SetGDIMode(bool on) {
  QV_SETTINGS_UNLOCKED("SetGDIMode");
  QV_SETTINGS_NEED(m_printer && m_setup, "SetGDIMode");
  // The test reads the language currently in the setup block, and codes from PDL_KIND_BRAXOL
  // upward are refused. Select the language before this mode.
  if (m_setup->pdlCode >= PDL_KIND_BRAXOL) return Fail("SetGDIMode", JWPD_ERROR_PDL_NOT_OFFERED);
  SetBits(m_setup->pdlFlags, SETUP_PDL_GDI_MODE, on);
  return TRUE;
}

BOOL CDriverControl::GetGDIMode(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup, "GetGDIMode");
  QV_SETTINGS_NEED_BLOCK(b, "GetGDIMode");
  PutFlag(b, 0, (m_setup->pdlFlags & SETUP_PDL_GDI_MODE) != 0);
  return TRUE;
}

// The block holds the language code at 0, the size of the options at 4 and the options from 8.
// Each branch finishes its tests before its first write to the setup block, so a refused call
// leaves the settings unchanged. Languages other than the three handled here have no options:
// their size is not looked at and just the code is stored.
BOOL CDriverControl::SetPdlOptions(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetPdlOptions");
  QV_SETTINGS_NEED(m_model && m_setup, "SetPdlOptions");
  QV_SETTINGS_NEED_BLOCK(b, "SetPdlOptions");
  const LONG code = I32(b, 0);
  const DWORD size = U32(b, 4);
  const BYTE* o = b + 8;
  if (code < 0 || code > 11) return Fail("SetPdlOptions", JWPD_ERROR_INVALID_ARGUMENT);
  if (!HasBaseFeatures()) return Fail("SetPdlOptions", JWPD_ERROR_NO_MODEL_RECORD);
  if (!ModelOffersPdl(code)) return Fail("SetPdlOptions", JWPD_ERROR_PDL_NOT_OFFERED);
  PRINTER_SETUP_BLOCK& s = *m_setup;
  if (code == PDL_KIND_PCLXL) {
    if (size != 12) return Fail("SetPdlOptions", JWPD_ERROR_INVALID_ARGUMENT);
    SetBits(s.installedOptions, kPclXlOptionA, Flag(o, 0));
    SetBits(s.pclxlOptions, kBit(2), Flag(o, 4));
    SetBits(s.installedOptions, kPclXlOptionC, Flag(o, 8));
  } else if (code == PDL_KIND_VPDL) {
    if (size != 8) return Fail("SetPdlOptions", JWPD_ERROR_INVALID_ARGUMENT);
    SetBits16(s.vpdlOptions, 1 << 2, (U32(o, 0) & 1) != 0);
    SetBits(s.installedOptions, kPsOptionB, Flag(o, 4));
  } else if (code == PDL_KIND_PDF) {
    if (size != kPdfOptionsSize) return Fail("SetPdlOptions", JWPD_ERROR_INVALID_ARGUMENT);
    const DWORD security = U32(o, 8);
    std::string owner, user;
    if (security != 0) {
      // Every level the Security Settings offer this model; the AES ones come with PDF 1.7.
      const LONG version = static_cast<LONG>(BaseKey("PDFVersion"));
      const bool aes = version == 17 || version == 18;
      const bool known = security == 1 || security == 2 ||
                         (aes && (security == kPdfLevelAes128 || security == kPdfLevelAes256));
      if (!known) return Fail("SetPdlOptions", JWPD_ERROR_OUT_OF_RANGE);
      // The owner password takes bytes 12 to 43 and the user password 44 to 75. If the second is
      // refused, user has not been assigned yet, so wiping owner is enough.
      if (!PdfPasswordText(o + 12, owner) || !PdfPasswordText(o + 44, user)) {
        WipeText(owner);
        return Fail("SetPdlOptions", JWPD_ERROR_OUT_OF_RANGE);
      }
      // As the Security Settings refuse them: a document secured by no password (both empty),
      // or whose owner password is the user's, would hold none of its restrictions.
      if (owner == user) {
        WipeText(owner);
        WipeText(user);
        return Fail("SetPdlOptions", JWPD_ERROR_INVALID_ARGUMENT);
      }
    }
    SetBits16(s.pdfOptions, 1 << 0, Low16(U32(o, 0)) != 0);
    const bool second = Low16(U32(o, 4)) != 0;
    SetBits16(s.pdfOptions, 1 << 2, second);
    // Kept in step with bit 2 of pdfOptions: 2 when that option is on, 1 when it is off.
    s.pdfOption414 = second ? 2 : 1;
    SetBits16(s.pdfOptions, 1 << 1, security != 0);
    // With security 0 the enabling bit is cleared above, but the stored level and passwords stay
    // as they were. GetPdlOptions looks at that bit first and then reports level 0.
    if (security != 0) {
      s.pdfSecurityKind = static_cast<WORD>(security);
      // The passwords are kept protected, as the Security Settings keep them.
      SetBits16(s.pdfPasswordFlags, 1 << 1, !owner.empty());
      qv::printerdata::StorePdfPasswordField(s.pdfPassword1, owner);
      SetBits16(s.pdfPasswordFlags, 1 << 0, !user.empty());
      qv::printerdata::StorePdfPasswordField(s.pdfPassword2, user);
      // An empty owner password implies a non-empty user password here, because equal ones were
      // refused above. Such a document gets the full permissions; the owner set applies when an
      // owner password exists.
      s.dword488 = static_cast<DWORD>(owner.empty() ? PDF_PERMISSIONS_ALL : PDF_PERMISSIONS_OWNER);
      WipeText(owner);
      WipeText(user);
    }
    const DWORD save = U32(o, 76);
    SetBits16(s.pdfOption416, 1 << 0, save != 0);
    if (save != 0) {
      // The low byte becomes 0 for a save value of 1 and 2 for any other non-zero value. Save 0
      // skips the whole block, so the earlier choice and text remain stored behind the cleared
      // bit.
      s.pdfOptions2 = (s.pdfOptions2 & ~0xFFu) | (save == 1 ? 0u : 2u);
      const DWORD text = U32(o, 80);
      SetBits(s.pdfOptions2, kBit(16), text != 0);
      if (text != 0) {
        // Bits 8 to 15 hold the kind of text, one less than the caller's number: 1 is stored as 0,
        // and 2 or more as 1. Bit 16 separately records that there is a text at all, since a 0 in
        // this byte is a valid kind.
        s.pdfOptions2 = (s.pdfOptions2 & ~0xFF00u) | ((text == 1 ? 0u : 1u) << 8);
        std::memcpy(s.pdfOptionText, o + 84, sizeof s.pdfOptionText);
      }
    }
  }
  // The language switches last, after its options are in place.
  s.pdlCode = static_cast<BYTE>(code);
  return TRUE;
}

// The caller puts the room it has for options at offset 4 before the call. The current language is
// written before that size is tested, so a caller refused for lack of room still learns which
// language it must make room for. A larger size than needed is accepted, unlike in SetPdlOptions.
BOOL CDriverControl::GetPdlOptions(BYTE* b) {
  QV_SETTINGS_NEED(m_setup, "GetPdlOptions");
  QV_SETTINGS_NEED_BLOCK(b, "GetPdlOptions");
  const PRINTER_SETUP_BLOCK& s = *m_setup;
  const DWORD size = U32(b, 4);
  BYTE* o = b + 8;
  Put32(b, 0, s.pdlCode);
  if (s.pdlCode == PDL_KIND_PCLXL) {
    if (size < 12) return Fail("GetPdlOptions", JWPD_ERROR_PDL_OPTIONS_TOO_SMALL);
    PutFlag(o, 0, (s.installedOptions & kPclXlOptionA) != 0);
    PutFlag(o, 4, (s.pclxlOptions & kBit(2)) != 0);
    PutFlag(o, 8, (s.installedOptions & kPclXlOptionC) != 0);
  } else if (s.pdlCode == PDL_KIND_VPDL) {
    if (size < 8) return Fail("GetPdlOptions", JWPD_ERROR_PDL_OPTIONS_TOO_SMALL);
    PutFlag(o, 0, (s.vpdlOptions & (1 << 2)) != 0);
    PutFlag(o, 4, (s.installedOptions & kPsOptionB) != 0);
  } else if (s.pdlCode == PDL_KIND_PDF) {
    if (size < kPdfOptionsSize) return Fail("GetPdlOptions", JWPD_ERROR_PDL_OPTIONS_TOO_SMALL);
    // The passwords are copied below without a terminator, so these zeros end them. They also make
    // a password that is absent or cannot be read come out as an empty string.
    std::memset(o, 0, kPdfOptionsSize);
    PutFlag(o, 0, (s.pdfOptions & 1) != 0);
    PutFlag(o, 4, (s.pdfOptions & 4) != 0);
    // The level as stored (any other value reads as the RC4 40-bit level the job makes of it).
    const WORD level = s.pdfSecurityKind;
    const bool levelKnown = level == 2 || level == kPdfLevelAes128 || level == kPdfLevelAes256;
    Put32(o, 8, (s.pdfOptions & 2) == 0 ? 0u : (levelKnown ? level : 1u));
    const auto putPassword = [&](WORD bit, const CHAR* field, BYTE* out) {
      // The bit says whether a password was set. Bit 1 belongs to the owner password and bit 0 to
      // the user's, matching what SetPdlOptions stores.
      if ((s.pdfPasswordFlags & bit) == 0) return;
      std::string text;
      if (qv::printerdata::ReadPdfPasswordField(field, text)) std::memcpy(out, text.data(), text.size());
      WipeText(text);
    };
    putPassword(2, s.pdfPassword1, o + 12);
    putPassword(1, s.pdfPassword2, o + 44);
    // Rebuilds the caller's numbering: 0 for off, 1 for a low byte of 0, and 2 for anything else.
    // A save value of 5 therefore reads back as 2. The next field follows the same pattern with
    // bit 16 and bits 8 to 15.
    Put32(o, 76, (s.pdfOption416 & 1) == 0 ? 0u : ((s.pdfOptions2 & 0xFF) == 0 ? 1u : 2u));
    Put32(o, 80, (s.pdfOptions2 & kBit(16)) == 0 ? 0u : (((s.pdfOptions2 >> 8) & 0xFF) == 0 ? 1u : 2u));
    std::memcpy(o + 84, s.pdfOptionText, sizeof s.pdfOptionText);
  }
  return TRUE;
}

// ---- compatibility

BOOL CDriverControl::SetSetupFlag(const char* name, DWORD bit, bool on) {
  // Shared body of the compatibility setters. name is the calling method's name, so that errors
  // are reported under it, and bit is a mask rather than a bit number.
  QV_SETTINGS_UNLOCKED(name);
  QV_SETTINGS_NEED(m_setup, name);
  SetBits(m_setup->installedOptions, bit, on);
  return TRUE;
}

BOOL CDriverControl::GetSetupFlag(const char* name, DWORD bit, BYTE* b) {
  QV_SETTINGS_NEED(m_setup, name);
  QV_SETTINGS_NEED_BLOCK(b, name);
  PutFlag(b, 0, (m_setup->installedOptions & bit) != 0);
  return TRUE;
}

BOOL CDriverControl::SetDisableFaceUpReverse(bool on) {
  return SetSetupFlag("SetDisableFaceUpReverse", SETUP_OPTION_NO_FACEUP_REVERSE, on);
}
BOOL CDriverControl::GetDisableFaceUpReverse(BYTE* b) {
  return GetSetupFlag("GetDisableFaceUpReverse", SETUP_OPTION_NO_FACEUP_REVERSE, b);
}
BOOL CDriverControl::SetIgnoreAppCollate(bool on) {
  return SetSetupFlag("SetIgnoreAppCollate", SETUP_OPTION_IGNORE_APP_COLLATE, on);
}
BOOL CDriverControl::GetIgnoreAppCollate(BYTE* b) {
  return GetSetupFlag("GetIgnoreAppCollate", SETUP_OPTION_IGNORE_APP_COLLATE, b);
}
BOOL CDriverControl::SetCombineSourceMedia(bool on) {
  return SetSetupFlag("SetCombineSourceMedia", SETUP_OPTION_COMBINE_SOURCE_MEDIA, on);
}
BOOL CDriverControl::GetCombineSourceMedia(BYTE* b) {
  return GetSetupFlag("GetCombineSourceMedia", SETUP_OPTION_COMBINE_SOURCE_MEDIA, b);
}

BOOL CDriverControl::SetResetCompatibility() {
  QV_SETTINGS_UNLOCKED("SetResetCompatibility");
  QV_SETTINGS_NEED(m_model && m_setup, "SetResetCompatibility");
  // Options outside the two masks keep their state, among them bits 18 to 20, which SetPdlOptions
  // writes. For example, 0x8100 becomes 0x1800: bits 15 and 8 go, bits 11 and 12 come.
  m_setup->installedOptions = (m_setup->installedOptions & ~kResetClears) | kResetSets;
  return TRUE;
}

BOOL CDriverControl::GetResetCompatibility() { return Fail("GetResetCompatibility", JWPD_ERROR_NOT_SUPPORTED); }

// The block holds a count followed by that many pairs of WORDs, 4 bytes a pair. The list goes to
// the printer's registry data, and an option bit in the setup block says that it exists. A count
// of 0 removes both, after which GetBinReassignList reports the model's own sources.
BOOL CDriverControl::SetBinReassignList(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetBinReassignList");
  QV_SETTINGS_NEED(m_printer && m_setup, "SetBinReassignList");
  QV_SETTINGS_NEED_BLOCK(b, "SetBinReassignList");
  const DWORD count = U32(b, 0);
  if (count == 0) {
    RemoveRegData(m_printer, "BinReassign");
    m_setup->installedOptions &= ~SETUP_OPTION_BIN_REASSIGN;
    return TRUE;
  }
  if (count > kMaxBinPairs) return Fail("SetBinReassignList", JWPD_ERROR_INVALID_ARGUMENT);
  std::vector<WORD> pairs(static_cast<size_t>(count) * 2);
  std::memcpy(pairs.data(), b + 4, pairs.size() * sizeof(WORD));
  for (DWORD i = 0; i < count; ++i) {
    for (DWORD j = 0; j < i; ++j) {
      // The second word of each pair must be unique, while the first may repeat. Each pair is
      // compared with those before it, at most about 8.4 million comparisons at the 4096 limit.
      if (pairs[2 * i + 1] == pairs[2 * j + 1]) return Fail("SetBinReassignList", JWPD_ERROR_DUPLICATE_ENTRY);
    }
  }
  // The option bit is set after the data has been saved. In the other order a failed save would
  // leave the bit announcing a list that was not written.
  if (!SaveRegData(m_printer, "BinReassign", REG_BINARY, pairs.data(), count * 4)) return FALSE;
  m_setup->installedOptions |= SETUP_OPTION_BIN_REASSIGN;
  return TRUE;
}

BOOL CDriverControl::GetBinReassignList(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_setup && m_model, "GetBinReassignList");
  QV_SETTINGS_NEED_BLOCK(b, "GetBinReassignList");
  // The capacity, in pairs, arrives in the same field that returns the count, so it must be read
  // before anything is written there.
  const DWORD capacity = U32(b, 0);
  std::vector<WORD> pairs;
  if (m_setup->installedOptions & SETUP_OPTION_BIN_REASSIGN) {
    DWORD type = 0;
    std::vector<BYTE> data;
    LoadRegDataMem(m_printer, "BinReassign", &type, data);
    // Less than one whole pair counts as unreadable. The call still succeeds with a count of 0,
    // and the cause is left in the last error.
    if (data.size() < 4) {
      SetLastError("GetBinReassignList", JWPD_ERROR_BIN_REASSIGN_UNREADABLE);
      Put32(b, 0, 0);
      return TRUE;
    }
    // Rounds down to whole pairs: 10 bytes give 2 pairs, or 4 words, and the last 2 bytes are
    // dropped. The copy below therefore stays within data.
    pairs.resize((data.size() / 4) * 2);
    std::memcpy(pairs.data(), data.data(), pairs.size() * sizeof(WORD));
  } else {
    // Without a stored list, each source of the model is paired with its own ValueID, with the
    // index as the first word and 0 for a source that cannot be fetched.
    for (LONG i = 0; i < m_model->GetMediaSourceCount(); ++i) {
      const MD_MEDIA_SOURCE* src = m_model->GetMediaSource(i);
      pairs.push_back(static_cast<WORD>(i));
      pairs.push_back(src != nullptr ? src->ValueID : 0);
    }
  }
  const DWORD count = static_cast<DWORD>(pairs.size() / 2);
  // The count is written before the capacity test, so a caller whose block is too small can read
  // the number of pairs needed and call again.
  Put32(b, 0, count);
  if (capacity < count) return Fail("GetBinReassignList", JWPD_ERROR_INVALID_ARGUMENT);
  if (!pairs.empty()) std::memcpy(b + 4, pairs.data(), pairs.size() * sizeof(WORD));
  return TRUE;
}

// ---- model tables

BOOL CDriverControl::GetMediaSizeCount(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetMediaSizeCount");
  const DWORD n = m_model ? static_cast<DWORD>(m_model->GetMediaSizeCount()) : 0;
  Put32(b, 0, n);
  // The count doubles as the result, so a model without entries gives FALSE just as having no
  // model does. The zero is written to the block in both cases. The output bin, input bin and base
  // features counts work the same way.
  return static_cast<BOOL>(n);
}

BOOL CDriverControl::GetMediaTable(BYTE* b) {
  QV_SETTINGS_NEED(m_model, "GetMediaTable");
  QV_SETTINGS_NEED_BLOCK(b, "GetMediaTable");
  m_model->GetMediaSizeTable(reinterpret_cast<MD_MEDIA_SIZE_ENTRY*>(b));
  return TRUE;
}

BOOL CDriverControl::GetMediaTableExt(BYTE* b) {
  QV_SETTINGS_NEED(m_model, "GetMediaTableExt");
  QV_SETTINGS_NEED_BLOCK(b, "GetMediaTableExt");
  m_model->GetMediaSizeTableEx(reinterpret_cast<MD_MEDIA_SIZE_ENTRY_EX*>(b));
  return TRUE;
}

BOOL CDriverControl::GetOutputBinCount(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetOutputBinCount");
  const DWORD n = m_model ? static_cast<DWORD>(m_model->GetOutputBinCount()) : 0;
  Put32(b, 0, n);
  return static_cast<BOOL>(n);
}

BOOL CDriverControl::GetOutputBinTable(BYTE* b) {
  QV_SETTINGS_NEED(!m_outputBinTable.empty(), "GetOutputBinTable");
  QV_SETTINGS_NEED_BLOCK(b, "GetOutputBinTable");
  // Copies the whole cached table, so the caller's block must have room for all its entries. The
  // other bin table getters have the same precondition.
  std::memcpy(b, m_outputBinTable.data(), m_outputBinTable.size() * sizeof(MD_OUTPUT_BIN_ENTRY));
  return TRUE;
}

BOOL CDriverControl::GetOutputBinTableExt(BYTE* b) {
  QV_SETTINGS_NEED(!m_outputBinTableExt.empty(), "GetOutputBinTableExt");
  QV_SETTINGS_NEED_BLOCK(b, "GetOutputBinTableExt");
  std::memcpy(b, m_outputBinTableExt.data(), m_outputBinTableExt.size() * sizeof(MD_OUTPUT_BIN_ENTRY_EX));
  return TRUE;
}

BOOL CDriverControl::GetInputBinCount(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetInputBinCount");
  const DWORD n = m_model ? static_cast<DWORD>(m_model->GetMediaSourceCount()) : 0;
  Put32(b, 0, n);
  return static_cast<BOOL>(n);
}

BOOL CDriverControl::GetInputBinTable(BYTE* b) {
  QV_SETTINGS_NEED(!m_inputBinTable.empty(), "GetInputBinTable");
  QV_SETTINGS_NEED_BLOCK(b, "GetInputBinTable");
  std::memcpy(b, m_inputBinTable.data(), m_inputBinTable.size() * sizeof(MD_MEDIA_SOURCE_ENTRY));
  return TRUE;
}

// Reads the language from the job's private data, not from the setup block that SetPdl changes, so
// the two can differ. The GDI flag likewise comes from m_gdiModeAtOpen instead of the current
// setup flags.
BOOL CDriverControl::GetJobLanguage(BYTE* b) {
  if (m_main == nullptr) return FALSE;
  QV_SETTINGS_NEED_BLOCK(b, "GetJobLanguage");
  Put32(b, 0, m_main->pdlCode);
  PutFlag(b, 4, m_gdiModeAtOpen);
  return TRUE;
}

BOOL CDriverControl::GetBaseFeaturesSize(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetBaseFeaturesSize");
  const DWORD n = m_model ? CModelDataFile::GetBaseFeaturesSize() : 0;
  Put32(b, 0, n);
  return static_cast<BOOL>(n);
}

BOOL CDriverControl::GetBaseFeatures(BYTE* b) {
  if (!HasBaseFeatures()) return FALSE;
  QV_SETTINGS_NEED_BLOCK(b, "GetBaseFeatures");
  return m_model->CopyBaseFeatures(b) ? TRUE : FALSE;
}

// Lists the loadable language modules as pairs of module id and low flag byte, starting at offset
// 4. The caller passes its capacity in pairs in the first field, which must be read before the
// count replaces it.
BOOL CDriverControl::GetPdlList(BYTE* b) {
  QV_SETTINGS_NEED(m_printer && m_model, "GetPdlList");
  QV_SETTINGS_NEED_BLOCK(b, "GetPdlList");
  if (!HasBaseFeatures()) return Fail("GetPdlList", JWPD_ERROR_NO_MODEL_RECORD);
  const DWORD capacity = U32(b, 0);
  const DWORD languages = m_model->GetBaseFeatures()->wPdlCount;
  Put32(b, 0, languages);
  // Capacity is tested against the number of languages the model declares, not the number finally
  // listed. Every language could turn out loadable, and the loop does no further bounds test.
  if (capacity < languages) return Fail("GetPdlList", JWPD_ERROR_INVALID_ARGUMENT);
  DWORD count = 0;
  // The registry names count from 1, so three languages are read from PDL1, PDL2 and PDL3. Entries
  // that are too short or lack the load flag are skipped without leaving a gap, because count
  // advances just for those written.
  for (DWORD n = 1; n <= languages; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PDL%u", static_cast<unsigned>(n));
    DWORD type = 0;
    std::vector<BYTE> data;
    LoadRegDataMem(m_printer, name, &type, data);
    if (data.size() < sizeof(MODULE_REGISTRY_ENTRY)) continue;
    MODULE_REGISTRY_ENTRY e;
    std::memcpy(&e, data.data(), sizeof e);
    if ((e.dwFlags & MODULE_FLAG_LOAD) == 0) continue;
    Put32(b, 4 + 8 * count, e.dwModuleId);
    Put32(b, 8 + 8 * count, e.dwFlags & 0xFF);
    ++count;
  }
  // Replaces the declared number with the number of pairs written, which may be smaller.
  Put32(b, 0, count);
  return TRUE;
}

namespace {

// Text id of a language's name in the language list; 0 for languages without one.
DWORD LanguageNameText(DWORD language) {
  // 2070 is 0x816, whose low byte 22 is the same as that of 1046 (0x416). It must be caught before
  // the switch, or both would get text 719.
  if (language == 2070) return 739;
  switch (language & 0xFF) {
    case 9: return 711;
    case 7: return 712;
    case 12: return 713;
    case 16: return 715;
    case 10: return 716;
    case 19: return 718;
    case 22: return 719;
    case 29: return 720;
    case 6: return 721;
    case 20: return 722;
    case 21: return 723;
    case 11: return 727;
    case 5: return 728;
    case 17: return 731;
    case 18: return 732;
    case 14: return 733;
    case 31: return 734;
    case 24: return 737;
    case 192: return 729;
    case 193: return 730;
    default: return 0;
  }
}

}  // namespace

// Builds the list in the order of the candidates, keeping those that have a name text and are
// installed as locales. 1025, for example, has the low byte 1, which LanguageNameText does not
// map, so it is left out. The output is a count followed by pairs of language id and text id.
BOOL CDriverControl::GetLanguageList(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetLanguageList");
  static constexpr DWORD kCandidates[] = {1033, 1031, 1036, 1040, 1034, 1043, 1046, 2070, 1053,
                                          1030, 1044, 1035, 1049, 1055, 1029, 1038, 1045, 1025,
                                          1065, 1026, 1048, 1054, 1032, 1037, 1063};
  std::vector<std::pair<DWORD, DWORD>> list;
  for (DWORD lang : kCandidates) {
    const DWORD text = LanguageNameText(lang);
    if (text != 0 && IsValidLocale(lang, LCID_INSTALLED)) list.emplace_back(lang, text);
  }
  // As in the other lists, the caller's capacity is read before the field is overwritten, and the
  // needed count is returned even when the call then fails for lack of room.
  const DWORD capacity = U32(b, 0);
  Put32(b, 0, static_cast<DWORD>(list.size()));
  if (capacity < list.size()) return Fail("GetLanguageList", JWPD_ERROR_INVALID_ARGUMENT);
  for (size_t i = 0; i < list.size(); ++i) {
    Put32(b, 4 + 8 * i, list[i].first);
    Put32(b, 8 + 8 * i, list[i].second);
  }
  return TRUE;
}
