// The profile store's file operations: a file is read whole and checked before any of it is
// used; one being written is built in memory and put in place whole when it is closed.
#include <algorithm>
#include <cstring>

#include "JWPROFQVP.h"
#include "ProfileItems.h"
#include "ProfileValueRules.h"
#include "lists/ListFile.h"
#include "platform/devmode.h"
#include "platform/registry.h"

namespace {

using qv::profile::FieldText;
using qv::profile::SetFieldText;

void Append(std::vector<BYTE>& out, const void* data, size_t size) {
  const auto* b = static_cast<const BYTE*>(data);
  out.insert(out.end(), b, b + size);
}

// One saved value becomes a QVP_VALUE_HEADER with its data right behind it, unpadded. The size in
// the header is the only way to find the next record, so a 10-byte value takes
// sizeof(QVP_VALUE_HEADER) + 10 bytes.
void AppendValue(std::vector<BYTE>& out, const std::string& name, DWORD type, const std::vector<BYTE>& data) {
  QVP_VALUE_HEADER h{};
  SetFieldText(h.szName, sizeof h.szName, name);
  h.dwType = type;
  h.dwSize = static_cast<DWORD>(data.size());
  Append(out, &h, sizeof h);
  Append(out, data.data(), data.size());
}

}  // namespace

// Opening drops whatever the store held in memory, including a file being written and not yet
// closed, so close that one first. On failure m_bFileOpen stays false, which makes the other file
// methods refuse.
bool JWPROFQVP::OpenQvpFile(const WCHAR* pszFile, DWORD flags) {
  try {
    m_bFileOpen = false;
    m_fileError.clear();
    m_fileBytes.clear();
    m_file = qv::profile::QvpFile{};
    m_readPos = 0;
    if (pszFile == nullptr || (flags & (QVP_OPEN_READ | QVP_OPEN_WRITE)) == 0) {
      m_fileError = "no file or no mode";
      return false;
    }
    m_fileName = pszFile;
    m_openFlags = flags;
    std::string bytes;
    const bool exists = qv::lists::ReadListFile(pszFile, &bytes);
    // Only write and replace together skip the old content. Write alone parses an existing file to
    // append to it, and falls through to a new file when there is none; read alone fails on a
    // missing file.
    if ((flags & QVP_OPEN_WRITE) == 0 || (flags & QVP_OPEN_REPLACE) == 0) {
      if (!exists) {
        if ((flags & QVP_OPEN_WRITE) == 0) {
          m_fileError = "the file cannot be read";
          return false;
        }
      } else {
        const std::span<const BYTE> span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        // m_fileBytes is filled only after the parse succeeds, because the readers index it with
        // the offsets in m_file without checking them again.
        if (!qv::profile::ParseQvpFile(span, m_file, &m_fileError)) return false;
        m_fileBytes.assign(span.begin(), span.end());
        m_bFileOpen = true;
        // Appending continues the file's own profiles and count.
        return true;
      }
    }
    // A new file (none there, or the old one to be replaced when the file is closed).
    StartNewFile();
    return true;
  } catch (...) {
    m_fileError = "out of memory";
    return false;
  }
}

// Expects m_file and m_fileBytes to be freshly cleared: the header is appended, and it must land
// at offset 0, where closing overwrites it.
void JWPROFQVP::StartNewFile() {
  QVP_FILE_HEADER& h = m_file.header;
  std::memcpy(h.magic, "QVP\0", 4);
  // The size is checked before the cast, so a missing or short default DEVMODE gives version 0 and
  // not a read past the buffer.
  h.wDriverVersion = m_defaultDevMode.size() >= sizeof(DEVMODEW)
                         ? reinterpret_cast<const DEVMODEW*>(m_defaultDevMode.data())->dmDriverVersion
                         : 0;
  h.wLanguage = m_languageCode;
  h.nProfCount = 0;
  SetFieldText(h.szModel, sizeof h.szModel, ModelName(true));
  Append(m_fileBytes, &h, sizeof h);
  m_bFileOpen = true;
}

void JWPROFQVP::ResetQvpBytes() {
  m_bFileOpen = false;
  m_fileError.clear();
  m_fileBytes.clear();
  m_file = qv::profile::QvpFile{};
  m_readPos = 0;
  m_fileName.clear();
}

bool JWPROFQVP::OpenQvpBytes(const BYTE* pBytes, size_t cb) {
  try {
    ResetQvpBytes();
    // Read mode makes SaveProfileToQVP add nothing to these bytes.
    m_openFlags = QVP_OPEN_READ;
    // An empty buffer (an empty vector has no data pointer) is a file too short for its header.
    const std::span<const BYTE> bytes = pBytes != nullptr ? std::span<const BYTE>(pBytes, cb) : std::span<const BYTE>();
    if (!qv::profile::ParseQvpFile(bytes, m_file, &m_fileError)) return false;
    m_fileBytes.assign(bytes.begin(), bytes.end());
    m_bFileOpen = true;
    return true;
  } catch (...) {
    m_fileError = "out of memory";
    return false;
  }
}

