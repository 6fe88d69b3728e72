#include "CDriverControl.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ModelData.h"
#include "ModelFields.h"
#include "SettingsBlock.h"
#include "devmode/DefaultMainSection.h"
#include "platform/com.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/store.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"
#include "printerdata/SetupSecrets.h"
#include "private_section.h"

using namespace qv::settings;

namespace {

std::u16string Widen(const char* name) { return qv::U16FromCodePage(CP_ACP, name); }

std::string Narrow(const WCHAR* text) {
  return text == nullptr ? std::string() : qv::CodePageFromU16(CP_ACP, text);
}

}  // namespace

CDriverControl::CDriverControl() { SetLastError("CDriverControl", JWPD_ERROR_NONE); }

CDriverControl::~CDriverControl() {
  m_model.reset();
  if (m_ownsPrinter && m_printer != nullptr) ClosePrinter(m_printer);
  // The thread that made the object is the one that ends it (one user at a time).
  if (m_comState == S_OK) CoUninitialize();
}

void CDriverControl::SetLastError(const char* name, DWORD code) {
  if (name == nullptr) {
    name = "SetLastError";
    code = JWPD_ERROR_INVALID_ARGUMENT;
  }
  const size_t len = strnlen(name, sizeof m_lastErrorName - 1);
  std::memcpy(m_lastErrorName, name, len);
  m_lastErrorName[len] = '\0';
  m_lastErrorCode = code;
  ++m_errorsRecorded;
}

DWORD CDriverControl::GetLastError(char* buffer) const {
  if (buffer != nullptr) std::memcpy(buffer, m_lastErrorName, sizeof m_lastErrorName);
  return m_lastErrorCode;
}

DWORD CDriverControl::BaseKey(const char* key) const {
  if (!m_model || m_model->GetBaseFeatures() == nullptr) return 0;
  static const std::unordered_map<std::string, const MdField*> byKey = [] {
    std::unordered_map<std::string, const MdField*> m;
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) m.emplace(f.key, &f);
    return m;
  }();
  const auto it = byKey.find(key);
  if (it == byKey.end()) return 0;
  return static_cast<DWORD>(MdLoadField(reinterpret_cast<const BYTE*>(m_model->GetBaseFeatures()), *it->second));
}

bool CDriverControl::ModelOffersPdl(LONG code) const {
  if (!m_model) return false;
  const std::span<const BYTE> ids = m_model->GetBasePdlIds();
  for (size_t i = 0; i + 1 < ids.size(); i += 2) {
    if (static_cast<LONG>(ids[i] | (ids[i + 1] << 8)) == code) return true;
  }
  return false;
}

BYTE* CDriverControl::FindSection(WORD id, DWORD minSize) {
  // A section shorter than its layout, or running past the private area, is not used.
  return reinterpret_cast<BYTE*>(qv::privdata::Find(m_devMode, id, 0, false, minSize));
}

void CDriverControl::FindPrivateSections() {
  m_main = reinterpret_cast<MAIN_PRIVATE_DATA*>(FindSection(PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_SIZE_MAIN));
  m_prologEpilog = FindSection(PRIVATE_DATA_ID_PROLOGEPILOG, PRIVATE_DATA_SIZE_PROLOGEPILOG);
}

BOOL CDriverControl::Setup() {
  if (m_printerData != nullptr) {
    m_setup = m_printerData->GetPrinterSetup();
    if (m_setup != nullptr) return TRUE;
  }
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadStoredSetup(data, &type)) return FALSE;
  // A shorter stored block is read into a whole one, zero-filled behind the stored bytes.
  data.resize(std::max<size_t>(data.size(), sizeof(PRINTER_SETUP_BLOCK)), 0);
  m_ownSetup = std::move(data);
  m_baseSetup = m_ownSetup;
  m_setup = reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_ownSetup.data());
  return TRUE;
}

