/*
 * Plays the system's part towards a printer configuration library. ShowPrinterSheets loads the
 * library and calls its entry point with one reason after another; during the first call the
 * library adds its pages through HostFunction. The collected groups are then flattened into one
 * modal property sheet, whose messages PageProc passes back to the library's own dialog
 * procedures. The result is reported to the library before it is told to clean up, and the DEVMODE
 * it filled goes to the caller, or to StoreDefaultDevMode for the printing preferences.
 * FormatDevMode prints such a DEVMODE as text.
 */
#include "Sheet.h"

#include "DocumentEvents.h"
#include "Install.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/compstui.h"
#include "platform/loader.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace qv::host {
namespace {

std::u16string Wide(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// One COMPROPSHEETUI added by the library: its pages share its callback and user data.
struct Group {
  // A shallow copy: the callback, option items and user data it points to still belong to the
  // library and are used until the sheet closes.
  COMPROPSHEETUI ui{};
  std::vector<DLGPAGE> pages;
  std::vector<std::u16string> titles;
  HWND firstPage = nullptr;  // the callback hears once per Apply or OK, through this page
};

// Leads from a dialog page back to its group and to the library's procedure for it. PageProc
// stands in for that procedure on every page, so it needs this to forward messages.
struct PageLink {
  Group* group;
  DLGPROC proc;
};

// Collects what the library adds while the sheet is being built. Groups and links are held by
// pointer because their addresses are handed out, as handles to the library and as page data, and
// must not change when the vectors grow.
struct Host {
  std::vector<std::unique_ptr<Group>> groups;
  std::vector<std::unique_ptr<PageLink>> links;
  Group* startGroup = nullptr;
  int startPage = 0;
};

constexpr const char16_t* kLinkProp = u"QvSheetPageLink";

// The pages' procedure: the library's own, and the group's callback after it applied.
INT_PTR PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG find no property yet, so they go unhandled with
  // FALSE.
  auto* link = static_cast<PageLink*>(GetPropW(page, kLinkProp));
  if (msg == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    // The link travels in pcRefParent because lParam must carry the library's user data. The sheet
    // ignores that field without PSP_USEREFPARENT, which is not set.
    link = reinterpret_cast<PageLink*>(record->pcRefParent);
    SetPropW(page, kLinkProp, link);
    // Pages are created when first shown, so this is the group's first page to be opened, not
    // necessarily its first tab. A page never opened gets no PSN_APPLY and could not stand for the
    // group.
    if (link && !link->group->firstPage) link->group->firstPage = page;
  }
  if (!link) return FALSE;
  const INT_PTR r = link->proc ? link->proc(page, msg, wParam, lParam) : FALSE;
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY && link->group->firstPage == page &&
      link->group->ui.pfnCallBack) {
    // The page's answer to PSN_APPLY lies in DWLP_MSGRESULT, and the callback may cause messages
    // that overwrite it. It is put back afterwards so the sheet sees what the page decided.
    const LONG_PTR kept = GetWindowLongPtrW(page, DWLP_MSGRESULT);
    CPSUICBPARAM cb{};
    cb.cbSize = sizeof cb;
    cb.Reason = CPSUICB_REASON_APPLYNOW;
    cb.hDlg = page;
    cb.pOptItem = link->group->ui.pOptItem;
    cb.cOptItem = link->group->ui.cOptItem;
    cb.UserData = link->group->ui.UserData;
    link->group->ui.pfnCallBack(&cb);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, kept);
  }
  // Comes after the library's procedure has handled WM_DESTROY; later messages find no link and
  // are left unhandled.
  if (msg == WM_DESTROY) RemovePropW(page, kLinkProp);
  return r;
}

// The host now in use on this thread. HostFunction compares the library's handle with it before
// following the pointer, so a handle kept after the sheet has ended is refused.
thread_local Host* t_host = nullptr;

