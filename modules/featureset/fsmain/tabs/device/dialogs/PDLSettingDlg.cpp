#include "PDLSettingDlg.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "CApiPDL.h"
#include "CApiPDLDlg.h"
#include "CFontSubList.h"
#include "DeviceDialogCommon.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "module_registry.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "private_section.h"
#include "ui/DialogUtil.h"

using namespace qv::devdlg;

thread_local PDLSettingDlg* PDLSettingDlg::s_pCurrent = nullptr;

namespace {

constexpr int kSelectLabel = 1021, kList = 1046, kGdi = 1255, kSettings = 1016, kGroup = 1045;
constexpr DWORD kLanguageLocked = 0x40000;
constexpr DWORD kMainTrueTypeRule = 0x40000;
constexpr BYTE kKindPclXl = 0, kKindVpdl = 3;
// Set once the VPDL rule has switched the job's TrueType option to device fonts, so that a
// later choice of the user is left alone; cleared when another language is chosen.
constexpr char kTrueTypeMarkerValue[] = "JwVPDLTrueTypeSet";

struct SecurityList {
  const char* count;
  const char* data;
  const char* tempCount;
  const char* tempData;
  size_t record;
  size_t flag;
  size_t choice;
  size_t selectedAt;  // offset of the selected entry in the feature's private section
};
constexpr SecurityList kWatermarkList{"JwSecurityWmarkCount", "JwSecurityWmarkData", "TempJwSecurityWmarkCount",
                                      "TempJwSecurityWmarkData", 532, 524, 525, 192};
constexpr SecurityList kPackageList{"JwSecurityPkgSWMCount", "JwSecurityPkgSWMData", "TempJwSecurityPkgSWMCount",
                                    "TempJwSecurityPkgSWMData", 1532, 0, 1, 196};

// A DWORD of a private section, inside its stated size; 0 when outside.
DWORD SectionDword(const PRIVATE_SECTION_HEADER* section, size_t offset) {
  if (section == nullptr || offset + 4 > section->dwSize) return 0;
  DWORD value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(section) + offset, 4);
  return value;
}
void SetSectionDword(PRIVATE_SECTION_HEADER* section, size_t offset, DWORD value) {
  if (section != nullptr && offset + 4 <= section->dwSize) std::memcpy(reinterpret_cast<BYTE*>(section) + offset, &value, 4);
}

bool ReadCount(CApiPrinterData* pd, const char* name, bool perUser, DWORD* count) {
  DWORD size = sizeof *count;
  *count = 0;
  const bool ok = perUser ? pd->GetUserReg(name, count, &size) : pd->GetPrinterRegData(name, count, &size);
  return ok && size == sizeof *count && *count != 0;
}

bool ReadRecords(CApiPrinterData* pd, const char* name, bool perUser, size_t bytes, std::vector<BYTE>* out) {
  DWORD size = 0;
  if (perUser) {
    pd->GetUserReg(name, nullptr, &size);
  } else {
    pd->GetPrinterRegData(name, nullptr, &size);
  }
  if (size < bytes || bytes == 0) return false;
  out->assign(size, 0);
  const bool ok = perUser ? pd->GetUserReg(name, out->data(), &size) : pd->GetPrinterRegData(name, out->data(), &size);
  if (!ok || size < bytes) return false;
  out->resize(bytes);
  return true;
}

