// DialogUtil: the small operations every dialog of the driver stands on, written once and bound
// to the dialog's printer data, its user-interface code page (0: none) and its cached
// user-interface language: global memory, texts in the dialog's code page, the dialog font of
// the language, moving and sizing controls, text lines from files, machine registry values.
//
// Conversions take the destination's size and never write past it.
#pragma once

#include <cstddef>

#include "CApiPrinterData.h"
#include "platform/com.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/window.h"

// A picture to draw into a control: the resource, where and how large.
struct PICTURE_DRAW {
  WORD id;          // bitmap or "PNGS" resource
  bool highlight;   // a bitmap gets the rounded highlight behind it
  RECT target;      // the control, in the dialog's client coordinates
  POINT offset;     // from the control's top-left corner
  SIZE size;        // drawn size
};

// The dialogs with layout corrections for languages whose texts are longer.
enum class LayoutDialog { kEnvelopePrompt };

// The dialog font of a user-interface language.
struct DIALOG_FONT {
  WCHAR szFace[260];        // the face of the dialog's texts
  WCHAR szDialogFace[260];  // the face of the dialog itself
  int charSet;
  int pointSize;
};

class DialogUtil {
 public:
  static constexpr size_t kMaxWideText = 400;     // characters, the terminator included
  static constexpr size_t kMaxAnsiText = 16384;   // bytes, the terminator included

  DialogUtil(CApiPrinterData* pPrinterData, UINT codePage) : m_pPrinterData(pPrinterData), m_codePage(codePage) {}

  // Memory: movable, zero-filled, locked; false for 0 bytes or when it cannot be had.
  static bool AllocGlobal(SIZE_T bytes, void** ppData, HGLOBAL* phMemory);
  static void FreeGlobal(HGLOBAL hMemory);

  // With a code page set (or bForce) the text is converted in it, else each byte is widened (or
  // each character's low byte kept). At most cchOut - 1 characters (and 399) or cbOut - 1
  // bytes (and 16383) and a terminator are written; the destination is answered.
  WCHAR* ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const;
  char* ToAnsi(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const;
  static WCHAR* CopyWide(WCHAR* pOut, size_t cchOut, const WCHAR* pIn);
  static char* CopyAnsi(char* pOut, size_t cbOut, const char* pIn);
  // A system string of the text in the thread's code page; null for no text, a length of 0 or
  // a conversion that does not give the characters expected. length -1: up to the terminator.
  static BSTR AnsiToBstr(const char* pText, int length);

  // Controls, in the dialog's client coordinates.
  static void EnableControl(HWND hDlg, int id);
  static void DisableControl(HWND hDlg, int id);
  static bool GetControlRect(HWND hDlg, int id, RECT* pRect);
  static void ScreenToDialogRect(HWND hDlg, RECT* pRect);
  static void GrowWindow(HWND hWnd, int dx, int dy);
  static void ResizeControl(HWND hDlg, int id, int dx, int dy);
  // The dialog font of the language: points at the window's vertical resolution (96 dots per
  // inch without a context), normal weight, TrueType, proof quality. The caller deletes it.
  static HFONT CreateDialogFont(HWND hDlg, int points, int charSet, const WCHAR* face);
  // A control's text in the dialog font; 9-point fonts make the control 2 pixels taller first.
  static void SetControlTextInFont(HWND hDlg, int id, const WCHAR* text, HFONT font, int points);
  static void MoveControl(HWND hDlg, int id, int dx, int dy);
  // Widens a control to its text: `width` is what the caller's rule computed from the text
  // measured on a window's default font; a width below what the text needs in the control's own
  // font plus `extra` (the room a check box or a group frame takes) is raised to that, so the
  // label is never cut. The left edge and the height stay.
  static void SetControlTextWidth(HWND hDlg, HWND control, const RECT& place, int width, int extra);
  // The point: x in the low, y in the high 16 bits (signed), screen coordinates. The id when it
  // lies in the control, edges included; else 0.
  static int IsPointInControl(HWND hDlg, int id, DWORD point);
  static int CloseDialog(HWND hDlg);
  static int PostDestroy(HWND hDlg);

  // The platform's major version is above 5.
  static bool IsVistaOrLater();
  // The languages whose dialogs use "Segoe UI" on Vista and later.
  bool IsSegoeUILanguage();
  void PickDialogFont(DIALOG_FONT* pFont);
  WORD GetUILanguage();
  // The model help-id groups with help files of their own answer false.
  static bool IsUnlistedHelpGroup(int group);

  // One line ending in CR LF, both kept, and a terminator: the bytes read. 0 at the end of the
  // file, on a read error, for a last line without CR LF, or when the line does not fit.
  static DWORD ReadLine(HANDLE hFile, char* pBuffer, DWORD cbBuffer);
  // Pictures, from the dialog window's module. Bitmaps are centred in the control (each offset
  // (control - bitmap) / 2, at least 1; near the top: vertically at most 7) and drawn with their
  // top-left pixel's colour transparent. PNG pictures are drawn at the control's corner with
  // RGB 0, 128, 128 and palette index 0 transparent.
  static bool LoadControlBitmap(HWND hDlg, HDC hdc, WORD bitmapId, int controlId, bool highlight, bool nearTop);
  static bool DrawTransparentBitmap(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop);
  static bool LoadPngResource(HWND hDlg, HDC hdc, WORD pngId, int controlId);
  static bool DrawPngResource(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw);
  // PNG 150 in control 1942, unless the dialog turned it off.
  void LoadDefaultBitmap(HWND hDlg, HDC hdc) const;
  void SetNoDefaultBitmap(bool bOff) { m_bNoDefaultBitmap = bOff; }
  // A screen bitmap of the PNG resource of the module set with SetModule; null when it is
  // missing or damaged. The caller deletes it.
  HBITMAP LoadPngBitmap(WORD pngId) const;
  void SetModule(HINSTANCE hModule) { m_hModule = hModule; }
  // A new monochrome mask of the bitmap's size, 1 where the bitmap has the key colour, then
  // copied over the bitmap (bKeep) or XORed into it. The caller owns the mask.
  static HBITMAP CreateMaskBitmap(HDC hdc, HBITMAP hBitmap, COLORREF key, bool bKeep);
  static constexpr COLORREF kPngKeyColour = RGB(0, 128, 128);
  static constexpr int kDefaultPicture = 150;
  static constexpr int kDefaultPictureControl = 1942;

  // Taller or wider dialogs for languages whose texts are longer. The envelope prompt follows
  // the setup's language when the user changed it there, else the printer data's.
  void AdjustLayoutForLanguage(HWND hDlg, LayoutDialog dialog, bool bSetupLanguageChanged, WORD setupLanguage);

  static bool ReadMachineReg(const char* pszKey, const char* pszValue, void* pData, DWORD* pcb);
  // A printer-data value through the printer's handle; when the spooler denies the write, straight
  // into the printer's PrinterDriverData key of the machine (the name through the printer data's
  // registry form; when that key cannot be opened for another reason than a denial, once more
  // with the name's backslashes as commas). Without a handle nothing is written and the answer is
  // true; otherwise true when the last write made succeeded.
  bool SetPrinterRegData(HANDLE hPrinter, const char* pszPrinter, const char* pszValue, DWORD type, const void* pData,
                         DWORD cb);
  static void DeleteMachineRegValue(const char* pszKey, const char* pszValue);

 private:
  CApiPrinterData* m_pPrinterData;
  UINT m_codePage;
  WORD m_uiLanguage = 0;
  bool m_bLanguageRead = false;
  bool m_bNoDefaultBitmap = false;
  HINSTANCE m_hModule = nullptr;
};
