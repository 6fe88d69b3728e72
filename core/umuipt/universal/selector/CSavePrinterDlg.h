// CSavePrinterDlg: "Save to printers folder" of the Recently Used and Search Printer pages. A
// small modal dialog shows the proposed printer name and lets the user rename it; on OK it makes
// a Standard TCP/IP port for the device's address when none exists, adds a printer on it with
// the queue's universal driver, and writes into the new printer's data the values that make it a
// queue of this one device. A port that cannot be made gets no printer; either failure is said.
#pragma once

#include <string>

#include "CApiPrinterData.h"
#include "SelectorToolkit.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CSavePrinterDlg {
 public:
  static constexpr selector::TemplateSet kTemplates{834, 837, 1148};
  static constexpr int kHeading = 1068;
  static constexpr int kNameLine = 1070;
  static constexpr int kRename = 1069;
  static constexpr int kNewName = 1065;
  static constexpr WORD kTextHeading = 8417;
  static constexpr WORD kTextPrinterName = 8446;
  static constexpr WORD kTextRename = 8447;
  static constexpr WORD kTextBadName = 8453;
  static constexpr WORD kTextCaption = 8454;
  static constexpr WORD kTextPortFailed = 8487;
  static constexpr WORD kTextPrinterFailed = 8488;

  CSavePrinterDlg();
  ~CSavePrinterDlg();
  CSavePrinterDlg(const CSavePrinterDlg&) = delete;
  CSavePrinterDlg& operator=(const CSavePrinterDlg&) = delete;

  // pageKind: 0 Recently Used, 1 Search Printer (the help topics). 1 when OK made the printer,
  // 0 after Cancel or a failure (said in a message), -1 when the dialog cannot be made.
  int DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd, const WCHAR* address, const WCHAR* printerName,
              const WCHAR* modelName, const WCHAR* readCommunity, const WCHAR* writeCommunity, int pageKind,
              bool colour);

  HWND Window() const { return m_hWnd; }
  // After OK: the printer that was added and its port (empty when none was).
  const std::u16string& CreatedPrinter() const { return m_created; }
  const std::u16string& PortName() const { return m_portName; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(int control);
  void OnHelp(const HELPINFO* info);
  std::u16string EditText(size_t cch) const;
  // The port and the printer, after OK while the window goes.
  void Apply();
  bool CreatePrinter(const std::u16string& portName, const std::u16string& clusterServer);
  std::u16string QueueName() const;
  std::u16string MdxPath() const;
  // Through the new printer's handle, or its machine key when the spooler denies the write.
  void WriteValues(HANDLE hPrinter, const std::u16string& printerName);
  void ShowError(WORD text);

  selector::SelectorDialogState m_state;
  CApiPrinterData* m_pPrinterData = nullptr;
  HWND m_hOwner = nullptr;
  HWND m_hWnd = nullptr;
  int m_result = 0;
  bool m_bCreated = false;
  bool m_bOemId = false;
  bool m_bRename = false;
  bool m_bColour = false;
  int m_pageKind = 0;
  WCHAR m_szCaption[selector::kTextChars] = {};
  std::u16string m_address, m_printerName, m_modelName, m_readCommunity, m_writeCommunity;
  std::u16string m_driverDirectory;
  std::u16string m_created, m_portName;
};
