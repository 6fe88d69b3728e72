// The job-name, insert and interleave media, job storage, accounting, login, box, scaling and
// colour parameters of a ticket.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DM2PTWriters.h"
#include "PTValueMaps.h"
#include "lists/HandOverValues.h"

using namespace qv::dm2pt;

namespace {

// Turns job-level settings of the DEVMODE, the printer setup block and per-user registry values
// into ParameterInit entries of the ticket. A writer finds its source section, returns S_FALSE
// when that section is missing, and returns S_OK without writing when the setting does not apply,
// so the ticket then lacks the parameter. The writers that serve several parameters choose between
// them by a.arg. Values leave through WriteText, WriteInteger and WriteDecimalValue, which take
// the parameter's name from the same argument block.
float F32(const MAIN_PRIVATE_DATA* m, size_t offset) {
  float v;
  std::memcpy(&v, Bytes(m) + offset, sizeof v);
  return std::isfinite(v) ? v : 0.0f;
}

// ANSI text of a fixed field, up to its first zero.
std::string FieldText(const void* p, size_t size) {
  const char* c = static_cast<const char*>(p);
  return std::string(c, strnlen(c, size));
}

// The name of the option a media choice gives: the source when chosen by source, else the
// media type, without a namespace.
std::u16string MediaValue(IQvDM2PT* self, bool typeFlag, DWORD typeValue, bool sourceFlag, DWORD sourceValue) {
  // With neither flag set these starting indexes stay, and the name comes from entry 1 of the
  // media type run.
  DWORD typeIndex = 1, sourceIndex = 2;
  BYTE own = 0;
  if (typeFlag)
    typeIndex = self->MediaTypeToOptionIndex(typeValue, &own);
  else if (sourceFlag)
    sourceIndex = DefaultSourceToOptionIndex(sourceValue, &own, 2);
  const WCHAR* name = sourceFlag ? PTKeyword(PTK_INPUTBIN_RUN + static_cast<int>(sourceIndex))
                                 : PTKeyword(PTK_MEDIATYPE_RUN + static_cast<int>(typeIndex));
  // An index without a keyword gives an empty text rather than a null pointer, which the string
  // could not be built from.
  return name ? name : u"";
}

}  // namespace

HRESULT IQvDM2PT::WriteJobParameter(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m) return S_FALSE;
  // Bit 0 decides between two exclusive parameters: the application-name switch is written without
  // a custom name, the custom name with one.
  const bool custom = m->jobNameFlags & 1u;
  switch (static_cast<JOB_PARAMETER>(a.arg)) {
    case JP_NO_APPLICATION_NAME:
      if (custom) return S_OK;
      return WriteText(a, (m->jobNameAppFlags & 1u) ? K(PTK_ON) : K(PTK_OFF));
    case JP_CUSTOM_NAME: {
      if (!custom) return S_OK;
      // The field may fill its whole array without a zero, so FieldText bounds it before the
      // conversion, which needs a terminated string.
      const std::string name = FieldText(m->customJobName, sizeof m->customJobName);
      WCHAR wide[PT_WIDE_BUFFER] = {};
      m_pSupport->ToWide(wide, name.c_str(), true, -1);
      return WriteText(a, wide);
    }
    case JP_OVERWRITE_MODE:
      return WriteText(a, m->jobNameOverwrite ? u"AllowOverwrite" : u"AppendDateTime");
    case JP_USE_ACCESS_CODE:
      // The mode is the low 20 bits of the storage word, so the on flag in bit 20 and the
      // access-code flag in bit 21 do not disturb the comparison.
      if (!JobStorageOn(base, m) || JobStorageMode(m) != 2) return S_OK;
      return WriteText(a, (m->jobStorage & (1u << 21)) ? K(PTK_ON) : K(PTK_OFF));
    case JP_TPB_SELECTION:
      // The print box keeps its selection where the other modes keep the access code.
      if (!JobStorageOn(base, m) || JobStorageMode(m) != 8) return S_OK;
      return WriteText(a, Widen(FieldText(m->accessCode, sizeof m->accessCode)));
    case JP_SCALING_VALUE:
      // The stored word is read as signed, and 100 percent counts as no scaling, so the parameter
      // is left out.
      if (static_cast<SHORT>(m->layoutScaling) == 100) return S_OK;
      return WriteInteger(a, static_cast<SHORT>(m->layoutScaling));
    case JP_SCALE_TO_FIT: {
      const bool gutter = m->leftGutter != 0.0 || m->topGutter != 0.0;
      // With feeding-edge support, bit 9 of the finishing edge or a nonzero gutter is enough.
      // Without it a gutter is required, and the model must not disable the gutter setting.
      const bool write = Has(base, "FeedingEdgeSupport") ? (((m->finishingEdge >> 9) & 1u) || gutter)
                                                          : (gutter && !Has(base, "DisableGutterSetting"));
      if (!write) return S_OK;
      // The flag is stored in the negative: set means the gutter fit is off, so it writes False.
      return WriteText(a, (m->flags & MAIN_FLAG_GUTTER_OFF) ? K(PTK_FALSE) : K(PTK_TRUE));
    }
    case JP_TRAPPING_LEVEL:
      if (!Has(base, "SupportTrapping") || m->trapping == 0) return S_OK;
      return WriteInteger(a, m->trapping);
  }
  return S_OK;
}

