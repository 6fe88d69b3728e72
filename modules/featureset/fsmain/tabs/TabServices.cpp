// CAPIMainControlSet: the printer's port kind, the stored settings-lock password, the
// settings-lock button and the side panel's summary.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "CAPIMainControlSet.h"
#include "PanelRows.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "StoredPassword.h"

namespace {

// Classifies the printer's port from the spooler's port descriptions, reads the stored lock
// password, decides whether the lock button shows and copies the job's settings to the side panel.
// The port tests take the port's name from PrinterPort, look it up in the list from Ports and
// search the description found there. IsNetworkPort first asks IsLocalPortKind and goes on only
// when that says no. IsLockButtonShown also refreshes m_bHasStoredPassword on its way.
struct PortEntry {
  std::u16string name;
  std::u16string description;
};

// The printer's port and server names (empty when the printer data cannot tell).
bool PrinterPort(CApiPrinterData* pd, std::u16string* port, std::u16string* server) {
  DWORD needed = 0;
  // The call without a buffer only asks for the size, so its result is ignored and `needed` is
  // judged instead. A size below the structure itself counts as failure.
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  // The structure's strings lie inside `buffer`, which is freed on return, so they are copied out;
  // a null name becomes an empty string.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  *port = info->pPortName != nullptr ? std::u16string(info->pPortName) : std::u16string();
  *server = info->pServerName != nullptr ? std::u16string(info->pServerName) : std::u16string();
  return true;
}

std::vector<PortEntry> Ports(const std::u16string& server) {
  std::vector<PortEntry> out;
  // EnumPortsW takes a writable string, hence the copy. An empty server name is passed as null,
  // which means the local machine.
  std::u16string name = server;
  LPWSTR pName = server.empty() ? nullptr : name.data();
  DWORD needed = 0, count = 0;
  EnumPortsW(pName, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return out;
  std::vector<BYTE> buffer(needed);
  // The list can grow between the two calls and no longer fit; the failure then gives an empty
  // list, the same as having no ports.
  if (!EnumPortsW(pName, 2, buffer.data(), needed, &needed, &count)) return out;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    out.push_back({ports[i].pPortName != nullptr ? ports[i].pPortName : u"",
                   ports[i].pDescription != nullptr ? ports[i].pDescription : u""});
  }
  return out;
}

bool Contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

constexpr std::u16string_view kFixedLocalPorts[] = {u"LPT1:", u"LPT2:", u"LPT3:", u"COM1:",
                                                    u"COM2:", u"COM3:", u"COM4:", u"FILE:"};

}  // namespace

bool CAPIMainControlSet::IsLocalPortKind() {
  CApiPrinterData* pd = PrinterData();
  // Without the collection, its manager or the printer data the port counts as local, while a port
  // that cannot be read counts as not local.
  if (m_pCollection == nullptr || m_pCollection->GetUIManager() == nullptr || pd == nullptr) return true;
  std::u16string port, server;
  if (!PrinterPort(pd, &port, &server)) return false;
  // These names are matched whole and settle the answer without listing the ports.
  for (std::u16string_view fixed : kFixedLocalPorts) {
    if (port == fixed) return true;
  }
  for (const PortEntry& entry : Ports(u"")) {
    if (entry.name != port) continue;
    // The local texts are tried first, so a description holding both "USB" and "TCP/IP" is local.
    // "Local Port" must be the whole description. One that fits neither group lets the search go
    // on, and the end of the list gives false.
    if (Contains(entry.description, u"USB") || entry.description == u"Local Port") return true;
    if (Contains(entry.description, u"TCP/IP") || Contains(entry.description, u"VPrint") ||
        Contains(entry.description, u"Port Set Up")) {
      return false;
    }
  }
  return false;
}

bool CAPIMainControlSet::IsNetworkPort() {
  CApiPrinterData* pd = PrinterData();
  if (m_pCollection == nullptr || m_pCollection->GetUIManager() == nullptr || pd == nullptr) return false;
  if (IsLocalPortKind()) return false;
  std::u16string port, server;
  if (!PrinterPort(pd, &port, &server)) return false;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionExW(&os);
  // Version 5.0 gives false; 5.1, 5.2 and 6.0 give true.
  const bool xpOrLater = os.dwMajorVersion > 5 || (os.dwMajorVersion == 5 && os.dwMinorVersion != 0);
  // The ports are listed on the printer's server when it has one, whereas IsLocalPortKind lists
  // those of this machine. The first entry with the port's name decides.
  for (const PortEntry& entry : Ports(server)) {
    if (entry.name != port) continue;
    const std::u16string& d = entry.description;
    if (xpOrLater) return Contains(d, u"TCP/IP") || Contains(d, u"WSD");
    return Contains(d, u"VPrint") || Contains(d, u"TCP/IP") || Contains(d, u"Port Set Up");
  }
  return false;
}

