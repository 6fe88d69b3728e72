// CAdvPosterDlg, the poster module's Advanced Poster Settings dialog: whether neighbouring
// tiles overlap and by how much (shown in inches, 0.00 to 1.20, or millimetres, 0.0 to 30.4,
// stored in thousandths of an inch), and whether crop marks and assembly marks are printed.
// It works on copies and writes the four fields of the poster section only after OK; a width
// the user did not change is written back as it was stored.
#pragma once

#include "LayoutValues.h"
#include "PosterPageRules.h"
#include "dialogs/BaseDlg.h"
#include "platform/dialog.h"
#include "poster_settings.h"

#include <string>

namespace qv::poster {

// The module's dialogs take the feature modules' base in its reduced form: texts from the
// resource library's tables, the language with its code page, and no dialog font of their own.
class CAdvPosterDlg : public qv::fm::BaseDlg {
 public:
  static constexpr int kOverlap = 1825, kWidth = 1508, kSpin = 1791, kUnitLabel = 1789, kCrop = 1826,
                       kAssembly = 1827, kFrame = 1792;

  explicit CAdvPosterDlg(POSTER_SETTINGS* pSettings) : settings_(pSettings) {}

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown. The templates come from
  // `instance`, else from the module of the owner window.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, HMODULE instance);
  // The text from the resource library's tables; false when the table has none.
  bool LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260) override;
  // The template of the user-interface language.
  WORD SelectTemplate() const;

  bool Millimetres() const { return unit_ == 2; }
  // Whether the host's sheet works with the ANSI functions (sheet kind 3).
  bool AnsiSheet() const { return ansiSheet_; }
  int Width() const { return width_; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnSpin(HWND hDlg, const NMHDR* pHeader);
  void OnDestroy();
  // Keeps the owner, the main section and the collection and settles language and code page.
  void Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, HMODULE instance);
  // The control's (id 0: the window's own) text from the tables, narrow on ANSI sheets.
  void SetText(HWND hDlg, int id, WORD textId);
  void SetLabel(HWND hDlg, int id, const std::u16string& text);
  void SetUnit(HWND hDlg);
  void ShowWidth(HWND hDlg);
  void EnableWidth(HWND hDlg);
  int Maximum() const { return OverlapMaximum(Millimetres()); }
  // The typed width in the dialog's unit (`typing`: on a keystroke, else on leaving the field).
  qv::layout::FieldValue ReadWidth(const std::string& text, bool typing) const;

  static thread_local CAdvPosterDlg* s_pCurrent;

  POSTER_SETTINGS* settings_;
  bool overlap_ = false;
  int width_ = 0;  // hundredths of an inch or tenths of a millimetre
  bool crop_ = false;
  bool assembly_ = false;
  int result_ = 0;
  bool updating_ = false;
  bool initialised_ = false;
  bool widthEdited_ = false;
  bool comma_ = false;  // the language writes decimals with a comma, which is read as a full stop
  WORD unit_ = 0;  // 0 inches, 2 millimetres
  bool ansiSheet_ = false;
};

}  // namespace qv::poster