BOOL CDriverControl::Initialize(HANDLE printer, DEVMODEW* devMode, CApiPrinterData* printerData) {
  if (printer == nullptr) return Fail("Initialize", JWPD_ERROR_INVALID_ARGUMENT);
  m_emptyText.clear();
  m_printer = printer;
  m_devMode = devMode;
  m_printerData = printerData;
  m_printSizeCheck = 1;
  Setup();

  std::u16string env = u"Windows NT x86";
  DWORD needed = 0;
  GetPrinterDriverW(printer, env.data(), 2, nullptr, 0, &needed);
  if (needed == 0) return FALSE;
  m_driverInfo.assign(needed, 0);
  if (!GetPrinterDriverW(printer, env.data(), 2, m_driverInfo.data(), needed, &needed)) return FALSE;
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(m_driverInfo.data());

  if (m_devMode == nullptr) {
    m_ownDevMode = GetPrinterDefaultDevMode();
    if (m_ownDevMode.empty()) return FALSE;
    m_devMode = reinterpret_cast<DEVMODEW*>(m_ownDevMode.data());
  }
  m_devModeSize = m_devMode->dmSize + m_devMode->dmDriverExtra;
  if (!m_ownDevMode.empty()) m_baseDevMode = m_ownDevMode;
  FindPrivateSections();
  if (m_main == nullptr || m_prologEpilog == nullptr) return Fail("Initialize", JWPD_ERROR_NOT_READY);

  if (m_setup != nullptr) {
    m_optionsKnown = m_setup->dwVersion >= 263;
    if (m_optionsKnown) m_installedOptions = m_setup->installedOptionMask;
    m_gdiModeAtOpen = (m_setup->pdlFlags & SETUP_PDL_GDI_MODE) != 0;
  }
  DWORD count = 0;
  m_customPaperCount = 0;
  if (GetPrinterRegDW(printer, &count, "JwCPSCount")) m_customPaperCount = static_cast<LONG>(count);

  m_model = std::make_unique<CModelDataFile>();
  if (m_optionsKnown) m_model->SetEntryCode(m_installedOptions);
  std::u16string dataFile = di->pDataFile ? di->pDataFile : u"";
  if (!dataFile.empty() && (dataFile.back() == u's' || dataFile.back() == u'S')) {
    // A model text beside the driver: compiled when its MDX is missing or stale.
    std::u16string mdx = dataFile;
    mdx.back() = u'x';
    CModelData().UpdateModelData(Narrow(di->pDriverPath).c_str(), Narrow(dataFile.c_str()).c_str(),
                                 Narrow(mdx.c_str()).c_str());
    dataFile = mdx;
  }
  // A damaged file is rebuilt from the model text beside it, or refused with its name reported.
  std::vector<BYTE> image;
  std::string why;
  if (dataFile.empty() ||
      qv::umcore::ReadCheckedModelFile(qv::umcore::ModelPathOf(dataFile.c_str()),
                                       qv::umcore::ModelPathOf(di->pDriverPath), CModelDataFile::kMaxFileSize, image,
                                       why) != qv::umcore::ModelFileRead::Sound ||
      !m_model->Load(image)) {
    m_model.reset();
    return FALSE;
  }

  m_outputBinCount = m_model->GetOutputBinCount();
  if (m_outputBinCount > 0) {
    m_outputBinTable.assign(static_cast<size_t>(m_outputBinCount), MD_OUTPUT_BIN_ENTRY{});
    m_outputBinTableExt.assign(static_cast<size_t>(m_outputBinCount), MD_OUTPUT_BIN_ENTRY_EX{});
    m_model->GetOutputBinTable(m_outputBinTable.data());
    m_model->GetOutputBinTableEx(m_outputBinTableExt.data());
  }
  m_inputBinCount = m_model->GetMediaSourceCount();
  if (m_inputBinCount > 0) {
    m_inputBinTable.assign(static_cast<size_t>(m_inputBinCount), MD_MEDIA_SOURCE_ENTRY{});
    m_model->GetMediaSourceTable(m_inputBinTable.data());
  }

  m_deviceCaps = std::make_unique<JWPD_DEVICE_CAPS>();
  std::memset(m_deviceCaps.get(), 0, sizeof(JWPD_DEVICE_CAPS));
  if (std::unique_ptr<BYTE[]> caps = m_model->NewDeviceCaps()) {
    std::memcpy(m_deviceCaps.get(), caps.get(), MD_DEVICE_CAPS_SIZE);
  }
  std::memset(m_deviceCaps->szText, 0, sizeof m_deviceCaps->szText);
  const std::string driverName = Narrow(di->pName);
  std::memset(m_deviceCaps->szDriverName, 0, sizeof m_deviceCaps->szDriverName);
  std::memcpy(m_deviceCaps->szDriverName, driverName.data(),
              std::min(driverName.size(), sizeof m_deviceCaps->szDriverName - 1));
  // What the settings reach through the printer data (the XML documents, the printer search)
  // creates COM objects on the caller's thread.
  if (m_comState == 1) {
    const HRESULT hr = CoInitialize(nullptr);
    m_comState = hr == S_FALSE ? S_OK : hr;
  }
  return TRUE;
}

