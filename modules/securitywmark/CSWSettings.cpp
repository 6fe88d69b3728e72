/*
 * Keeps one watermark definition as a raw record, fills it with defaults, and reads the machine
 * facts and locale formats that a watermark can show. Callers reach the record by numeric field id
 * through a table of offsets and widths, so its layout is known in one place. The fact readers ask
 * Windows first and fall back to the registry or a second network table, and their ANSI results
 * are widened by AnsiToWide. Texts come from a source that is created on first need and then kept.
 */
#include "CSWSettings.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devmode/BaseFeatures.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/net.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

// Where a field lies in the record and how many bytes it takes; GetField and SetField work on
// nothing else.
struct FieldSlot {
  int id;
  size_t offset;
  size_t width;
};
// Offset and width are taken from the record's declaration, so a field that changes size or moves
// needs no edit here.
#define QV_SW_FIELD(id, name) {id, offsetof(SECURITY_WMARK_RECORD, name), sizeof(SECURITY_WMARK_RECORD::name)}
// Ids 22 and 27 have no entry: GetField answers null for them and SetField does nothing.
constexpr FieldSlot kFields[] = {
    QV_SW_FIELD(0, szName),           QV_SW_FIELD(1, szLine1Text),      QV_SW_FIELD(2, szLine2Text),
    QV_SW_FIELD(3, szLine3Text),      QV_SW_FIELD(4, dwLine1Item),      QV_SW_FIELD(5, dwLine2Item),
    QV_SW_FIELD(6, dwLine3Item),      QV_SW_FIELD(7, szFaceName),       QV_SW_FIELD(8, crColor),
    QV_SW_FIELD(9, dwColorNameId),    QV_SW_FIELD(10, szColorName),     QV_SW_FIELD(11, dwSize),
    QV_SW_FIELD(12, dwStyle),         QV_SW_FIELD(13, bOutline),        QV_SW_FIELD(14, dwAngle),
    QV_SW_FIELD(15, bFooter),         QV_SW_FIELD(16, dwFooterPosition), QV_SW_FIELD(17, dwPattern),
    QV_SW_FIELD(18, dwShading),       QV_SW_FIELD(19, dwContrast),      QV_SW_FIELD(20, bOverprint),
    QV_SW_FIELD(21, bUserOverprint),  QV_SW_FIELD(23, dwDecoration),    QV_SW_FIELD(24, bResetPosition),
    QV_SW_FIELD(25, nOffsetX),        QV_SW_FIELD(26, nOffsetY),        QV_SW_FIELD(28, bPageDiagonal),
    QV_SW_FIELD(29, bUseOffsets),     QV_SW_FIELD(30, dwRepeatCount),   QV_SW_FIELD(31, dwRepeatSpacing),
    QV_SW_FIELD(32, wPreviewNoText),  QV_SW_FIELD(33, bReserved502),    QV_SW_FIELD(34, dwRecalcSpacing),
};
#undef QV_SW_FIELD

const FieldSlot* FindField(int id) {
  for (const FieldSlot& f : kFields) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// A string value of a key under HKEY_LOCAL_MACHINE, as ANSI text.
bool ReadMachineText(const char* key, const char* value, char* out, DWORD capacity) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  // One byte is held back because registry strings need not be terminated: of 260 bytes at most
  // 259 are read, and the terminator goes behind them.
  DWORD type = 0, cb = capacity - 1;
  const LSTATUS rc = RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &cb);
  RegCloseKey(h);
  // A value of another type is refused only after its bytes have reached out, so on false the
  // content of out must not be used.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  out[std::min(cb, capacity - 1)] = 0;
  return true;
}

// Compares by length because an interface description need not end in a zero byte; letter case
// counts.
bool IsDialUpOrWan(const char* description, size_t length) {
  auto starts = [&](const char* prefix) {
    const size_t n = std::strlen(prefix);
    return length >= n && std::memcmp(description, prefix, n) == 0;
  };
  return starts("PPP Adapter") || starts("WAN Miniport");
}