bool JWPROFQVP::NewQvpBytes() {
  try {
    ResetQvpBytes();
    m_openFlags = QVP_OPEN_WRITE | QVP_OPEN_REPLACE;
    StartNewFile();
    return true;
  } catch (...) {
    m_fileError = "out of memory";
    return false;
  }
}

std::vector<BYTE> JWPROFQVP::TakeQvpBytes() {
  // The copy at the front still has the count from when the file was started or read; the current
  // one is in m_file.header. The size check covers a call with no bytes held.
  if (m_fileBytes.size() >= sizeof m_file.header) std::memcpy(m_fileBytes.data(), &m_file.header, sizeof m_file.header);
  m_bFileOpen = false;
  return std::move(m_fileBytes);
}

bool JWPROFQVP::CloseQvpFile() {
  if (!m_bFileOpen) return false;
  // Cleared before the write, so a failed close cannot be repeated: the next call returns false at
  // once, and the file has to be opened and filled again.
  m_bFileOpen = false;
  if ((m_openFlags & QVP_OPEN_WRITE) == 0) return true;
  std::memcpy(m_fileBytes.data(), &m_file.header, sizeof m_file.header);
  const std::string_view bytes(reinterpret_cast<const char*>(m_fileBytes.data()), m_fileBytes.size());
  if (!qv::lists::WriteListFile(m_fileName.c_str(), bytes)) {
    m_fileError = "the file could not be written";
    return false;
  }
  return true;
}

// The profiles go into the file already open for writing, as the path is not used; open before
// this call and close after it. Names not in the list are passed over.
int JWPROFQVP::ExportProfilesToQVP(const WCHAR* /*pszFile*/, const char (*pNames)[32], DWORD count) {
  for (DWORD i = 0; pNames != nullptr && i < count; ++i) SaveProfileToQVP(FieldText(pNames[i], 32).c_str());
  return 0;
}

// Returns -1 without a default DEVMODE or on an exception. 0 does not prove that a profile was
// added: it also answers a file not open for writing and an unknown name. A raised nProfCount
// shows the addition.
int JWPROFQVP::SaveProfileToQVP(const char* pszProfile) {
  try {
    if (GetDefaultDevModeSize() == 0) return -1;
    if (!m_bFileOpen || (m_openFlags & QVP_OPEN_WRITE) == 0 || pszProfile == nullptr) return 0;
    if (!m_bListLoaded) GetProfileDataFromModel(nullptr, nullptr);
    const PROFILE_ENTRY* entry = GetProfileDataModel(pszProfile);
    // 65535 is the highest count 16 bits can hold, so a full file takes no further profile.
    if (entry == nullptr || m_file.header.nProfCount == 0xFFFF) return 0;
    const int number = static_cast<int>(entry->dwProfileId);
    std::vector<BYTE> devmode;
    ReadProfileValue(number, qv::profile::kDevModeValue, devmode, nullptr);

    QVP_PROFILE_HEADER h{};
    SetFieldText(h.szName, sizeof h.szName, FieldText(entry->szName, sizeof entry->szName));
    h.dwIcon = entry->dwIcon;
    h.dwColor = entry->dwColor;
    SetFieldText(h.szDescription, sizeof h.szDescription, FieldText(entry->szDescription, sizeof entry->szDescription));
    SetFieldText(h.szModel, sizeof h.szModel, ModelName(false));

    std::vector<BYTE> s1, s2, s3, s4;
    // A profile without a DEVMODE of its own has the default one: it carries no items.
    if (!devmode.empty()) qv::profile::BuildProfileItems(devmode, m_defaultDevMode, s1, s2);
    for (const std::string& name : ListProfileValues(number)) {
      // The DEVMODE travels as items in the first two sections and the setup value has the fourth
      // to itself; here they would be stored twice.
      if (name == qv::profile::kDevModeValue || name == qv::profile::kSetupValue) continue;
      if (qv::profile::HoldsPasswords(name)) continue;
      std::vector<BYTE> data;
      DWORD type = 0;
      // A value that cannot be read keeps its record, with size 0, so its name still reaches the
      // file.
      if (!ReadProfileValue(number, name, data, &type)) data.clear();
      AppendValue(s3, name, type, data);
    }
    std::vector<BYTE> setup;
    ReadProfileValue(number, qv::profile::kSetupValue, setup, nullptr);
    // Must run before AppendValue copies the bytes into the section.
    qv::profile::ClearSetupPasswords(setup);
    // Written even when no setup value is saved, so the fourth section always holds one record, if
    // need be with no data.
    AppendValue(s4, qv::profile::kSetupValue, REG_BINARY, setup);

    // The sizes stand in the header ahead of the sections, which is why all four are built before
    // anything is appended.
    h.dwSectionSize[0] = static_cast<DWORD>(s1.size());
    h.dwSectionSize[1] = static_cast<DWORD>(s2.size());
    h.dwSectionSize[2] = static_cast<DWORD>(s3.size());
    h.dwSectionSize[3] = static_cast<DWORD>(s4.size());
    qv::profile::QvpProfile p;
    p.header = h;
    p.headerOffset = m_fileBytes.size();
    Append(m_fileBytes, &h, sizeof h);
    const std::vector<BYTE>* sections[4] = {&s1, &s2, &s3, &s4};
    for (int k = 0; k < 4; ++k) {
      // Taken before the append, so it is where the section starts. With 40 bytes in s1 and none
      // in s2, sections 1 and 2 both start 40 bytes after section 0.
      p.sectionOffset[k] = m_fileBytes.size();
      Append(m_fileBytes, sections[k]->data(), sections[k]->size());
    }
    m_file.profiles.push_back(p);
    ++m_file.header.nProfCount;
    return 0;
  } catch (...) {
    return -1;
  }
}

