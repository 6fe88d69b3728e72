// The printer's application links ("QvProfileAppCount", "QvProfileAppData"): which executable
// takes which profile. Read from the printer data with every record checked, kept in memory in
// ascending order of display name without regard to case, and written back whole.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "QvpFile.h"
#include "platform/types.h"
#include "profile/profile_records.h"

class CApiPrinterData;

namespace qv::profile {

inline constexpr char kAppLinkCountValue[] = "QvProfileAppCount";
inline constexpr char kAppLinkDataValue[] = "QvProfileAppData";

// A stored list longer than this is not read (far more than a printer keeps).
inline constexpr DWORD kAppLinkReadMax = 4096;

class AppLinkList {
 public:
  // Inserts a copy behind every link whose display name sorts before or equal to its own
  // (without regard to case); every text is cut to its field and terminated.
  void Insert(const APP_PROFILE_LINK& link);
  // Removes the first link whose executable name equals `exe` exactly; false when none did.
  bool RemoveByExe(std::string_view exe);
  // The first link whose executable name equals `exe` without regard to case, or null.
  const APP_PROFILE_LINK* FindExeNoCase(std::string_view exe) const;
  // 1 when the link with exactly that executable name locks the settings, else 0.
  int LockFlagOf(std::string_view exe) const;
  const std::vector<APP_PROFILE_LINK>& Links() const { return m_links; }
  size_t Count() const { return m_links.size(); }
  void Clear() { m_links.clear(); }

 private:
  std::vector<APP_PROFILE_LINK> m_links;
};

// A link record from its fields, each cut to its field.
APP_PROFILE_LINK MakeAppLink(std::string_view appName, std::string_view exeName, std::string_view description,
                             std::string_view profileName, DWORD profileId, BYTE lockSettings);

// The records of a stored value: at most `count`, whole records only, every text terminated
// within its field and the spare bytes zero.
std::vector<APP_PROFILE_LINK> ParseAppLinks(std::span<const BYTE> data, DWORD count);

// The entries of a stored profile list ("QvProfileData"): whole entries only, at most
// PROFILE_LIST_MAX, every text terminated within its field.
std::vector<PROFILE_ENTRY> ParseProfileEntries(std::span<const BYTE> data);

enum class StoredLinks {
  kNone,        // no count, a count of 0 or no data: there are no links
  kRead,        // the records were read
  kUnreadable,  // the value could not be read or is larger than any list a printer keeps
};
StoredLinks ReadStoredAppLinks(CApiPrinterData& pd, std::vector<APP_PROFILE_LINK>& out);

// Writes the records and then their count; false when the printer data refused either.
bool WriteStoredAppLinks(CApiPrinterData& pd, const std::vector<APP_PROFILE_LINK>& links);

// Text comparison without regard to ASCII case, as the links compare names.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);

// The fixed-field helpers of the profile file, by the field's own size.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
template <size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  SetFieldText(field, N, text);
}

// An executable name a link accepts: a file name of at most 31 characters, longer than four,
// ending in ".exe" in any letter case.
bool IsLinkExeName(std::string_view name);

}  // namespace qv::profile