HRESULT IQvDM2PT::WriteInsertMedia(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (a.arg == 0) {
    if (!(m->pageInsertFlags & 1u)) return S_OK;
    // The insert's media type word has its flag in bit 1 and its value from bit 2 up, while the
    // other three words use bit 0 and bit 1 up. For example, 0x406 in insertSourceA is flagged and
    // holds type 257.
    return WriteText(a, MediaValue(this, m->insertSourceA & 2u, m->insertSourceA >> 2, m->insertSourceB & 1u,
                                   m->insertSourceB >> 1));
  }
  if (!(m->transparencyFlags & 1u)) return S_OK;
  return WriteText(a, MediaValue(this, m->interleaveSourceA & 1u, m->interleaveSourceA >> 1,
                                 m->interleaveSourceB & 1u, m->interleaveSourceB >> 1));
}

HRESULT IQvDM2PT::WriteInsertPages(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  if (!(m->pageInsertFlags & 1u)) return S_OK;
  DWORD pages[10];
  // Ten page numbers of nine bits each are packed into four words. The first word gives up its low
  // three bits to flags, so its numbers start at bits 3, 12 and 21; the next two words start at
  // bit 0.
  for (int i = 0; i < 3; ++i) pages[i] = (m->pageInsertFlags >> (3 + 9 * i)) & 0x1FFu;
  for (int i = 0; i < 3; ++i) pages[3 + i] = (m->pageInsertPages[0] >> (9 * i)) & 0x1FFu;
  for (int i = 0; i < 3; ++i) pages[6 + i] = (m->pageInsertPages[1] >> (9 * i)) & 0x1FFu;
  pages[9] = m->pageInsertPages[2] & 0x1FFu;
  const bool bothCovers = (m->coverOptions & 0xCu) == 0xCu;
  // With both cover bits set, page 2 is dropped from the later entries too, so these start at 3.
  const DWORD first = bothCovers ? 3 : 2;
  // The first entry is written whatever its value, and later ones must reach the minimum, which
  // also drops unused zeros. Entries 5, 0, 9 followed by zeros give "5,9".
  std::u16string text = Decimal(pages[0]);
  for (int i = 1; i < 10; ++i)
    if (pages[i] >= first && pages[i] <= 511) text += u"," + Decimal(pages[i]);
  return WriteText(a, text);
}

HRESULT IQvDM2PT::WriteColorValue(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!m) return S_FALSE;
  const bool monochrome = (m->colorMode & 7u) == 2;
  const bool available = !ColorImpossible(m);
  // Temperature, chromaticity and gamma belong to correction 6 and are left out for any other.
  const bool correction6 = (m->colorAdjustOptions & 1u) && (m->word424 & 0xF) == 6;
  const BYTE language = setup ? setup->pdlCode : 0;
  // Without a setup block the language is 0, which does not block the adjustment.
  const bool adjustAllowed = available && language != 4 && language != 7 && !monochrome;
  const DWORD mode = m->colorAdjustment & 3u;
  const int v = a.arg;
  if (v == CV_TEMPERATURE) {
    if (!correction6) return S_OK;
    static const WCHAR* const kKelvin[] = {u"5000", u"5500", u"6000", u"6500", u"7500", u"9300"};
    const int code = (m->word616 >> 4) & 0xF;
    // The four-bit code can reach 15 but the table has six entries, so a code above 5 writes an
    // empty text.
    return WriteText(a, code <= 5 ? kKelvin[code] : u"");
  }
  if (v >= CV_CHROMATICITY && v < CV_CHROMATICITY + 6) {
    if (!correction6) return S_OK;
    return WriteInteger(a, m->dword620[v - CV_CHROMATICITY]);
  }
  if (v == CV_GAMMA) {
    if (!correction6) return S_OK;
    // Widened before the multiplication so that a large stored value cannot overflow; 22 is
    // written as 2200.
    return WriteInteger(a, static_cast<long long>(m->dword620[6]) * 100);
  }
  if (v == CV_ADJUSTMENT_ID) {
    // Modes 1 and 3 share the identifier; below, the three levels need mode 1 and the HSL values
    // mode 3.
    if (!adjustAllowed || m->colorAdjustSelection == 0 || (mode != 1 && mode != 3)) return S_OK;
    return WriteInteger(a, m->colorAdjustSelection);
  }
  if (v >= CV_LEVEL && v < CV_LEVEL + 3) {
    if (!adjustAllowed || m->colorAdjustSelection == 0 || mode != 1) return S_OK;
    // The levels are floats at 600, 604 and 608; F32 turns a non-finite one into 0, written as
    // "0.00".
    return WriteDecimalValue(a, F32(m, 600 + 4 * static_cast<size_t>(v - CV_LEVEL)));
  }
  if (v >= CV_HSL && v < CV_HSL + 10) {
    if (!adjustAllowed || m->colorAdjustSelection == 0 || mode != 3) return S_OK;
    const int item = v - CV_HSL;
    if (item == 0) return WriteInteger(a, I32(Bytes(m), 560));
    // Hues of red, green, blue, cyan, magenta and yellow, then saturation, lightness, contrast.
    static const size_t kOffsets[] = {564, 572, 580, 576, 584, 568, 596, 588, 592};
    double value = F32(m, kOffsets[item - 1]);
    // Items 1 to 6 are the hues, whose sign is turned round unless the model has this feature:
    // 12.5 becomes "-12.50". Saturation, lightness and contrast keep their sign.
    if (item <= 6 && !Has(base, "ColorSynk")) value = -value;
    return WriteDecimalValue(a, value);
  }
  if (v == CV_MONO_BRIGHTNESS || v == CV_MONO_CONTRAST) {
    // Grey adjustments also apply to a colour job when the device cannot print colour.
    if (!monochrome && available) return S_OK;
    return WriteInteger(a, v == CV_MONO_BRIGHTNESS ? m->grayscaleAdjust1 : m->grayscaleAdjust2);
  }
  return S_OK;
}

