// Bytes as the printer data may hold them: a 32-bit link count, a length for the profile list,
// then the profile list's bytes and the links' bytes. The links are matched with the entries as
// the refresh matches them, inserted, looked up and removed as the link dialogs do; every text
// read must end inside its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "AppLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint32_t count = 0, listBytes = 0;
  std::memcpy(&count, data, 4);
  std::memcpy(&listBytes, data + 4, 4);
  const std::span<const BYTE> rest(data + 8, size - 8);
  const size_t cut = std::min<size_t>(listBytes, rest.size());
  const auto entries = qv::profile::ParseProfileEntries(rest.first(cut));
  const auto links = qv::profile::ParseAppLinks(rest.subspan(cut), count);
  qv::profile::AppLinkList list;
  for (const APP_PROFILE_LINK& l : links) {
    if (strnlen(l.szExeName, sizeof l.szExeName) == sizeof l.szExeName) __builtin_trap();
    for (const PROFILE_ENTRY& e : entries) {
      if (l.dwProfileId != e.dwProfileId || e.szName[0] == 0) continue;
      list.Insert(qv::profile::MakeAppLink(qv::profile::FieldText(l.szAppName), qv::profile::FieldText(l.szExeName),
                                           qv::profile::FieldText(e.szDescription), qv::profile::FieldText(e.szName),
                                           l.dwProfileId, l.bLockSettings));
    }
    qv::profile::IsLinkExeName(qv::profile::FieldText(l.szExeName));
  }
  for (size_t i = 1; i < list.Links().size(); ++i) {
    if (qv::profile::CompareNoCase(qv::profile::FieldText(list.Links()[i - 1].szAppName),
                                   qv::profile::FieldText(list.Links()[i].szAppName)) > 0) {
      __builtin_trap();
    }
  }
  for (const APP_PROFILE_LINK& l : links) {
    list.LockFlagOf(qv::profile::FieldText(l.szExeName));
    if (list.FindExeNoCase(qv::profile::FieldText(l.szExeName)) != nullptr) {
      list.RemoveByExe(qv::profile::FieldText(list.FindExeNoCase(qv::profile::FieldText(l.szExeName))->szExeName));
    }
  }
  return 0;
}
