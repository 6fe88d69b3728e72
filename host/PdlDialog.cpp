/*
 * Shows a printer driver's own settings dialogs from the host and stores what the user confirmed.
 * Both entry points follow one path: open the printer's data, load the module, create its objects
 * by class name through GetClass, run the dialog on them, and save the setup block only on IDOK.
 * ShowPdlDialog finds the module from the printer's current output language, while
 * ShowModuleDialog is told the module and dialog number and can also store the edited DEVMODE.
 * HostUiManager stands between the dialogs and the printer data, answering the questions a real
 * property sheet would.
 */
#include "PdlDialog.h"

#include <cstring>
#include <memory>

#include "CApiCtrlSetCollection.h"
#include "CApiPDLDlg.h"
#include "CApiUIManager.h"
#include "module_registry.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "main_private_data.h"
#include "printerdata/CPrinterData.h"
#include "Sheet.h"

namespace qv::host {
namespace {

constexpr char16_t kMainModule[] = u"QWFS31RT.dll";
constexpr char kMainCollection[] = "CMainControlSets";
constexpr char kDialogClass[] = "PDLDLG";

// The printer-properties side as the output modules' dialogs see it: a device sheet of the
// wide kind over the printer's data; nothing else is asked of it.
class HostUiManager : public CApiUIManager {
 public:
  // Borrows the printer data without owning it, so pd must outlive this object; both callers
  // declare it earlier in the same function.
  explicit HostUiManager(CApiPrinterData* pd) : pd_(pd) {}
  int InitPropertyPage(HWND, int, bool) override { return 0; }
  void PostPageChanged() override {}
  int RebindPrinterData() override { return 0; }
  int NotifyOtherModules(int, CApiCtrlSetCollection*) override { return 0; }
  int RefreshPrivateDevMode() override { return 0; }
  bool CanClose() override { return true; }
  bool ShowGroupDialog(HWND, int) override { return false; }
  CApiPrinterData* GetPrinterData() override { return pd_; }
  HICON GetPageIcon(int, int, BYTE* pFlag) override {
    // The flag is cleared even though there is no icon, so the caller never reads an unset byte.
    if (pFlag != nullptr) *pFlag = 0;
    return nullptr;
  }
  HWND GetSheetWindow() override { return nullptr; }
  HWND GetPanelButton() override { return nullptr; }
  HWND GetNotifyWindow() override { return nullptr; }
  HWND GetProfileButton() override { return nullptr; }
  BYTE GetPanelFlag() override { return 0; }
  void SetPanelFlag(BYTE) override {}
  int GetActiveTabId() override { return -1; }
  int GetActiveMainTabId() override { return -1; }
  HWND GetActiveProfileButton() override { return nullptr; }
  HWND GetActiveAboutButton() override { return nullptr; }
  HWND GetActiveProfileButton2() override { return nullptr; }
  HWND GetActiveAboutButton2() override { return nullptr; }
  BYTE IsCommandRunning() override { return 0; }
  HANDLE GetPrinterHandle() override { return pd_->GetPrinterHandle(); }
  int GetSheetKind() override { return 2; }
  void SetModalFlag(BYTE) override {}
  BYTE GetPageFlag() override { return 0; }
  int GetCreateFlags() override { return 1; }
  int GetPageIndexOfTab(int) override { return -1; }
  int QueryControlSets(int, void*, int) override { return -1; }
  int SetControlSets(int, void*, int) override { return -1; }
  int NotifyModalDialog(int, bool) override { return 0; }

