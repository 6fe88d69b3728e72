// The render module's property-sheet page: the halftoning method of raster printing (cluster
// ordered dither, rectangular ordered dither, error diffusion), kept in the main private
// section's method word and read by the render object when a job starts.
#pragma once

#include "CApiControlSet.h"
#include "main_private_data.h"
#include "platform/types.h"
#include "platform/window.h"

// The base of the render module's pages: what every page answers the same way.
class CAPIRenderControlSet : public CApiControlSet {
 public:
  explicit CAPIRenderControlSet(HINSTANCE instance) : m_hInstance(instance) {}
  CAPIRenderControlSet(const CAPIRenderControlSet&) = delete;
  CAPIRenderControlSet& operator=(const CAPIRenderControlSet&) = delete;

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return m_sortKey; }
  // The wide text "N-Up": the name the module has always given its pages.
  const WCHAR* GetName() override { return u"N-Up"; }
  SIZE* GetNominalSize(SIZE* pSize) override;
  void SetPosition(LONG x, LONG y) override {
    m_x = x;
    m_y = y;
  }
  void SetPageIndex(int pageIndex, int screen) override {
    m_pageIndex = pageIndex;
    m_pagePosition = screen;
  }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPagePosition() override { return m_pagePosition; }
  bool OnGroupFlag(bool) override { return false; }
  bool IsPageEnabled(void*) override { return true; }
  void OnSetActive() override {}
  bool OnKillActive() override { return true; }
  void SetCollection(CApiCtrlSetCollection* pCollection) override { m_pCollection = pCollection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void OnNotify(int) override {}
  bool IsPlugIn() override { return false; }
  void SetStateFlag(BYTE flag) override { m_state = flag; }
  BYTE GetStateFlag() override { return m_state; }
  bool CanClose() override { return true; }
  bool OnUnlockButton(HWND) override { return true; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}

  HWND Window() const { return m_hWnd; }

 protected:
  BYTE m_state = 0;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  HINSTANCE m_hInstance;
  HWND m_hWnd = nullptr;
  LONG m_x = 0;
  LONG m_y = 0;
  int m_pageIndex = 0;
  int m_pagePosition = 0;
  SIZE m_nominal{0, 0};
  int m_sortKey = 0;
};

class CControlSetDither : public CAPIRenderControlSet {
 public:
  static constexpr WORD kDialogId = 101;
  static constexpr int kGroupId = 1000;
  static constexpr int kClusterId = 1001;
  static constexpr int kRectangularId = 1002;
  static constexpr int kDiffusionId = 1003;

  explicit CControlSetDither(HINSTANCE instance);
  ~CControlSetDither() override;

  int GetTitleId() override;
  int GetSubId() override { return 0; }
  // Pixels: the window rectangle of the page's dialog, made for the measure when it is not up.
  SIZE* GetPageSize(SIZE* pSize) override;
  HICON GetIcon(BYTE* pFlag) override;
  // With a parent: the page's window (made once, re-parented after) with its texts and the
  // method of the main private section, moved to its place and shown. Without: hidden.
  bool ShowPage(HWND hParent) override;
  bool OnKillActive() override { return true; }
  int OnReset() override { return 1; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  bool IsPlugIn() override { return true; }
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int, void*, int) override { return -1; }

  MAIN_PRIVATE_DATA* BoundSection() const { return m_pMain; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void LoadTexts();
  void OnChoice(int id);

  BYTE m_state2 = 0;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  LONG m_measuredWidth = 0;
  LONG m_measuredHeight = 0;
};
