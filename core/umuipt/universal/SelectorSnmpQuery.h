// The device questions the printer selection asks over SNMP, through the discovery library
// "qwDiscover2.dll" of the driver directory (its GetSnmpRequest: one GET, the answer as text):
// the printer status, the details of a device, whether it prints in colour, and the name the
// selector proposes for it. Every GET carries the read community only. No library, no entry
// point or no answer all read as an empty answer.
//
// DeviceInfoPanel shows the details in a page's Information group.
#pragma once

#include <functional>
#include <string>

#include "CApiPrinterData.h"
#include "DeviceDetails.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Where a page's use differs from the search page's.
enum class SnmpQueryUse {
  kSearch,  // the reference behaviour
  kRecent,  // the recent list: no offline status (anything but 3, 4, 5 is "<Not available>"),
            // details without a status request and with the serial number unfiltered
};

class SelectorSnmpQuery {
 public:
  // The read community of the queue's SNMP settings, else "public".
  explicit SelectorSnmpQuery(CApiPrinterData* pd, SnmpQueryUse use = SnmpQueryUse::kSearch);
  SelectorSnmpQuery(CApiPrinterData* pd, std::string readCommunity, SnmpQueryUse use);

  struct Status {
    std::u16string text;
    bool online = false;
  };
  Status QueryStatus(const std::string& address);
  // Fills all eight fields; an offline device keeps only its address, model and status. An
  // empty model becomes the host name.
  void QueryDetails(const std::string& address, const std::u16string& model, bool colour, DeviceDetails& out);
  bool QueryColour(const std::string& address);
  // The maker's model name, prefixed as the universal model list says and followed by " QV";
  // the device description when the device gives no model name.
  std::u16string QueryPrinterName(const std::string& address, bool oemid);

  // One GET as the selector makes it (260-byte answer, value kind 2 or 4, 5 and 1).
  std::string Get(const std::string& address, const char* oid, int kind);
  // For the fuzzer and tests: answers in place of the library's (at most 259 bytes are kept).
  using Getter = std::function<std::string(const std::string& address, const char* oid, int kind)>;
  void SetGetter(Getter getter) { m_getter = std::move(getter); }
  // The asking page's text code page for the answers (0, the default: byte by byte).
  void SetCodePage(UINT codePage) { m_codePage = codePage; }

 private:
  std::u16string Text(WORD id);
  std::u16string Wide(const std::string& answer);

  CApiPrinterData* m_pPrinterData;
  std::string m_readCommunity;
  SnmpQueryUse m_use;
  UINT m_codePage = 0;
  Getter m_getter;
};

class DeviceInfoPanel {
 public:
  static constexpr int kLines[8] = {1020, 1022, 1024, 1026, 1027, 1028, 1029, 1030};

  explicit DeviceInfoPanel(CApiPrinterData* pd) : m_pPrinterData(pd) {}
  ~DeviceInfoPanel();
  DeviceInfoPanel(const DeviceInfoPanel&) = delete;
  DeviceInfoPanel& operator=(const DeviceInfoPanel&) = delete;

  // "label: value" on each line ("value :label" in the right-to-left template).
  void Show(HWND page, const DeviceDetails& details, bool rightToLeft);
  // lines: how many of the eight to write (the favourites leave the status line alone).
  void Show(HWND page, const DeviceDetails& details, bool rightToLeft, int lines);
  void Clear(HWND page);

 private:
  CApiPrinterData* m_pPrinterData;
  HFONT m_hFont = nullptr;
};
