/*
 * Works out the text that one watermark line prints and fits it into a 64-character buffer.
 * ComposeLineText picks the source by item code: the line's own text, a machine fact read through
 * a temporary CSWSettings, the clock, or the print job. Narrow results pass through ToWide and
 * wide ones through CopyText or a plain copy, and each path cuts at 63 characters and writes the
 * terminator. The conversions depend on two stored facts, the code page taken in the constructor
 * and the Windows 9x flag that SetPrinterData refreshes.
 */
#include "CSWLineText.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CSWSettings.h"
#include "main_private_data.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "platform/time.h"
#include "security_wmark_record.h"

namespace {

constexpr size_t kCut = SWM_LINE_TEXT_SIZE - 1;  // 63 characters and the terminator

// Turkish's 1254 is converted too: widened byte by byte, its letters above 127 (such as the
// dotless i) would come out as the Latin-1 letters of the same values.
UINT ObjectCodePage() {
  // Pages not listed, 1252 among them, give 0, which ToWide and ToNarrow take as the sign to work
  // byte by byte.
  switch (const UINT acp = GetACP()) {
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1253: case 1254:
    case 1255: case 1256:
      return acp;
    default:
      return 0;
  }
}

// Stops at capacity, so a fixed-size field that is full and has no terminator is not read past its
// end.
size_t Length(const WCHAR* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// Writes count + 1 characters and checks nothing: the caller must already have cut count to leave
// room for the terminator.
void CopyPlain(WCHAR* out, const WCHAR* in, size_t count) {
  std::memcpy(out, in, count * sizeof(WCHAR));
  out[count] = 0;
}

// JobName removes these from the front of a document name; the match is exact, including letter
// case and the final space.
constexpr char16_t kWordPrefix[] = u"Microsoft Word - ";
constexpr char16_t kPowerPointPrefix[] = u"Microsoft PowerPoint - ";

}  // namespace

CSWLineText::CSWLineText(CApiPrinterData* pPrinterData, CApiPrintJob* pJob) : m_pJob(pJob) {
  m_codePage = ObjectCodePage();
  SetPrinterData(pPrinterData);
}

// The 9x flag belongs to the printer data, so both change together; without printer data the
// system counts as not 9x.
void CSWLineText::SetPrinterData(CApiPrinterData* pPrinterData) {
  m_pPrinterData = pPrinterData;
  m_ansiSystem = pPrinterData != nullptr && pPrinterData->GetPlatform() == PLATFORM_WIN9X;
}

// The result is terminated whenever there is room for one character; a null input gives an empty
// text.
WCHAR* CSWLineText::ToWide(WCHAR* pOut, const char* pIn, size_t capacity) {
  if (pOut == nullptr || capacity == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  if (m_codePage != 0) {
    // Converted whole, then cut to the buffer.
    std::vector<WCHAR> wide(401, 0);
    // The length -1 makes the terminator part of the conversion. A text that needs more than 400
    // characters with it makes the call fail and comes out empty.
    if (MultiByteToWideChar(m_codePage, 0, pIn, -1, wide.data(), 400) <= 0) wide[0] = 0;
    // Cutting after the conversion counts whole characters, so a double-byte character is not
    // split: capacity 64 keeps at most 63.
    const size_t n = std::min(Length(wide.data(), 400), capacity - 1);
    CopyPlain(pOut, wide.data(), n);
    return pOut;
  }
  size_t i = 0;
  // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, where a
  // signed char would give 0xFFE9.
  for (; pIn[i] != 0 && i + 1 < capacity; ++i) pOut[i] = static_cast<WCHAR>(static_cast<unsigned char>(pIn[i]));
  pOut[i] = 0;
  return pOut;
}

char* CSWLineText::ToNarrow(char* pOut, const WCHAR* pIn, bool force, size_t capacity) {
  if (pOut == nullptr || capacity == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  if (m_codePage != 0 || force) {
    std::vector<char> narrow(801, 0);
    // With force set and no code page stored, m_codePage is 0, which is CP_ACP, so Windows
    // converts with the system's ANSI page.
    if (WideCharToMultiByte(m_codePage, 0, pIn, -1, narrow.data(), 400, nullptr, nullptr) <= 0) narrow[0] = 0;
    const size_t n = std::min(std::strlen(narrow.data()), capacity - 1);
    std::memcpy(pOut, narrow.data(), n);
    pOut[n] = 0;
    return pOut;
  }
  size_t i = 0;
  for (; pIn[i] != 0 && i + 1 < capacity; ++i) pOut[i] = static_cast<char>(pIn[i] & 0xFF);
  pOut[i] = 0;
  return pOut;
}

void CSWLineText::CopyText(WCHAR* pOut, size_t outCapacity, const WCHAR* pIn, size_t inCapacity) {
  if (pOut == nullptr || outCapacity == 0) return;
  // Both ends are bounded: a 40-character own text without a terminator is read for 40 characters
  // at most, and a null input counts as empty.
  const size_t n = pIn == nullptr ? 0 : std::min(Length(pIn, inCapacity), outCapacity - 1);
  const bool lowBytes = m_ansiSystem && GetACP() == 1252;
  for (size_t i = 0; i < n; ++i) pOut[i] = lowBytes ? static_cast<WCHAR>(pIn[i] & 0xFF) : pIn[i];
  pOut[n] = 0;
}

// Builds the text as ANSI in the user's locale and widens it once at the end. With flags 0 and no
// picture, Windows applies the locale's own short date and time formats.
void CSWLineText::DateTime(WCHAR* pOut, bool date, bool time) {
  char text[SWM_LINE_TEXT_SIZE + 2] = {};
  size_t used = 0;
  if (date) {
    char part[32] = {};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, part, sizeof part) <= 0) part[0] = 0;
    used = std::strlen(part);
    std::memcpy(text, part, used);
  }
  if (time) {
    if (date && used < kCut) text[used++] = ' ';
    char part[SWM_LINE_TEXT_SIZE + 1] = {};
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, part, sizeof part) <= 0) part[0] = 0;
    // The inner min keeps the unsigned subtraction from wrapping. A 10-character date plus the
    // space makes used 11, which leaves 52 characters for the time.
    const size_t n = std::min(std::strlen(part), kCut - std::min(used, kCut));
    std::memcpy(text + used, part, n);
    used += n;
  }
  text[std::min(used, kCut)] = 0;
  ToWide(pOut, text, SWM_LINE_TEXT_SIZE);
}

