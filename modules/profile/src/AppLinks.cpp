/*
 * Converts between the raw bytes kept in the printer data and link records whose texts end inside
 * their fields. ReadStoredAppLinks bounds the stored size, and ParseAppLinks rebuilds the records
 * one by one through MakeAppLink. Insert passes its copy through the same function, so the list
 * and the parser hold records of the same form. WriteStoredAppLinks copies the records out as they
 * lie in memory, which makes the record layout the stored format.
 */
#include "AppLinks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CApiPrinterData.h"
#include "platform/registry.h"

namespace qv::profile {

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal beginnings the shorter text sorts first: "Word" against "wordpad" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

bool IsLinkExeName(std::string_view name) {
  // A bare ".exe" is refused, and the upper bound leaves one byte of the field for the terminator.
  if (name.size() <= 4 || name.size() > sizeof(APP_PROFILE_LINK::szExeName) - 1) return false;
  if (name.find_first_of("\\/:") != std::string_view::npos) return false;
  return EqualNoCase(name.substr(name.size() - 4), ".exe");
}

APP_PROFILE_LINK MakeAppLink(std::string_view appName, std::string_view exeName, std::string_view description,
                             std::string_view profileName, DWORD profileId, BYTE lockSettings) {
  APP_PROFILE_LINK l{};
  SetFieldText(l.szAppName, appName);
  SetFieldText(l.szExeName, exeName);
  SetFieldText(l.szDescription, description);
  SetFieldText(l.szProfileName, profileName);
  l.dwProfileId = profileId;
  l.bLockSettings = lockSettings;
  return l;
}

void AppLinkList::Insert(const APP_PROFILE_LINK& link) {
  // Rebuilding the record stops each text at its field's end, even when the caller's field has no
  // terminator.
  const APP_PROFILE_LINK clean = MakeAppLink(FieldText(link.szAppName), FieldText(link.szExeName),
                                             FieldText(link.szDescription), FieldText(link.szProfileName),
                                             link.dwProfileId, link.bLockSettings);
  const std::string name = FieldText(clean.szAppName);
  // Stops at the first name that sorts strictly behind the new one, so equal names keep their
  // order of insertion: "WORD" goes behind an existing "word". This search relies on the list
  // being in order already.
  auto at = std::find_if(m_links.begin(), m_links.end(),
                         [&](const APP_PROFILE_LINK& l) { return CompareNoCase(name, FieldText(l.szAppName)) < 0; });
  m_links.insert(at, clean);
}

bool AppLinkList::RemoveByExe(std::string_view exe) {
  // The match is by exact case, unlike FindExeNoCase, and later duplicates stay.
  auto it = std::find_if(m_links.begin(), m_links.end(),
                         [&](const APP_PROFILE_LINK& l) { return FieldText(l.szExeName) == exe; });
  if (it == m_links.end()) return false;
  m_links.erase(it);
  return true;
}

const APP_PROFILE_LINK* AppLinkList::FindExeNoCase(std::string_view exe) const {
  for (const APP_PROFILE_LINK& l : m_links) {
    // The pointer leads into the vector, so a later Insert, RemoveByExe or Clear can invalidate
    // it.
    if (EqualNoCase(FieldText(l.szExeName), exe)) return &l;
  }
  return nullptr;
}

int AppLinkList::LockFlagOf(std::string_view exe) const {
  for (const APP_PROFILE_LINK& l : m_links) {
    if (FieldText(l.szExeName) == exe) return l.bLockSettings != 0 ? 1 : 0;
  }
  return 0;
}

std::vector<APP_PROFILE_LINK> ParseAppLinks(std::span<const BYTE> data, DWORD count) {
  // A count of 5 over bytes for three and a half records gives 3.
  const size_t n = std::min<size_t>(count, data.size() / sizeof(APP_PROFILE_LINK));
  std::vector<APP_PROFILE_LINK> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    APP_PROFILE_LINK raw;
    // Copied out because a byte buffer need not be aligned for the record type.
    std::memcpy(&raw, data.data() + i * sizeof raw, sizeof raw);
    out.push_back(MakeAppLink(FieldText(raw.szAppName), FieldText(raw.szExeName), FieldText(raw.szDescription),
                              FieldText(raw.szProfileName), raw.dwProfileId, raw.bLockSettings));
  }
  return out;
}

std::vector<PROFILE_ENTRY> ParseProfileEntries(std::span<const BYTE> data) {
  const size_t count = std::min<size_t>(data.size() / sizeof(PROFILE_ENTRY), PROFILE_LIST_MAX);
  std::vector<PROFILE_ENTRY> out(count);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(&out[i], data.data() + i * sizeof(PROFILE_ENTRY), sizeof(PROFILE_ENTRY));
    out[i].szName[sizeof out[i].szName - 1] = 0;
    out[i].szDescription[sizeof out[i].szDescription - 1] = 0;
  }
  return out;
}

StoredLinks ReadStoredAppLinks(CApiPrinterData& pd, std::vector<APP_PROFILE_LINK>& out) {
  out.clear();
  DWORD count = 0, cb = sizeof count;
  if (!pd.GetPrinterRegData(kAppLinkCountValue, &count, &cb) || cb == 0 || count == 0) return StoredLinks::kNone;
  DWORD size = 0;
  // The result is not looked at; a size still 0 afterwards means there is nothing to read.
  pd.GetPrinterRegData(kAppLinkDataValue, nullptr, &size);
  if (size == 0) return StoredLinks::kNone;
  // Checked before the buffer is allocated, so a stored size cannot ask for unlimited memory.
  if (size > kAppLinkReadMax * sizeof(APP_PROFILE_LINK)) return StoredLinks::kUnreadable;
  std::vector<BYTE> data(size);
  if (!pd.GetPrinterRegData(kAppLinkDataValue, data.data(), &size)) return StoredLinks::kUnreadable;
  // The second call may report fewer bytes than the first; the rest of the buffer must not be
  // parsed as records.
  data.resize(std::min<size_t>(size, data.size()));
  out = ParseAppLinks(data, count);
  return StoredLinks::kRead;
}

bool WriteStoredAppLinks(CApiPrinterData& pd, const std::vector<APP_PROFILE_LINK>& links) {
  std::vector<BYTE> data(links.size() * sizeof(APP_PROFILE_LINK));
  if (!links.empty()) std::memcpy(data.data(), links.data(), data.size());
  const DWORD count = static_cast<DWORD>(links.size());
  // The records first: a reader takes no more records than the value holds, so a count that
  // could not follow never reaches past them.
  if (!pd.SetPrinterRegData(kAppLinkDataValue, REG_BINARY, data.data(), static_cast<DWORD>(data.size()))) return false;
  return pd.SetPrinterRegData(kAppLinkCountValue, REG_DWORD, &count, sizeof count);
}

}  // namespace qv::profile