PRINTER_INFO_2W* CDriverControl::GetPrinterInfo(HANDLE printer, std::vector<BYTE>& buffer) {
  buffer.clear();
  if (printer == nullptr) {
    SetLastError("GetPrinterInfo", JWPD_ERROR_INVALID_ARGUMENT);
    return nullptr;
  }
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  buffer.assign(needed, 0);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    buffer.clear();
    return nullptr;
  }
  return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
}

namespace {

// The stored DEVMODE of a PRINTER_INFO_2 buffer when it lies whole inside the buffer.
DEVMODEW* StoredDevMode(PRINTER_INFO_2W* pi, const std::vector<BYTE>& buffer) {
  if (pi == nullptr || pi->pDevMode == nullptr) return nullptr;
  const BYTE* p = reinterpret_cast<const BYTE*>(pi->pDevMode);
  const BYTE* begin = buffer.data();
  const BYTE* end = begin + buffer.size();
  if (p < begin || end - p < static_cast<std::ptrdiff_t>(offsetof(DEVMODEW, dmFields))) return nullptr;
  const size_t total = static_cast<size_t>(pi->pDevMode->dmSize) + pi->pDevMode->dmDriverExtra;
  if (pi->pDevMode->dmSize < sizeof(DEVMODEW) || static_cast<size_t>(end - p) < total) return nullptr;
  return pi->pDevMode;
}

}  // namespace

std::vector<BYTE> CDriverControl::GetPrinterDefaultDevMode() {
  if (m_printer == nullptr) {
    SetLastError("GetPrinterDefaultDevMode", JWPD_ERROR_NOT_READY);
    return {};
  }
  std::vector<BYTE> info;
  PRINTER_INFO_2W* pi = GetPrinterInfo(m_printer, info);
  // A printer that cannot be read has no default to fall back on: its saved one is unknown.
  if (pi == nullptr) {
    SetLastError("GetPrinterDefaultDevMode", JWPD_ERROR_READ_PRINTER_DATA);
    return {};
  }
  if (const DEVMODEW* dm = StoredDevMode(pi, info)) {
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
  }
  // A printer that has never been given a default DEVMODE gets the driver's default, as the
  // spooler would have asked the driver for when the printer was added: the printer-data
  // object's, built from the model, else the plain default.
  {
    CPrinterData pd;
    if (pd.Setup(m_printer, nullptr, PLATFORM_NT5, false, false, PRINTER_ACCESS_USE, false)) {
      if (const DEVMODEW* dm = pd.GetDevModeW(); dm != nullptr && dm->dmSize >= sizeof(DEVMODEW)) {
        const BYTE* p = reinterpret_cast<const BYTE*>(dm);
        return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
      }
    }
  }
  PRINTER_SETUP_BLOCK zero{};
  const PRINTER_SETUP_BLOCK& setup = m_setup != nullptr ? *m_setup : zero;
  qv::devmode::PublicPartInputs pub;
  if (pi != nullptr && pi->pPrinterName != nullptr) pub.deviceName = pi->pPrinterName;
  return qv::devmode::BuildDefaultDevMode(pub, qv::devmode::MainSectionModel{}, setup,
                                          qv::devmode::MainSectionContext{},
                                          qv::devmode::DefaultModuleSections());
}

