// TabPageFrame: the frame a tab page of the main feature set stands in. It makes the page's
// window from the tab's dialog template and shows it on the sheet, subclasses the buttons that
// act on Enter and move on with Tab, hooks the sheet's procedure while the page is active, asks
// for the settings-lock password, and gives the small helpers every page uses.
//
// A new tab derives from it and provides:
//   - its page's help id, given to the constructor with the frame's page procedure (or its own;
//     the page is the WM_INITDIALOG lParam and the window's GWLP_USERDATA);
//   - PageTemplateId(): the template for the user's language (asked each time a window is made);
//   - SetUpPage(): the set-up once the window exists (false: the page cannot be shown);
//   - a destructor that calls DestroyPageWindow() first;
//   - for the frame's page procedure: DrawPictures(), OnPageCommand(), OnPageDestroy(), and
//     OnNotifyMessage(), OnPageHelp() or PageMessage() where it wants them; m_bLockButtonCommands
//     when a command from its settings-lock button unlocks and reactivates the page;
//   - ButtonAction(id), when it subclasses buttons with Subclass(); OnEnterQuery(id) only when
//     its buttons answer the dialog manager's Enter query otherwise;
//   - its sheet procedure, given to HookSheet() on activation; UnhookSheet() on leaving and
//     ReleaseSheetHook() when the page's window goes;
//   - OnUnlockButton, over ConfirmSettingsPassword() and OpenSettingsLocks(), when it shows the
//     settings-lock button.
// Everything runs on the sheet's thread.
#pragma once

#include <functional>
#include <string>

#include "CAPIMainControlSet.h"
#include "StoredPassword.h"
#include "platform/controls.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/window.h"

class TabPageFrame : public CAPIMainControlSet {
 public:
  ~TabPageFrame() override = default;

  // Makes the window (over the desktop) when there is none yet, and measures it.
  SIZE* GetPageSize(SIZE* pSize) override;
  // On the sheet: the window made or moved under hParent, set up, placed and shown. Without a
  // parent: set up and kept hidden.
  bool ShowPage(HWND hParent) override;

 protected:
  explicit TabPageFrame(int pageHelpId, DLGPROC pageProc = &TabPageFrame::PageProc);

  virtual WORD PageTemplateId() = 0;
  virtual bool SetUpPage() = 0;
  // What Enter on subclassed button `id` does.
  virtual void ButtonAction(int) {}
  // The answer to WM_GETDLGCODE for Enter on a focused subclassed button: by default the button
  // takes the key and acts on it at the key press.
  virtual LRESULT OnEnterQuery(int) { return DLGC_WANTALLKEYS; }
  // Subclassed button `id` took the focus.
  virtual void OnButtonFocus(int) {}

  // ---- the page's messages ----
  // The frame's page procedure: PageMessage() first, then WM_DESTROY, WM_PAINT (m_bPainted
  // set after the first), WM_CTLCOLORSTATIC of the picture controls, WM_NOTIFY, WM_HELP and WM_CONTEXTMENU with the page's help id, and
  // WM_COMMAND. Exceptions end in the procedure.
  static INT_PTR PageProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  // A message the tab answers itself, before the frame's own: true with *result set.
  virtual bool PageMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }
  // The statics DrawPictures() paints over: they get no background of their own, which would
  // cover the picture the page drew beneath them.
  virtual bool IsPictureControl(int) const { return false; }
  virtual void OnPageDestroy() {}
  virtual void DrawPictures(HDC) {}
  virtual void OnNotifyMessage(WPARAM, const NMHDR*) {}
  // After the big help of the page was called.
  virtual void OnPageHelp() {}
  virtual void OnPageCommand(WPARAM, LPARAM) {}
  int PageHelpId() const { return m_nPageHelpId; }

  bool CreatePageWindow(HWND hParent);
  // A tab's destructor calls this first: the window's last messages still reach the whole page.
  void DestroyPageWindow();

  // ---- texts, stored values, controls ----
  // Text `id` in the user's language; empty when there is none.
  std::u16string Text(WORD id) const;
  // A DWORD of the printer's data, or of the user's when the printer data is read-only.
  bool ReadDword(const char* name, DWORD* value);
  void WriteDword(const char* name, DWORD value);
  void Enable(int id, bool on);
  void Check(int id, bool on);
  bool Checked(int id) const;
  // A control's own visibility: the page may not be shown yet when the layout is made.
  bool Shown(int id) const;
  // Gives page control `id` the tip `text` in tooltip window `tip` (up to 200 pixels wide, shown
  // for 7 seconds); false when the tool could not be added.
  bool AddControlTip(HWND tip, int id, std::u16string text);

  // The user-interface language the page's template goes by, kept in m_wUILang: the setup
  // block's when it fixes one, else the user's; for the languages 13, 17, 18, 192 and 193 the
  // setup block's choice is cleared instead.
  DWORD TakePageLanguage();
  // The duplex memory of the setup block (its bit 14, with the section's mark): the binding is
  // remembered while duplex cannot be used, and duplex comes back on with it (or 2) once it can.
  void KeepDuplexMemory(MAIN_PRIVATE_DATA* main);
  // The collection's printer data and its DEVMODE, main section and model features read anew
  // into the page's own pointers, the setup block into m_pSetup; false when one is missing.
  bool TakePrinterPointers(CApiPrinterData*& data, DEVMODEW*& devMode, MAIN_PRIVATE_DATA*& main, BYTE*& base);

  // The platform's major version, and whether it is Windows 2000 (5.0).
  static DWORD OsMajor();
  static bool IsWindows2000();

  // ---- subclassed buttons ----
  static constexpr int kButtonSlots = 6;
  // Subclasses button `id` of the page into `slot` (once; a missing button is skipped).
  void Subclass(int slot, int id);

  // ---- the sheet's procedure while the page is active ----
  // The sheet's property that names the active tab.
  static constexpr char16_t kTabProperty[] = u"Tab_Hwnd";
  // Names this page on m_hSheet and puts `own` in front of the sheet's procedure (once).
  void HookSheet(WNDPROC own);
  // Gives the sheet its previous procedure back.
  void UnhookSheet();
  // The same when the page's window goes, and the page's name taken off the sheet.
  void ReleaseSheetHook();

  // ---- the settings lock ----
  // Asks for the password (through `dialog` when set, else the Enter Password dialog over
  // `main`) and checks it against the stored one; a wrong one is told in a message box. The
  // typed text is wiped either way.
  using UnlockDialog = std::function<bool(fsmain::PasswordText* typed)>;
  bool ConfirmSettingsPassword(MAIN_PRIVATE_DATA* main, const UnlockDialog& dialog);
  // The locks open in this sheet's copy of the setup block only; its save keeps the stored
  // ones. In the document sheet `main` records the opening, and the black-and-white lock opens
  // too when `blackWhiteToo`.
  void OpenSettingsLocks(MAIN_PRIVATE_DATA* main, bool blackWhiteToo);

  HWND m_hSheet = nullptr;
  WNDPROC m_pfnSheetProc = nullptr;
  SIZE m_pageSize{0, 0};
  bool m_bPainted = false;
  bool m_bLockButtonCommands = false;

 private:
  struct SubclassedButton {
    int id = 0;
    WNDPROC previous = nullptr;
    bool focused = false;
  };
  static LRESULT ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool RunPasswordDialog(MAIN_PRIVATE_DATA* main, fsmain::PasswordText* typed);

  int m_nPageHelpId;
  DLGPROC m_pfnPageProc;
  SubclassedButton m_buttons[kButtonSlots];
};