bool CAPIMainControlSet::HasStoredPassword(const char* pszValueName) {
  // Cleared before the read, so a failed read leaves the flag at 0 and not at an earlier answer.
  m_bHasStoredPassword = 0;
  fsmain::PasswordText text;
  DWORD size = 0;
  if (!fsmain::ReadStoredPassword(PrinterData(), pszValueName, &text, &size)) return false;
  // A stored password that reads back empty counts as none.
  const bool found = text.text[0] != 0;
  m_bHasStoredPassword = found ? 1 : 0;
  return found;
}

bool CAPIMainControlSet::IsLockButtonShown() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const MAIN_PRIVATE_DATA* section = Section();
  if (setup == nullptr || section == nullptr || Base() == nullptr || setup->pdlCode == 7) return false;
  // Called for its effect on m_bHasStoredPassword; the answer does not influence whether the
  // button shows.
  HasStoredPassword("IDTPassword");
  if ((setup->guiLock & (1u << 6)) != 0) return false;
  const bool newLeanTone = Has("NewLeanTone");
  if (newLeanTone && setup->pdlCode != 3 && setup->pdlCode != 11) return false;
  if (!Has("ColorPrinter") || newLeanTone || Has("ColorLeantone_OnOff")) return true;
  if (Feature("ColorUIType") == 4) return false;
  // The low three bits are the colour mode. Mode 2 shows the button, mode 3 only with bit 6 of
  // colorModeFlags set; a colorMode of 0x0A gives 2 and so shows it.
  const WORD mode = section->colorMode & 0x7u;
  return (mode == 3 && (section->colorModeFlags & (1u << 6)) != 0) || mode == 2;
}

void CAPIMainControlSet::UpdatePanel(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pSection) {
  CApiPrinterData* pd = PrinterData();
  if (m_pPanel == nullptr || pDevMode == nullptr || pSection == nullptr || pd == nullptr) return;
  WORD sourceText = 2124;  // "Invalid Data"
  const LONG sources = pd->GetModelRecordCount(MDT_MEDIA_SOURCE);
  for (LONG i = 0; i < sources; ++i) {
    const auto* record = reinterpret_cast<const MD_MEDIA_SOURCE*>(pd->GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
    // The size is checked before ValueID is read, so a record too short for the structure is
    // passed over. With no match the "Invalid Data" text stays.
    if (record != nullptr && record->hdr.dwSize >= sizeof(MD_MEDIA_SOURCE) &&
        record->ValueID == static_cast<WORD>(pDevMode->dmDefaultSource)) {
      sourceText = record->StringID;
      break;
    }
  }
  WCHAR name[260] = {};
  pd->GetString(sourceText, name, 260, nullptr, false, 0);
  // Room for two bytes per character of `name` and the closing zero.
  char narrow[2 * 260 + 1] = {};
  ToNarrow(narrow, sizeof narrow, name, false);
  m_pPanel->UpdatePaperSource(narrow);
  m_pPanel->UpdateDestination(pSection->outputBinIndex);
  m_pPanel->UpdateOrientation(pDevMode->dmOrientation, false);
  m_pPanel->UpdateCopies(pSection->copies, false);
  m_pPanel->UpdateN_Up(pSection->pagesPerSheet);
  // The layout is the four bytes at offset 28, so the section must hold at least 32. Without them
  // UpdatePoster is not called.
  if (const PRIVATE_SECTION_HEADER* poster = pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
      poster != nullptr && poster->dwSize >= 32) {
    DWORD layout = 0;
    std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, sizeof layout);
    m_pPanel->UpdatePoster(layout);
  }
  char scaling[16];
  std::snprintf(scaling, sizeof scaling, "%d%%", static_cast<int>(pSection->layoutScaling));
  m_pPanel->UpdateScaling(scaling);
  const bool duplexOn = (pSection->duplexFlags & 0x3u) != 0;
  // The binding is passed on only while one of the two low duplex bits is set; otherwise the panel
  // gets 0, whatever binding the section still holds.
  m_pPanel->UpdateDuplex(duplexOn ? (pSection->duplexBinding & 0x3FFFu) : 0, false);
  m_pPanel->UpdateFeedEdge(pSection->finishingEdge & 0xFFu);
  m_pPanel->UpdateStaple(pSection->staple & 0xFFu);
  m_pPanel->UpdatePunch(pSection->punch & 0x3FFFu);
  m_pPanel->UpdateColor(pSection->colorMode & 0x7u);
  m_pPanel->UpdateDocumentView();
}

// Every entry with the port's name and a description must contain one of the accepted texts, and a
// single one without them gives false. Other entries are skipped and do not count against the
// port.
bool CAPIMainControlSet::PortDescriptionsContain(const std::vector<std::u16string_view>& accepted) {
  CApiPrinterData* pd = PrinterData();
  std::u16string port, server;
  if (pd == nullptr || !PrinterPort(pd, &port, &server)) return false;
  const std::vector<PortEntry> ports = Ports(u"");
  if (ports.empty()) return false;
  for (const PortEntry& entry : ports) {
    if (entry.name.empty() || entry.description.empty() || entry.name != port) continue;
    const bool found = std::any_of(accepted.begin(), accepted.end(),
                                   [&](std::u16string_view text) { return Contains(entry.description, text); });
    if (!found) return false;
  }
  return true;
}
