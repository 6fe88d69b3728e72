// qvsheet: opens a printer's property sheets through its configuration library as the
// system's property-sheet host does, optionally driven by a script, and prints the DEVMODE
// the document sheet gives back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "Install.h"
#include "PdlDialog.h"
#include "PromptDialog.h"
#include "ScriptSession.h"
#include "Sheet.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/resources.h"
#include "platform/loader.h"
#include "platform/presenter.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "platform/window.h"

namespace {

// kTool carries this text to the command-line helpers in qv::cli. An option's name is spelled
// here, in Run's longs table and, through its id, in the switch of Run's parse callback, so a new
// option has to be added in all three places. The exit statuses at the end are a contract with
// calling scripts: Fail returns the 1 listed here.
constexpr const char* kUsage =
    "usage: qvsheet --printer NAME (--document [--user-default] | --device | --dialog NAME) [OPTIONS]\n"
    "       qvsheet --template LIBRARY:ID [OPTIONS]\n"
    "\n"
    "Opens the printer's document sheet (DrvDocumentPropertySheets: the document's or, with\n"
    "--user-default, the printing preferences) or its device sheet (DrvDevicePropertySheets)\n"
    "from the printer driver's configuration library, as the system's property-sheet host\n"
    "does, and prints the DEVMODE the document sheet gives back on OK: one \"field value\"\n"
    "line each, then the private part in hexadecimal. --dialog pdl opens the settings dialog of\n"
    "the printer's output module for its output language, as the printer properties do, and\n"
    "saves the printer's setup block on OK. --dialog userboxes, boxlist and vmblist open the\n"
    "hard-disk user boxes, the registered boxes and the virtual-mailbox list of the printer;\n"
    "boxsetting and vmbselect the job's box and virtual mailboxes, kept in the printer's\n"
    "default DEVMODE on OK; --dialog managecode opens the print-time prompt for the\n"
    "job-accounting code (codes of 4 or 7 digits) and prints the code it leaves, saving\n"
    "nothing; --dialog formtotray the printer's form-to-tray assignment, which the Device\n"
    "Settings page does not offer; --dialog useridlist the printer's user-ID list, stored on OK;\n"
    "--dialog swmark the security watermark module's Edit Security Watermark dialog over the\n"
    "stored definition the job's selection names, else its Add dialog over the defaults (the\n"
    "job's DEVMODE kept on OK, the list of definitions left alone), swcalib its Adjust\n"
    "Calibration dialog.\n"
    "--template shows dialog template ID of\n"
    "LIBRARY (a DLL name or a path) with a plain dialog procedure instead.\n"
    "\n"
    "Options:\n"
    "  --printer NAME    the printer; the demo printers are installed when it is missing\n"
    "  --ui LIBRARY      the configuration library to call (default: the driver's)\n"
    "  --as PROGRAM      play the program PROGRAM (explorer.exe, notepad.exe or a Windows path):\n"
    "                    the path the libraries see as their host's\n"
    "  --models DIR      where the demo model descriptions are (default: data/models)\n"
    "  --set NAME=NUMBER store the printer-data value NAME as a DWORD before the sheet opens\n"
    "                    (for example Debug=1); may be repeated\n"
    "  --script FILE     drive the windows with FILE's commands (below); without a script and\n"
    "                    without a display the sheet is cancelled at once\n"
    "  --snapshot DIR    write DIR/step-00.png when the first window waits and a PNG after\n"
    "                    each step (the top-level window, frame and caption included)\n"
    "  --print-geometry  print each waiting window's id and its controls' screen rectangles,\n"
    "                    again when a step moves them (\"window 0xID TITLE\", \"control ID\n"
    "                    CLASS X Y WIDTH HEIGHT\"; a tab strip's tabs as \"tab ID INDEX X Y\n"
    "                    WIDTH HEIGHT TEXT\")\n"
    "  --headless        show no X11 windows even when DISPLAY is set\n"
    "  -h, --help        show this text\n"
    "  --version         show the version\n"
    "\n"
    "With DISPLAY set (and no --headless) every top-level window is an X11 window: mouse and\n"
    "keys act on it and the sheet waits for the person at the screen once the script ends.\n"
    "\n"
    "Script commands, one a line ('#' starts a comment):\n"
    "  click ID | type TEXT | key NAME | select ID ITEM | press ID|LABEL | page N (from 1)\n"
    "  file PATH | wait \"CAPTION\" | sleep MS\n"
    "  expect ID checked|text|enabled|drawn|count VALUE (drawn: shows as it draws itself)\n"
    "  await ID checked|text|enabled|drawn|count VALUE (as expect, waiting up to 10 s for it)\n"
    "  toggle ID ITEM | drag ID[/ITEM] ID[/ITEM] | rclick ID [ITEM]\n"
    "  fits (every text of the waiting window and the windows it owns fits its control)\n"
    "Keys: Enter, Escape, Tab, Space, Up, Down, Left, Right, Home, End, PageUp, PageDown,\n"
    "Delete, Backspace, F1..F12, letters and digits, with Shift+, Ctrl+ or Alt+ in front.\n"
    "An ID names a control of the waiting window, else of a window it owns (the side panel).\n"
    "A failing step stops the run and names its line.\n"
    "\n"
    "The store and the Windows drives live under QV_ROOT; the driver directory is\n"
    "QV_DRIVER_DIR (defaults: root/ and driver/ of the build this program belongs to).\n"
    "Exit status: 0 done (OK or Cancel), 1 failure (printer, library, script),\n"
    "2 usage error.\n";

// The dialogs --dialog opens: one line a dialog. A row with a template id runs the main
// module's dialog of that id (managecode: the print-time prompt of that form, run by the
// configuration library's prompt code); `job` dialogs change the printer's default DEVMODE.
struct DialogRow {
  // Compared exactly, so the spelling and case given here are what the user must type after
  // --dialog.
  const char* name;
  // A resource id, handed on to ShowMainDialog or ShowModuleDialog. The managecode row's id is not
  // read by Run, which sends that name to a call of its own.
  unsigned templateId;  // 0: the output module's settings dialog
  // Run passes this on unchanged to ShowMainDialog or ShowModuleDialog; it plays no part in
  // choosing between them.
  bool job;
  // Null when a row leaves it out, which sends the row to the main module. It is looked at only
  // when templateId is not 0.
  const char16_t* module = nullptr;  // a feature module's RunListDialog instead of the main module's
};
// Adding a row is enough to make --dialog accept the name and list it in the error text. Which
// function then runs it follows from the row's fields: "userboxes" has an id and no module and
// goes to ShowMainDialog, "swmark" has both and goes to ShowModuleDialog, "pdl" has id 0 and goes
// to ShowPdlDialog.
constexpr DialogRow kDialogs[] = {
    {"pdl", 0, false},
    {"userboxes", 11091, false},
    {"boxsetting", 4332, true},
    {"boxlist", 11092, false},
    {"vmblist", 1034, false},
    {"vmbselect", 260, true},
    {"managecode", 153, false},
    {"formtotray", 375, false},
    {"useridlist", 1067, false},
    {"swmark", 2503, true, u"QWSW31RT.dll"},
    {"swcalib", 2502, false, u"QWSW31RT.dll"},
};

// Returns a pointer into the constant table, valid for the whole run and not to be freed, or null
// for a name no row has. Run calls it twice: while parsing, to refuse unknown names, and later to
// pick the dialog, where the first check makes a null result impossible.
const DialogRow* FindDialog(const std::string& name) {
  for (const DialogRow& row : kDialogs)
    if (name == row.name) return &row;
  return nullptr;
}

// Joins the names in table order, as in "pdl, userboxes, boxsetting". The separator depends on
// whether something is already there, so no comma stands in front of the first name. The
// std::string conversion is needed because two character pointers cannot be added.
std::string DialogNames() {
  std::string names;
  for (const DialogRow& row : kDialogs) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

const qv::cli::Tool kTool{"qvsheet", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// Returns 1, the status for a failure, so that a caller can write return Fail(...) or keep the
// value in status and go on. The message goes to stderr, which leaves stdout to the results and
// the geometry lines.
int Fail(const std::string& what) {
  std::fprintf(stderr, "qvsheet: %s\n", qv::EscapeControls(what).c_str());
  return 1;
}

// Each window once, when it first waits.
// The rows of a list view, one line a row: "item ID ROW TEXT" with the columns' texts joined
// by tabs.
void PrintListItems(HWND list) {
  const int id = GetDlgCtrlID(list);
  int columns = 0;
  // The columns are counted by asking for one after another until the list has no such column,
  // with 64 as the upper limit so that the loop ends whatever the control answers.
  for (LVCOLUMNW c{}; columns < 64; ++columns) {
    c.mask = LVCF_WIDTH;
    if (!SendMessageW(list, LVM_GETCOLUMNW, WPARAM(columns), reinterpret_cast<LPARAM>(&c))) break;
  }
  const int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    std::u16string line;
    // A list without columns still has a text for each row, so at least column 0 is read.
    for (int column = 0; column < std::max(columns, 1); ++column) {
      // The buffer starts as zeros and the control is told of 260 characters, one fewer than it
      // holds, so the text ends with a zero even when it is cut. A failed call leaves an empty
      // text, and the tabs between columns still line up.
      WCHAR text[261] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
      if (column > 0) line += u'\t';
      line += text;
    }
    std::printf("item %d %d %s\n", id, row, qv::EscapeControls(qv::Utf8FromU16(line)).c_str());
  }
}

// The tabs of a tab strip, one line a tab, so that a live run can click one.
void PrintTabs(HWND tabs) {
  const int id = GetDlgCtrlID(tabs);
  // Tab rectangles are relative to the strip, so the strip's screen position is added to them.
  // With the strip at left 100 and a tab from 2 to 60, the line gives X 102 and width 58, a point
  // a script or a test can click.
  const RECT strip = qv::platform::ui::ScreenRectOf(tabs);
  const int count = int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT r{};
    WCHAR text[261] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 260;
    // A tab that gives no rectangle is left out, but the index printed for the others stays their
    // real position in the strip.
    if (!SendMessageW(tabs, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r))) continue;
    SendMessageW(tabs, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    std::printf("tab %d %d %ld %ld %ld %ld %s\n", id, i, static_cast<long>(strip.left + r.left),
                static_cast<long>(strip.top + r.top), static_cast<long>(r.right - r.left),
                static_cast<long>(r.bottom - r.top), qv::EscapeControls(qv::Utf8FromU16(text)).c_str());
  }
}

void PrintWindowGeometry(HWND root) {
  const std::string title = qv::EscapeControls(qv::Utf8FromU16(qv::platform::ui::TextOf(root)));
  std::printf("window 0x%llX %s\n", static_cast<unsigned long long>(qv::platform::ShownWindowId(root)), title.c_str());
  // The query has to stay the same as the one in ControlPlaces: PrintGeometry decides by that
  // function's result whether this one runs, so a control seen by only one of them would be missed
  // or would cause needless printing.
  for (HWND c : qv::platform::ui::FindWindows(root, qv::platform::ui::WindowQuery{u"", std::nullopt, std::nullopt, true})) {
    const RECT r = qv::platform::ui::ScreenRectOf(c);
    const std::u16string kind = qv::platform::ui::ClassOf(c);
    std::printf("control %d %s %ld %ld %ld %ld\n", GetDlgCtrlID(c), qv::Utf8FromU16(kind).c_str(),
                static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right - r.left),
                static_cast<long>(r.bottom - r.top));
    // The rows and tabs come straight after the line of the control they belong to and repeat its
    // id, so the output can be read line by line.
    if (qv::EqualsIgnoreCase(kind, u"SysListView32")) PrintListItems(c);
    if (qv::EqualsIgnoreCase(kind, u"SysTabControl32")) PrintTabs(c);
  }
}