// Needs a print job, which ComposeLineText has checked. A custom name switched on in the main
// private section wins over the document name and keeps any prefix it has.
void CSWLineText::JobName(WCHAR* pOut) {
  CApiPrinterData* pd = m_pJob->GetPrinterData();
  auto* main = pd ? reinterpret_cast<MAIN_PRIVATE_DATA*>(pd->GetPrivateData(PRIVATE_DATA_ID_MAIN, 0)) : nullptr;
  if (main != nullptr && (main->jobNameFlags & 1u) != 0) {
    char name[SWM_LINE_TEXT_SIZE] = {};
    // Copies a fixed 63 bytes and sets the terminator itself, so the stored name need not have one
    // within that range.
    std::memcpy(name, main->customJobName, kCut);
    name[kCut] = 0;
    ToWide(pOut, name, SWM_LINE_TEXT_SIZE);
    return;
  }
  WCHAR document[129] = {};
  if (const WCHAR* d = m_pJob->GetDocumentName()) CopyPlain(document, d, Length(d, 128));
  // On 9x each character is taken to carry one ANSI byte. Collecting the bytes and widening them
  // again lets ToWide join double-byte pairs into real characters.
  if (m_ansiSystem) {
    char narrow[129] = {};
    for (size_t i = 0; i < 128 && document[i] != 0; ++i) narrow[i] = static_cast<char>(document[i] & 0xFF);
    ToWide(document, narrow, 129);
  }
  std::u16string_view name(document);
  // At most one prefix goes: "Microsoft Word - Report.doc" becomes "Report.doc". The cut to 63
  // comes afterwards, so the prefix uses up none of the room.
  for (std::u16string_view prefix : {std::u16string_view(kWordPrefix), std::u16string_view(kPowerPointPrefix)}) {
    if (name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  CopyPlain(pOut, name.data(), std::min(name.size(), kCut));
}

void CSWLineText::ComposeLineText(DWORD code, WCHAR* pOut, const WCHAR* pOwnText) {
  if (pOut == nullptr || code > SWM_TEXT_ITEM_LAST) return;
  const bool needsPrinter = code == SWM_TEXT_COMPUTER_NAME || code == SWM_TEXT_MAC_ADDRESS ||
                            code == SWM_TEXT_USER_NAME || code == SWM_TEXT_IP_ADDRESS;
  const bool needsJob = code == SWM_TEXT_JOB_NAME || code == SWM_TEXT_JOB_ID;
  // Changing the code, instead of returning, sends the line through the own-text case below. Date
  // and time lines need neither object and are not affected.
  if ((needsPrinter && m_pPrinterData == nullptr) || (needsJob && m_pJob == nullptr)) code = SWM_TEXT_USER_DEFINED;
  switch (static_cast<SWM_TEXT_ITEM>(code)) {
    case SWM_TEXT_NONE:
    case SWM_TEXT_USER_DEFINED:
      CopyText(pOut, SWM_LINE_TEXT_SIZE, pOwnText, SWM_OWN_TEXT_SIZE);
      return;
    case SWM_TEXT_COMPUTER_NAME:
    case SWM_TEXT_USER_NAME:
    case SWM_TEXT_MAC_ADDRESS:
    case SWM_TEXT_IP_ADDRESS: {
      std::unique_ptr<CSWSettings> facts(new (std::nothrow) CSWSettings(m_pPrinterData));
      if (!facts) return;
      // Zeroed first because the readers can return without writing; the line is then empty and
      // not random memory.
      WCHAR value[260] = {};
      if (code == SWM_TEXT_COMPUTER_NAME) facts->ReadComputerName(value, 260, m_ansiSystem);
      if (code == SWM_TEXT_USER_NAME) facts->ReadUserName(value, 260, m_ansiSystem);
      if (code == SWM_TEXT_MAC_ADDRESS) facts->ReadMacAddress(value, 260);
      if (code == SWM_TEXT_IP_ADDRESS) facts->ReadIpAddress(value, 260);
      value[259] = 0;
      const size_t n = Length(value, 260);
      // Both branches cut at 63 characters; the plain copy differs in that it skips CopyText's
      // reduction to low bytes.
      if ((code == SWM_TEXT_COMPUTER_NAME || code == SWM_TEXT_USER_NAME) && n >= SWM_LINE_TEXT_SIZE) {
        CopyPlain(pOut, value, kCut);
      } else {
        CopyText(pOut, SWM_LINE_TEXT_SIZE, value, 260);
      }
      return;
    }
    case SWM_TEXT_DATE_TIME:
      DateTime(pOut, true, true);
      return;
    case SWM_TEXT_DATE:
      DateTime(pOut, true, false);
      return;
    case SWM_TEXT_TIME:
      DateTime(pOut, false, true);
      return;
    case SWM_TEXT_JOB_NAME:
      JobName(pOut);
      return;
    case SWM_TEXT_JOB_ID: {
      const JOB_IDENTITY* id = m_pJob->GetJobIdentity();
      if (id == nullptr) {
        CopyText(pOut, SWM_LINE_TEXT_SIZE, pOwnText, SWM_OWN_TEXT_SIZE);
        return;
      }
      char text[16];
      // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 bytes are
      // enough.
      std::snprintf(text, sizeof text, "%d", static_cast<int>(id->dwJobId));
      ToWide(pOut, text, SWM_LINE_TEXT_SIZE);
      return;
    }
  }
}
