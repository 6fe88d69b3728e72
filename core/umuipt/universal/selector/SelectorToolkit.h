// What every window of the printer selector shares: the template by language and Windows
// version, the code page of its text conversions, its texts and dialog font, buttons that act
// on a key of their own, button tooltips and the PNG pictures of the library's resources.
// Each window keeps its own SelectorDialogState; the routines work on it.
#pragma once

#include <cstddef>
#include <functional>

#include "CApiPrinterData.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/types.h"
#include "platform/window.h"

namespace selector {

inline constexpr size_t kTextChars = 400;  // a text loaded by number, the terminator included

// The three templates of one selector window.
struct TemplateSet {
  int vista;     // "Segoe UI", Windows Vista and later
  int earlier;   // "MS Sans Serif", before Vista
  int mirrored;  // Arabic and Hebrew, whatever the version
};
inline constexpr TemplateSet kSelectorTemplates{829, 835, 1144};
inline constexpr TemplateSet kSearchTemplates{830, 836, 1149};
inline constexpr TemplateSet kRecentTemplates{831, 838, 1147};
inline constexpr TemplateSet kOptionsTemplates{832, 839, 1146};
inline constexpr TemplateSet kFavoritesTemplates{833, 840, 1145};

// The ANSI code page when it is one whose texts need converting (874, 932, 936, 949, 950,
// 1250, 1251, 1253 to 1256), else 0: texts then go byte by byte (1252 among them).
UINT SelectorTextCodePage();
// The code page of a UI language (its low byte): Arabic and Persian 1256, Greek 1253, Hebrew
// 1255, Japanese 932, Korean 949, Russian 1251, Thai 874, Simplified Chinese (192) 936,
// Traditional Chinese (193) 950; any other language keeps `current`.
UINT LanguageCodePage(WORD language, UINT current);
// Arabic (1) and Hebrew (13) by the language's low byte.
bool IsMirroredLanguage(WORD language);
// The dialog font of the printer data's UI language at the screen's resolution (null when it
// cannot be made), in `points` when not 0, else in the language's own size. The caller owns it.
HFONT CreateDialogFont(CApiPrinterData* pd, UINT codePage, HWND hWnd, int points = 0);
// A tooltip window owned by the window, shown whether or not it is active.
HWND CreateToolTip(HWND owner, HINSTANCE module);
// One tool: the control, watched by the tooltip, with its text (or LPSTR_TEXTCALLBACKW: the
// owner is asked each time).
void AddControlTool(HWND tip, HWND owner, HWND control, HINSTANCE module, LPWSTR text);

// Moves the window to the middle of `over` (10 pixels lower), size and Z-order kept; nothing
// when `over` is no window.
void CentreOver(HWND hDlg, HWND over);

// The wait cursor while the object lives; the previous one comes back.
class WaitCursor {
 public:
  WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

// The state a selector window keeps for these routines. The font is the state's own.
class SelectorDialogState {
 public:
  SelectorDialogState() : codePage(SelectorTextCodePage()) {}
  ~SelectorDialogState() { FreeFont(); }
  SelectorDialogState(const SelectorDialogState&) = delete;
  SelectorDialogState& operator=(const SelectorDialogState&) = delete;

  // Reads and keeps the UI language, sets the mirrored flag and answers the template.
  int SelectDialogTemplate(const TemplateSet& set);
  // Text of a number from the resource library's tables, at most kTextChars - 1 characters;
  // empty when no table holds it.
  void LoadText(WORD id, WCHAR* buffer, size_t cch) const;
  // Builds the dialog font (once), then gives each control its text and, unless mirrored, the
  // font; then loads each title text into its buffer (kTextChars characters).
  struct TextEntry {
    WORD control;
    WORD text;
  };
  struct TextLoad {
    WORD text;
    WCHAR* buffer;
  };
  void SetDialogTexts(HWND hDlg, const TextEntry* entries, size_t count, const TextLoad* loads, size_t loadCount);
  void FreeFont();

  CApiPrinterData* printerData = nullptr;
  HINSTANCE module = nullptr;
  UINT codePage;
  WORD uiLanguage = 0;
  bool mirrored = false;
  HFONT font = nullptr;
};

// A button (or other control) that acts on its own key while it has the focus, instead of
// the dialog manager taking the key (Enter would press the default button). Tab moves on as
// usual. The control keeps the subclass until Remove or its destruction.
class KeySubclass {
 public:
  KeySubclass() = default;
  ~KeySubclass() { Remove(); }
  KeySubclass(const KeySubclass&) = delete;
  KeySubclass& operator=(const KeySubclass&) = delete;

  // False when the control is not a window or already has a subclass of this kind.
  bool Install(HWND control, UINT key, std::function<void()> action);
  void Remove();
  bool HasFocusFlag() const { return m_bFocus; }

 private:
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hControl = nullptr;
  WNDPROC m_saved = nullptr;
  UINT m_key = 0;
  bool m_bFocus = false;
  std::function<void()> m_action;
};

// A page of the selector: the state's template of the set, made as a hidden child of the
// selector and moved (without repainting) onto the selector's page area (control 1044). Null
// when the window cannot be made.
HWND CreateSelectorPage(SelectorDialogState& state, const TemplateSet& set, HWND hSelector, DLGPROC proc, LPARAM param);

// Button tooltips of a page: one tooltip window owned by the page, one tool a control (texts
// by number, at most 259 characters), shown after 1000 ms. The tooltip window, or null.
struct ButtonTip {
  int control;
  WORD text;
};
HWND AddButtonToolTips(const SelectorDialogState& state, HWND hPage, const ButtonTip* tips, size_t count);

// A PNG picture drawn at the top-left corner of a control, in its own size, with RGB(0, 128,
// 128) transparent. False only when nothing could be prepared.
bool DrawPngInControl(const SelectorDialogState& state, HWND hDlg, HDC hdc, WORD pictureId, int controlId);
// A 24-bit bottom-up DIB section of the "PNGS" picture, every pixel as stored (no transparency
// applied); null when the picture is missing or damaged. The caller owns it.
HBITMAP LoadPngBitmap(HINSTANCE module, WORD pictureId);
// The monochrome mask of the bitmap's bottom-left pixel colour (1 there); those pixels of the
// bitmap turn black. Null, with the bitmap deleted, when the work memory cannot be had.
HBITMAP MakeKeyColourMask(HBITMAP bitmap);

}  // namespace selector