// Where a window's shown controls stand, to tell when a step moved them (another page shown).
std::vector<long> ControlPlaces(HWND root) {
  std::vector<long> places;
  for (HWND c : qv::platform::ui::FindWindows(root, qv::platform::ui::WindowQuery{u"", std::nullopt, std::nullopt, true})) {
    const RECT r = qv::platform::ui::ScreenRectOf(c);
    places.insert(places.end(), {static_cast<long>(reinterpret_cast<uintptr_t>(c)), static_cast<long>(r.left),
                                 static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom)});
  }
  return places;
}

// Each waiting window when it first waits and again when its shown controls changed place (a
// page chosen), and each window it owns when that first shows (a side panel).
void PrintGeometry(HWND window) {
  // These three values live from call to call, because the script session calls this function
  // again and again and only changes should be printed. They hold the last root window, its
  // controls' places, and the owned windows already printed for it.
  static HWND last = nullptr;
  static std::vector<long> lastPlaces;
  static std::vector<HWND> owned;
  HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
  // Returns before the remembered values are touched, so a null or hidden window in between does
  // not make the same window print a second time.
  if (!root || !IsWindowVisible(root)) return;
  // This comes before the places are read and before PrintWindowGeometry asks for the shown
  // window's id, so both describe windows that have been presented.
  qv::platform::PresentWindows();
  std::vector<long> places = ControlPlaces(root);
  if (root != last || places != lastPlaces) {
    // The list of owned windows is dropped only when another root waits. If the same root merely
    // changed its page, a side panel printed earlier stays known and is not printed again.
    if (root != last) owned.clear();
    last = root;
    lastPlaces = std::move(places);
    PrintWindowGeometry(root);
  }
  const std::vector<HWND> shown = qv::host::WithOwnedWindows(root);
  // Starts at 1 because entry 0 is the root itself, which was dealt with above. Each owned window
  // is printed the first time it turns up under this root; later moves of it are not reported.
  for (size_t i = 1; i < shown.size(); ++i) {
    if (std::find(owned.begin(), owned.end(), shown[i]) != owned.end()) continue;
    owned.push_back(shown[i]);
    PrintWindowGeometry(shown[i]);
  }
  // The window goes on waiting after this, so without a flush a program reading through a pipe
  // could not see the lines while they are of use.
  std::fflush(stdout);
}

