// SelectorDevicePage: what the selector's Recently Used and Search Printer pages share. Each
// shows one device in its Information group and asks devices over SNMP: the selector's
// arguments, the page window made from the page's templates over the selector's page area, the
// title and the OEMID flag read at initialisation, the communities, texts by number, the SNMP
// queries and the help of a control.
#pragma once

#include <memory>
#include <string>

#include "CApiPrinterData.h"
#include "SelectorPages.h"
#include "SelectorSnmpQuery.h"
#include "SelectorToolkit.h"
#include "platform/window.h"

class SelectorDevicePage {
 public:
  HWND Window() const { return m_hWnd; }
  // For tests: answers in place of the discovery library's GET.
  void SetSnmpGetter(SelectorSnmpQuery::Getter getter) { m_getter = std::move(getter); }

 protected:
  // use: how the page's queries differ; helpPage: the page kind of its help topics.
  SelectorDevicePage(SnmpQueryUse use, int helpPage) : m_use(use), m_helpPage(helpPage) {}
  ~SelectorDevicePage() = default;
  SelectorDevicePage(const SelectorDevicePage&) = delete;
  SelectorDevicePage& operator=(const SelectorDevicePage&) = delete;

  // Keeps the selector's arguments and makes the hidden page window from the set's template;
  // its WM_INITDIALOG runs meanwhile. False when the window cannot be made.
  bool CreatePage(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode, ISelectorFavoritesPage* favorites,
                  const selector::TemplateSet& templates, DLGPROC proc, LPARAM param);
  // The start of WM_INITDIALOG: keeps the window, gives the controls their texts and font,
  // loads the title (also the window's text) and the further texts, reads the OEMID flag.
  void InitPage(HWND hDlg, const selector::SelectorDialogState::TextEntry* texts, size_t count,
                const selector::SelectorDialogState::TextLoad* loads = nullptr, size_t loadCount = 0);
  // The selector's communities, each cut to a device field.
  void KeepCommunities(const WCHAR* readCommunity, const WCHAR* writeCommunity);
  // WM_HELP: the topic of the control asked about.
  void ShowHelp(HWND hDlg, const HELPINFO* info);
  std::u16string Text(WORD id) const;
  // A query of the page's kind with its read community ("public" when there is none) and its
  // text code page.
  SelectorSnmpQuery Query() const;

  CApiPrinterData* m_pPrinterData = nullptr;
  ISelectorFavoritesPage* m_pFavorites = nullptr;
  HWND m_hSelector = nullptr;
  HWND m_hWnd = nullptr;
  selector::SelectorDialogState m_state;
  int m_mode = 0;
  bool m_bInitialised = false;
  bool m_bOemId = false;
  WCHAR m_szTitle[selector::kTextChars] = {};
  std::u16string m_readCommunity, m_writeCommunity;
  std::unique_ptr<DeviceInfoPanel> m_panel;
  HWND m_hToolTips = nullptr;

 private:
  SnmpQueryUse m_use;
  int m_helpPage;
  SelectorSnmpQuery::Getter m_getter;
};
