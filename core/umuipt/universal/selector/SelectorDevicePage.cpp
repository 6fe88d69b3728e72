#include "SelectorDevicePage.h"

#include <vector>

#include "CSelectorHelp.h"
#include "DeviceDetails.h"
#include "printerdata/BaseFeatureKeys.h"
#include "platform/text.h"

namespace {

constexpr WORD kTextTitle = 8410;

}  // namespace

bool SelectorDevicePage::CreatePage(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
                                    ISelectorFavoritesPage* favorites, const selector::TemplateSet& templates,
                                    DLGPROC proc, LPARAM param) {
  m_hSelector = hSelector;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_mode = mode;
  m_pFavorites = favorites;
  m_panel = std::make_unique<DeviceInfoPanel>(pd);
  return selector::CreateSelectorPage(m_state, templates, hSelector, proc, param) != nullptr;
}

void SelectorDevicePage::InitPage(HWND hDlg, const selector::SelectorDialogState::TextEntry* texts, size_t count,
                                  const selector::SelectorDialogState::TextLoad* loads, size_t loadCount) {
  m_hWnd = hDlg;
  std::vector<selector::SelectorDialogState::TextLoad> all{{kTextTitle, m_szTitle}};
  if (loads != nullptr) all.insert(all.end(), loads, loads + loadCount);
  m_state.SetDialogTexts(hDlg, texts, count, all.data(), all.size());
  SetWindowTextW(hDlg, m_szTitle);
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bOemId = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
}

void SelectorDevicePage::KeepCommunities(const WCHAR* readCommunity, const WCHAR* writeCommunity) {
  m_readCommunity = FieldText(readCommunity != nullptr ? readCommunity : u"");
  m_writeCommunity = FieldText(writeCommunity != nullptr ? writeCommunity : u"");
}

void SelectorDevicePage::ShowHelp(HWND hDlg, const HELPINFO* info) {
  CSelectorHelp help(m_pPrinterData, m_bOemId, m_state.uiLanguage);
  help.ShowHelp(hDlg, info != nullptr ? info->iCtrlId : 0, m_helpPage);
}

std::u16string SelectorDevicePage::Text(WORD id) const {
  WCHAR text[selector::kTextChars] = {};
  m_state.LoadText(id, text, selector::kTextChars);
  return text;
}

SelectorSnmpQuery SelectorDevicePage::Query() const {
  SelectorSnmpQuery query(m_pPrinterData, qv::LowBytesFromU16(m_readCommunity.empty() ? u"public" : m_readCommunity),
                          m_use);
  query.SetCodePage(m_state.codePage);
  if (m_getter) query.SetGetter(m_getter);
  return query;
}