// Handed to the library as pfnComPropSheet. It answers -1 for a handle that is not the current
// host and 0 for a request it refuses or does not know.
LONG_PTR HostFunction(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  Host* host = static_cast<Host*>(handle);
  if (!host || host != t_host) return -1;
  switch (function) {
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
      const auto* ui = reinterpret_cast<const COMPROPSHEETUI*>(lParam1);
      // A group must bring 1 to 64 pages; 0 tells the library that nothing was added.
      if (!ui || ui->cbSize < offsetof(COMPROPSHEETUI, dwReserved) || ui->cDlgPage == 0 || !ui->pDlgPage || ui->cDlgPage > 64)
        return 0;
      auto g = std::make_unique<Group>();
      g->ui = *ui;
      for (WORD i = 0; i < ui->cDlgPage; ++i) {
        // The page records and tab names are copied, so the library's page array itself is not
        // needed after this call.
        g->pages.push_back(ui->pDlgPage[i]);
        g->titles.push_back(ui->pDlgPage[i].pTabName ? Wide(ui->pDlgPage[i].pTabName) : u"");
      }
      if (lParam2) *reinterpret_cast<LONG*>(lParam2) = ui->cDlgPage;
      host->groups.push_back(std::move(g));
      // The group's address is the handle that CPSFUNC_SET_HSTARTPAGE later gets back.
      return reinterpret_cast<LONG_PTR>(host->groups.back().get());
    }
    case CPSFUNC_SET_HSTARTPAGE: {
      for (const auto& g : host->groups)
        if (reinterpret_cast<LPARAM>(g.get()) == lParam1) {
          host->startGroup = g.get();
          // A page index out of range is pulled to the nearest page: 7 in a group of three pages
          // becomes 2.
          host->startPage = static_cast<int>(std::clamp<LPARAM>(lParam2, 0, static_cast<LPARAM>(g->pages.size()) - 1));
          return 1;
        }
      return 0;
    }
    case CPSFUNC_GET_PAGECOUNT: {
      LONG_PTR n = 0;
      for (const auto& g : host->groups) n += static_cast<LONG_PTR>(g->pages.size());
      return n;
    }
    // Accepted but not stored; the outcome is taken from what PropertySheetW returns.
    case CPSFUNC_SET_RESULT: return 1;
    default: return 0;
  }
}

}  // namespace

// This spooler keeps one DEVMODE a printer, the one level 2 answers.
bool StoreDefaultDevMode(std::u16string name, const std::vector<BYTE>& devmode, std::string& error) {
  // The fields are read only once the buffer is known to hold a whole DEVMODEW. The two sizes it
  // states must fit as well: dmSize 220 with dmDriverExtra 1000 needs at least 1220 bytes.
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  if (devmode.size() < sizeof(DEVMODEW) || dm->dmSize + static_cast<size_t>(dm->dmDriverExtra) > devmode.size())
    return error = "the printing preferences gave back no whole DEVMODE", false;
  const DWORD rc = ChangePrinterInfo2(name, [&](PRINTER_INFO_2W& pi) { pi.pDevMode = const_cast<DEVMODEW*>(dm); });
  if (rc == ERROR_INVALID_PRINTER_NAME) return error = "cannot open \"" + qv::Utf8FromU16(name) + "\"", false;
  if (rc != ERROR_SUCCESS) return error = "cannot store the default DEVMODE (error " + std::to_string(rc) + ")", false;
  return true;
}

