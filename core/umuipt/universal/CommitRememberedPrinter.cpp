#include "CommitRememberedPrinter.h"

#include <vector>

#include "RecentPrinterList.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "ui/DialogUtil.h"

namespace {

constexpr WORD kTextConfigured = 8419;

bool InetAddrAccepts(const std::u16string& text) {
  const std::string ansi = qv::LowBytesFromU16(text);
  const ULONG v = ws2::inet_addr(ansi.c_str());
  return v != INADDR_NONE && v != 0;
}

// strtok at 'I', 'P' and '_': the first piece.
std::u16string FirstPiece(const std::u16string& text) {
  const size_t from = text.find_first_not_of(u"IP_");
  if (from == std::u16string::npos) return {};
  const size_t to = text.find_first_of(u"IP_", from);
  return text.substr(from, to == std::u16string::npos ? std::u16string::npos : to - from);
}

}  // namespace

bool SwitchQueuePort(CApiPrinterData* pd, std::vector<BYTE>& info2, const std::u16string& portName) {
  if (pd == nullptr || info2.size() < sizeof(PRINTER_INFO_2W)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(info2.data());
  std::u16string name = portName;
  info->pPortName = name.data();
  bool changed = SetPrinterW(pd->GetPrinterHandle(), 2, info2.data(), 0) != FALSE;
  if (!changed && info->pPrinterName != nullptr) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (OpenPrinterW(info->pPrinterName, &h, &defaults)) {
      changed = SetPrinterW(h, 2, info2.data(), 0) != FALSE;
      ClosePrinter(h);
    }
  }
  info->pPortName = nullptr;  // the name lived only for the calls
  return changed;
}

CommitPort PortForPrinter(const std::u16string& ipField) {
  return PortForPrinterOn(ipField, DialogUtil::IsVistaOrLater());
}

CommitPort PortForPrinterOn(const std::u16string& ipField, bool vista) {
  if (vista) return {ipField, ipField};
  const std::u16string piece = FirstPiece(ipField);
  const std::u16string address = !piece.empty() && InetAddrAccepts(piece) ? piece : ipField;
  return {address, InetAddrAccepts(address) ? u"IP_" + address : address};
}

int CommitRememberedPrinter(CApiPrinterData* pd, CReachability& reach, const DeviceDetails& details,
                            const std::u16string& caption) {
  if (pd == nullptr) return 0;
  const CommitPort port = PortForPrinter(details.ipAddress);
  bool portThere = !port.portName.empty() && reach.PortExists(port.portName.c_str());
  if (!portThere && !port.portName.empty()) {
    reach.SetCommunity(ReadCommunityOf(pd));
    portThere = reach.AddStandardTcpIpPort(nullptr, port.portName.c_str(), port.address.c_str());
  }
  // A port that could not be made is not put on the queue: it would print nowhere.
  std::vector<BYTE> buffer = portThere ? ReadPrinterInfo2(pd) : std::vector<BYTE>();
  if (!buffer.empty()) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    if (info->pPortName == nullptr || port.portName != info->pPortName) {
      WCHAR text[400] = {};
      pd->GetString(kTextConfigured, text, 400, nullptr, false, 0);
      MessageBoxW(GetTopWindow(nullptr), text, caption.c_str(), MB_ICONWARNING);
      SwitchQueuePort(pd, buffer, port.portName);
    }
  }
  CRecentPrinterList recent;
  recent.Load(pd);
  recent.AddMostRecent(details);
  recent.Save(pd);
  return 0;
}