 private:
  CApiPrinterData* pd_;
};

// Unloads its module at the end of the scope. Declare it before the objects made from that module:
// locals are destroyed in reverse order, so those objects go while their code is still loaded, on
// early returns too.
struct Library {
  HMODULE module = nullptr;
  ~Library() {
    if (module != nullptr) FreeLibrary(module);
  }
  PFN_GetClass GetClass() const {
    // Null both when the library did not load and when it has no such export, so callers need a
    // single test for either case.
    return module != nullptr ? reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass")) : nullptr;
  }
};

// A record's file is a plain name inside the driver directory.
bool PlainFileName(const std::string& name) {
  // The name is appended to the driver directory, so separators, a drive colon and the dot names
  // are refused: "a.dll" passes, "..\a.dll" does not.
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

// Returns true whenever the dialog ran, also when it was cancelled; outcome.ok tells the two
// apart. False means that a step failed, with the reason in error.
bool ShowPdlDialog(const std::u16string& printer, PdlDialogOutcome& outcome, std::string& error) {
  CPrinterData pd;
  if (!pd.Setup(nullptr, printer.c_str(), 2, true, true, 0, false)) {
    error = "cannot open the printer \"" + Utf8FromU16(printer) + "\"";
    return false;
  }
  PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  if (setup == nullptr) {
    error = "the printer has no setup block";
    return false;
  }
  const DWORD record = pd.FindPdlRecordIndex(setup->pdlCode);
  MODULE_REGISTRY_ENTRY entry{};
  const std::string recordName = "PDL" + std::to_string(record);
  // Record number 0 counts as not found. Otherwise the number forms the registry name, so record 3
  // is looked up as "PDL3".
  if (record == 0 || !pd.GetModuleRegistryEntry(recordName.c_str(), &entry)) {
    error = "no output-module record for the output language " + std::to_string(setup->pdlCode);
    return false;
  }
  // The length is bounded by the field, so a name that fills it without a terminating zero is
  // still read correctly.
  const std::string file(entry.szUIFile, strnlen(entry.szUIFile, sizeof entry.szUIFile));
  if (!PlainFileName(file)) {
    error = recordName + " names no plain module file";
    return false;
  }
  // Set before loading, so the caller knows which module was chosen even if a later step fails.
  outcome.module = file;

  Library main, output;
  main.module = LoadLibraryW(kMainModule);
  const std::u16string directory = pd.GetDriverDirectory() != nullptr ? pd.GetDriverDirectory() : u"";
  // The directory is joined as it stands, with no separator added; a null directory leaves the
  // bare file name.
  output.module = LoadLibraryW((directory + U16FromUtf8(file)).c_str());
  PFN_GetClass mainClass = main.GetClass(), outputClass = output.GetClass();
  if (mainClass == nullptr || outputClass == nullptr) {
    error = "cannot load " + std::string(mainClass == nullptr ? "QWFS31RT.dll" : file);
    return false;
  }
  // The collection comes from the main module and the dialog from the output module, which is why
  // both libraries have to be loaded here.
  std::unique_ptr<CApiCtrlSetCollection> collection(
      static_cast<CApiCtrlSetCollection*>(mainClass(kMainCollection, MODULE_INTERFACE_VERSION)));
  std::unique_ptr<CApiPDLDlg> dialog(static_cast<CApiPDLDlg*>(outputClass(kDialogClass, MODULE_INTERFACE_VERSION)));
  if (collection == nullptr || dialog == nullptr) {
    error = collection == nullptr ? "QWFS31RT.dll gives no collection" : file + " has no settings dialog";
    return false;
  }
  HostUiManager ui(&pd);
  // The collection needs its manager and printer data before the dialog runs on it.
  collection->SetUIManager(&ui);
  collection->SetPrinterData(&pd);
  const INT_PTR result = dialog->DoModal(nullptr, output.module, 0, collection.get());
  // The dialog goes first because it ran on the collection. Both are gone before ui, pd and the
  // libraries they depend on.
  dialog.reset();
  collection.reset();
  // A negative result means the dialog never opened; any other value but IDOK counts as a cancel
  // and saves nothing.
  if (result < 0) {
    error = file + ": the dialog could not be opened";
    return false;
  }
  outcome.ok = result == IDOK;
  if (outcome.ok && !pd.SavePrinterSetup()) {
    error = "the setup block could not be saved";
    return false;
  }
  return true;
}

}  // namespace qv::host

namespace qv::host {

bool ShowMainDialog(const std::u16string& printer, unsigned dialogId, bool job, PdlDialogOutcome& outcome,
                    std::string& error) {
  return ShowModuleDialog(printer, kMainModule, kMainCollection, dialogId, job, outcome, error);
}

// Runs one numbered dialog through the module's RunListDialog export. With job set, the dialog's
// changes to the DEVMODE are stored as the printer's default along with the setup block; without
// it, only the setup block is saved.
bool ShowModuleDialog(const std::u16string& printer, const char16_t* moduleFile, const char* collectionClass,
                      unsigned dialogId, bool job, PdlDialogOutcome& outcome, std::string& error) {
  using RunListDialogFn = INT_PTR (*)(WORD, HWND, void*, CApiCtrlSetCollection*);
  CPrinterData pd;
  if (!pd.Setup(nullptr, printer.c_str(), 2, true, true, 0, false)) {
    error = "cannot open the printer \"" + Utf8FromU16(printer) + "\"";
    return false;
  }
  if (pd.GetPrinterSetup() == nullptr) {
    error = "the printer has no setup block";
    return false;
  }
  DEVMODEW* dm = pd.GetDevModeW();
  // Stays null without a DEVMODE. A job run is refused then, so dm is known to be valid where it
  // is copied below; other runs pass the null on to the dialog.
  MAIN_PRIVATE_DATA* main = dm != nullptr ? pd.GetMainPrivateData() : nullptr;
  if (job && main == nullptr) {
    error = "the printer's DEVMODE has no main private section";
    return false;
  }
  const std::string file = Utf8FromU16(moduleFile);
  outcome.module = file;
  Library library;
  library.module = LoadLibraryW(moduleFile);
  PFN_GetClass mainClass = library.GetClass();
  auto run = library.module != nullptr ? reinterpret_cast<RunListDialogFn>(GetProcAddress(library.module, "RunListDialog"))
                                       : nullptr;
  if (mainClass == nullptr || run == nullptr) {
    error = "cannot load " + file;
    return false;
  }
  std::unique_ptr<CApiCtrlSetCollection> collection(
      static_cast<CApiCtrlSetCollection*>(mainClass(collectionClass, MODULE_INTERFACE_VERSION)));
  if (collection == nullptr) {
    error = file + " gives no collection";
    return false;
  }
  HostUiManager ui(&pd);
  collection->SetUIManager(&ui);
  collection->SetPrinterData(&pd);
  const INT_PTR result = run(static_cast<WORD>(dialogId), nullptr, main, collection.get());
  collection.reset();
  if (result < 0) {
    error = "dialog " + std::to_string(dialogId) + " could not be opened";
    return false;
  }
  // Only OK keeps the changes: a run the script stopped ends as Cancel (2).
  outcome.ok = result == IDOK;
  // A cancelled dialog is a successful call that leaves the stored settings as they were.
  if (!outcome.ok) return true;
  if (!pd.SavePrinterSetup()) {
    error = "the setup block could not be saved";
    return false;
  }
  if (job) {
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    // Taken after the dialog has run, so it includes the edits. The driver's private data follows
    // the public part, so both sizes count: 220 and 1000 bytes make a copy of 1220.
    const std::vector<BYTE> devmode(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    if (!StoreDefaultDevMode(printer, devmode, error)) return false;
  }
  return true;
}

}  // namespace qv::host
