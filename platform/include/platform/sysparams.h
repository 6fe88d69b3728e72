// System colours, metrics and parameters of the 96-dpi screen the windows live on.
//
// The defaults are those of Windows 7's standard scheme; tests change them through
// qv::platform::ui::Settings() and put them back with ResetSettings().
#pragma once

#include <array>
#include <string>

#include "platform/window.h"

// Numbers the system colours, metrics and parameter actions, fixes the byte layout of the
// non-client metrics records, and declares the calls that query or change these values. The COLOR_
// and SM_ constants are array positions as well as API arguments: UiSettings has one table sized
// for each family. One UiSettings object is shared by the whole process, so a change made through
// Settings() lasts until it is changed again or ResetSettings() is called. Settings have to be in
// place before windows are made, though brushes follow a change at once.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
// Several names share an index here and further down: 1 is both background and desktop, 15 both
// button and 3D face, and 20 has four names. Writing the colour under one name changes it under
// its aliases, and a switch that lists two aliases as separate cases does not compile.
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
// One past the highest index, COLOR_MENUBAR (30). Index 25 has no name above but still takes a
// slot, so this is a table size and not the number of named colours.
inline constexpr int kSysColorCount = 31;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CXSIZEFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_MENUDROPALIGNMENT = 40;
inline constexpr int SM_DBCSENABLED = 42;
inline constexpr int SM_CMOUSEBUTTONS = 43;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXSMSIZE = 52;
inline constexpr int SM_CYSMSIZE = 53;
inline constexpr int SM_CXMENUSIZE = 54;
inline constexpr int SM_CYMENUSIZE = 55;
inline constexpr int SM_CXMINIMIZED = 57;
inline constexpr int SM_CYMINIMIZED = 58;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_MIDEASTENABLED = 74;
inline constexpr int SM_MOUSEWHEELPRESENT = 75;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
// At 4096 this index lies far outside the 100-entry metrics table, so it can't be used as a
// subscript and needs its own handling.
inline constexpr int SM_REMOTESESSION = 0x1000;
inline constexpr int kSystemMetricCount = 100;  // indices below this one are kept in a table

inline constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;
inline constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
// Named for callers that pass it, but it is not among the actions SystemParametersInfoW answers,
// so it fails with ERROR_INVALID_PARAMETER.
inline constexpr UINT SPI_SETNONCLIENTMETRICS = 0x002A;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_GETKEYBOARDCUES = 0x100A;
// The SPIF_ values are bits for the winIni argument and can be combined: 1 | 2 = 3 asks for both.
inline constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
inline constexpr UINT SPIF_SENDCHANGE = 0x0002;

struct NONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;  // Vista and later: callers may pass the size without it
};
// Each LOGFONTW takes 92 bytes: 24 + 92 + 8 + 92 + 8 puts lfMenuFont at 224, three more fonts
// reach 500, and iPaddedBorderWidth makes 504. The two sizes a caller may put in cbSize are
// therefore 504 and 500.
static_assert(sizeof(NONCLIENTMETRICSW) == 504);
static_assert(offsetof(NONCLIENTMETRICSW, lfMenuFont) == 224);

struct NONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
  int iPaddedBorderWidth;
};
// The same fields with 60-byte LOGFONTA records: lfMenuFont falls at 24 + 60 + 8 + 60 + 8 = 160,
// the fonts end at 340, and the last int makes 344. Reordering or widening a field breaks callers
// that rely on the Windows layout.
static_assert(sizeof(NONCLIENTMETRICSA) == 344);
static_assert(offsetof(NONCLIENTMETRICSA, lfMenuFont) == 160);

DWORD GetSysColor(int index);
// One brush per colour, owned by the system (DeleteObject leaves it).
HBRUSH GetSysColorBrush(int index);
// The arrays run in parallel: colors[i] is the new value for the colour numbered indices[i], and
// both must hold count entries.
BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors);
int GetSystemMetrics(int index);
// SPI_GETNONCLIENTMETRICS takes cbSize with or without iPaddedBorderWidth (ERROR_INVALID_PARAMETER
// for another size); SPI_GETWORKAREA, SPI_GETICONTITLELOGFONT and SPI_GETKEYBOARDCUES answer;
// other actions fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT winIni);
// SPI_GETNONCLIENTMETRICS fills a NONCLIENTMETRICSA here, so cbSize is 344 or 340, not the sizes
// of the wide record.
BOOL SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT winIni);

namespace qv::platform::ui {

// At 96 dpi a 9-point font has height -(9 * 96 / 72) = -12. The height has no default, unlike the
// weight, so code that builds a font must set it.
struct UiFont {
  std::u16string face;
  LONG height;  // LOGFONT height: negative for the character height
  LONG weight = FW_NORMAL;
};

// The initialisers only zero the tables: a freshly constructed object has black for each colour, 0
// for each metric and an empty work area. The standard scheme has to be filled in separately.
// Subscript colors with COLOR_ values and metrics with SM_ values below kSystemMetricCount.
struct UiSettings {
  std::array<COLORREF, kSysColorCount> colors{};
  std::array<int, kSystemMetricCount> metrics{};
  UiFont captionFont;
  UiFont smallCaptionFont;
  UiFont menuFont;
  UiFont statusFont;
  UiFont messageFont;
  UiFont iconTitleFont;
  RECT workArea{};
  int doubleClickMs = 500;
  BOOL keyboardCues = FALSE;  // underlines of mnemonics shown before Alt is pressed
};

// The process-wide settings; set them before windows are made (brushes follow at once).
UiSettings& Settings();
// Settings() returns a reference, so tests must bind it as UiSettings&; a copy taken with plain
// auto would leave the shared values unchanged. Without this call, one test's changes stay visible
// to later tests in the same process.
void ResetSettings();

}  // namespace qv::platform::ui
