/*
 * Stores the dialog's context, derives a font choice from it, then uses both to fill controls and
 * captions. Bind has to run first: it records the printer data pointers and the ANSI flag, and the
 * language, face, character set and point size follow from those. SetControlTexts then fetches
 * each text through the virtual GetDialogText and sends it along with one font that is created on
 * first need. That font belongs to the object and goes with it, so the object has to outlive the
 * controls that show it.
 */
#include "CPDLDlgBase.h"

#include <cstring>
#include <string>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "CApiUIManager.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// The code pages whose texts are converted; with any other the bytes are widened as they are.
bool ConvertedCodePage(UINT cp) {
  switch (cp) {
    case 874: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1253: case 1254: case 1255: case 1256: return true;
    default: return false;
  }
}

constexpr DWORD kTextChars = DialogUtil::kMaxWideText;
constexpr WORD kTextJapaneseFace = 1885, kTextSimplifiedFace = 1886, kTextTraditionalFace = 1887,
               kTextKoreanFace = 1888;

}  // namespace

// Only a listed system code page is stored. With 932 m_codePage becomes 932; with 1252 it stays 0,
// and ToWide and ToAnsi hand that 0 to DialogUtil.
CPDLDlgBase::CPDLDlgBase() {
  const UINT cp = GetACP();
  if (ConvertedCodePage(cp)) m_codePage = cp;
  m_bVista = DialogUtil::IsVistaOrLater() ? 1 : 0;
}

CPDLDlgBase::~CPDLDlgBase() {
  // WM_SETFONT does not pass ownership to a control, so the font is released here.
  if (m_font != nullptr) DeleteObject(m_font);
}

CApiPrinterData* CPDLDlgBase::PrinterData() const {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}

// Order matters: the ANSI flag must be set before PickDialogFont chooses between wide and ANSI
// faces, and the right-to-left test reads the language that PickDialogFont stores. Without a
// collection the setup, feature and DEVMODE pointers keep their previous values.
int CPDLDlgBase::Bind(HWND hParent, HINSTANCE hModule, int callerValue, CApiCtrlSetCollection* pCollection) {
  m_hParent = hParent;
  m_hModule = hModule;
  m_callerValue = callerValue;
  m_pCollection = pCollection;
  if (CApiPrinterData* pd = PrinterData(); pd != nullptr) {
    m_pBaseFeatures = pd->GetBaseFeatures();
    m_pSetup = pd->GetPrinterSetup();
    m_pDevMode = pd->GetDevModeW();
  }
  CApiUIManager* ui = pCollection != nullptr ? pCollection->GetUIManager() : nullptr;
  m_ansiMode = ui != nullptr && ui->GetSheetKind() == 3 ? 1 : 0;
  PickDialogFont();
  m_rightToLeft = IsRightToLeftLanguage() ? 1 : 0;
  return 1;
}

// A language fixed in the setup block wins over the user's; without printer data the answer is 9.
// As a side effect m_pSetup is fetched again on each call, so it becomes null when there is no
// printer data.
WORD CPDLDlgBase::FixedOrUserLanguage() {
  CApiPrinterData* pd = PrinterData();
  m_pSetup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (m_pSetup != nullptr && m_pSetup->uiLanguageFixed == 1) return static_cast<WORD>(m_pSetup->uiLanguage & 0xFFFF);
  return pd != nullptr ? pd->GetUserLanguage() : 9;
}

void CPDLDlgBase::SetFace(const char16_t* wide, const char* ansi) {
  // Clearing both buffers and copying at most 259 characters into 260 keeps them terminated, and
  // leaves the face that was not given empty.
  std::memset(m_wideFace, 0, sizeof(m_wideFace));
  std::memset(m_ansiFace, 0, sizeof(m_ansiFace));
  if (wide != nullptr) std::u16string(wide).copy(m_wideFace, 259);
  if (ansi != nullptr) std::strncpy(m_ansiFace, ansi, 259);
}

// Overwrites m_uiLanguage with the user's language, even when a fixed one was stored before. The
// low byte decides, with two exceptions on the full id: 0x040C gives 12 and answers true, while
// 0x0C0C also gives 12 but answers false.
bool CPDLDlgBase::IsWesternUILanguage() {
  CApiPrinterData* pd = PrinterData();
  m_uiLanguage = pd != nullptr ? pd->GetUserLanguage() : 9;
  switch (m_uiLanguage & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return m_uiLanguage != 0x0C0C;
    case 22: return m_uiLanguage != 0x0816;
    default: return false;
  }
}