// Reads six bytes and needs 18 in out: twelve hex digits, five hyphens and the terminator, as in
// "00-1A-2B-3C-4D-5E".
void FormatMac(const BYTE* a, char* out) {
  std::snprintf(out, 18, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
}

// Gives the first Ethernet row, in table order, that has a six-byte address and is not a dial-up
// or WAN adapter.
bool MacFromIfTable(char* out) {
  ULONG size = sizeof(MIB_IFTABLE);
  std::vector<BYTE> buffer(size);
  DWORD rc = GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buffer.data()), &size, FALSE);
  // The first call has room for one row; when that is too small, Windows has put the needed size
  // into size, and the call is repeated once.
  if (rc == ERROR_INSUFFICIENT_BUFFER) {
    buffer.assign(size, 0);
    rc = GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buffer.data()), &size, FALSE);
  }
  if (rc != NO_ERROR) return false;
  const auto* table = reinterpret_cast<const MIB_IFTABLE*>(buffer.data());
  // The number of rows the buffer can really hold, so the loop does not depend on dwNumEntries
  // alone.
  const size_t fits = (buffer.size() - offsetof(MIB_IFTABLE, table)) / sizeof(MIB_IFROW);
  for (DWORD i = 0; i < table->dwNumEntries && i < fits; ++i) {
    const MIB_IFROW& row = table->table[i];
    // The reported length is limited to the size of the description array before it is used for
    // comparing.
    const size_t descr = std::min<size_t>(row.dwDescrLen, MAXLEN_IFDESCR);
    if (row.dwType != MIB_IF_TYPE_ETHERNET || row.dwPhysAddrLen != 6) continue;
    if (IsDialUpOrWan(reinterpret_cast<const char*>(row.bDescr), descr)) continue;
    FormatMac(row.bPhysAddr, out);
    return true;
  }
  return false;
}

// On success the adapter list is in buffer, which may have been reallocated, so callers must take
// data() afterwards. Without retry the caller's size is final and a longer list counts as failure.
bool ReadAdapters(std::vector<BYTE>& buffer, bool retry) {
  ULONG size = static_cast<ULONG>(buffer.size());
  DWORD rc = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
  if (rc == ERROR_BUFFER_OVERFLOW && retry) {
    buffer.assign(size, 0);
    rc = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
  }
  return rc == NO_ERROR;
}

bool MacFromAdapters(char* out) {
  std::vector<BYTE> buffer(sizeof(IP_ADAPTER_INFO));
  if (!ReadAdapters(buffer, true)) return false;
  // The Next pointers lead into the same buffer, so it must stay alive and unchanged during the
  // walk.
  for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a != nullptr; a = a->Next) {
    // The length test also protects FormatMac, which reads exactly six bytes.
    if (a->Type != MIB_IF_TYPE_ETHERNET || a->AddressLength != 6) continue;
    if (IsDialUpOrWan(a->Description, strnlen(a->Description, sizeof a->Description))) continue;
    FormatMac(a->Address, out);
    return true;
  }
  return false;
}

// 127.0.0.1 as the table holds it (network byte order in memory).
constexpr BYTE kLoopback[4] = {127, 0, 0, 1};

}  // namespace

namespace qv::swm {

void AnsiToWide(WCHAR* pOut, size_t capacity, const char* pIn) {
  if (pOut == nullptr || capacity == 0) return;
  pOut[0] = 0;
  if (pIn == nullptr) return;
  // These are the pages ObjectCodePage in CSWLineText.cpp lists. A page added in one place only
  // would make machine facts and other line texts widen differently.
  switch (GetACP()) {
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1253: case 1254:
    case 1255: case 1256: {
      // Converted whole, then cut to the buffer: a text too long for it keeps its start.
      std::vector<WCHAR> wide(401, 0);
      if (MultiByteToWideChar(CP_ACP, 0, pIn, -1, wide.data(), 400) <= 0) wide[0] = 0;
      qv::swm::CopyField(pOut, capacity, wide.data());
      return;
    }
    default: {
      size_t i = 0;
      // For the other pages each byte becomes the character of the same value; unsigned char keeps
      // bytes above 127 from being sign-extended.
      for (; pIn[i] != 0 && i + 1 < capacity; ++i) pOut[i] = static_cast<WCHAR>(static_cast<unsigned char>(pIn[i]));
      pOut[i] = 0;
      return;
    }
  }
}

}  // namespace qv::swm