// Page titles are appended to outcome.pages, so hand in a fresh outcome. The guards below run in
// reverse order on every return: the current host is cleared, the library is freed, and the
// printer is closed last.
bool ShowPrinterSheets(const SheetRequest& request, SheetOutcome& outcome, std::string& error) {
  std::u16string name = request.printer;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return error = "no printer \"" + qv::Utf8FromU16(name) + "\"", false;
  struct Closer {
    HANDLE h;
    ~Closer() { ClosePrinter(h); }
  } closer{printer};
  std::string library = request.library;
  if (library.empty() && !ConfigLibrary(printer, library, error)) return false;
  std::u16string libraryName;
  if (!StageLibrary(library, libraryName, error)) return false;
  HMODULE module = LoadLibraryW(libraryName.c_str());
  if (!module) return error = "cannot load " + library, false;
  struct Freer {
    HMODULE m;
    ~Freer() { FreeLibrary(m); }
  } freer{module};
  const char* entry = request.document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets";
  auto sheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(module, entry));
  if (!sheets) return error = library + " has no " + entry, false;

  DOCUMENTPROPERTYHEADER doc{};
  DEVICEPROPERTYHEADER dev{};
  std::vector<BYTE> out;
  if (request.document) {
    doc.cbSize = sizeof doc;
    doc.hPrinter = printer;
    doc.pszPrinterName = name.data();
    // Without an info structure the entry point only answers how large a DEVMODE it needs; no
    // output buffer is set at this point.
    const LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&doc));
    // Bounds the allocation that follows: at most 1 MiB, and at least the public fields before
    // dmFields.
    if (size < static_cast<LONG>(offsetof(DEVMODEW, dmFields)) || size > 0x100000)
      return error = std::string(entry) + " answered no DEVMODE size", false;
    out.assign(static_cast<size_t>(size), 0);
    // The library writes straight into this buffer, so it must not be resized or moved until the
    // library has been told to clean up.
    doc.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    doc.cbOut = static_cast<DWORD>(size);
    doc.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | (request.userDefault ? DM_USER_DEFAULT : 0);
  } else {
    dev.cbSize = sizeof dev;
    dev.hPrinter = printer;
    dev.pszPrinterName = name.data();
  }

  Host host;
  // Must be set before the first call, because the library calls HostFunction from inside it.
  t_host = &host;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = &host;
  info.pfnComPropSheet = HostFunction;
  info.lParamInit = request.document ? reinterpret_cast<LPARAM>(&doc) : reinterpret_cast<LPARAM>(&dev);
  struct Done {
    Host*& h;
    ~Done() { h = nullptr; }
  } done{t_host};
  // The groups are filled when this returns. The same info structure serves every later call,
  // since the library keeps its own state in its UserData; only the reason changes.
  if (sheets(&info, info.lParamInit) <= 0) return error = std::string(entry) + " refused to build the sheet", false;
  // From here on every way out must run this exactly once, while the library is still loaded.
  auto destroy = [&](bool ok) {
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    sheets(&info, ok ? TRUE : FALSE);
  };
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  if (sheets(&info, reinterpret_cast<LPARAM>(&header)) <= 0 || host.groups.empty()) {
    destroy(false);
    return error = std::string(entry) + " added no pages", false;
  }

  // Every page of every group, in order, from its group's templates.
  std::vector<PROPSHEETPAGEW> pages;
  int start = 0;
  for (const auto& g : host.groups) {
    for (size_t i = 0; i < g->pages.size(); ++i) {
      // Turns the start page within its group into an index over all pages. With groups of 2 and 3
      // pages, page 1 of the second group gives 2 + 1 = 3. If the library named none, the sheet
      // opens at 0.
      if (g.get() == host.startGroup && static_cast<int>(i) == host.startPage) start = static_cast<int>(pages.size());
      const DLGPAGE& d = g->pages[i];
      host.links.push_back(std::make_unique<PageLink>(PageLink{g.get(), d.DlgProc}));
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      p.hInstance = g->ui.hInstCaller;
      // A page brings either a dialog template in memory or a resource number in the module that
      // added the group.
      if (d.Flags & DPF_USE_HDLGTEMPLATE) {
        p.dwFlags |= PSP_DLGINDIRECT;
        p.pResource = static_cast<const DLGTEMPLATE*>(d.hDlgTemplate);
      } else {
        p.pszTemplate = MAKEINTRESOURCEW(d.DlgTemplateID);
      }
      if (d.pTabName) {
        p.dwFlags |= PSP_USETITLE;
        p.pszTitle = d.pTabName;
      }
      p.pfnDlgProc = PageProc;
      p.lParam = static_cast<LPARAM>(g->ui.UserData);
      p.pcRefParent = reinterpret_cast<UINT*>(host.links.back().get());
      pages.push_back(p);
      outcome.pages.push_back(g->titles[i]);
    }
  }
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  // The common sheet keeps its Apply button for a library's pages, whatever PSUIHDRF_NOAPPLYNOW
  // says: the printer-interface libraries hide it themselves where their caller may not apply.
  sheet.dwFlags = PSH_PROPSHEETPAGE | ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
  sheet.hwndParent = header.hWndParent;
  sheet.hInstance = header.hInst;
  sheet.pszCaption = header.pTitle ? header.pTitle : name.c_str();
  sheet.nPages = static_cast<UINT>(pages.size());
  sheet.nStartPage = static_cast<UINT>(start);
  sheet.ppsp = pages.data();
  const INT_PTR r = PropertySheetW(&sheet);
  if (r < 0) {
    destroy(false);
    return error = "the sheet could not be made from the library's pages", false;
  }
  // Only 1 counts as OK; 0 and other positive results are reported as cancelled.
  outcome.result = r == 1 ? CPSUI_OK : CPSUI_CANCEL;
  SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, host.groups.front().get(), outcome.result};
  info.Reason = PROPSHEETUI_REASON_SET_RESULT;
  // The library learns the result before the destroy call, while its state and the output buffer
  // still exist.
  sheets(&info, reinterpret_cast<LPARAM>(&result));
  destroy(outcome.result == CPSUI_OK);
  // Handed over after a cancel too, so callers must look at the result; for a device sheet it is
  // empty.
  outcome.devmode = std::move(out);
  if (request.userDefault && outcome.result == CPSUI_OK && !StoreDefaultDevMode(name, outcome.devmode, error))
    return false;
  return true;
}