void CPDLDlgBase::PickDialogFont() {
  m_uiLanguage = FixedOrUserLanguage();
  const auto western = [&](bool segoe) {
    m_charSet = 1;
    m_pointSize = 8;
    if (segoe) {
      SetFace(u"Segoe UI", nullptr);
    } else if (m_ansiMode != 0) {
      SetFace(nullptr, "Sans Serif");
    } else {
      SetFace(u"Microsoft Sans Serif", nullptr);
    }
  };
  // In ANSI mode the face name comes from the resource library and is converted to the dialog's
  // code page. Without printer data the text stays empty, and so does the face.
  const auto eastAsian = [&](DWORD charSet, WORD textId, const char16_t* face) {
    m_charSet = charSet;
    m_pointSize = 9;
    if (m_ansiMode != 0) {
      WCHAR text[kTextChars] = {};
      if (CApiPrinterData* pd = PrinterData(); pd != nullptr) pd->GetString(textId, text, kTextChars, nullptr, false, 0);
      SetFace(nullptr, nullptr);
      ToAnsi(m_ansiFace, sizeof(m_ansiFace), text, false);
    } else {
      SetFace(face, nullptr);
    }
  };
  // Only the low byte selects the font: 0x0411 gives 17, hence character set 128 at 9 points. The
  // point size set here also decides later whether SetControlTexts enlarges the controls.
  switch (m_uiLanguage & 0xFF) {
    case 9: western(m_bVista != 0); break;
    case 17: eastAsian(128, kTextJapaneseFace, u"Ms UI Gothic"); break;
    case 18: eastAsian(129, kTextKoreanFace, u"Gulim"); break;
    case 192: eastAsian(134, kTextSimplifiedFace, u"Simsun"); break;
    case 193: eastAsian(136, kTextTraditionalFace, u"PMingliu"); break;
    // The Western test keeps the user's language as the UI language.
    default: western(m_bVista != 0 && IsWesternUILanguage()); break;
  }
}

WCHAR* CPDLDlgBase::ToWide(WCHAR* pOut, const char* pIn, bool bForce) const {
  return DialogUtil(nullptr, m_codePage).ToWide(pOut, kTextChars, pIn, bForce);
}

char* CPDLDlgBase::ToAnsi(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const {
  return DialogUtil(nullptr, m_codePage).ToAnsi(pOut, cbOut, pIn, bForce);
}

void CPDLDlgBase::GetDialogText(WORD textId, WCHAR* pBuffer, DWORD size) {
  if (pBuffer == nullptr || size == 0) return;
  // Terminated first, so the caller reads an empty text when there is no printer data.
  pBuffer[0] = 0;
  if (CApiPrinterData* pd = PrinterData(); pd != nullptr) pd->GetString(textId, pBuffer, size, nullptr, false, 0);
}

// The first call fixes the font for the object's lifetime; a later height or face has no effect
// while m_font is set. The negative height asks GDI for character height rather than cell height,
// which is what a point size measures.
bool CPDLDlgBase::EnsureFont(HWND /*hDlg*/, int height) {
  if (m_font != nullptr) return true;
  if (m_ansiMode != 0) {
    m_font = CreateFontA(-height, 0, 0, 0, 400, 0, 0, 0, static_cast<DWORD>(m_charSet), OUT_TT_PRECIS, CLIP_EMBEDDED,
                         PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_ansiFace);
  } else {
    m_font = CreateFontW(-height, 0, 0, 0, 400, 0, 0, 0, static_cast<DWORD>(m_charSet), OUT_TT_PRECIS, CLIP_EMBEDDED,
                         PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_wideFace);
  }
  return m_font != nullptr;
}

void CPDLDlgBase::SetControlTexts(HWND hDlg, const CONTROL_TEXT_ENTRY* pControls, DWORD controls,
                                  const CAPTION_TEXT_ENTRY* pCaptions, DWORD captions) {
  HDC dc = GetDC(hDlg);
  // Points become pixels at the window's vertical resolution, or at 96 dpi without a device
  // context: 9 points give 9 * 96 / 72 = 12 pixels, and 8 points give 10.67, rounded to 11.
  const int height = MulDiv(m_pointSize, dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
  if (dc != nullptr) ReleaseDC(hDlg, dc);
  for (DWORD i = 0; pControls != nullptr && i < controls; ++i) {
    WCHAR wide[kTextChars] = {};
    char ansi[kTextChars] = {};
    GetDialogText(pControls[i].wTextId, wide, kTextChars);
    ToAnsi(ansi, sizeof(ansi), wide, false);
    // A size of 9 is set only by the East Asian choices, so Western dialogs keep their template
    // heights. The resize is relative, so a second call on the same window would enlarge the
    // controls again.
    if (m_pointSize == 9) DialogUtil::ResizeControl(hDlg, pControls[i].wControlId, 0, 2);
    HWND control = GetDlgItem(hDlg, pControls[i].wControlId);
    if (m_ansiMode != 0) {
      EnsureFont(hDlg, height);
      switch (FixedOrUserLanguage() & 0xFF) {
        // Western languages keep the template's font.
        case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: break;
        default: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE); break;
      }
      SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ansi));
    } else {
      EnsureFont(hDlg, height);
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide));
    }
  }
  // Each buffer must hold kTextChars characters, because that size is passed on whatever the
  // caller allocated. Every entry with a buffer also sets the title of the same window, so the
  // last one stays visible.
  for (DWORD i = 0; pCaptions != nullptr && i < captions; ++i) {
    WCHAR* buffer = pCaptions[i].pszBuffer;
    if (buffer == nullptr) continue;
    buffer[0] = 0;
    GetDialogText(pCaptions[i].wTextId, buffer, kTextChars);
    EnsureFont(hDlg, height);
    if (m_ansiMode != 0) {
      char ansi[kTextChars] = {};
      ToAnsi(ansi, sizeof(ansi), buffer, false);
      SetWindowTextA(hDlg, ansi);
    } else {
      SetWindowTextW(hDlg, buffer);
    }
  }
}