// The overprint of the selected entry of a security list: the printer's records first, then the
// user's own beyond them. The list is read from and written back to the values it came from,
// and only an index within its records is touched.
void SetListOverprint(CApiPrinterData* pd, const SecurityList& list, bool useTemp, DWORD index, bool force) {
  DWORD count = 0;
  bool temp = useTemp && ReadCount(pd, list.tempCount, false, &count);
  if (!temp && !ReadCount(pd, list.count, false, &count)) return;
  const char* dataName = temp ? list.tempData : list.data;
  std::vector<BYTE> records;
  if (index < count) {
    if (!ReadRecords(pd, dataName, false, static_cast<size_t>(count) * list.record, &records)) return;
    if (!SetOverprint(records, list.record, index, list.flag, list.choice, force)) return;
    pd->SetPrinterRegData(dataName, REG_BINARY, records.data(), static_cast<DWORD>(records.size()));
    return;
  }
  DWORD userCount = 0;
  if (!ReadCount(pd, list.count, true, &userCount) || index - count >= userCount) return;
  if (!ReadRecords(pd, list.data, true, static_cast<size_t>(userCount) * list.record, &records)) return;
  if (!SetOverprint(records, list.record, index - count, list.flag, list.choice, force)) return;
  pd->SetUserReg(list.data, records.data(), REG_BINARY, static_cast<DWORD>(records.size()));
}

bool PlainFileName(const char* name) {
  return name[0] != 0 && std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

PDLSettingDlg::~PDLSettingDlg() { FreeModule(); }

void PDLSettingDlg::FreeModule() {
  m_pSettings.reset();
  m_pEngine.reset();
  if (m_hModule != nullptr) FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

WORD PDLSettingDlg::ChooseTemplate() {
  m_bHideKind4 = HidesKind4(TakeSetupLanguage());
  return SetupLanguageIsMirrored() ? 11094 : 200;
}

INT_PTR PDLSettingDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<PDLSettingDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

GdiFacts PDLSettingDlg::Facts() const {
  GdiFacts facts;
  facts.hideGdiMode = qv::devmode::HasBaseFeature(m_pBaseFeatures, "HideGDIMode");
  facts.legacyModel = qv::devmode::HasBaseFeature(m_pBaseFeatures, "LegacyModel");
  facts.enableGdiPcl5e = qv::devmode::BaseFeature(m_pBaseFeatures, "EnableGDIPCL5e");
  facts.setupFlag = m_pSetup != nullptr && (m_pSetup->pdlFlags & 1u) != 0;
  return facts;
}

std::vector<WORD> PDLSettingDlg::ModelKinds() const {
  std::vector<WORD> kinds;
  const auto* base = reinterpret_cast<const MD_BASE*>(m_pBaseFeatures);
  if (base == nullptr || base->hdr.dwSize < sizeof(MD_BASE)) return kinds;
  const size_t fit = (base->hdr.dwSize - sizeof(MD_BASE)) / 2;
  const size_t count = std::min<size_t>(base->wPdlCount, fit);
  const BYTE* at = m_pBaseFeatures + sizeof(MD_BASE);
  for (size_t i = 0; i < count; ++i) {
    WORD kind = 0;
    std::memcpy(&kind, at + 2 * i, 2);
    kinds.push_back(kind);
  }
  return kinds;
}

BYTE PDLSettingDlg::InstalledPdl() {
  CApiPrinterData* pd = PrinterData();
  BYTE scratch = 0;
  return pd != nullptr ? pd->FindInstalledPdl(&scratch) : kPdlXps;
}

void PDLSettingDlg::FillPdlList(HWND hDlg) {
  CApiPrinterData* pd = PrinterData();
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  std::vector<PdlRecord> records;
  for (WORD n = 1; pd != nullptr && n < 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PDL%u", static_cast<unsigned>(n));
    MODULE_REGISTRY_ENTRY entry{};
    if (!pd->GetModuleRegistryEntry(name, &entry)) break;
    records.push_back({n, static_cast<BYTE>(entry.dwFlags & MODULE_FLAG_PDL_MASK), (entry.dwFlags & MODULE_FLAG_LOAD) != 0,
                       entry.dwModuleId});
  }
  m_list = BuildPdlList(ModelKinds(), records, pd != nullptr && pd->IsUniversalDriver(), m_bHideKind4);
  for (const PdlEntry& e : m_list.entries) {
    const std::u16string text = e.textId != 0 ? DialogText(pd, static_cast<WORD>(e.textId)) : u"XPS";
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(e.itemData));
  }
}

bool PDLSettingDlg::FindPdlRecord(MODULE_REGISTRY_ENTRY* entry) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || m_list.scanBound == 0) return false;
  for (WORD n = 1; n <= m_list.scanBound; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PDL%u", static_cast<unsigned>(n));
    if (!pd->GetModuleRegistryEntry(name, entry)) return false;
    if ((entry->dwFlags & MODULE_FLAG_PDL_MASK) == m_wKind) return true;
  }
  return true;
}

