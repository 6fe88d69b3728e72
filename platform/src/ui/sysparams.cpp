// System colours, metrics and non-client metrics of the 96-dpi screen.
#include <cstring>
#include <mutex>

#include "platform/errors.h"
#include "platform/sysparams.h"
#include "platform/text.h"

namespace qv::platform::ui {
namespace {

// Builds a complete fresh set of settings, used for the first start and for ResetSettings.
// Whatever is not assigned here, such as keyboardCues, keeps the value that UiSettings gives it.
UiSettings Defaults() {
  UiSettings s;
  // Windows 7's standard scheme.
  const COLORREF colors[kSysColorCount] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
      RGB(240, 240, 240)};
  // The position in the table is the COLOR_ index, so entries can't be reordered: index 5,
  // COLOR_WINDOW, is the white sixth entry.
  for (int i = 0; i < kSysColorCount; ++i) s.colors[static_cast<size_t>(i)] = colors[i];
  auto& m = s.metrics;
  m[SM_CXSCREEN] = 1920;
  m[SM_CYSCREEN] = 1080;
  m[SM_CXVSCROLL] = m[SM_CYHSCROLL] = m[SM_CYVSCROLL] = m[SM_CXHSCROLL] = 17;
  m[SM_CYVTHUMB] = m[SM_CXHTHUMB] = 17;
  m[SM_CYCAPTION] = 22;
  m[SM_CXBORDER] = m[SM_CYBORDER] = 1;
  m[SM_CXDLGFRAME] = m[SM_CYDLGFRAME] = 3;
  m[SM_CXICON] = m[SM_CYICON] = 32;
  m[SM_CXCURSOR] = m[SM_CYCURSOR] = 32;
  m[SM_CYMENU] = 20;
  m[SM_CXFULLSCREEN] = 1920;
  // Screen height less the 40 pixels kept free below the work area and the 22-pixel caption, 1018.
  // It must follow SM_CYCAPTION and workArea if either changes.
  m[SM_CYFULLSCREEN] = 1080 - 40 - 22;
  m[SM_MOUSEPRESENT] = 1;
  m[SM_CXMIN] = 132;
  m[SM_CYMIN] = 38;
  m[SM_CXSIZE] = m[SM_CYSIZE] = 36;
  m[SM_CXFRAME] = m[SM_CYFRAME] = 8;
  m[SM_CXMINTRACK] = 132;
  m[SM_CYMINTRACK] = 38;
  m[SM_CXDOUBLECLK] = m[SM_CYDOUBLECLK] = 4;
  m[SM_CXICONSPACING] = m[SM_CYICONSPACING] = 75;
  m[SM_CMOUSEBUTTONS] = 3;
  m[SM_CXEDGE] = m[SM_CYEDGE] = 2;
  m[SM_CXSMICON] = m[SM_CYSMICON] = 16;
  m[SM_CYSMCAPTION] = 20;
  m[SM_CXSMSIZE] = m[SM_CYSMSIZE] = 20;
  m[SM_CXMENUSIZE] = m[SM_CYMENUSIZE] = 19;
  m[SM_CXMINIMIZED] = 160;
  m[SM_CYMINIMIZED] = 28;
  m[SM_CXMAXTRACK] = 1940;
  m[SM_CYMAXTRACK] = 1100;
  // The work area plus an 8-pixel frame on either side: 1920 + 16 = 1936, and below 1040 + 16 =
  // 1056.
  m[SM_CXMAXIMIZED] = 1936;
  m[SM_CYMAXIMIZED] = 1056;
  m[SM_CXDRAG] = m[SM_CYDRAG] = 4;
  m[SM_CXMENUCHECK] = m[SM_CYMENUCHECK] = 13;
  m[SM_MOUSEWHEELPRESENT] = 1;
  m[SM_CXVIRTUALSCREEN] = 1920;
  m[SM_CYVIRTUALSCREEN] = 1080;
  m[SM_CMONITORS] = 1;
  // A negative height asks for the character height in pixels; 12 pixels are 9 points at 96 dpi (9
  // * 96 / 72).
  s.captionFont = {u"Segoe UI", -12};
  s.smallCaptionFont = {u"Segoe UI", -12};
  s.menuFont = {u"Segoe UI", -12};
  s.statusFont = {u"Segoe UI", -12};
  s.messageFont = {u"Segoe UI", -12};
  s.iconTitleFont = {u"Segoe UI", -12};
  s.workArea = RECT{0, 0, 1920, 1040};
  return s;
}

// Guards the two brush arrays below, not the settings themselves.
std::mutex g_brushLock;
HBRUSH g_brushes[kSysColorCount]{};
// The colour each cached brush was made with, compared on every request to notice that a system
// colour has changed.
COLORREF g_brushColors[kSysColorCount]{};

// Created on first use, so other static initialisers may call it whatever their order.
UiSettings& Store() {
  static UiSettings s = Defaults();
  return s;
}

void FillLogFont(const UiFont& f, LOGFONTW& lf) {
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = f.height;
  lf.lfWeight = f.weight;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  // Stops one short of LF_FACESIZE, so the zero left by memset still ends a long name, cut to 31
  // characters.
  for (size_t i = 0; i < f.face.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = f.face[i];
}

void ToLogFontA(const LOGFONTW& w, LOGFONTA& a) {
  // Both structures have the same fields up to the face name, so these are copied as one block and
  // just the name is converted.
  std::memcpy(&a, &w, offsetof(LOGFONTW, lfFaceName));
  std::string face = qv::CodePageFromU16(CP_ACP, std::u16string_view(w.lfFaceName));
  std::memset(a.lfFaceName, 0, sizeof a.lfFaceName);
  // Cut by bytes after conversion, leaving the last byte zero.
  std::memcpy(a.lfFaceName, face.data(), std::min(face.size(), sizeof a.lfFaceName - 1));
}

}  // namespace

// Gives the live object, not a copy: a change made through the reference shows in the next query.
UiSettings& Settings() { return Store(); }

// Assigns into the existing object, so references from Settings() stay valid. The brush cache
// needs no clearing, as GetSysColorBrush compares colours.
void ResetSettings() { Store() = Defaults(); }

}  // namespace qv::platform::ui