bool CDriverControl::LoadRegDataMem(HANDLE printer, const char* name, DWORD* type, std::vector<BYTE>& data) {
  data.clear();
  if (printer == nullptr || name == nullptr || type == nullptr) {
    SetLastError("LoadRegDataMem", JWPD_ERROR_INVALID_ARGUMENT);
    return false;
  }
  std::u16string wide = Widen(name);
  DWORD needed = 0;
  GetPrinterDataW(printer, wide.data(), type, nullptr, 0, &needed);
  if (needed == 0) return true;
  data.assign(needed, 0);
  if (GetPrinterDataW(printer, wide.data(), type, data.data(), needed, &needed) != ERROR_SUCCESS) {
    data.clear();
  } else {
    data.resize(std::min<size_t>(needed, data.size()));
  }
  return true;
}

BOOL CDriverControl::SaveRegData(HANDLE printer, const char* name, DWORD type, const void* data, DWORD size) {
  if (printer == nullptr || name == nullptr || data == nullptr) return Fail("SaveRegData", JWPD_ERROR_INVALID_ARGUMENT);
  std::u16string wide = Widen(name);
  const DWORD rc = SetPrinterDataW(printer, wide.data(), type,
                                   const_cast<LPBYTE>(static_cast<const BYTE*>(data)), size);
  if (rc != ERROR_SUCCESS) return Fail("SaveRegData", JWPD_ERROR_WRITE_PRINTER_DATA);
  return TRUE;
}

BOOL CDriverControl::RemoveRegData(HANDLE printer, const char* name) {
  if (printer == nullptr || name == nullptr) return Fail("RemoveRegData", JWPD_ERROR_INVALID_ARGUMENT);
  std::u16string wide = Widen(name);
  DWORD type = 0;
  DWORD needed = 0;
  GetPrinterDataW(printer, wide.data(), &type, nullptr, 0, &needed);
  if (needed == 0) return FALSE;
  return DeletePrinterDataW(printer, wide.data()) == ERROR_SUCCESS;
}

BOOL CDriverControl::GetPrinterRegDW(HANDLE printer, DWORD* value, const char* name) {
  if (printer == nullptr || value == nullptr || name == nullptr) return Fail("GetPrinterRegDW", JWPD_ERROR_READ_PRINTER_DATA);
  std::u16string wide = Widen(name);
  if (wide.empty() && name[0] != '\0') return Fail("GetPrinterRegDW", JWPD_ERROR_OUT_OF_MEMORY);
  DWORD type = 0;
  DWORD needed = 0;
  BYTE bytes[4] = {};
  const DWORD rc = GetPrinterDataW(printer, wide.data(), &type, bytes, sizeof bytes, &needed);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return Fail("GetPrinterRegDW", JWPD_ERROR_READ_PRINTER_DATA);
  if (rc == ERROR_MORE_DATA) {
    // Longer values: their first four bytes.
    std::vector<BYTE> all(needed, 0);
    if (GetPrinterDataW(printer, wide.data(), &type, all.data(), needed, &needed) != ERROR_SUCCESS) {
      return Fail("GetPrinterRegDW", JWPD_ERROR_READ_PRINTER_DATA);
    }
    std::memcpy(bytes, all.data(), std::min<size_t>(4, all.size()));
  }
  std::memcpy(value, bytes, 4);
  return type != 0;
}

