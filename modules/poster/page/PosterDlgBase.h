// The base of the poster module's modal dialogs: the printer data of the collection that opens
// the dialog, the user-interface language (the setup block's fixed language where one is set)
// with its code page, and the texts of the resource library's tables. The feature modules'
// common dialog base takes its place once the modules share one; until then the dialogs use
// only what this class offers.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/window.h"

struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

namespace qv::poster {

class PosterDlgBase {
 public:
  PosterDlgBase() = default;
  virtual ~PosterDlgBase() = default;
  PosterDlgBase(const PosterDlgBase&) = delete;
  PosterDlgBase& operator=(const PosterDlgBase&) = delete;

  // Text `textId` (at most 400 characters) into pWide401; false when the table has none.
  virtual bool LoadText(WORD textId, WCHAR* pWide401);

  // Keeps the owner, the main section and the collection, and settles the language and the
  // code page from the collection's printer data; the templates come from `instance`.
  void Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, HMODULE instance);
  // Sets the control's (id 0: the window's own) text from the tables; nothing when it has none.
  void SetText(HWND hDlg, int id, WORD textId);
  static void Enable(HWND hDlg, int id, bool enable);

  // The whole user-interface language id (0x0409 English, United States).
  DWORD UILanguage() const { return language_; }
  UINT CodePage() const { return codePage_; }
  // Whether the host's sheet works with the ANSI functions (sheet kind 3).
  bool AnsiSheet() const { return ansiSheet_; }

 protected:
  CApiPrinterData* PrinterData() const { return collection_ != nullptr ? collection_->GetPrinterData() : nullptr; }

  HWND owner_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  CApiCtrlSetCollection* collection_ = nullptr;
  PRINTER_SETUP_BLOCK* setup_ = nullptr;
  BYTE* baseFeatures_ = nullptr;
  DEVMODEW* devMode_ = nullptr;
  HMODULE instance_ = nullptr;
  DWORD language_ = 0x0409;
  UINT codePage_ = 1252;
  bool ansiSheet_ = false;
};

}  // namespace qv::poster