// The arrays need a slot for each profile; a first call with both null gives the number.
int JWPROFQVP::GetProfileDataFromQVP(char (*pNames)[32], char (*pDescriptions)[512]) {
  if (!m_bFileOpen) return -1;
  for (size_t i = 0; i < m_file.profiles.size(); ++i) {
    if (pNames != nullptr) std::memcpy(pNames[i], m_file.profiles[i].header.szName, 32);
    if (pDescriptions != nullptr) std::memcpy(pDescriptions[i], m_file.profiles[i].header.szDescription, 512);
  }
  return static_cast<int>(m_file.profiles.size());
}

bool JWPROFQVP::GetQvpHeader(QVP_FILE_HEADER* pHeader) {
  if (!m_bFileOpen || pHeader == nullptr) return false;
  *pHeader = m_file.header;
  return true;
}

// The first profile of that name wins, and case counts. The compare stops at the field's size, so
// a name filling it needs no ending zero. A null pHeader just asks whether the profile is there.
bool JWPROFQVP::GetProfileHeaderFromQVP(const char* pszProfile, QVP_PROFILE_HEADER* pHeader) {
  if (!m_bFileOpen || pszProfile == nullptr) return false;
  for (const qv::profile::QvpProfile& p : m_file.profiles) {
    if (std::strncmp(p.header.szName, pszProfile, sizeof p.header.szName) != 0) continue;
    if (pHeader != nullptr) *pHeader = p.header;
    return true;
  }
  return false;
}

bool JWPROFQVP::GetProfileItemsFromQVP(const char* pszProfile, std::vector<BYTE>& s1, std::vector<BYTE>& s2) {
  if (!m_bFileOpen || pszProfile == nullptr) return false;
  for (const qv::profile::QvpProfile& p : m_file.profiles) {
    if (std::strncmp(p.header.szName, pszProfile, sizeof p.header.szName) != 0) continue;
    const BYTE* base = m_fileBytes.data();
    // The sections are copied out, so they outlast the open file.
    s1.assign(base + p.sectionOffset[0], base + p.sectionOffset[0] + p.header.dwSectionSize[0]);
    s2.assign(base + p.sectionOffset[1], base + p.sectionOffset[1] + p.header.dwSectionSize[1]);
    return true;
  }
  return false;
}

// k from 0 to 3 goes to the start of that section, and 4 to the end of the last: with section 3 at
// 500 and 80 bytes long, k = 4 gives 580. A failed seek leaves the position as it was.
bool JWPROFQVP::SeekProfileSectionInQVP(const char* pszProfile, int k) {
  if (!m_bFileOpen || pszProfile == nullptr || k < 0 || k > 4) return false;
  for (const qv::profile::QvpProfile& p : m_file.profiles) {
    if (std::strncmp(p.header.szName, pszProfile, sizeof p.header.szName) != 0) continue;
    m_readPos = k < 4 ? p.sectionOffset[k] : p.sectionOffset[3] + p.header.dwSectionSize[3];
    return true;
  }
  return false;
}

// Reading stops at the end of the file, not of the section, so the caller limits cb by
// dwSectionSize. With 100 bytes left, a request for 512 returns 100 and the next one 0.
DWORD JWPROFQVP::ReadQvpData(void* pBuffer, DWORD cb) {
  if (!m_bFileOpen || pBuffer == nullptr || m_readPos >= m_fileBytes.size()) return 0;
  const size_t n = std::min<size_t>(cb, m_fileBytes.size() - m_readPos);
  std::memcpy(pBuffer, m_fileBytes.data() + m_readPos, n);
  m_readPos += n;
  return static_cast<DWORD>(n);
}
