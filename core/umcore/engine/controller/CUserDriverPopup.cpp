// Questions of the job controller through the outside popup manager.
#include <cstring>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "popup/PopupClient.h"

namespace {

// The printer's server name (PRINTER_INFO_2 pServerName), empty when it has none or the
// information cannot be read.
std::u16string ServerNameOf(CApiPrinterData* data) {
  DWORD needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pServerName != nullptr ? std::u16string(info->pServerName) : std::u16string();
}

}  // namespace

bool CUserDriver::SendPopupMsgToQWPopupManager(CApiPrinterData* pPrinterData, DWORD dwKind,
                                               DWORD* pAnswer, const WCHAR* pszText,
                                               const WCHAR* pszCaption) {
  if (pPrinterData == nullptr || pAnswer == nullptr) return false;
  std::u16string server = ServerNameOf(pPrinterData);
  if (!server.empty()) {
    std::vector<WCHAR> buf(server.begin(), server.end());
    buf.push_back(0);
    StripCsrPrefix(buf.data());
    server = buf.data();
  }
  const WCHAR* printer = pPrinterData->GetPrinterName();
  return qv::popup::SendPopupRequest(server, printer ? printer : u"", dwKind, pAnswer,
                                     pszText ? pszText : u"", pszCaption ? pszCaption : u"");
}

bool CUserDriver::IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMajorVersion > 5;
}

void CUserDriver::StripCsrPrefix(WCHAR* pszServer) {
  if (pszServer == nullptr) return;
  const std::u16string plain = qv::popup::ServerPart(pszServer);
  const size_t n = std::char_traits<char16_t>::length(pszServer);
  // The plain form is never longer than the marked one.
  if (plain.size() <= n) {
    std::memcpy(pszServer, plain.c_str(), (plain.size() + 1) * sizeof(WCHAR));
  }
}