HRESULT IQvDM2PT::WriteAccountID(const DM2PT_ARGS& a) {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!base || !setup) return S_FALSE;
  if (!Has(base, "ManageCodeSupport") || !((setup->lockFlags >> 2) & 1u)) return S_OK;
  const std::u16string code = Widen(FieldText(setup->jobAccountingCode, sizeof setup->jobAccountingCode));
  // A nonzero byte means the stored code is used without looking for a prompt's answer.
  if (setup->byte20 != 0) return WriteText(a, code);
  // The prompt's answer is sealed (an older build's in clear), read without taking it.
  std::vector<BYTE> sealed(qv::lists::kHandOverSealedMax, 0);
  DWORD size = qv::lists::kHandOverSealedMax;
  std::u16string prompt;
  if (m_pPrinterData->GetUserReg("QvManageCode", sealed.data(), &size) &&
      qv::lists::OpenSealedHandOver(*qv::lists::FindHandOverValue("QvManageCode"), sealed.data(), size, &prompt)) {
    const HRESULT hr = WriteText(a, prompt);
    // Both buffers are cleared after the write, since WriteText still needs the prompt's
    // characters.
    std::fill(prompt.begin(), prompt.end(), u'\0');
    std::fill(sealed.begin(), sealed.end(), BYTE{0});
    return hr;
  }
  // No answer, or one that cannot be opened, falls back to the stored code.
  return WriteText(a, code);
}

HRESULT IQvDM2PT::WriteUserLoginID(const DM2PT_ARGS& a) {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!base || !setup) return S_FALSE;
  const BYTE* s = reinterpret_cast<const BYTE*>(setup);
  if (!Has(base, "UserLoginSupport") || s[1020] == 0) return S_OK;
  if (s[1021] != 0 || s[1022] != 0) {
    WCHAR prompt[65] = {};
    // The size is in bytes: 128 covers 64 characters and leaves the last element for the
    // terminator set below.
    DWORD size = 128;
    if (m_pPrinterData->GetUserReg("QvULUserID", prompt, &size)) {
      prompt[64] = 0;
      return WriteText(a, prompt);
    }
  }
  const LONG ext = Value(base, "ExtUserLogin");
  if (ext != 0 && ext != 1) return WriteText(a, u"");
  const size_t at = ext == 1 ? 1924 : 1023;
  // The read stops at the end of the field or after 65 characters, whichever comes first; the
  // field at 1023 has 301 bytes, so 65 applies there.
  const size_t room = ext == 1 ? sizeof(PRINTER_SETUP_BLOCK) - 1924 : 1324 - 1023;
  return WriteText(a, Widen(FieldText(s + at, room < 65 ? room : 65)));
}

HRESULT IQvDM2PT::WriteUserBoxNumber(const DM2PT_ARGS& a) {
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m || !base) return S_FALSE;
  if (!Has(base, "SupportUserBox") || !JobStorageOn(base, m) || JobStorageMode(m) != 10) return S_OK;
  if (m->word850 != 1) {
    DWORD number = 0, size = sizeof number;
    // The number given by the user wins; without one the box number in the DEVMODE is written.
    if (m_pPrinterData->GetUserReg("QvBoxNumber", &number, &size)) return WriteInteger(a, static_cast<LONG>(number));
  }
  return WriteInteger(a, m->word852);
}