CSWSettings::CSWSettings() = default;

// Creates the text source at once; the record does not get its default values until SetDefaults is
// called.
CSWSettings::CSWSettings(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) { Texts(); }

CSWSettings::~CSWSettings() = default;

// The text source has a single owner and is not copied: the target keeps the one it has or creates
// its own when first needed.
CSWSettings& CSWSettings::operator=(const CSWSettings& other) {
  if (this != &other) {
    m_entry = other.m_entry;
    m_pPrinterData = other.m_pPrinterData;
  }
  return *this;
}

// Whether the source is narrow is decided once, from the printer data known at the first call; a
// later change of m_pPrinterData does not rebuild it.
CSWTextSource* CSWSettings::Texts() {
  if (!m_texts) {
    const bool narrow = m_pPrinterData != nullptr && m_pPrinterData->GetPlatform() == PLATFORM_WIN9X;
    m_texts = qv::swm::CreateTextSource(m_pPrinterData, narrow);
  }
  return m_texts.get();
}

// The pointer leads into this object's record, so writing through it changes the definition, and
// it must not outlive the object.
void* CSWSettings::GetField(int id) {
  const FieldSlot* f = FindField(id);
  return f ? reinterpret_cast<BYTE*>(&m_entry) + f->offset : nullptr;
}

void CSWSettings::SetField(int id, const void* pValue) {
  const FieldSlot* f = FindField(id);
  if (f == nullptr || pValue == nullptr) return;
  // Copies the full field width whatever the value's length. For a text the caller must pass a
  // buffer as large as the field, not just a short string.
  std::memcpy(reinterpret_cast<BYTE*>(&m_entry) + f->offset, pValue, f->width);
}

// Needs room for 260 wide characters, and 260 bytes if the narrow form is wanted. True means that
// a buffer was given; the result of the look-up is not reported.
bool CSWSettings::GetText(WORD id, WCHAR* pWide260, char* pNarrow260) {
  if (pWide260 == nullptr) return false;
  qv::swm::LoadText(Texts(), id, pWide260, 260);
  if (pNarrow260 != nullptr) qv::swm::ToAnsi260(pNarrow260, pWide260);
  return true;
}

void CSWSettings::SetDefaults(CApiPrinterData* pPrinterData) {
  // Comes before the first Texts() call here, because a source created there takes its platform
  // from m_pPrinterData. Printer data already stored is kept.
  if (pPrinterData != nullptr && m_pPrinterData == nullptr) m_pPrinterData = pPrinterData;
  // For the language and the contrast the argument takes precedence over the stored printer data.
  CApiPrinterData* pd = pPrinterData != nullptr ? pPrinterData : m_pPrinterData;
  // Clears the whole record, so the fields not set below, such as the second and third line, start
  // as zero or empty.
  std::memset(&m_entry, 0, sizeof m_entry);
  SECURITY_WMARK_RECORD& r = m_entry;
  qv::swm::LoadText(Texts(), 8018, r.szName, 40);
  // The first line starts with the definition's name as its own text. The copy takes the width of
  // szName, so szLine1Text must not be smaller.
  std::memcpy(r.szLine1Text, r.szName, sizeof r.szName);
  r.dwLine1Item = SWM_TEXT_USER_DEFINED;
  const WORD language = qv::swm::UiLanguage(pd);
  qv::swm::LoadDefaultFace(Texts(), language, "ARIAL", r.szFaceName);
  r.crColor = SWM_COLOR_BLACK;
  qv::swm::LoadText(Texts(), static_cast<WORD>(SWM_COLOR_NAME_BLACK), r.szColorName, 38);
  r.dwColorNameId = SWM_COLOR_NAME_BLACK;
  switch (language) {
    case 0x07: r.dwSize = 120; break;
    case 0x19: case 0x05: r.dwSize = 95; break;
    case 0x15: r.dwSize = 100; break;
    default: r.dwSize = 72; break;
  }
  r.dwDecoration = 2;
  r.bResetPosition = 1;
  r.dwAngle = 30;
  r.bUseOffsets = 1;
  r.dwRepeatCount = 1;
  r.bReserved502 = 1;
  r.bOutline = 1;
  r.dwPattern = 7;
  r.dwShading = 1;
  const LONG contrast = qv::devmode::BaseFeature(pd ? pd->GetBaseFeatures() : nullptr, "SWMKTextContrast");
  // The feature counts from 1 and the record from 0: a feature value of 9 is stored as 8, while 0
  // or 12 is out of range and gives 4.
  r.dwContrast = contrast >= 1 && contrast <= 9 ? static_cast<DWORD>(contrast - 1) : 4;
}