namespace {

// Applies the bytes a handle changed since it read its copy (mine against base) onto what is
// stored now, so that a save keeps what other handles saved in between. Both copies and the
// stored bytes have one layout; bytes past the shorter end are left as stored.
void ApplyChanges(BYTE* stored, size_t storedSize, const std::vector<BYTE>& base, const BYTE* mine) {
  const size_t n = std::min(storedSize, base.size());
  for (size_t i = 0; i < n; ++i) {
    if (mine[i] != base[i]) stored[i] = mine[i];
  }
}

}  // namespace

bool CDriverControl::ReadStoredSetup(std::vector<BYTE>& block, DWORD* type) {
  if (!LoadRegDataMem(m_printer, "Setup", type, block) || block.empty()) return false;
  DWORD dwSize = 0;
  if (block.size() >= 4) std::memcpy(&dwSize, block.data(), 4);
  if (block.size() == sizeof(PRINTER_SETUP_BLOCK) && dwSize == sizeof(PRINTER_SETUP_BLOCK)) {
    DWORD sealedType = 0;
    std::vector<BYTE> sealed;
    LoadRegDataMem(m_printer, qv::printerdata::kSetupSecretsValue, &sealedType, sealed);
    qv::printerdata::RestoreSetupSecrets(block, sealed);
  }
  return true;
}

BOOL CDriverControl::SavePrinterSetupToRegistry() {
  if (m_setup == nullptr || m_printer == nullptr) return Fail("SavePrinterSetupToRegistry", JWPD_ERROR_NOT_READY);
  const bool own = m_setup == reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_ownSetup.data());
  const DWORD held = own ? static_cast<DWORD>(m_ownSetup.size()) : static_cast<DWORD>(sizeof(PRINTER_SETUP_BLOCK));
  DWORD type = REG_BINARY;
  std::vector<BYTE> stored;
  if (!ReadStoredSetup(stored, &type)) stored.clear();
  // The stored value's size decides how much is written, but never more than the block holds;
  // a printer without the value gets the whole block.
  const DWORD size = stored.empty() ? held : std::min(static_cast<DWORD>(stored.size()), held);
  if (type == 0) type = REG_BINARY;
  std::vector<BYTE> block(reinterpret_cast<const BYTE*>(m_setup), reinterpret_cast<const BYTE*>(m_setup) + held);
  if (own && !m_baseSetup.empty() && !stored.empty()) {
    stored.resize(held, 0);
    ApplyChanges(stored.data(), stored.size(), m_baseSetup, block.data());
    block = std::move(stored);
  }
  std::vector<BYTE> bytes, sealed;
  if (!qv::printerdata::SealSetupSecrets(std::span<const BYTE>(block.data(), size), bytes, sealed)) {
    return Fail("SavePrinterSetupToRegistry", JWPD_ERROR_WRITE_PRINTER_DATA);
  }
  DWORD oldType = 0;
  std::vector<BYTE> old;
  LoadRegDataMem(m_printer, qv::printerdata::kSetupSecretsValue, &oldType, old);
  const BYTE none = 0;
  if ((!sealed.empty() || (!old.empty() && !qv::printerdata::KeepUnopenedSecrets(old, sealed))) &&
      !SaveRegData(m_printer, qv::printerdata::kSetupSecretsValue, REG_BINARY, sealed.empty() ? &none : sealed.data(),
                   static_cast<DWORD>(sealed.size()))) {
    return FALSE;
  }
  if (!SaveRegData(m_printer, "Setup", type, bytes.data(), size)) return FALSE;
  if (own) m_savedSetup = std::move(block);
  return TRUE;
}