std::string FormatDevMode(const BYTE* data, size_t size) {
  // The data must reach past dmFields, which ends the part that every DEVMODE shares.
  if (!data || size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return "devmode: too short\n";
  DEVMODEW dm{};
  // Copied into a zeroed structure, so fields beyond the end of a shorter, older DEVMODE print as
  // 0 and the data needs no alignment.
  std::memcpy(&dm, data, std::min(size, sizeof dm));
  std::string out;
  auto line = [&](const char* field, long long v) { out += std::string(field) + " " + std::to_string(v) + "\n"; };
  // Stops at the array's end too, because a name that fills its array has no terminator. Control
  // characters are escaped so that a name cannot break the line format.
  auto text = [](const WCHAR* s, size_t n) {
    size_t k = 0;
    while (k < n && s[k]) ++k;
    return qv::EscapeControls(qv::Utf8FromU16(std::u16string_view(s, k)));
  };
  out += "dmDeviceName \"" + text(dm.dmDeviceName, CCHDEVICENAME) + "\"\n";
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", dm.dmSpecVersion);
  out += std::string("dmSpecVersion ") + hex + "\n";
  std::snprintf(hex, sizeof hex, "0x%04X", dm.dmDriverVersion);
  out += std::string("dmDriverVersion ") + hex + "\n";
  line("dmSize", dm.dmSize);
  line("dmDriverExtra", dm.dmDriverExtra);
  std::snprintf(hex, sizeof hex, "0x%08X", dm.dmFields);
  out += std::string("dmFields ") + hex + "\n";
  line("dmOrientation", dm.dmOrientation);
  line("dmPaperSize", dm.dmPaperSize);
  line("dmPaperLength", dm.dmPaperLength);
  line("dmPaperWidth", dm.dmPaperWidth);
  line("dmScale", dm.dmScale);
  line("dmCopies", dm.dmCopies);
  line("dmDefaultSource", dm.dmDefaultSource);
  line("dmPrintQuality", dm.dmPrintQuality);
  line("dmColor", dm.dmColor);
  line("dmDuplex", dm.dmDuplex);
  line("dmYResolution", dm.dmYResolution);
  line("dmTTOption", dm.dmTTOption);
  line("dmCollate", dm.dmCollate);
  out += "dmFormName \"" + text(dm.dmFormName, CCHFORMNAME) + "\"\n";
  if (size >= sizeof(DEVMODEW)) {
    line("dmICMMethod", dm.dmICMMethod);
    line("dmICMIntent", dm.dmICMIntent);
    line("dmMediaType", dm.dmMediaType);
    line("dmDitherType", dm.dmDitherType);
  }
  // The private part: what follows the public fields, as far as the buffer holds it.
  const size_t start = std::min<size_t>(dm.dmSize, size), extra = std::min<size_t>(dm.dmDriverExtra, size - start);
  // With dmSize 220, dmDriverExtra 100 and a buffer of 300 bytes, only 80 private bytes are
  // counted and shown.
  out += "private " + std::to_string(extra) + " bytes\n";
  // Offsets count from the start of the private part, 16 bytes a row; 40 bytes give rows 0000,
  // 0010 and a half row 0020.
  for (size_t i = 0; i < extra; i += 16) {
    std::snprintf(hex, sizeof hex, "%04zX:", i);
    out += hex;
    for (size_t k = i; k < std::min(extra, i + 16); ++k) {
      std::snprintf(hex, sizeof hex, " %02X", data[start + k]);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

}  // namespace qv::host