// In the wide case a failure of both sources returns without storing a name, so the caller should
// pass a cleared buffer; the ANSI case then stores an empty text.
void CSWSettings::ReadComputerName(WCHAR* pBuffer, DWORD size, bool ansi) {
  if (pBuffer == nullptr || size == 0) return;
  char text[260] = {};
  if (!ansi) {
    // Both name calls use n for input and output: the capacity going in, counted in characters,
    // and the length coming out.
    DWORD n = size;
    if (GetComputerNameW(pBuffer, &n)) return;
    if (!ReadMachineText("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName", "ComputerName",
                         text, sizeof text)) {
      return;
    }
  } else {
    DWORD n = sizeof text;
    if (!GetComputerNameA(text, &n) &&
        !ReadMachineText("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName", text,
                         sizeof text)) {
      // A failed registry read may have left bytes in text; clearing it makes the result empty.
      text[0] = 0;
    }
  }
  qv::swm::AnsiToWide(pBuffer, size, text);
}

void CSWSettings::ReadUserName(WCHAR* pBuffer, DWORD size, bool ansi) {
  if (pBuffer == nullptr || size == 0) return;
  char text[260] = {};
  if (!ansi) {
    DWORD n = size;
    if (GetUserNameW(pBuffer, &n)) return;
    // This fallback is a machine-wide value, so it need not name the user the process runs as.
    if (!ReadMachineText("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "DefaultUserName", text,
                         sizeof text)) {
      return;
    }
  } else {
    DWORD n = sizeof text;
    if (!GetUserNameA(text, &n) &&
        !ReadMachineText("SYSTEM\\CurrentControlSet\\Control", "Current User", text, sizeof text)) {
      text[0] = 0;
    }
  }
  qv::swm::AnsiToWide(pBuffer, size, text);
}

bool CSWSettings::ReadMacAddress(WCHAR* pBuffer, DWORD size) {
  if (pBuffer == nullptr || size == 0) return false;
  char text[18] = {};
  // The Windows version decides only which table is asked first; the other is read when the first
  // yields no suitable address.
  const bool found = qv::swm::WindowsMajorVersion() > 5 ? (MacFromAdapters(text) || MacFromIfTable(text))
                                                        : (MacFromIfTable(text) || MacFromAdapters(text));
  // When nothing is found, pBuffer is left untouched and the return value is the only sign.
  if (found) qv::swm::AnsiToWide(pBuffer, size, text);
  return found;
}