BOOL CDriverControl::SaveSettingsAsDefault() {
  if (m_devMode == nullptr || m_printer == nullptr) return Fail("SaveSettingsAsDefault", JWPD_ERROR_NOT_READY);
  // What is read here is what the changes are applied onto: no other save comes in between.
  qv::platform::StoreTransaction transaction;
  std::vector<BYTE> info;
  PRINTER_INFO_2W* pi = GetPrinterInfo(m_printer, info);
  if (pi == nullptr) return Fail("SaveSettingsAsDefault", JWPD_ERROR_READ_PRINTER_DATA);
  const bool own = m_devMode == reinterpret_cast<DEVMODEW*>(m_ownDevMode.data());
  const size_t mine = static_cast<size_t>(m_devMode->dmSize) + m_devMode->dmDriverExtra;
  std::vector<BYTE> whole;
  std::vector<BYTE> saved;
  if (DEVMODEW* stored = StoredDevMode(pi, info)) {
    const size_t theirs = static_cast<size_t>(stored->dmSize) + stored->dmDriverExtra;
    auto* bytes = reinterpret_cast<BYTE*>(stored);
    // The changes are applied byte for byte only onto a DEVMODE of the handle's own layout.
    if (own && m_baseDevMode.size() == mine && stored->dmSize == m_devMode->dmSize &&
        stored->dmDriverExtra == m_devMode->dmDriverExtra) {
      ApplyChanges(bytes, theirs, m_baseDevMode, reinterpret_cast<const BYTE*>(m_devMode));
      saved.assign(bytes, bytes + theirs);
    } else {
      // The stored DEVMODE keeps its own sizes: a shorter one takes only what fits.
      const WORD size = stored->dmSize;
      const WORD extra = stored->dmDriverExtra;
      std::memcpy(stored, m_devMode, std::min(mine, theirs));
      stored->dmSize = size;
      stored->dmDriverExtra = extra;
    }
  } else {
    // No stored DEVMODE yet: this one becomes the printer's default.
    const BYTE* p = reinterpret_cast<const BYTE*>(m_devMode);
    whole.assign(p, p + mine);
    pi->pDevMode = reinterpret_cast<DEVMODEW*>(whole.data());
  }
  if (!SetPrinterW(m_printer, 2, info.data(), 0)) return Fail("SaveSettingsAsDefault", JWPD_ERROR_WRITE_PRINTER_DATA);
  if (!SavePrinterSetupToRegistry()) return FALSE;
  if (transaction.Active() && !transaction.Commit()) return Fail("SaveSettingsAsDefault", JWPD_ERROR_WRITE_PRINTER_DATA);

  // The handle goes on from what it saved, other handles' saves included.
  if (own) {
    if (!saved.empty()) {
      std::memcpy(m_ownDevMode.data(), saved.data(), saved.size());
      FindPrivateSections();
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(m_devMode);
    m_baseDevMode.assign(p, p + mine);
  }
  if (!m_savedSetup.empty() && m_savedSetup.size() == m_ownSetup.size()) {
    std::memcpy(m_ownSetup.data(), m_savedSetup.data(), m_savedSetup.size());
    m_baseSetup = m_ownSetup;
  }
  m_savedSetup.clear();
  return TRUE;
}

BOOL CDriverControl::LoadResourceDlls() {
  if (!m_model || m_driverInfo.empty()) return Fail("LoadResourceDlls", JWPD_ERROR_NOT_READY);
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(m_driverInfo.data());
  std::u16string dir = di->pDriverPath ? di->pDriverPath : u"";
  const size_t slash = dir.rfind(u'\\');
  dir = slash == std::u16string::npos ? std::u16string() : dir.substr(0, slash + 1);
  if (!m_resourceLibrary) {
    m_resourceLibrary = CResourceModule::Load(dir + u"QWRC31RT.dll", true);
    if (!m_resourceLibrary) return Fail("LoadResourceDlls", JWPD_ERROR_LOAD_RESOURCES_FAILED);
  }
  m_texts.LoadStringsAlt(m_resourceLibrary.get(), 273, "Strings");
  m_texts.LoadStrings(m_resourceLibrary.get(), kStringsTableEnglish, "Strings");
  m_texts.SaveSelection();
  m_texts.LoadStrings(m_resourceLibrary.get(), kStringsTableEnglish, "Strings");
  m_texts.SelectLanguage(9);
  m_selectedLanguage = 9;
  if (BaseKey("OEMID") == 0) return TRUE;
  if (!m_oemResourceLibrary) {
    m_oemResourceLibrary = CResourceModule::Load(dir + u"QWEM31RT.dll", true);
    if (!m_oemResourceLibrary) return Fail("LoadResourceDlls", JWPD_ERROR_LOAD_RESOURCES_FAILED);
  }
  m_texts.LoadStringsEx(m_oemResourceLibrary.get(), 101, "Strings");
  m_texts.LoadStringsEx(m_oemResourceLibrary.get(), 102, "Strings");
  return TRUE;
}

namespace {

// The "Strings" resource that holds a language's table; English for one without its own.
WORD LanguageTable(WORD language) {
  const WORD table = StringsTableOfLanguage(language);
  return table != 0 ? table : kStringsTableEnglish;
}

}  // namespace

BOOL CDriverControl::LoadLangIDResource(WORD languageId) {
  if (!m_resourceLibrary || m_setup == nullptr) return Fail("LoadLangIDResource", JWPD_ERROR_NOT_READY);
  WORD language = languageId;
  if (language == 0xFFFF) {
    language = m_texts.GetUserLanguage();
  } else if (language == 0xFFFE && m_setup->uiLanguageFixed == 1) {
    language = static_cast<WORD>(m_setup->uiLanguage & 0xFFFF);
  }
  const bool loaded = m_texts.LoadStrings(m_resourceLibrary.get(), LanguageTable(language), "Strings");
  if (!loaded || !m_texts.SelectLanguage(language)) {
    m_texts.LoadStrings(m_resourceLibrary.get(), kStringsTableEnglish, "Strings");
    m_texts.SelectLanguage(9);
  }
  m_selectedLanguage = languageId;
  return TRUE;
}

BOOL CDriverControl::GetLocalizedString(BYTE* block) {
  if (m_setup == nullptr || m_driverInfo.empty()) return Fail("GetLocalizedString", JWPD_ERROR_NOT_READY);
  if (block == nullptr) return Fail("GetLocalizedString", JWPD_ERROR_INVALID_ARGUMENT);
  if (!HasBaseFeatures()) return FALSE;
  if (!m_textsLoaded) {
    if (!LoadResourceDlls()) return Fail("GetLocalizedString", JWPD_ERROR_LOAD_TEXTS_FAILED);
    m_textsLoaded = true;
  }
  const WORD language = static_cast<WORD>(U32(block, 0) & 0xFFFF);
  WORD id = static_cast<WORD>(U32(block, 4) & 0xFFFF);
  const DWORD capacity = U32(block, 8);
  if (capacity == 0) return FALSE;
  if (language != m_selectedLanguage) LoadLangIDResource(language);
  std::vector<WCHAR> text(capacity + 1, 0);
  int got;
  if (BaseKey("OEMID") != 0) {
    if (BaseKey("OEMLeanTone") != 0 && id == 21) id = 50;
    m_texts.FindLanguageSection(m_selectedLanguage);
    got = m_texts.GetOemText(id, text.data(), capacity, nullptr);
  } else if (id == 2050) {
    got = m_texts.GetNoticeText(text.data(), capacity);
  } else {
    got = m_texts.GetText(id, text.data(), capacity, nullptr);
  }
  text[capacity - 1] = 0;
  std::memcpy(block + 12, text.data(), capacity * sizeof(WCHAR));
  return got != -1;
}
