// The Render page: the rendering modules of the printer's "Render%d" records, the raster
// settings group, the preview and bitmap switches with the bitmap folder, and the store of the
// choices with the setup block when the sheet's OK applies.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "CColorCorrectSettingDlg.h"
#include "CControlSetRender.h"
#include "SetupBlockSave.h"
#include "module_registry.h"
#include "platform/controls.h"
#include "platform/text.h"

namespace r = qv::advanced::render;

namespace {

constexpr DWORD kMemorySizes[] = {0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x800000};

}  // namespace

UINT CControlSetRender::CodePage() const { return m_nCodePage != 0 ? m_nCodePage : 1252; }

CControlSetRender::CControlSetRender() : TabPageFrame(171) {
  SetSortOrder(2000);
  SetNominalSize(240, 150);
}

CControlSetRender::~CControlSetRender() { DestroyPageWindow(); }

void CControlSetRender::BindPrinterData(CApiPrinterData*) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  m_pDevMode = pd->GetDevModeW();
  m_pMain = pd->GetMainPrivateData();
}

bool CControlSetRender::SetUpPage() {
  if (m_bCreated) return true;
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {1047, 70}, {1048, 71}, {1049, 72}, {r::kRasterGroup, 73}, {r::kMemoryLabel, 74},
      {r::kPreview, 75}, {r::kSaveBitmaps, 76}, {r::kModuleGroup, 77},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  CApiPrinterData* pd = PrinterData();
  if (m_hPage == nullptr || pd == nullptr) return false;
  m_pMain = pd->GetMainPrivateData();
  m_pSetup = pd->GetPrinterSetup();
  m_pDevMode = pd->GetDevModeW();
  if (m_pMain == nullptr || m_pSetup == nullptr) return false;
  const DWORD flags = m_pSetup->pdlFlags;  // the rendering switches
  Check(r::kPreview, (flags & r::kPreviewOn) != 0);
  Check(r::kSaveBitmaps, (flags & r::kSaveBitmapsOn) != 0);
  Enable(r::kFolder, (flags & r::kSaveBitmapsOn) != 0);
  char folder[sizeof m_pSetup->reserved52 + 1] = {};
  std::memcpy(folder, m_pSetup->reserved52, sizeof m_pSetup->reserved52);
  SetDlgItemTextW(m_hPage, r::kFolder, qv::U16FromCodePage(CodePage(), folder).c_str());
  FillMemoryList();
  SendDlgItemMessageW(m_hPage, r::kMemory, CB_SETCURSEL, 0, 0);
  FillRenderModules();
  SelectRenderModule();
  const bool raster = (flags & r::kRasterShown) != 0;
  for (int c : {r::kRasterGroup, r::kMemoryLabel, r::kMemory, r::kPreview, r::kSaveBitmaps, r::kFolder}) {
    ShowWindow(GetDlgItem(m_hPage, c), raster ? SW_SHOW : SW_HIDE);
  }
  m_bCreated = true;
  return true;
}

void CControlSetRender::FillMemoryList() {
  for (DWORD size : kMemorySizes) {
    const std::u16string text = qv::U16FromAscii(std::to_string(size / 1024) + " K");
    SendDlgItemMessageW(m_hPage, r::kMemory, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void CControlSetRender::FillRenderModules() {
  SendDlgItemMessageW(m_hPage, r::kModules, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  int added = 0;
  for (int n = 1; pd != nullptr && n <= 255; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "Render%d", n);
    MODULE_REGISTRY_ENTRY record{};
    if (!pd->GetModuleRegistryEntry(name, &record)) break;
    WCHAR text[401] = {};
    if (pd->GetString(static_cast<WORD>(record.dwModuleId), text, 401, nullptr, false, 0) <= 0) text[0] = 0;
    const LRESULT at = SendDlgItemMessageW(m_hPage, r::kModules, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    SendDlgItemMessageW(m_hPage, r::kModules, CB_SETITEMDATA, static_cast<WPARAM>(at), n);
    ++added;
  }
  for (int c : {r::kModuleGroup, r::kModules}) ShowWindow(GetDlgItem(m_hPage, c), added > 0 ? SW_SHOW : SW_HIDE);
}

void CControlSetRender::SelectRenderModule() {
  const LRESULT count = SendDlgItemMessageW(m_hPage, r::kModules, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(m_hPage, r::kModules, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == m_pSetup->byte200) {
      SendDlgItemMessageW(m_hPage, r::kModules, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void CControlSetRender::StoreRenderModule() {
  const LRESULT at = SendDlgItemMessageW(m_hPage, r::kModules, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LRESULT n = SendDlgItemMessageW(m_hPage, r::kModules, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  if (n > 0 && n <= 255) m_pSetup->byte200 = static_cast<BYTE>(n);
}

void CControlSetRender::StoreFolder() {
  WCHAR text[261] = {};
  GetDlgItemTextW(m_hPage, r::kFolder, text, 261);
  const std::string narrow = qv::CodePageFromU16(CodePage(), text);
  // At most 39 characters and the terminating zero.
  std::memset(m_pSetup->reserved52, 0, sizeof m_pSetup->reserved52);
  std::memcpy(m_pSetup->reserved52, narrow.data(), std::min(narrow.size(), sizeof m_pSetup->reserved52 - 1));
}

bool CControlSetRender::OnKillActive() {
  if (!m_bCreated || m_pSetup == nullptr) return false;
  StoreRenderModule();
  return true;
}

bool CControlSetRender::OnApply() {
  if (!m_bCreated || m_pSetup == nullptr) return true;
  StoreRenderModule();
  qv::tabs::SaveSetupFromUi(PrinterData());
  return true;
}

void CControlSetRender::OnPageCommand(WPARAM wParam, LPARAM) { OnCommand(LOWORD(wParam), HIWORD(wParam)); }

void CControlSetRender::OnCommand(int controlId, int notification) {
  if (!m_bCreated || m_pSetup == nullptr) return;
  switch (controlId) {
    case r::kPreview:
      m_pSetup->pdlFlags ^= r::kPreviewOn;
      PostPageChanged();
      break;
    case r::kSaveBitmaps:
      m_pSetup->pdlFlags ^= r::kSaveBitmapsOn;
      Enable(r::kFolder, (m_pSetup->pdlFlags & r::kSaveBitmapsOn) != 0);
      PostPageChanged();
      break;
    case r::kFolder:
      if (notification == EN_KILLFOCUS) {
        char before[sizeof m_pSetup->reserved52];
        std::memcpy(before, m_pSetup->reserved52, sizeof before);
        StoreFolder();
        if (std::memcmp(before, m_pSetup->reserved52, sizeof before) != 0) PostPageChanged();
      }
      break;
    case r::kColorCorrection:
      if (runColorCorrection) {
        if (runColorCorrection(*this) == 1) PostPageChanged();
      } else {
        CColorCorrectSettingDlg dialog;
        if (dialog.DoModal(m_hPage, m_pMain, m_pCollection) == 1) PostPageChanged();
      }
      break;
    case r::kModules:
      if (notification == CBN_SELCHANGE) {
        StoreRenderModule();
        PostPageChanged();
      }
      break;
    default: break;
  }
}

void CControlSetRender::OnPageDestroy() {
  m_bCreated = false;
  m_hPage = nullptr;
}