bool PDLSettingDlg::LoadPdlModule(const MODULE_REGISTRY_ENTRY& entry) {
  FreeModule();
  CApiPrinterData* pd = PrinterData();
  const WCHAR* directory = pd != nullptr ? pd->GetDriverDirectory() : nullptr;
  if (directory == nullptr) return false;
  std::u16string path(directory);
  const size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos) return false;
  path.resize(slash + 1);
  char file[sizeof entry.szEngineFile + 1] = {};
  std::memcpy(file, entry.szEngineFile, sizeof entry.szEngineFile);
  if (!PlainFileName(file)) return false;
  for (const char* c = file; *c != 0; ++c) path += static_cast<char16_t>(static_cast<unsigned char>(*c));
  m_hModule = LoadLibraryW(path.c_str());
  return m_hModule != nullptr;
}

// The XPS entry stands for a printer without an output-language module: it loads none.
bool PDLSettingDlg::CreateEngineObject() {
  MODULE_REGISTRY_ENTRY entry{};
  if (m_wKind == kPdlXps || !FindPdlRecord(&entry) || !LoadPdlModule(entry)) {
    FreeModule();
    return false;
  }
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(m_hModule, "GetClass"));
  char engineClass[sizeof entry.szEngineClass + 1] = {};
  std::memcpy(engineClass, entry.szEngineClass, sizeof entry.szEngineClass);
  if (getClass != nullptr) m_pEngine.reset(static_cast<CApiPDL*>(getClass(engineClass, MODULE_INTERFACE_VERSION)));
  if (m_pEngine == nullptr) {
    FreeModule();
    return false;
  }
  return true;
}

void PDLSettingDlg::OpenModuleSettings(HWND hDlg) {
  MODULE_REGISTRY_ENTRY entry{};
  if (!FindPdlRecord(&entry) || m_hModule == nullptr) return;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(m_hModule, "GetClass"));
  if (getClass == nullptr) return;
  m_pSettings.reset(static_cast<CApiPDLDlg*>(getClass("PDLDLG", MODULE_INTERFACE_VERSION)));
  if (m_pSettings != nullptr) m_pSettings->DoModal(hDlg, reinterpret_cast<HINSTANCE>(m_hModule), 0, m_pCollection);
}

void PDLSettingDlg::UpdateGdiCheck(HWND hDlg, bool initial) {
  m_bGdi = GdiCheckState(Facts(), m_wKind, initial, m_bGdi);
  CheckDlgButton(hDlg, kGdi, m_bGdi ? BST_CHECKED : BST_UNCHECKED);
}

void PDLSettingDlg::UpdateGdiCheckEnable(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, kGdi), GdiCheckEnabled(m_wKind, Facts().legacyModel) ? TRUE : FALSE);
}

void PDLSettingDlg::OnLoadFailed(HWND hDlg, bool opening) {
  const bool none = InstalledPdl() == kPdlXps;
  if (!none) {
    if (showLoadError) {
      showLoadError(hDlg);
    } else {
      MessageBoxW(hDlg, u"Cannot Load PDL Module!!", u"Load Module Error", MB_ICONERROR | MB_OK);
    }
  }
  if (opening || Facts().legacyModel) {
    m_bGdi = Facts().legacyModel ? true : (opening ? Facts().setupFlag : m_bGdi);
  }
  CheckDlgButton(hDlg, kGdi, m_bGdi ? BST_CHECKED : BST_UNCHECKED);
  DisableControl(hDlg, kGroup);
  if (!none) DisableControl(hDlg, kList);
  DisableControl(hDlg, kGdi);
  DisableControl(hDlg, kSettings);
  if (none) {
    EnableControl(hDlg, kGroup);
    EnableControl(hDlg, kList);
    HideControl(hDlg, kGdi);
    HideControl(hDlg, kSettings);
  }
}

