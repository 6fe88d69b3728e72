/*
 * Keeps constant tables that pair library names with functions linked into the platform, and
 * answers lookups over them. A name goes through FindBuiltinModule to a record, BuiltinHandle
 * marks that record's address to make a handle, and BuiltinOf turns the handle back into the
 * record so that BuiltinExportOf can search its exports. Nothing here changes the tables, so
 * lookups take no lock and the returned pointers last as long as the program.
 */
#include "loader/builtin_modules.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/help.h"
#include "platform/net.h"
#include "platform/shlobj.h"

namespace qv::platform::detail {
namespace {

// Brings functions of different signatures to the one pointer type the tables hold. Whoever gets
// the pointer has to cast it back to the real signature before calling it.
template <typename F>
FARPROC P(F f) {
  return reinterpret_cast<FARPROC>(f);
}

// InitCommonControls is the one entry with a number, so a lookup by ordinal finds 17 and nothing
// else in this table.
const BuiltinExport kComctl32[] = {
    {"InitCommonControls", P(InitCommonControls), 17},
    {"InitCommonControlsEx", P(InitCommonControlsEx), 0},
    {"DllGetVersion", P(DllGetVersion), 0},
    {"PropertySheetW", P(PropertySheetW), 0},
    {"CreatePropertySheetPageW", P(CreatePropertySheetPageW), 0},
    {"DestroyPropertySheetPage", P(DestroyPropertySheetPage), 0},
    {"ImageList_Create", P(ImageList_Create), 0},
    {"ImageList_Destroy", P(ImageList_Destroy), 0},
    {"ImageList_GetImageCount", P(ImageList_GetImageCount), 0},
    {"ImageList_GetIconSize", P(ImageList_GetIconSize), 0},
    {"ImageList_Add", P(ImageList_Add), 0},
    {"ImageList_AddMasked", P(ImageList_AddMasked), 0},
    {"ImageList_Remove", P(ImageList_Remove), 0},
    {"ImageList_SetBkColor", P(ImageList_SetBkColor), 0},
    {"ImageList_GetBkColor", P(ImageList_GetBkColor), 0},
    {"ImageList_Draw", P(ImageList_Draw), 0},
    {"ImageList_Merge", P(ImageList_Merge), 0},
    {"ImageList_Duplicate", P(ImageList_Duplicate), 0},
    {"ImageList_BeginDrag", P(ImageList_BeginDrag), 0},
    {"ImageList_DragEnter", P(ImageList_DragEnter), 0},
    {"ImageList_DragMove", P(ImageList_DragMove), 0},
    {"ImageList_DragLeave", P(ImageList_DragLeave), 0},
    {"ImageList_DragShowNolock", P(ImageList_DragShowNolock), 0},
    {"ImageList_EndDrag", P(ImageList_EndDrag), 0},
    {"ImageList_GetDragImage", P(ImageList_GetDragImage), 0},
};

const BuiltinExport kComdlg32[] = {
    {"GetOpenFileNameW", P(GetOpenFileNameW), 0}, {"GetOpenFileNameA", P(GetOpenFileNameA), 0},
    {"GetSaveFileNameW", P(GetSaveFileNameW), 0}, {"GetSaveFileNameA", P(GetSaveFileNameA), 0},
    {"ChooseColorW", P(ChooseColorW), 0},         {"ChooseColorA", P(ChooseColorA), 0},
    {"CommDlgExtendedError", P(CommDlgExtendedError), 0},
};

// The folder maker is also bound by ordinal 165, item lists freed by 155.
const BuiltinExport kShell32[] = {
    {"SHGetMalloc", P(SHGetMalloc), 0},
    {"SHGetSpecialFolderLocation", P(SHGetSpecialFolderLocation), 0},
    {"SHGetPathFromIDListW", P(SHGetPathFromIDListW), 0},
    {"SHGetPathFromIDListA", P(SHGetPathFromIDListA), 0},
    {"SHBrowseForFolderW", P(SHBrowseForFolderW), 0},
    {"SHBrowseForFolderA", P(SHBrowseForFolderA), 0},
    {"SHCreateDirectoryExW", P(SHCreateDirectoryExW), 0},
    {"SHCreateDirectory", P(SHCreateDirectory), 165},
    {"ILFree", P(ILFree), 155},
};

// Either way of binding works here: ordinal 14 gives the ANSI function and 15 the wide one.
const BuiltinExport kHhctrl[] = {
    {"HtmlHelpA", P(HtmlHelpA), 14},
    {"HtmlHelpW", P(HtmlHelpW), 15},
};

// The C library has functions with the same names as several of these, so the ws2 qualifier picks
// the platform's own; the exported names stay plain.
const BuiltinExport kWinsock[] = {
    {"WSAStartup", P(&WSAStartup), 0},          {"WSACleanup", P(&WSACleanup), 0},
    {"WSAGetLastError", P(&WSAGetLastError), 0}, {"WSASetLastError", P(&WSASetLastError), 0},
    {"inet_addr", P(&ws2::inet_addr), 0},       {"inet_ntoa", P(&ws2::inet_ntoa), 0},
    {"gethostbyname", P(&ws2::gethostbyname), 0}, {"getaddrinfo", P(&ws2::getaddrinfo), 0},
    {"freeaddrinfo", P(&ws2::freeaddrinfo), 0},
};

const BuiltinExport kIcmp[] = {
    {"IcmpCreateFile", P(&IcmpCreateFile), 0},
    {"IcmpCloseHandle", P(&IcmpCloseHandle), 0},
    {"IcmpSendEcho", P(&IcmpSendEcho), 0},
};

// IcmpCreateFile, IcmpCloseHandle and IcmpSendEcho stand in kIcmp too, so a program that binds
// them through either library reaches the same functions.
const BuiltinExport kIpHelper[] = {
    {"IcmpCreateFile", P(&IcmpCreateFile), 0},   {"Icmp6CreateFile", P(&Icmp6CreateFile), 0},
    {"IcmpCloseHandle", P(&IcmpCloseHandle), 0}, {"IcmpSendEcho", P(&IcmpSendEcho), 0},
    {"Icmp6SendEcho2", P(&Icmp6SendEcho2), 0},   {"GetIfTable", P(&GetIfTable), 0},
    {"GetIpAddrTable", P(&GetIpAddrTable), 0},   {"GetAdaptersInfo", P(&GetAdaptersInfo), 0},
};

const BuiltinExport kNtDll[] = {
    {"RtlIpv4StringToAddressW", P(&RtlIpv4StringToAddressW), 0},
    {"RtlIpv6StringToAddressW", P(&RtlIpv6StringToAddressW), 0},
    {"RtlIpv4AddressToStringW", P(&RtlIpv4AddressToStringW), 0},
    {"RtlIpv6AddressToStringW", P(&RtlIpv6AddressToStringW), 0},
};

// The address of an entry is what its handle is made from, so the records must stay in this one
// static array and never be copied. A new table is reachable only once it has a row here.
const BuiltinModule kModules[] = {
    {u"C:\\Windows\\System32\\WS2_32.dll", kWinsock, std::size(kWinsock)},
    {u"C:\\Windows\\System32\\ICMP.DLL", kIcmp, std::size(kIcmp)},
    {u"C:\\Windows\\System32\\IPHLPAPI.DLL", kIpHelper, std::size(kIpHelper)},
    {u"C:\\Windows\\System32\\ntdll.dll", kNtDll, std::size(kNtDll)},
    {u"C:\\Windows\\System32\\comctl32.dll", kComctl32, std::size(kComctl32)},
    {u"C:\\Windows\\System32\\comdlg32.dll", kComdlg32, std::size(kComdlg32)},
    {u"C:\\Windows\\System32\\shell32.dll", kShell32, std::size(kShell32)},
    {u"C:\\Windows\\System32\\hhctrl.ocx", kHhctrl, std::size(kHhctrl)},
};

// Folds A to Z only, which is enough because the file names in kModules are plain ASCII.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  // Equal lengths are also what allows the loop to index both views with one counter.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Takes both kinds of slash, so "C:\Windows\System32\ntdll.dll" and "lib/ntdll.dll" both give
// "ntdll.dll". A name ending in a slash gives an empty view, which matches no module.
std::u16string_view BaseName(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const BuiltinModule* FindBuiltinModule(std::u16string_view name) {
  const std::u16string_view base = BaseName(name);
  for (const auto& m : kModules) {
    const std::u16string_view file = BaseName(m.fileName);
    // "HHCTRL" and "hhctrl.ocx" both match the last record, but "hhctrl.dll" does not: an
    // extension that is given has to be the right one. The folder in the request is ignored.
    const std::u16string_view stem = file.substr(0, file.find_last_of(u'.'));
    if (SameNoCase(base, file) || SameNoCase(base, stem)) return &m;
  }
  return nullptr;
}

const BuiltinModule* BuiltinOf(HMODULE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  // A null handle and data-file handles leave here. The mark alone proves nothing, so the value is
  // then compared with each record's marked address and is never dereferenced.
  if (!(value & 2)) return nullptr;
  for (const auto& m : kModules)
    if ((reinterpret_cast<std::uintptr_t>(&m) | 2) == value) return &m;
  return nullptr;
}

HMODULE BuiltinHandle(const BuiltinModule& module) {
  // Records are aligned, so the marked address never equals a dlopen handle or a data-file one.
  return reinterpret_cast<HMODULE>(reinterpret_cast<std::uintptr_t>(&module) | 2);
}

FARPROC BuiltinExportOf(const BuiltinModule& module, const char* name, WORD ordinal) {
  for (size_t i = 0; i < module.count; ++i) {
    const BuiltinExport& e = module.exports[i];
    // With a name the ordinal is ignored and case counts. Without one, 0 is refused first, since
    // it marks entries bound by name only; ordinal 165 in kShell32 gives SHCreateDirectory.
    if (name ? std::strcmp(e.name, name) == 0 : (e.ordinal != 0 && e.ordinal == ordinal)) return e.proc;
  }
  return nullptr;
}

}  // namespace qv::platform::detail
