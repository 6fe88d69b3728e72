// What the DEVMODE-to-ticket writers share: the sections of the DEVMODE, option lookups in the
// capabilities feature, and the ParameterInit writers for numbers and texts.
#pragma once

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "IQvDM2PT.h"
#include "ModelRecords.h"
#include "PTKeywords.h"
#include "devmode/BaseFeatures.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::dm2pt {

inline const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }
inline const WCHAR* Psk() { return PT_NS_PSK; }
inline const WCHAR* Own() { return PT_NS_PRIVATE; }

inline MAIN_PRIVATE_DATA* Main(DEVMODEW* dm) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0));
}
inline BYTE* Section(DEVMODEW* dm, WORD id) { return reinterpret_cast<BYTE*>(qv::privdata::Find(dm, id, 0)); }

inline DWORD U32(const BYTE* p, size_t offset) {
  DWORD v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
inline LONG I32(const BYTE* p, size_t offset) { return static_cast<LONG>(U32(p, offset)); }
inline WORD U16(const BYTE* p, size_t offset) {
  WORD v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
inline const BYTE* Bytes(const MAIN_PRIVATE_DATA* m) { return reinterpret_cast<const BYTE*>(m); }

inline bool Has(const BYTE* base, std::string_view key) { return qv::devmode::HasBaseFeature(base, key); }
inline LONG Value(const BYTE* base, std::string_view key) { return qv::devmode::BaseFeature(base, key); }

// The Option of the capabilities feature with that name; S_FALSE when it offers none.
inline HRESULT Select(const DM2PT_ARGS& a, const WCHAR* ns, const WCHAR* name) {
  if (!a.out || !a.element) return S_FALSE;
  return a.C->FindNamedElement(a.element, PT_NS_PSF, K(PTK_OPTION), ns, name, a.out);
}
inline HRESULT SelectPsk(const DM2PT_ARGS& a, const WCHAR* name) { return Select(a, Psk(), name); }
inline HRESULT SelectOwn(const DM2PT_ARGS& a, const WCHAR* name) { return Select(a, Own(), name); }
inline HRESULT SelectOnOff(const DM2PT_ARGS& a, bool on) { return SelectPsk(a, K(on ? PTK_ON : PTK_OFF)); }
inline HRESULT SelectKeyword(const DM2PT_ARGS& a, BYTE isPrivate, int id) {
  const WCHAR* name = PTKeyword(id);
  if (!name) return S_FALSE;
  return Select(a, isPrivate ? Own() : Psk(), name);
}

inline std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}
inline std::u16string Decimal(long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%lld", v);
  return Widen(b);
}
inline std::u16string TwoPlaces(double v) {
  char b[48];
  std::snprintf(b, sizeof b, "%.2f", v);
  return Widen(b);
}

// The ParameterInit of the element's name at the ticket's root.
inline HRESULT WriteInteger(const DM2PT_ARGS& a, long long value) {
  return a.T->SetParameterInit(a.ns, a.name, PT_NS_XSD, K(PTK_INTEGER), Decimal(value).c_str());
}
inline HRESULT WriteText(const DM2PT_ARGS& a, const std::u16string& text) {
  return a.T->SetParameterInit(a.ns, a.name, PT_NS_XSD, K(PTK_STRING), text.c_str());
}
inline HRESULT WriteDecimalValue(const DM2PT_ARGS& a, double value) {
  return a.T->SetParameterInit(a.ns, a.name, PT_NS_XSD, K(PTK_DECIMAL), TwoPlaces(value).c_str());
}

// A stored custom paper length in microns: tenths of a millimetre (unit 2) or thousandths of
// an inch, in single precision as the device's own conversion does. A stored length beyond
// what a ticket's integer holds (no paper is that long; the section comes from outside) gives
// the largest such integer.
inline LONG CustomMicrons(DWORD value, DWORD unit) {
  const float f = (unit & 0xF) == 2 ? 100.0f : 25.4f;
  const float microns = static_cast<float>(value) * f + 0.5f;
  if (!(microns < 2147483648.0f)) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(microns);
}

// The same size taken down to the micron below, as the watermark origin's printable page is.
inline LONG CustomMicronsTruncated(DWORD value, DWORD unit) {
  const float f = (unit & 0xF) == 2 ? 100.0f : 25.4f;
  const float microns = static_cast<float>(value) * f;
  if (!(microns < 2147483648.0f)) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(microns);
}

}  // namespace qv::dm2pt

namespace qv::dm2pt {

// Which of the features that share WriteJobFeature.
enum JOB_FEATURE : int {
  JF_OUTPUT_OPTIMIZATION,
  JF_LEAN_TONE,
  JF_JOB_NAME,
  JF_PAGE_INSERT,
  JF_INTERLEAVING,
  JF_STORAGE,
  JF_VMB_PROMPT,
  JF_GLOSS,
  JF_SEPARATION,
  JF_BARCODE,
  JF_BARCODE_ID,
  JF_BARCODE_POSITION,
  JF_BARCODE_ORIENTATION,
  JF_BLACK_TEXT,
  JF_BLACK_GRAPHICS,
  JF_EDGE_SMOOTHING,
  JF_PATTERN_SCALING,
  JF_COLOR_PAGE_COUNT,
  JF_TRAPPING,
};

// Which of the parameters that share WriteJobParameter.
enum JOB_PARAMETER : int {
  JP_NO_APPLICATION_NAME,
  JP_CUSTOM_NAME,
  JP_OVERWRITE_MODE,
  JP_USE_ACCESS_CODE,
  JP_TPB_SELECTION,
  JP_SCALING_VALUE,
  JP_SCALE_TO_FIT,
  JP_TRAPPING_LEVEL,
};

// Which of the colour values that share WriteColorValue.
enum COLOR_VALUE : int {
  CV_TEMPERATURE,
  CV_CHROMATICITY,  // + 0 to 5: red x, red y, green x, green y, blue x, blue y
  CV_GAMMA = CV_CHROMATICITY + 6,
  CV_ADJUSTMENT_ID,
  CV_LEVEL,  // + 0 to 2: red, green, blue
  CV_HSL = CV_LEVEL + 3,  // + 0 to 9: master hue, the six hues, saturation, lightness, contrast
  CV_MONO_BRIGHTNESS = CV_HSL + 10,
  CV_MONO_CONTRAST,
};

// Which of the watermark values that share WriteWatermarkValue.
enum WATERMARK_VALUE : int {
  WV_COLOR,
  WV_FONT_SIZE,
  WV_TEXT,
  WV_TRANSPARENCY,
  WV_ANGLE,
  WV_FONT_NAME,
  WV_FONT_STYLE,
  WV_COUNT,
  WV_COUNT_SIZE,
};

// Job storage is on: the retention flag with bit 20 of the storage word, else bit 30 at 252.
inline bool JobStorageOn(const BYTE* base, const MAIN_PRIVATE_DATA* m) {
  if (Has(base, "JOBRetentionSupport")) return (m->jobStorage >> 20) & 1u;
  return (m->jobOptions >> 30) & 1u;
}
inline DWORD JobStorageMode(const MAIN_PRIVATE_DATA* m) { return m->jobStorage & 0xFFFFFu; }

}  // namespace qv::dm2pt