using qv::platform::ui::Settings;

DWORD GetSysColor(int index) {
  // An unknown index gives 0, which is also the value of black, so the result can't tell the two
  // apart.
  if (index < 0 || index >= kSysColorCount) return 0;
  return Settings().colors[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  using namespace qv::platform::ui;
  if (index < 0 || index >= kSysColorCount) return nullptr;
  std::lock_guard<std::mutex> lock(g_brushLock);
  const COLORREF c = GetSysColor(index);
  // A brush made for an older colour stays alive: a window may still have it selected.
  if (!g_brushes[index] || g_brushColors[index] != c) {
    // The cache keeps the handle and returns it to later callers, so a caller must not delete it.
    // If creation fails, the null entry makes the next call try again.
    g_brushes[index] = CreateSolidBrush(c);
    g_brushColors[index] = c;
  }
  return g_brushes[index];
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors) {
  // A count of zero is valid even with null arrays. Indices out of range are skipped below without
  // failing the call.
  if (count < 0 || (count > 0 && (!indices || !colors))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < count; ++i)
    if (indices[i] >= 0 && indices[i] < kSysColorCount)
      Settings().colors[static_cast<size_t>(indices[i])] = colors[i];
  return TRUE;
}

int GetSystemMetrics(int index) {
  if (index < 0 || index >= kSystemMetricCount) return 0;
  return Settings().metrics[static_cast<size_t>(index)];
}

namespace {

// Shared by the wide and ANSI calls; convert writes a UiFont in the font structure that Metrics
// uses.
template <typename Metrics, typename Convert>
BOOL GetNonClient(UINT param, PVOID data, Convert convert) {
  auto* m = static_cast<Metrics*>(data);
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const UINT full = sizeof(Metrics);
  // The structure once lacked its last int, and callers built that way pass the shorter size. With
  // the usual wide layout the two sizes are 504 and 500 bytes.
  const UINT older = full - sizeof(int);
  // A caller that left cbSize at zero is judged by the size passed as param.
  const UINT size = m->cbSize ? m->cbSize : param;
  if (size != full && size != older) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto& s = Settings();
  Metrics out{};
  out.cbSize = size;
  out.iBorderWidth = 1;
  out.iScrollWidth = out.iScrollHeight = s.metrics[SM_CXVSCROLL];
  out.iCaptionWidth = out.iCaptionHeight = s.metrics[SM_CYCAPTION];
  out.iSmCaptionWidth = out.iSmCaptionHeight = s.metrics[SM_CYSMCAPTION];
  out.iMenuWidth = out.iMenuHeight = s.metrics[SM_CYMENU];
  convert(s.captionFont, out.lfCaptionFont);
  convert(s.smallCaptionFont, out.lfSmCaptionFont);
  convert(s.menuFont, out.lfMenuFont);
  convert(s.statusFont, out.lfStatusFont);
  convert(s.messageFont, out.lfMessageFont);
  // The result is built in a full local structure and copied only to the accepted size, so a
  // shorter caller's buffer is not overrun, and a refused call leaves it untouched.
  std::memcpy(m, &out, size);
  return TRUE;
}

}  // namespace

// Only queries are answered, from the shared settings. A null buffer or an unknown action leaves
// the switch and fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT) {
  using namespace qv::platform::ui;
  switch (action) {
    case SPI_GETNONCLIENTMETRICS:
      return GetNonClient<NONCLIENTMETRICSW>(param, data, [](const UiFont& f, LOGFONTW& lf) { FillLogFont(f, lf); });
    case SPI_GETWORKAREA:
      if (!data) break;
      *static_cast<RECT*>(data) = Settings().workArea;
      return TRUE;
    case SPI_GETICONTITLELOGFONT:
      if (!data) break;
      FillLogFont(Settings().iconTitleFont, *static_cast<LOGFONTW*>(data));
      return TRUE;
    case SPI_GETKEYBOARDCUES:
      if (!data) break;
      *static_cast<BOOL*>(data) = Settings().keyboardCues;
      return TRUE;
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT winIni) {
  using namespace qv::platform::ui;
  switch (action) {
    case SPI_GETNONCLIENTMETRICS:
      return GetNonClient<NONCLIENTMETRICSA>(param, data, [](const UiFont& f, LOGFONTA& lf) {
        LOGFONTW w;
        // Clears the whole structure itself, so w needs no initial value.
        FillLogFont(f, w);
        ToLogFontA(w, lf);
      });
    case SPI_GETICONTITLELOGFONT: {
      if (!data) break;
      LOGFONTW w;
      FillLogFont(Settings().iconTitleFont, w);
      ToLogFontA(w, *static_cast<LOGFONTA*>(data));
      return TRUE;
    }
    // The remaining queries return no text, so the wide function serves them unchanged and sets
    // the error itself.
    default: return SystemParametersInfoW(action, param, data, winIni);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
