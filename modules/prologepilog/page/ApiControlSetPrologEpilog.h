// ApiControlSetPrologEpilog: the Prologue/Epilogue page of the document sheet. It edits the
// printer's list of command files (each with its insertion point, page choice and page list),
// kept in the printer data by the list store, and the document's switch nEnabled in the
// DEVMODE's section 10000: choosing a file switches the insertion on, "[None]" off.
#pragma once

#include <memory>
#include <string>

#include "CApiControlSet.h"
#include "dialogs/PanelPage.h"
#include "CPrologEpilogLinkFromToReg.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "prolog_epilog.h"

class ApiControlSetPrologEpilog : public qv::fm::PanelDialogPage {
 public:
  static constexpr int kLabel = 1022, kList = 105, kAdd = 106, kRemove = 107, kEdit = 108, kPointLabel = 1014,
                       kPointNone = 110, kJobStart = 111, kJobEnd = 112, kPageStart = 113, kPageEnd = 114,
                       kOdd = 1029, kEven = 1030, kListed = 1031, kPages = 116, kHint = 118;
  // The texts this page adds: the limit of one Add and the missing editor.
  static constexpr WORD kLimitText = 1729, kNoEditorText = 1730;

  explicit ApiControlSetPrologEpilog(HMODULE instance) : PanelDialogPage(instance, 11108) {}
  ~ApiControlSetPrologEpilog() override;
  ApiControlSetPrologEpilog(const ApiControlSetPrologEpilog&) = delete;
  ApiControlSetPrologEpilog& operator=(const ApiControlSetPrologEpilog&) = delete;

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return 2500; }
  int GetTitleId() override { return CONTROLSET_TITLE_PROLOGEPILOG; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u"Braxol"; }
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return 0; }
  bool OnApply() override;
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  int GetDataById(int id, void* pData, int qualifier) override;
  int SetDataById(int id, void* pData, int qualifier) override;
  bool CanClose() override;

  const PROLOG_EPILOG_SETTINGS& Section() const { return copy_; }
  int Count() const { return store_ != nullptr ? store_->GetCount() : 0; }
  const PROLOG_EPILOG_ENTRY* Current() const { return current_; }

 private:
  INT_PTR OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void HookKeys();
  BYTE OutputLanguage() const { return setup_ != nullptr ? setup_->pdlCode : 0; }
  void SelectTemplate() override;
  void Initialise();
  void Refresh(bool reload);
  void FillList();
  void ApplySelection();
  void UpdateEntryControls();
  void SetPageControls(bool enable);
  void EnableButtons();
  void OnCommand(WORD id, WORD code);
  void OnPageListChanged();
  void Add();
  void Remove();
  void Edit();
  bool ValidatePageList();
  void MarkChanged();
  // The maker's picture over its place, unless the model is sold under another name.
  void OnPaint();

  DEVMODEW* devMode_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  PRINTER_SETUP_BLOCK* setup_ = nullptr;
  BYTE* baseFeatures_ = nullptr;
  PROLOG_EPILOG_SETTINGS copy_{};
  bool hasCopy_ = false;
  std::unique_ptr<CPrologEpilogLinkFromToReg> store_;
  PROLOG_EPILOG_ENTRY* current_ = nullptr;
  int offset_ = 1;
  DWORD language_ = 0x0409;
  bool initialised_ = false;
  bool loading_ = true;
  bool changed_ = false;
  bool readOnly_ = false;
  bool editAllowed_ = true;
  bool featureAllowed_ = true;
  bool noneShown_ = true;
  bool entrySelected_ = false;
  bool ansiSheet_ = false;
  bool busy_ = false;  // the page writes into its own controls
};