// The dialog procedure for --template. TRUE for WM_INITDIALOG lets the system set the first focus.
// OK and Cancel close the dialog with their own id, which becomes the result of
// DialogBoxIndirectParamW in Run; other buttons do nothing, as there is no code behind the
// template.
INT_PTR PlainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Works in a fixed order: read the options, check their combination, find the printer, start the
// script session, open one window, finish the session. The result is the program's exit status.
// Usage mistakes in the combination of options are reported before the store is touched.
int Run(int argc, char** argv) {
  qv::host::SheetRequest request;
  std::string models = QV_MODELS_DIR, script, snapshots, templ;
  bool document = false, device = false, geometry = false, headless = false;
  std::string dialog;
  std::vector<std::pair<std::u16string, DWORD>> values;
  // The ids start at 0x100, above the values of single characters, so they cannot be mistaken for
  // a short option or for the '?' that getopt returns for an unknown one.
  enum : int {
    kPrinter = 0x100, kDocument, kDevice, kDialog, kUserDefault, kUi, kAs, kSet, kModels, kScript, kSnapshot,
    kTemplate, kGeometry, kHeadless
  };
  const std::vector<option> longs = {
      {"printer", required_argument, nullptr, kPrinter}, {"document", no_argument, nullptr, kDocument},
      {"device", no_argument, nullptr, kDevice},         {"dialog", required_argument, nullptr, kDialog},
      {"user-default", no_argument, nullptr, kUserDefault}, {"ui", required_argument, nullptr, kUi},
      {"as", required_argument, nullptr, kAs},           {"set", required_argument, nullptr, kSet},
      {"models", required_argument, nullptr, kModels},   {"script", required_argument, nullptr, kScript},
      {"snapshot", required_argument, nullptr, kSnapshot}, {"template", required_argument, nullptr, kTemplate},
      {"print-geometry", no_argument, nullptr, kGeometry}, {"headless", no_argument, nullptr, kHeadless}};
  std::vector<std::string> operands;
  // The callback returns an empty text when it accepts an option and otherwise the message for the
  // user. Parse gives a status of 0 or more when the program should end right there, and a
  // negative value when Run should go on.
  const int parsed = qv::cli::Parse(kTool, argc, argv, "", longs, [&](int id, const char* value) -> std::string {
    const std::string v = value != nullptr ? value : "";
    switch (id) {
      case kPrinter:
        if (v.empty()) return "--printer needs a name";
        request.printer = qv::U16FromUtf8(v);
        return {};
      case kDocument: document = true; return {};
      case kDevice: device = true; return {};
      case kDialog:
        dialog = v;
        return FindDialog(dialog) == nullptr ? "--dialog needs one of " + DialogNames() : "";
      case kUserDefault: request.userDefault = true; return {};
      case kUi: request.library = v; return v.empty() ? "--ui needs a library" : "";
      case kAs: {
        if (v.empty()) return "--as needs a program";
        std::u16string path = qv::U16FromUtf8(v);
        // A bare name such as notepad.exe becomes C:\Windows\notepad.exe, while a value with a
        // backslash is taken as a full path. It is set during parsing, before any library is
        // loaded, so that the libraries see it from the start.
        if (path.find(u'\\') == std::u16string::npos) path = u"C:\\Windows\\" + path;
        qv::platform::SetProgramPath(path);
        return {};
      }
      case kSet: {
        // Splits at the first '=' and reads the rest with base 0, so Debug=0x10 stores 16 and
        // Debug=010 stores 8. "a=b=1" is refused because the number would be "b=1".
        const size_t eq = v.find('=');
        char* end = nullptr;
        const std::string number = eq == std::string::npos ? std::string() : v.substr(eq + 1);
        const unsigned long n = std::strtoul(number.c_str(), &end, 0);
        // The test for an empty number is needed because strtoul reads an empty text as 0 with
        // nothing left over, so "Debug=" would pass as Debug=0. Text after the digits, an empty
        // name and a value that does not fit a DWORD are refused as well.
        if (eq == 0 || eq == std::string::npos || number.empty() || *end != 0 || n > 0xFFFFFFFFul)
          return "--set needs NAME=NUMBER, not " + v;
        values.emplace_back(qv::U16FromUtf8(v.substr(0, eq)), static_cast<DWORD>(n));
        return {};
      }
      case kModels: models = v; return {};
      case kScript: script = v; return v.empty() ? "--script needs a file" : "";
      case kSnapshot: snapshots = v; return v.empty() ? "--snapshot needs a folder" : "";
      // Only the colon is checked here; the id behind it is read and checked when the template is
      // opened.
      case kTemplate: templ = v; return templ.find(':') == std::string::npos ? "--template needs LIBRARY:ID" : "";
      case kGeometry: geometry = true; return {};
      case kHeadless: headless = true; return {};
      default: return "unknown option";
    }
  }, operands);
  if (parsed >= 0) return parsed;
  if (!operands.empty()) return Usage("unexpected argument " + operands[0]);
  if (templ.empty()) {
    if (request.printer.empty()) return Usage("--printer is needed");
    // Each choice counts as 0 or 1, so the sum catches both none and more than one of them with a
    // single test.
    if (int(document) + int(device) + int(!dialog.empty()) != 1)
      return Usage("choose one of --document, --device and --dialog");
    if (request.userDefault && !document) return Usage("--user-default goes with --document");
  } else if (document || device || !dialog.empty()) {
    return Usage("--template shows a template, not a sheet");
  }

  // The printer is found (the demo printers installed when it is one of them) before a script
  // waits for its windows: a printer the store lacks is said so, not met as a window never shown.
  if (templ.empty()) {
    if (!qv::platform::CheckStore()) return Fail(qv::platform::StoreProblem());
    // The demo printers are installed only when the name is missing. The second check then
    // decides: a demo name is found now, while a name that is neither in the store nor among the
    // demo printers ends here.
    if (!qv::host::PrinterInstalled(request.printer)) {
      std::string error;
      if (!qv::host::InstallDemoPrinters(models, error)) return Fail(error);
    }
    if (!qv::host::PrinterInstalled(request.printer)) {
      return qv::cli::Fail("qvsheet", qv::cli::PrinterObject(qv::Utf8FromU16(request.printer)), qv::cli::kNoSuchPrinter);
    }
  }

  // The session has to run before a window opens, because the calls below are modal and return
  // only when the window has closed. A script started after them would have nothing left to act
  // on.
  qv::host::ScriptSession session;
  {
    qv::host::ScriptOptions so{"qvsheet", script, snapshots, headless, nullptr};
    // The callback is set only for --print-geometry; it is the one caller of PrintGeometry.
    if (geometry) so.onWindow = PrintGeometry;
    std::string error;
    if (!session.Start(so, error)) return Fail(error);
  }

  // A dialog or sheet that fails puts its status here instead of returning, so that session.Finish
  // below still runs and a failing script step is reported too.
  int status = 0;
  if (!templ.empty()) {
    // The last colon is the separator, since a path may hold one of its own: C:\x\a.dll:101 gives
    // the library C:\x\a.dll and the id 101.
    const size_t colon = templ.rfind(':');
    const std::string lib = templ.substr(0, colon);
    char* end = nullptr;
    const long id = std::strtol(templ.c_str() + colon + 1, &end, 0);
    // A resource id must fit 16 bits, as MAKEINTRESOURCEW packs it into a pointer, so 1 to 65535
    // is allowed. An empty id reads as 0 and is refused by the same test.
    if (*end || id <= 0 || id > 0xFFFF) return Usage("--template needs a numeric ID");
    std::u16string libName;
    std::string error;
    if (!qv::host::StageLibrary(lib, libName, error)) return Fail(error);
    HMODULE module = LoadLibraryW(libName.c_str());
    if (!module) return Fail("cannot load " + lib);
    // A page template (a child) is shown as a dialog of its own.
    INT_PTR r = -1;
    qv::platform::DialogTemplate t;
    // Each step passes null on when the one before it failed, so a single test of bytes covers all
    // three. In that case why stays empty and the general message is used; a template that is
    // found but cannot be parsed fills why and gets the precise one.
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    std::string why;
    if (bytes && qv::platform::ParseDialogTemplate(bytes, SizeofResource(module, res), t, &why)) {
      if (t.style & WS_CHILD) {
        // A child window cannot stand without a parent, so the style is turned into a popup with a
        // caption and a close box. A template style of 0x40000400 (WS_CHILD and DS_CONTROL)
        // becomes 0x80C80080. The caption also needs a text, hence the "Template 101" kind of
        // title when there is none.
        t.style = (t.style & ~(WS_CHILD | DS_CONTROL)) | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        if (t.title.empty()) t.title = u"Template " + qv::U16FromUtf8(std::to_string(id));
      }
      const std::vector<BYTE> popup = qv::platform::WriteDialogTemplate(t);
      r = DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(module), reinterpret_cast<LPCDLGTEMPLATEW>(popup.data()), nullptr,
                                  PlainProc, 0);
    }
    // The library is the dialog's instance while it is open, so it is released only after the
    // modal call has returned.
    FreeLibrary(module);
    if (!why.empty()) return Fail(lib + ": dialog template " + std::to_string(id) + ": " + why);
    if (r < 0) return Fail(lib + " has no usable dialog template " + std::to_string(id));
    std::printf("result %s\n", r == IDOK ? "OK" : "Cancel");
  } else {
    if (!values.empty()) {
      std::u16string name = request.printer;
      HANDLE printer = nullptr;
      // Writing printer data needs administrative access to the printer, which a handle opened
      // with null defaults need not have.
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      if (!OpenPrinterW(name.data(), &printer, &all)) return Fail("no printer \"" + qv::Utf8FromU16(name) + "\"");
      // Values are stored in the order given, so for a repeated name the last one stays. When one
      // fails, those before it remain stored, and the handle is closed before the function
      // returns.
      for (auto& [key, number] : values) {
        DWORD data = number;
        const DWORD rc = SetPrinterDataW(printer, key.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&data), sizeof data);
        if (rc != ERROR_SUCCESS) {
          ClosePrinter(printer);
          return Fail("cannot store " + qv::Utf8FromU16(key) + " (error " + std::to_string(rc) + ")");
        }
      }
      ClosePrinter(printer);
    }
    request.document = document;
    qv::host::SheetOutcome outcome;
    std::string error;
    // This test has to come before the general one. "managecode" is also a table row, and by its
    // fields it would go to ShowMainDialog, whose outcome has no code to print.
    if (dialog == "managecode") {
      qv::host::ManageCodeOutcome code;
      if (!qv::host::ShowManageCodeDialog(request.printer, code, error)) status = Fail(error);
      else std::printf("code %s\nresult %s\n", qv::EscapeControls(code.code).c_str(), code.ok ? "OK" : "Cancel");
    } else if (!dialog.empty()) {
      qv::host::PdlDialogOutcome pdl;
      const DialogRow* row = FindDialog(dialog);
      const bool shown =
          row->templateId == 0 ? qv::host::ShowPdlDialog(request.printer, pdl, error)
          : row->module != nullptr
              ? qv::host::ShowModuleDialog(request.printer, row->module, "CApiCtrlSetCollection", row->templateId,
                                           row->job, pdl, error)
              : qv::host::ShowMainDialog(request.printer, row->templateId, row->job, pdl, error);
      if (!shown) status = Fail(error);
      else std::printf("module %s\nresult %s\n", qv::EscapeControls(pdl.module).c_str(), pdl.ok ? "OK" : "Cancel");
    } else if (!qv::host::ShowPrinterSheets(request, outcome, error)) {
      status = Fail(error);
    } else {
      std::string pages;
      for (const auto& p : outcome.pages) pages += (pages.empty() ? "" : ", ") + qv::Utf8FromU16(p);
      std::printf("pages %s\nresult %s\n", qv::EscapeControls(pages).c_str(), outcome.result ? "OK" : "Cancel");
      // The DEVMODE is printed only after OK on the document sheet. A device sheet or a cancelled
      // one ends with the pages and result lines.
      if (document && outcome.result) std::fputs(qv::host::FormatDevMode(outcome.devmode.data(), outcome.devmode.size()).c_str(), stdout);
    }
  }
  std::string error;
  // A session error wins over a good result: the sheet may have closed with OK and the program
  // still ends with 1.
  if (!session.Finish(error)) return Fail(error);
  return status;
}

}  // namespace

// Exceptions from any stage, such as a failed allocation, end here as an ordinary error message
// with status 1 instead of aborting the program.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
