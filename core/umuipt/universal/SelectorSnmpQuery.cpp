#include "SelectorSnmpQuery.h"

#include <cstdlib>
#include <cstring>

#include "Reachability.h"
#include "SelectorToolkit.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "ui/DialogUtil.h"

namespace {

using GetSnmpRequestFn = BOOL (*)(const char*, const char*, char*, int, int, int, int, const char*, const char*);

constexpr WORD kTextNotAvailable = 8413;
constexpr WORD kTextReady = 8450;
constexpr WORD kTextPrinting = 8451;
constexpr WORD kTextWaiting = 8452;
constexpr WORD kTextOffline = 8434;
constexpr WORD kTextSimplex = 8481;
constexpr WORD kTextDuplex = 8482;
constexpr WORD kTextColour = 6410;
constexpr WORD kTextMono = 8483;

// The decimal number the text begins with; 0 when it spells none.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool LettersAndDigits(const std::string& text) {
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

SelectorSnmpQuery::SelectorSnmpQuery(CApiPrinterData* pd, SnmpQueryUse use)
    : SelectorSnmpQuery(pd, qv::CodePageFromU16(CP_ACP, ReadCommunityOf(pd).substr(0, kDeviceFieldChars)), use) {}

SelectorSnmpQuery::SelectorSnmpQuery(CApiPrinterData* pd, std::string readCommunity, SnmpQueryUse use)
    : m_pPrinterData(pd), m_readCommunity(std::move(readCommunity)), m_use(use) {}

std::string SelectorSnmpQuery::Get(const std::string& address, const char* oid, int kind) {
  char answer[260] = {};
  if (m_getter) {
    const std::string text = m_getter(address, oid, kind);
    std::memcpy(answer, text.data(), std::min(text.size(), sizeof answer - 1));
    return answer;
  }
  const WCHAR* dir = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverDirectory() : nullptr;
  if (dir == nullptr) return {};
  HMODULE library = LoadLibraryW((std::u16string(dir) + u"qwDiscover2.dll").c_str());
  if (library == nullptr) return {};
  if (auto get = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(library, "GetSnmpRequest"))) {
    // The write community never travels with a GET.
    get(address.c_str(), oid, answer, sizeof answer, kind, 5, 1, m_readCommunity.c_str(), "");
  }
  FreeLibrary(library);
  answer[sizeof answer - 1] = 0;
  return answer;
}

std::u16string SelectorSnmpQuery::Text(WORD id) {
  WCHAR text[260] = {};
  if (m_pPrinterData != nullptr) m_pPrinterData->GetString(id, text, 260, nullptr, false, 0);
  return text;
}

std::u16string SelectorSnmpQuery::Wide(const std::string& answer) {
  WCHAR out[260] = {};
  DialogUtil(m_pPrinterData, m_codePage).ToWide(out, 260, answer.c_str(), false);
  return FieldText(out);
}

SelectorSnmpQuery::Status SelectorSnmpQuery::QueryStatus(const std::string& address) {
  const std::string answer = Get(address, ".1.3.6.1.2.1.25.3.5.1.1.1", 2);
  long value = Number(answer);
  if (value == 0) value = answer.empty() ? 0 : static_cast<signed char>(answer[0]);
  switch (value) {
    case 3: return {Text(kTextReady), true};
    case 4: return {Text(kTextPrinting), true};
    case 5: return {Text(kTextWaiting), true};
    case 1:
    case 2: return {Text(kTextNotAvailable), true};
    default:
      if (m_use == SnmpQueryUse::kRecent) return {Text(kTextNotAvailable), true};
      return {Text(kTextOffline), false};
  }
}