// Takes the first usable row of the address table; the adapter list is read only when that table
// fails or has no such row.
bool CSWSettings::ReadIpAddress(WCHAR* pBuffer, DWORD size) {
  if (pBuffer == nullptr || size == 0) return false;
  ULONG cb = sizeof(MIB_IPADDRTABLE);
  std::vector<BYTE> buffer(cb);
  DWORD rc = GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(buffer.data()), &cb, FALSE);
  if (rc == ERROR_INSUFFICIENT_BUFFER) {
    buffer.assign(cb, 0);
    rc = GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(buffer.data()), &cb, FALSE);
  }
  if (rc == NO_ERROR) {
    const auto* table = reinterpret_cast<const MIB_IPADDRTABLE*>(buffer.data());
    const size_t fits = (buffer.size() - offsetof(MIB_IPADDRTABLE, table)) / sizeof(MIB_IPADDRROW);
    for (DWORD i = 0; i < table->dwNumEntries && i < fits; ++i) {
      BYTE a[4];
      // The address is in network order in memory, so copying its bytes gives the parts in
      // printing order without any shifting.
      std::memcpy(a, &table->table[i].dwAddr, 4);
      if ((a[0] | a[1] | a[2] | a[3]) == 0 || std::memcmp(a, kLoopback, 4) == 0) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
      qv::swm::AnsiToWide(pBuffer, size, text);
      return true;
    }
  }
  std::vector<BYTE> adapters(10240);
  if (!ReadAdapters(adapters, false)) return false;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(adapters.data()); a != nullptr; a = a->Next) {
    if (a->Type != MIB_IF_TYPE_ETHERNET) continue;
    char text[16] = {};
    // Copies 15 bytes into a zeroed array of 16, so the last byte stays as the terminator.
    std::memcpy(text, a->IpAddressList.IpAddress.String, sizeof text - 1);
    qv::swm::AnsiToWide(pBuffer, size, text[0] != 0 ? text : "0.0.0.0");
  }
  return true;
}

namespace {

// Writes one form only, chosen by ansi, and size counts characters of that form. A failed query
// gives an empty text; size 0 must return early, since there is no room even for the terminator.
void LocalePicture(LCTYPE type, WCHAR* pWide, char* pNarrow, bool ansi, DWORD size) {
  if (size == 0) return;
  if (ansi) {
    if (pNarrow != nullptr && GetLocaleInfoA(LOCALE_USER_DEFAULT, type, pNarrow, static_cast<int>(size)) <= 0) {
      pNarrow[0] = 0;
    }
  } else if (pWide != nullptr && GetLocaleInfoW(LOCALE_USER_DEFAULT, type, pWide, static_cast<int>(size)) <= 0) {
    pWide[0] = 0;
  }
}

}  // namespace

// Gives the user's format picture, such as "M/d/yyyy", not a formatted date.
void CSWSettings::GetShortDateFormat(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size) {
  LocalePicture(LOCALE_SSHORTDATE, pWide, pNarrow, ansi, size);
}

// The time counterpart, a picture such as "h:mm:ss tt".
void CSWSettings::GetTimeFormatText(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size) {
  LocalePicture(LOCALE_STIMEFORMAT, pWide, pNarrow, ansi, size);
}

// Joins the two pictures with a space, as in "M/d/yyyy h:mm:ss tt", and cuts the result to the
// caller's buffer.
void CSWSettings::GetDateTimeFormat(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size) {
  if (size == 0) return;
  if (ansi) {
    if (pNarrow == nullptr) return;
    char time[400] = {};
    GetShortDateFormat(nullptr, pNarrow, true, size);
    GetTimeFormatText(nullptr, time, true, sizeof time);
    // The date picture already stands in the caller's buffer, so the joined text is built in a
    // separate string before that buffer is overwritten.
    std::string text = std::string(pNarrow) + " " + time;
    qv::swm::CopyField(pNarrow, size, text.c_str());
  } else {
    if (pWide == nullptr) return;
    WCHAR time[400] = {};
    GetShortDateFormat(pWide, nullptr, false, size);
    // The size is in wide characters, hence 400 and not sizeof time, which would be twice the room
    // there is.
    GetTimeFormatText(time, nullptr, false, 400);
    std::u16string text = std::u16string(pWide) + u" " + time;
    qv::swm::CopyField(pWide, size, text.c_str());
  }
}
