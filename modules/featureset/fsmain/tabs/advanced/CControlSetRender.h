// CControlSetRender: the hidden page that chooses the printer's rendering module among its
// "Render%d" records and edits the printer-wide rendering switches of the setup block (raster
// settings offered, a preview window while rendering, page bitmaps saved into a folder). The
// choices stay in the sheet's copy of the setup block; the sheet's OK stores them.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread.
#pragma once

#include <functional>

#include "TabPageFrame.h"

namespace qv::advanced::render {
inline constexpr int kModuleGroup = 1050;
inline constexpr int kModules = 1130;
inline constexpr int kRasterGroup = 1126;
inline constexpr int kMemoryLabel = 1127;
inline constexpr int kMemory = 1128;
inline constexpr int kPreview = 1011;
inline constexpr int kSaveBitmaps = 1012;
inline constexpr int kFolder = 1129;
inline constexpr int kColorCorrection = 1017;
// The setup block's rendering switches.
inline constexpr DWORD kRasterShown = 1u << 0;
inline constexpr DWORD kPreviewOn = 1u << 1;
inline constexpr DWORD kSaveBitmapsOn = 1u << 2;
}  // namespace qv::advanced::render

class CControlSetRender : public TabPageFrame {
 public:
  CControlSetRender();
  ~CControlSetRender() override;

  int GetTitleId() override { return CONTROLSET_TITLE_RENDER; }
  int GetSubId() override { return 0; }
  void OnSetActive() override {}
  bool OnKillActive() override;
  int OnReset() override { return m_bCreated ? 1 : 0; }
  // Stores the chosen module and the switches with the setup block.
  bool OnApply() override;
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  WORD PageTemplateId() override { return 171; }

  bool IsInitialized() const { return m_bCreated; }
  // The colour-correction dialog; unset, the real one runs.
  std::function<INT_PTR(CControlSetRender&)> runColorCorrection;

  void OnCommand(int id, int notification);

 protected:
  bool SetUpPage() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroy() override;
  void FillMemoryList();
  void FillRenderModules();
  void SelectRenderModule();
  void StoreRenderModule();
  void StoreFolder();
  // The code page of the folder's 8-bit text: the page's, else Western.
  UINT CodePage() const;

  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  bool m_bCreated = false;
};
