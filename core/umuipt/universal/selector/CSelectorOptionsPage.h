// CSelectorOptionsPage: the Options page of the printer selector. It edits when the device
// check offers the selector ("QvUpdOptionsPrompt") and which devices the search lists
// ("QvUpdOptionsSearch"), saved only by its Apply button, and opens the SNMP settings of the
// outside driver-update component. It never commits a printer: OK is off while it shows.
#pragma once

#include <functional>

#include "SelectorToolkit.h"
#include "platform/com.h"
#include "platform/window.h"

// The outside driver-update component (in-process COM server).
inline constexpr CLSID CLSID_QvDriverUpdate = {
    0x3B1F7A3C, 0xB3DE, 0x4137, {0x8F, 0xBA, 0xB5, 0x20, 0x48, 0x1B, 0x44, 0x2A}};
inline constexpr IID IID_IQvDriverUpdate = {
    0x20D77846, 0x1DD4, 0x4092, {0x90, 0xDB, 0xAC, 0x78, 0x37, 0xEF, 0x0B, 0x69}};

// The entries of the component's interface that the page calls; the others are its own.
struct IQvDriverUpdate : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDriverName(BSTR name) = 0;     // 8
  virtual HRESULT STDMETHODCALLTYPE ShowSnmpSettings() = 0;          // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLanguage(LONG language) = 0;  // 11

 protected:
  ~IQvDriverUpdate() = default;
};

// How the page makes the component: the result of the creation and the object as IUnknown.
// Tests put their own component here; empty puts CoCreateInstance back.
using DriverUpdateMaker = std::function<HRESULT(IUnknown** object)>;
void SetDriverUpdateMaker(DriverUpdateMaker maker);

class CSelectorOptionsPage {
 public:
  static constexpr int kApply = 1072;
  static constexpr int kSnmpSettings = 1017;
  static constexpr int kPromptAlways = 1057;
  static constexpr int kPromptWhenUnavailable = 1058;
  static constexpr int kPromptFromProperties = 1062;  // in no template; stored as 2
  static constexpr int kSearchSupported = 1059;
  static constexpr int kSearchAll = 1060;
  static constexpr int kPageArea = 1044;  // of the selector

  CSelectorOptionsPage();
  ~CSelectorOptionsPage();
  CSelectorOptionsPage(const CSelectorOptionsPage&) = delete;
  CSelectorOptionsPage& operator=(const CSelectorOptionsPage&) = delete;

  // Makes the hidden page over the selector's page area. False when no window could be made.
  bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode);
  void Show();
  void Hide();
  // The radio choice, applied or not.
  int GetSearchMode() const { return m_searchMode; }
  int GetPromptMode() const { return m_promptMode; }
  HWND Window() const { return m_hWnd; }
  HWND ToolTips() const { return m_hToolTips; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(int id);
  void SetMode(int* mode, int value);
  void OpenSnmpSettings();

  CApiPrinterData* m_pPrinterData = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hParent = nullptr;
  selector::SelectorDialogState m_state;
  bool m_bInitialised = false;
  WCHAR m_szTitle[selector::kTextChars] = {};
  int m_mode = 0;
  bool m_bOemId = false;
  int m_searchMode = 0;
  int m_promptMode = 0;
  HWND m_hToolTips = nullptr;
};