void SelectorSnmpQuery::QueryDetails(const std::string& address, const std::u16string& model, bool colour,
                                     DeviceDetails& out) {
  out = DeviceDetails{};
  out.model = FieldText(model);
  out.ipAddress = Wide(address);
  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  bool online = true;
  if (m_use == SnmpQueryUse::kSearch) {
    const Status status = QueryStatus(address);
    out.status = status.text;
    online = status.online;
  }
  if (online) {
    std::string host = Get(address, ".1.3.6.1.4.1.2781.40.10.1.1.5.1", 4);
    if (host.empty()) host = Get(address, ".1.3.6.1.4.1.3917.1.3.5.4.2.0", 4);
    if (host.empty()) host = Get(address, ".1.3.6.1.2.1.1.5.0", 4);
    out.hostName = Wide(host);
    out.contact = Wide(Get(address, ".1.3.6.1.2.1.1.4.0", 4));
    out.location = Wide(Get(address, ".1.3.6.1.2.1.1.6.0", 4));
    std::string serial = Get(address, ".1.3.6.1.2.1.43.5.1.1.17.1", 4);
    if (serial.empty()) serial = Get(address, ".1.3.6.1.4.1.2781.43.5.1.1.28.1", 4);
    if (m_use == SnmpQueryUse::kSearch && !LettersAndDigits(serial)) serial.clear();
    out.serial = Wide(serial);
    bool duplex = !Get(address, "1.3.6.1.2.1.43.13.4.1.9.1.2", 2).empty();
    if (!duplex) duplex = !Get(address, "1.3.6.1.2.1.43.13.4.1.9.1.3", 2).empty();
    out.type = FieldText(Text(duplex ? kTextDuplex : kTextSimplex) + u" / " + Text(colour ? kTextColour : kTextMono));
  }
  if (out.model.empty()) out.model = out.hostName;
  SetCursor(previous);
}

bool SelectorSnmpQuery::QueryColour(const std::string& address) {
  const long value = Number(Get(address, ".1.3.6.1.2.1.43.11.1.1.5.1.3", 2));
  return value == 3 || value == 21;
}

std::u16string SelectorSnmpQuery::QueryPrinterName(const std::string& address, bool oemid) {
  const std::string model = Get(address, ".1.3.6.1.4.1.2781.43.5.1.1.1.1", 4);
  if (model.empty()) return Wide(Get(address, ".1.3.6.1.2.1.25.3.2.1.3.1", 4));
  if (oemid || m_pPrinterData == nullptr) return Wide(model);
  const char* prefix = m_pPrinterData->FindUniversalModel(model.c_str());
  if (prefix == nullptr || *prefix == 0) return Wide(model);
  return Wide(std::string(prefix) + model + " QV");
}

DeviceInfoPanel::~DeviceInfoPanel() {
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

void DeviceInfoPanel::Show(HWND page, const DeviceDetails& details, bool rightToLeft) {
  Show(page, details, rightToLeft, 8);
}

void DeviceInfoPanel::Show(HWND page, const DeviceDetails& d, bool rightToLeft, int lines) {
  if (m_hFont == nullptr) m_hFont = selector::CreateDialogFont(m_pPrinterData, 0, nullptr);
  static constexpr WORD kLabels[8] = {8420, 8415, 8421, 8422, 8423, 8424, 8443, 8432};
  const std::u16string* values[8] = {&d.ipAddress, &d.hostName, &d.model, &d.contact,
                                     &d.location,  &d.serial,   &d.type,  &d.status};
  for (int i = 0; i < 8 && i < lines; ++i) {
    WCHAR label[260] = {};
    if (m_pPrinterData != nullptr) m_pPrinterData->GetString(kLabels[i], label, 260, nullptr, false, 0);
    const std::u16string value = FieldText(*values[i]);
    const std::u16string line = rightToLeft ? value + u" :" + label : std::u16string(label) + u": " + value;
    SendDlgItemMessageW(page, kLines[i], WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    SetDlgItemTextW(page, kLines[i], line.c_str());
  }
}

void DeviceInfoPanel::Clear(HWND page) {
  for (int id : kLines) SetDlgItemTextW(page, id, u"");
}
