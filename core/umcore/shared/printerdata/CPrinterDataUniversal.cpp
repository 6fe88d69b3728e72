// The universal driver's per-printer state: the "Universal..." printer-data values with their
// getters and setters, the switch to another universal model file, the family check of the
// stored model file, the three SNMP option probes, port and address tests and the clean-up of
// left-over preview bitmaps.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "BaseFeatureKeys.h"
#include "CPrinterData.h"
#include "ModelRecords.h"
#include "PortClassify.h"
#include "UniversalModels.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

constexpr DWORD kTextChars = 260;

using GetSnmpRequestFn = BOOL (*)(const char*, const char*, char*, int, int, int, int, const char*, const char*);

std::u16string WidenBytes(const char* s) { return qv::U16FromAscii(s != nullptr ? s : ""); }
std::string NarrowBytes(std::u16string_view s) { return qv::LowBytesFromU16(s); }

// Changes A to Z and nothing else, so comparing file names does not depend on the locale.
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (ToLowerAscii(text[i]) != ToLowerAscii(prefix[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  // The length was checked before, so the subtraction cannot wrap; the tail then has exactly the
  // suffix's length and the prefix test compares all of it.
  return StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The discovery library of the driver directory, loaded for one probe.
class SnmpLibrary {
 public:
  explicit SnmpLibrary(const std::u16string& driverDirectory) {
    // The file name is appended as it is, so the driver directory must end with a separator.
    m_module = LoadLibraryW((driverDirectory + u"qwDiscover2.dll").c_str());
    if (m_module != nullptr) {
      m_get = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(m_module, "GetSnmpRequest"));
    }
  }
  ~SnmpLibrary() {
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  // The destructor frees the module, so a copy would free the same handle twice.
  SnmpLibrary(const SnmpLibrary&) = delete;
  SnmpLibrary& operator=(const SnmpLibrary&) = delete;

  // True only if both the library and its export were found. Ask calls through the pointer
  // unchecked, so test this first.
  bool Loaded() const { return m_get != nullptr; }
  // The first byte of the answer, 0 when the device does not answer.
  BYTE Ask(const char* address, const char* oid, const std::string& read, const std::string& write) const {
    // The buffer starts zeroed, so a request that writes nothing is read as answer 0.
    char answer[260] = {};
    m_get(address, oid, answer, sizeof answer, 4, 5, 1, read.c_str(), write.c_str());
    return static_cast<BYTE>(answer[0]);
  }

 private:
  HMODULE m_module = nullptr;
  GetSnmpRequestFn m_get = nullptr;
};

}  // namespace

// A missing value, a failed read and a value of another size all give 0, just like a stored 0.
// Where the difference matters, as in GetUniversalSupportedDevice, the value has to be read
// directly.
DWORD CPrinterData::ReadUniversalDword(const char* pszValue) {
  DWORD value = 0;
  DWORD cb = sizeof value;
  if (!GetPrinterRegData(pszValue, &value, &cb) || cb != sizeof value) return 0;
  return value;
}

bool CPrinterData::WriteUniversalDword(const char* pszValue, DWORD value) {
  return SetPrinterRegData(pszValue, REG_DWORD, &value, sizeof value);
}

// Reads up to 260 characters; ReadUniversalTextLong is there for values without that limit. A
// failed read gives an empty text.
std::u16string CPrinterData::ReadUniversalText(const char* pszValue) {
  WCHAR buffer[kTextChars + 1] = {};
  DWORD cb = kTextChars * sizeof(WCHAR);
  if (!GetPrinterRegData(pszValue, buffer, &cb)) return {};
  // Stored text need not end with a zero, so one is placed behind what was read: 20 bytes put it
  // at index 10. The buffer has one character more than the read may fill, so index 260 is still
  // inside.
  buffer[std::min<DWORD>(cb / sizeof(WCHAR), kTextChars)] = 0;
  return std::u16string(buffer);
}

bool CPrinterData::WriteUniversalText(const char* pszValue, const std::u16string& text) {
  // The size is in bytes and includes the terminator: a text of two characters is written as 6
  // bytes.
  return SetPrinterRegData(pszValue, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

// Nothing tells this function how large the output is. The text can have 260 characters, so the
// caller must provide room for those and the terminator. A missing value gives an empty string; a
// null output gives null.
char* CPrinterData::CopyUniversalText(const char* pszValue, char* pszOut) {
  if (pszOut == nullptr) return nullptr;
  const std::string narrow = NarrowBytes(ReadUniversalText(pszValue));
  std::memcpy(pszOut, narrow.c_str(), narrow.size() + 1);
  return pszOut;
}

// Reads the stored flag on each call and refreshes the member with it.
bool CPrinterData::GetUniversalDriverInstalled() {
  m_bUniversalInstalled = ReadUniversalDword("UniversalDriverInstalled") != 0;
  return m_bUniversalInstalled;
}

// The flag's own value is stored: a printer switched out of universal mode must read back so.
bool CPrinterData::SetUniversalDriverInstalled(bool bInstalled) {
  m_bUniversalInstalled = bInstalled;
  return WriteUniversalDword("UniversalDriverInstalled", bInstalled ? 1 : 0);
}

bool CPrinterData::SetUniversalLastKnownPrinterName(const char* pszName) {
  return WriteUniversalText("UniversalLastKnownPrinterName", WidenBytes(pszName));
}
bool CPrinterData::SetUniversalLastKnownPrinterPort(const char* pszPort) {
  return WriteUniversalText("UniversalLastKnownPrinterPort", WidenBytes(pszPort));
}
char* CPrinterData::GetUniversalLastKnownPrinterName(char* pszOut) {
  return CopyUniversalText("UniversalLastKnownPrinterName", pszOut);
}
char* CPrinterData::GetUniversalLastKnownPrinterPort(char* pszOut) {
  return CopyUniversalText("UniversalLastKnownPrinterPort", pszOut);
}
char* CPrinterData::GetUniversalModelName(char* pszOut) { return CopyUniversalText("UniversalModelName", pszOut); }

bool CPrinterData::GetUniversalCalledOnceByApp() { return ReadUniversalDword("UniversalCalledOnceByApp") != 0; }
bool CPrinterData::SetUniversalCalledOnceByApp(DWORD value) {
  return WriteUniversalDword("UniversalCalledOnceByApp", value);
}
bool CPrinterData::GetUniversalCalledOnceByPrintProp() {
  return ReadUniversalDword("UniversalCalledOnceByPrintProp") != 0;
}
bool CPrinterData::SetUniversalCalledOnceByPrintProp(DWORD value) {
  return WriteUniversalDword("UniversalCalledOnceByPrintProp", value);
}
bool CPrinterData::SetUniversalDeviceConfigOnce(DWORD value) {
  return WriteUniversalDword("UniversalDeviceConfigOnce", value);
}
bool CPrinterData::GetUniversalDeviceConfigOnce() { return ReadUniversalDword("UniversalDeviceConfigOnce") != 0; }
// The stored value has the opposite sense: the prompt is on when the value is 0 or missing, and
// off for any other number.
bool CPrinterData::IsUpdOptionsPromptOn() { return ReadUniversalDword("QvUpdOptionsPrompt") == 0; }
bool CPrinterData::SetUniversalDriverColorMode(DWORD value) {
  return WriteUniversalDword("UniversalDriverColorMode", value);
}
bool CPrinterData::GetUniversalDriverColorMode() { return ReadUniversalDword("UniversalDriverColorMode") != 0; }
bool CPrinterData::SetUniversalVovarizDevice(DWORD value) {
  return WriteUniversalDword("UniversalVovarizDevice", value);
}
bool CPrinterData::GetUniversalVovarizDevice() { return ReadUniversalDword("UniversalVovarizDevice") != 0; }
bool CPrinterData::SetUniversalDuplexerDetected(DWORD value) {
  return WriteUniversalDword("UniversalDuplexerDetected", value);
}
bool CPrinterData::GetUniversalDuplexerDetected() { return ReadUniversalDword("UniversalDuplexerDetected") != 0; }
bool CPrinterData::SetUniversalHardDiskDetected(DWORD value) {
  return WriteUniversalDword("UniversalHardDiskDetected", value);
}
bool CPrinterData::GetUniversalHardDiskDetected() { return ReadUniversalDword("UniversalHardDiskDetected") != 0; }
bool CPrinterData::SetUniversalRAMDiskDetected(DWORD value) {
  return WriteUniversalDword("UniversalRAMDiskDetected", value);
}
bool CPrinterData::GetUniversalRAMDiskDetected() { return ReadUniversalDword("UniversalRAMDiskDetected") != 0; }
bool CPrinterData::GetUniversalDriverOFF() { return ReadUniversalDword("UniversalDriverOFF") != 0; }
bool CPrinterData::SetUniversalOEMID(DWORD value) { return WriteUniversalDword("UniversalOEMID", value); }
DWORD CPrinterData::GetUniversalOEMID() { return ReadUniversalDword("UniversalOEMID"); }
bool CPrinterData::SetUniversalSupportedDevice(DWORD value) {
  return WriteUniversalDword("UniversalSupportedDevice", value);
}

// With no model file stored there is nothing to contradict the family, so the answer is true.
// Otherwise the stored path must contain the mono or the colour file name of this driver's family;
// the search is case-sensitive.
bool CPrinterData::CheckUniversalMDXFile() {
  const std::u16string stored = ReadUniversalText("UniversalMDXFile");
  if (stored.empty()) return true;
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(GetBaseFeatures()));
  const qv::umcore::UniversalFamilyFiles& files = qv::umcore::UniversalFiles(family);
  const std::string text = NarrowBytes(stored);
  return text.find(files.mono) != std::string::npos || text.find(files.colour) != std::string::npos;
}

// Does more than look up a name: it sets m_universalModelFile, which UpdateUniversalModelDataFile
// relies on before loading, and stores the file in the printer data. The model name is stored as
// well unless UniversalDriverOFF is set.
std::string CPrinterData::GetUniversalModelDataFile(const char* pszModel) {
  m_universalMdxResult.clear();
  const std::string model = pszModel != nullptr ? pszModel : "";
  const std::string directory = NarrowBytes(m_driverDirectory);
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(GetBaseFeatures()));
  qv::umcore::CUniversalModelFiles files(directory, family);
  std::string name = files.GetMDXNameFromData(model, GetUserLanguage(), GetUniversalDriverColorMode());
  // Cut to 259 characters, so that the name with its terminator fits in 260.
  if (name.size() >= kTextChars) name.resize(kTextChars - 1);
  // A name with a backslash is taken as a path already; a bare name gets the driver directory in
  // front.
  m_universalMdxResult = name.find('\\') == std::string::npos ? directory + name : name;
  m_universalModelFile = WidenBytes(m_universalMdxResult.c_str());
  WriteUniversalText("UniversalMDXFile", m_universalModelFile);
  if (!GetUniversalDriverOFF()) WriteUniversalText("UniversalModelName", WidenBytes(model.c_str()));
  return m_universalMdxResult;
}

// The family comes from the stored OEM id here, not from the model's base features as in
// GetUniversalModelDataFile. The pointer refers to a member and is good until the next call; null
// means that no file was found.
const char* CPrinterData::GetUniversalClientModelDataFile(const char* pszModel) {
  m_universalClientResult.clear();
  const auto family = qv::umcore::UniversalFamilyOfOemId(GetUniversalOEMID());
  qv::umcore::CUniversalModelFiles files(NarrowBytes(m_driverDirectory), family);
  // The copy goes into a folder of this user's own under the temporary folder: a file another
  // user could plant there would become this user's model description.
  WCHAR temp[kTextChars] = {};
  const DWORD n = GetTempPathW(kTextChars, temp);
  // GetTempPathW returns 0 on failure and the needed size when the buffer is too small. Both cases
  // leave the base empty, and no folder is made.
  const std::string base = n > 0 && n < kTextChars ? qv::platform::MapPath(temp) : std::string();
  std::string folder;
  if (!base.empty()) qv::umcore::MakeClientModelFolder(base, folder);
  m_universalClientResult = files.GetClientModelFile(pszModel != nullptr ? pszModel : "", GetUserLanguage(),
                                                     GetUniversalDriverColorMode(), folder);
  return m_universalClientResult.empty() ? nullptr : m_universalClientResult.c_str();
}

// Switches the printer to the file for the given model and loads it. False means that the chosen
// file did not load and the driver information could not be read either.
bool CPrinterData::UpdateUniversalModelDataFile(const char* pszModel) {
  // With the driver switched off and the device already configured once, the present model file is
  // kept and the call counts as done.
  if (GetUniversalDriverOFF() && GetUniversalDeviceConfigOnce()) return true;
  WCHAR wide[kTextChars] = {};
  // Converted here within the buffer: CopyString's converting form clears a whole 16384-character
  // text, far more than these 260 characters.
  if (pszModel != nullptr && std::strlen(pszModel) < kTextChars) {
    // The length passed is one short of the buffer, so the last character stays zero. A null or
    // too long name skips the conversion and leaves the model name empty.
    MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, pszModel, -1, wide, static_cast<int>(kTextChars) - 1);
  }
  m_universalModelName = wide;
  // Must run before LoadModelData, because it chooses the model file to be loaded.
  GetUniversalModelDataFile(pszModel);
  SetUniversalDriverInstalled(true);
  if (!LoadModelData()) {
    DWORD needed = 0;
    // The first call just asks for the size; its result is not used, and a size of 0 means
    // failure.
    GetPrinterDriverInfo(2, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> info(needed);
    if (!GetPrinterDriverInfo(2, info.data(), needed, &needed)) return false;
    // The driver's own model file serves while the chosen one cannot be read.
    const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    // Only the member is changed here. The printer data was already given the chosen file by the
    // call above, and that entry is not rewritten.
    m_universalModelFile = di->pDataFile != nullptr ? di->pDataFile : u"";
    LoadModelData();
  }
  return true;
}

// Asks up to three objects and lets the caller's test judge the first byte of each answer. The
// finding goes into the named printer-data value; the return value is true even if nothing was
// detected or the library is missing.
bool CPrinterData::ProbeSnmp(char* pszAddress, const char* pszValue, const std::array<const char*, 3>& objects,
                             const std::function<bool(const std::array<BYTE, 3>&)>& detected) {
  if (pszAddress != nullptr && !IsVistaOrLater()) {
    const std::string token = qv::printerdata::PortAddressToken(pszAddress);
    // Before Vista the caller's own buffer is overwritten with the address part of the port name,
    // so it must be writable and must not be a literal.
    std::memcpy(pszAddress, token.c_str(), token.size() + 1);
  }
  const SnmpLibrary library(m_driverDirectory);
  // Reset before anything is asked, so that a device that no longer answers does not keep an
  // earlier 1.
  WriteUniversalDword(pszValue, 0);
  if (!library.Loaded() || pszAddress == nullptr) return true;
  std::string read, write;
  LoadSnmpCommunities(read, write);
  std::array<BYTE, 3> answers{};
  // A null object ends the list early, and its answer stays 0.
  for (size_t i = 0; i < objects.size() && objects[i] != nullptr; ++i) {
    answers[i] = library.Ask(pszAddress, objects[i], read, write);
  }
  if (detected(answers)) WriteUniversalDword(pszValue, 1);
  return true;
}

// Both objects must answer, the first with 3 and the second with 4. A silent device gives 0 for
// each, and the value stays 0.
bool CPrinterData::DetectDuplexer(char* pszAddress) {
  return ProbeSnmp(pszAddress, "UniversalDuplexerDetected",
                   {".1.3.6.1.2.1.43.13.4.1.9.1.2", ".1.3.6.1.2.1.43.13.4.1.9.1.3", nullptr},
                   [](const std::array<BYTE, 3>& a) { return a[0] == 3 && a[1] == 4; });
}

// Asks the same three objects as DetectRAMDisk. The second answer separates them, 4 here and 3
// there, so one set of answers cannot satisfy both tests. The third answer may be 0, which is also
// what silence gives.
bool CPrinterData::DetectHardDisk(char* pszAddress) {
  return ProbeSnmp(pszAddress, "UniversalHardDiskDetected",
                   {".1.3.6.1.4.1.2781.43.20.1.1.2.1.2", ".1.3.6.1.4.1.2781.43.20.1.1.3.1.2",
                    ".1.3.6.1.4.1.2781.43.20.1.1.4.1.2"},
                   [](const std::array<BYTE, 3>& a) { return (a[0] == 7 || a[0] == 5) && a[1] == 4 && a[2] <= 1; });
}

bool CPrinterData::DetectRAMDisk(char* pszAddress) {
  return ProbeSnmp(pszAddress, "UniversalRAMDiskDetected",
                   {".1.3.6.1.4.1.2781.43.20.1.1.2.1.2", ".1.3.6.1.4.1.2781.43.20.1.1.3.1.2",
                    ".1.3.6.1.4.1.2781.43.20.1.1.4.1.2"},
                   [](const std::array<BYTE, 3>& a) { return a[0] == 7 && a[1] == 3 && a[2] == 0; });
}

// Both names start with the default and are replaced separately, so a setting with just one of
// them keeps the default for the other. An empty element counts as missing.
void CPrinterData::LoadSnmpCommunities(std::string& read, std::string& write) {
  read = write = "public";
  const std::u16string text = ReadUniversalTextLong("SNMPSetting");
  std::u16string value;
  if (qv::printerdata::SettingElement(text, u"ReadCommunity", 259, value) && !value.empty()) read = NarrowBytes(value);
  if (qv::printerdata::SettingElement(text, u"WriteCommunity", 259, value) && !value.empty()) {
    write = NarrowBytes(value);
  }
}

std::u16string CPrinterData::ReadUniversalTextLong(const char* pszValue) {
  DWORD cb = 0;
  GetPrinterRegData(pszValue, nullptr, &cb);
  if (cb < sizeof(WCHAR)) return {};
  std::u16string text(cb / sizeof(WCHAR), u'\0');
  if (!GetPrinterRegData(pszValue, text.data(), &cb)) return {};
  // The second call reports the bytes really read. If the value became shorter in between, the
  // unused tail is dropped.
  text.resize(std::min<size_t>(text.size(), cb / sizeof(WCHAR)));
  // Ends the text at the first zero, so that a stored terminator does not become part of it.
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

// Returns the port and, if asked, the server name. If the printer information cannot be read, both
// are empty, which callers cannot tell from a printer without them.
std::string CPrinterData::PrinterPortName(std::string* server) {
  if (server != nullptr) server->clear();
  std::vector<BYTE> info;
  if (!ReadPrinterInfo2(info)) return {};
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // The names point into the info buffer, so they are copied before it goes out of scope.
  if (server != nullptr && pi->pServerName != nullptr) *server = NarrowBytes(pi->pServerName);
  return pi->pPortName != nullptr ? NarrowBytes(pi->pPortName) : std::string();
}

bool CPrinterData::IsLocalPort() {
  const std::string port = PrinterPortName(nullptr);
  std::vector<qv::printerdata::PortEntry> ports;
  qv::printerdata::ListPorts(nullptr, ports);
  return qv::printerdata::IsLocalPortName(port, ports);
}

bool CPrinterData::IsNotLocalPort() { return !IsLocalPort(); }

// A printer counts as remote when its information names a server. If the information cannot be
// read, the answer is false.
bool CPrinterData::IsRemotePrinter() {
  std::string server;
  PrinterPortName(&server);
  return !server.empty();
}

bool CPrinterData::IsValidIPAddress(const char* pszAddress) { return qv::printerdata::IsUsableIPv4Text(pszAddress); }

// Only plain files named by the pattern are removed: a link or folder of that name is left, and
// nothing outside the driver directory is reached.
void CPrinterData::RemoveBitmap_31() {
  std::string prefix;
  // The prefix is up to six characters of the driver name, from index 8 to 13.
  // "ABCDEFGHIJKLMN.DLL" gives "IJKLMN".
  for (size_t i = 8; i < 14 && i < m_driverName.size(); ++i) prefix.push_back(static_cast<char>(m_driverName[i] & 0xFF));
  // An empty prefix would match every bitmap in the directory, so a driver name of eight
  // characters or fewer removes nothing.
  if (prefix.empty()) return;
  const std::string dir = qv::platform::MapPath(m_driverDirectory);
  if (dir.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> doomed;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test keeps prefix and extension from sharing characters: with a prefix of six, a
    // name needs at least ten.
    if (!StartsWithNoCase(name, prefix) || !EndsWithNoCase(name, ".bmp") || name.size() < prefix.size() + 4) continue;
    std::error_code sec;
    // symlink_status looks at the entry itself; a test that followed links would take a link to a
    // file for a plain file.
    if (!std::filesystem::is_regular_file(it->symlink_status(sec)) || sec) continue;
    doomed.push_back(it->path());
  }
  // Removal waits until the walk is over, so the directory does not change under the iterator. A
  // file that cannot be removed is left without an error.
  for (const auto& path : doomed) std::filesystem::remove(path, ec);
}

// What it checks is that the driver information can be read; the data itself is thrown away. The
// model searches below use it as their condition for opening the list.
bool CPrinterData::UniversalListReadable() {
  DWORD needed = 0;
  GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  return GetPrinterDriverInfo(2, info.data(), needed, &needed);
}

// Never returns null: a missing name or an unreadable list gives an empty string. The pointer
// refers to a member that the next call changes.
const char* CPrinterData::FindUniversalModel(const char* pszModel) {
  m_universalPrefix.clear();
  if (pszModel == nullptr || *pszModel == 0 || !UniversalListReadable()) return m_universalPrefix.c_str();
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(GetBaseFeatures()));
  m_universalPrefix = qv::umcore::CUniversalModelFiles(NarrowBytes(m_driverDirectory), family).FindUniversalModel(pszModel);
  return m_universalPrefix.c_str();
}

const char* CPrinterData::FindUniversalModelFile(const char* pszName) {
  // The driver's own file name is the answer when there is no name to look for or the list is
  // unreadable, and it is also passed to the search as its default.
  m_universalFileName = NarrowBytes(m_driverName);
  if (pszName == nullptr || *pszName == 0 || !UniversalListReadable()) return m_universalFileName.c_str();
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(GetBaseFeatures()));
  m_universalFileName = qv::umcore::CUniversalModelFiles(NarrowBytes(m_driverDirectory), family)
                            .FindUniversalModelFile(pszName, m_universalFileName);
  return m_universalFileName.c_str();
}

// Besides returning the path, this replaces m_universalModelFile, the member that otherwise names
// the chosen model file. The pointer is good until that member changes again.
const WCHAR* CPrinterData::GetDefaultUniversalMDXFile() {
  const std::string name =
      qv::umcore::DefaultUniversalMDXFile(m_driverName, GetUniversalOEMID(), GetUniversalDriverColorMode());
  m_universalModelFile = m_driverDirectory + WidenBytes(name.c_str());
  return m_universalModelFile.c_str();
}

bool CPrinterData::GetUniversalSupportedDevice() {
  DWORD value = 0;
  DWORD cb = sizeof value;
  // Read directly rather than through ReadUniversalDword, because a stored 0 is an answer while a
  // missing value calls for the search.
  if (GetPrinterRegData("UniversalSupportedDevice", &value, &cb) && cb == sizeof value) return value != 0;
  return FindSupportedUniversalModel(ReadUniversalText("UniversalModelName").c_str());
}

// Looks the model up in the family's list and stores the result, so the next
// GetUniversalSupportedDevice is answered from the printer data. With an unreadable list that
// value is not written, and the search is repeated next time.
bool CPrinterData::FindSupportedUniversalModel(const WCHAR* pszModel) {
  if (!UniversalListReadable()) {
    SetUniversalVovarizDevice(0);
    return false;
  }
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(GetBaseFeatures()));
  const qv::umcore::CUniversalModelFiles files(NarrowBytes(m_driverDirectory), family);
  std::vector<std::string> lines;
  // A list that cannot be read gives the same result as a model that is not in it, and 0 is stored
  // in both cases.
  const bool listed = files.ReadList(lines) && files.IsListedModel(NarrowBytes(pszModel != nullptr ? pszModel : u""));
  SetUniversalSupportedDevice(listed ? 1 : 0);
  return listed;
}