void PDLSettingDlg::ApplyHiddenPdlLayout(HWND hDlg, bool* applied) {
  *applied = ModelKinds().size() == 1 && qv::devmode::HasBaseFeature(m_pBaseFeatures, "HidePDLDisplay");
  if (!*applied) return;
  RECT label{}, box{};
  DialogUtil::GetControlRect(hDlg, kSelectLabel, &label);
  DialogUtil::GetControlRect(hDlg, kGdi, &box);
  const int dx = RightToLeft() ? label.right - box.right : label.left - box.left;
  SetWindowPos(GetDlgItem(hDlg, kGdi), nullptr, box.left + dx, box.top, box.right - box.left + (label.right - label.left),
               box.bottom - box.top, SWP_NOZORDER);
  for (int id : {kGroup, kSelectLabel, kList, kSettings}) DisableControl(hDlg, id);
  for (int id : {kSelectLabel, kList, kSettings}) HideControl(hDlg, id);
}

void PDLSettingDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kSelectLabel, 263}, {kGdi, 264}, {kSettings, 266}, {IDOK, 915}, {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetDialogTitle(PrinterData(), hDlg, 269);
  if (m_pSetup == nullptr || PrinterData() == nullptr) return;
  if ((m_pSetup->lockFlags & kLanguageLocked) != 0) DisableControl(hDlg, kList);
  FillPdlList(hDlg);
  m_wRecord = static_cast<WORD>(PrinterData()->FindPdlRecordIndex(m_pSetup->pdlCode));
  m_wKind = m_pSetup->pdlCode;
  m_dwKindAtOpening = m_pSetup->pdlCode;
  const int current = SelectCurrentPdl(m_list, m_wKind, m_wRecord);
  if (current >= 0) {
    m_wKind = m_list.entries[static_cast<size_t>(current)].Kind();
    m_wRecord = m_list.entries[static_cast<size_t>(current)].Record();
    SendDlgItemMessageW(hDlg, kList, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  }
  const bool loaded = CreateEngineObject();
  if (loaded) {
    EnableWindow(GetDlgItem(hDlg, kSettings), m_pEngine->Capability22() ? TRUE : FALSE);
    UpdateGdiCheck(hDlg, true);
    UpdateGdiCheckEnable(hDlg);
    if ((m_wUILang & 0xFF) == 39) {
      DialogUtil::GrowWindow(hDlg, 55, 0);
      DialogUtil::ResizeControl(hDlg, kGdi, 55, 0);
      DialogUtil::ResizeControl(hDlg, kGroup, 55, 0);
      for (int id : {kSettings, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) DialogUtil::MoveControl(hDlg, id, 55, 0);
    }
  } else {
    OnLoadFailed(hDlg, true);
  }
  bool applied = false;
  ApplyHiddenPdlLayout(hDlg, &applied);
  if (!applied) ReLayOutDlgControls(hDlg, kHelpId);
  if (loaded) ShowWindow(hDlg, SW_SHOW);
}

void PDLSettingDlg::OnSelectionChange(HWND hDlg) {
  const LRESULT at = SendDlgItemMessageW(hDlg, kList, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  const DWORD data = static_cast<DWORD>(SendDlgItemMessageW(hDlg, kList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  const WORD record = static_cast<WORD>(data & 0xFFFF);
  m_wKind = static_cast<WORD>(data >> 16);
  const bool changed = record != m_wRecord;
  if (CreateEngineObject()) {
    EnableWindow(GetDlgItem(hDlg, kSettings), m_pEngine->Capability22() ? TRUE : FALSE);
  } else {
    OnLoadFailed(hDlg, false);
  }
  if (changed) {
    m_wRecord = record;
    UpdateGdiCheck(hDlg, false);
    UpdateGdiCheckEnable(hDlg);
    if (m_pEngine == nullptr) DisableControl(hDlg, kGdi);
  }
}

void PDLSettingDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (EndOnOkOrCancel(hDlg, id, &m_nResult)) return;
  switch (id) {
    case kGdi:
      m_bGdi = !m_bGdi;
      break;
    case kSettings: OpenModuleSettings(hDlg); break;
    case kList:
      if (code == CBN_SELCHANGE) OnSelectionChange(hDlg);
      break;
    default: break;
  }
}

// The marker lives in the printer data (the user's copy where the printer data is read-only):
// the DEVMODE's own bytes all belong to its private sections.
void PDLSettingDlg::ApplyTrueTypeMarker() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || m_pDevMode == nullptr || !qv::devmode::TrueTypeVendorGroupTest(m_pBaseFeatures)) return;
  const bool perUser = pd->IsPrinterDataReadOnly();
  DWORD marker = 0, size = sizeof marker;
  const bool read = perUser ? pd->GetUserReg(kTrueTypeMarkerValue, &marker, &size)
                            : pd->GetPrinterRegData(kTrueTypeMarkerValue, &marker, &size);
  if (!read || size != sizeof marker) marker = 0;
  DWORD wanted = marker;
  if (m_pSetup->pdlCode == kKindVpdl && (m_pSetup->pdlFlags & 1u) == 0) {
    if (marker == 0) {
      m_pDevMode->dmTTOption = DMTT_SUBDEV;
      if (MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData()) main->flags &= ~kMainTrueTypeRule;
      wanted = 1;
    }
  } else {
    wanted = 0;
  }
  if (wanted == marker && read) return;
  if (perUser) {
    pd->SetUserReg(kTrueTypeMarkerValue, &wanted, REG_DWORD, sizeof wanted);
  } else {
    pd->SetPrinterRegData(kTrueTypeMarkerValue, REG_DWORD, &wanted, sizeof wanted);
  }
}

void PDLSettingDlg::ApplySecurityRules() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  const BYTE kind = m_pSetup->pdlCode;
  PRIVATE_SECTION_HEADER* package = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
  if (package != nullptr && SectionDword(package, 20) != 0 && kind != kKindPclXl) SetSectionDword(package, 20, 0);
  PRIVATE_SECTION_HEADER* watermark = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0);
  if (watermark == nullptr || SectionDword(watermark, 20) == 0) return;
  if (kind != kKindPclXl) {
    SetSectionDword(watermark, 20, 0);
    return;
  }
  const bool force = (m_pSetup->pdlFlags & 1u) != 0;
  if (package != nullptr && SectionDword(package, 20) != 0) {
    SetListOverprint(pd, kPackageList, SectionDword(package, 184) != 0, SectionDword(package, kPackageList.selectedAt), force);
  } else {
    SetListOverprint(pd, kWatermarkList, SectionDword(watermark, 184) != 0, SectionDword(watermark, kWatermarkList.selectedAt),
                     force);
  }
}

void PDLSettingDlg::RebuildFontSubstitution() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return;
  CFontSubList list;
  list.Attach(dc, pd);
  list.Initialize(true);
  list.FreeTables();
  ReleaseDC(nullptr, dc);
}

void PDLSettingDlg::OnDestroy(HWND) {
  FreeModule();
  if (m_nResult != 1 || m_pSetup == nullptr) return;
  m_pSetup->pdlModuleNumber = static_cast<BYTE>(m_wRecord);
  m_pSetup->pdlFlags = (m_pSetup->pdlFlags & ~1u) | (m_bGdi ? 1u : 0u);
  if (m_bGdi && m_pDevMode != nullptr && m_pDevMode->dmTTOption == DMTT_SUBDEV) m_pDevMode->dmTTOption = DMTT_DOWNLOAD;
  m_pSetup->pdlCode = static_cast<BYTE>(m_wKind);
  if (m_wKind != m_dwKindAtOpening) RebuildFontSubstitution();
  ApplyTrueTypeMarker();
  ApplySecurityRules();
}
