/*
 * Collects the printer data, language and sheet kind a poster dialog works with, and fills its
 * texts. Init has to run first, since the text lookup reaches the printer data through the
 * collection kept there.
 */
#include "PosterDlgBase.h"

#include "CApiUIManager.h"
#include "platform/dialog.h"
#include "printerdata/UiCodePage.h"

namespace qv::poster {

bool PosterDlgBase::LoadText(WORD textId, WCHAR* pWide401) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pWide401 == nullptr) return false;
  pWide401[0] = 0;
  return pd->GetString(textId, pWide401, 401, nullptr, false, 0) > 0;
}

void PosterDlgBase::Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                         HMODULE instance) {
  owner_ = hOwner;
  main_ = pMain;
  collection_ = pCollection;
  instance_ = instance;
  CApiPrinterData* pd = PrinterData();
  // This return also covers a null collection, so the use of pCollection below is reached only
  // with a real one. Language and code page then keep their previous values, at first 0x0409 and
  // 1252.
  if (pd == nullptr) return;
  setup_ = pd->GetPrinterSetup();
  baseFeatures_ = pd->GetBaseFeatures();
  devMode_ = pd->GetDevModeW();
  language_ = UiLanguageFromSetup(pd->GetUserLanguage(), setup_);
  codePage_ = UiLanguageCodePageOrAnsi(language_);
  CApiUIManager* ui = pCollection->GetUIManager();
  ansiSheet_ = ui != nullptr && ui->GetSheetKind() == 3;
}

void PosterDlgBase::SetText(HWND hDlg, int id, WORD textId) {
  WCHAR text[401];
  if (!LoadText(textId, text)) return;
  if (id == 0) {
    SetWindowTextW(hDlg, text);
  } else {
    SetDlgItemTextW(hDlg, id, text);
  }
}

void PosterDlgBase::Enable(HWND hDlg, int id, bool enable) {
  // A control the template lacks is skipped.
  if (HWND item = GetDlgItem(hDlg, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

}  // namespace qv::poster
