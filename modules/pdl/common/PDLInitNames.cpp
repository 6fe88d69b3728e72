// Media-type and tray names of the PDF module's PJL, and the job name: application prefixes
// stripped, numbered on some models, made file-safe for user boxes, and dated in the user's
// language order.
#include <cstdio>
#include <cstring>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "model_record.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/time.h"

using qv::pdl::PdlJobView;
using qv::pdl::FieldText;

namespace {

// Custom types are consecutive codes, so the word is found by offset: 268 gives kCustom[2],
// "CUSTOM3". The range test is what keeps the index inside the eight entries, so the two must
// change together.
const char* MediaTypeWord(DWORD type, bool unspecifiedAsNone) {
  if (type >= 266 && type <= 273) {
    static constexpr const char* kCustom[] = {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4",
                                              "CUSTOM5", "CUSTOM6", "CUSTOM7", "CUSTOM8"};
    return kCustom[type - 266];
  }
  switch (type) {
    case 1: return "PLAIN";
    case 2: return "TRANSPARENCY";
    case 257: return "BOND";
    case 258: return "RECYCLED";
    case 259: return "VELLUM";
    case 260: return "ROUGH";
    case 261: return "LETTERHEAD";
    case 262: return "COLOR";
    case 263: return "PREPUNCHED";
    case 264: return "ENVELOPE";
    case 265: return "CARDSTOCK";
    case 276: return "LABELS";
    case 277: return "PREPRINTED";
    case 284:
    case 285: return "AUTO";
    case 286: return "COATED";
    case 287: return "SECONDSIDE";
    case 288: return "THICK";
    case 289: return "FINE";
    case 290: return "NONE";
    // Codes without a case land here, 0, 274 and 278 among them. The caller's flag decides between
    // "NONE" and "AUTO", so the result is never null and can go straight into a format string.
    default: return unspecifiedAsNone ? "NONE" : "AUTO";
  }
}

// Several source codes share a tray: 2, 263, 264, 269 and 273 give INTRAY5. A null result means
// the code has no word, and the caller must test for it before formatting.
const char* TrayWord(LONG source) {
  switch (source) {
    case 1: return "INTRAY2";
    case 2: return "INTRAY5";
    case 3: return "INTRAY3";
    case 4: return "INTRAY1";
    case 5: return "INTRAY4";
    case 14: return "INTRAY2";
    case 257: return "INTRAY6";
    case 258: return "INTRAY7";
    case 259: return "INTRAY8";
    case 262: return "INTRAY1";
    case 263:
    case 264: return "INTRAY5";
    case 265: return "INTRAY6";
    case 266: return "INTRAY7";
    case 268: return "INTRAY3";
    case 269: return "INTRAY5";
    case 270: return "INTRAY6";
    case 271: return "INTRAY7";
    case 272: return "INTRAY9";
    case 273: return "INTRAY5";
    case 274: return "INTRAY6";
    case 275: return "INTRAY8";
    case 276: return "INTRAY9";
    default: return nullptr;
  }
}

// Covers, page inserts or transparency interleaving make the device choose the media.
bool InsertsOrCovers(const MAIN_PRIVATE_DATA* m) {
  return m != nullptr && ((m->coverFlags | m->pageInsertFlags | m->transparencyFlags) & 1u) != 0;
}

// The byte length of the leading characters of `text` that fill at least `bytes` bytes: a
// double-byte character is never split.
std::size_t CutAt(const std::string& text, std::size_t bytes) {
  // The index moves by whole characters and may pass the limit by one byte: with a limit of 15 and
  // a lead byte at index 14 the result is 16. The final min covers a lone lead byte at the end of
  // the text, where the step of two would point past it.
  std::size_t i = 0;
  while (i < bytes && i < text.size()) {
    i += IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i])) ? 2 : 1;
  }
  return std::min(i, text.size());
}

// Drops whatever stands before the marker as well as the marker itself. Text without the marker
// comes back unchanged.
std::string AfterFirst(const std::string& text, const char* what) {
  const std::size_t at = text.find(what);
  return at == std::string::npos ? text : text.substr(at + std::strlen(what));
}

}  // namespace

void CPDLInit::SendMediaTypeName(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.pd == nullptr || v.dm == nullptr || v.pd->GetModelRecord(MDT_MEDIA_TYPE, 0) == nullptr) return;
  const char* word = MediaTypeWord(v.dm->dmMediaType, v.Has("UnspecifiedMTSupport"));
  // Set after the lookup so that it replaces whatever word the DEVMODE type gave, "NONE" included.
  if (InsertsOrCovers(v.main)) word = "AUTO";
  PutF(job, "@PJL SET MEDIATYPE=%s\n", word);
}

void CPDLInit::SendInputTray(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.dm == nullptr) return;
  // A source without a tray word sends no line at all, rather than a guessed tray.
  const char* tray = TrayWord(v.DefaultSource());
  if (tray != nullptr) PutF(job, "@PJL SET VINTRAYSELECT=%s\n", tray);
}

// The next MakeJobName call builds the name afresh, with a new time stamp and, on models with
// CustomUI 7, a new job number.
void CPDLInit::ForgetJobName() {
  jobNameCached_ = false;
  jobName_.clear();
}

std::string CPDLInit::MakeJobName(CApiPrintJob* job) {
  // Building has side effects: it reads the clock and may advance the stored job number. Callers
  // within one job must therefore get the cached text, or the name would differ between commands.
  // An empty cached name is built again.
  if (jobNameCached_ && !jobName_.empty()) return jobName_;
  jobName_ = BuildJobName(job);
  jobNameCached_ = true;
  return jobName_;
}

std::string CPDLInit::BuildJobName(CApiPrintJob* job) const {
  constexpr std::size_t kMaxName = 80;
  const PdlJobView v(job);
  const MAIN_PRIVATE_DATA* m = v.main;
  std::string name;
  // The flag alone selects the custom name. An empty custom field does not fall back to the
  // document name.
  if (m != nullptr && (m->jobNameFlags & 1u) != 0) {
    name = FieldText(m->customJobName, sizeof m->customJobName);
  } else if (job != nullptr && job->GetDocumentName() != nullptr) {
    const WCHAR* doc = job->GetDocumentName();
    std::size_t length = 0;
    while (length < 128 && doc[length] != 0) ++length;
    if (v.pd != nullptr && v.pd->GetPlatform() == PLATFORM_WIN9X) {
      for (std::size_t i = 0; i < length && name.size() < kMaxName; ++i) name.push_back(static_cast<char>(doc[i] & 0xFF));
    } else {
      char ansi[kMaxName + 1] = {};
      // With an explicit source length no terminator is written, so the byte count returned is
      // what delimits the name. The call returns 0 when the 80 bytes do not suffice, which leads
      // to the retry below.
      const int n = WideCharToMultiByte(CP_ACP, 0, doc, static_cast<int>(length), ansi, static_cast<int>(kMaxName),
                                        nullptr, nullptr);
      if (n > 0) name.assign(ansi, static_cast<std::size_t>(n));
      if (n == 0 && length > 0) {
        // A name longer than the buffer: keep the characters that fit whole.
        for (std::size_t k = length; k > 0 && name.empty(); --k) {
          const int part = WideCharToMultiByte(CP_ACP, 0, doc, static_cast<int>(k), ansi, static_cast<int>(kMaxName),
                                               nullptr, nullptr);
          if (part > 0) name.assign(ansi, static_cast<std::size_t>(part));
        }
      }
    }
  }
  if (m != nullptr) {
    // A non-empty notification text replaces the custom or document name chosen above.
    const std::string notify = FieldText(m->text737, kMaxName);
    if (!notify.empty()) name = notify;
  }
  // The test is made on the text that goes out, the notification name included.
  if (!qv::pdl::IsPrintableText(name.c_str())) name.clear();
  if (name.size() > kMaxName) name.resize(kMaxName);
  // "Microsoft Word - Report.doc" becomes "Report.doc". A name that merely contains "Microsoft"
  // without one of the two prefixes stays as it is.
  if ((v.Has("CUST_FRN_MSG") || (m != nullptr && (m->jobNameAppFlags & 1u) != 0)) &&
      name.find("Microsoft") != std::string::npos) {
    if (name.find("Microsoft Word - ") != std::string::npos) {
      name = AfterFirst(name, "Microsoft Word - ");
    } else if (name.find("Microsoft PowerPoint - ") != std::string::npos) {
      name = AfterFirst(name, "Microsoft PowerPoint - ");
    }
  }
  if (v.Feature("CustomUI") == 7) name = NumberedJobName(std::move(name), job);
  // Bit 20 must be set and the low 20 bits must equal 10, as in 0x10000A. Numbering has already
  // run, so its tail passes through the replacement too.
  if (v.Has("SupportUserBox") && m != nullptr && (m->jobStorage & (1u << 20)) != 0 && (m->jobStorage & 0xFFFFF) == 10) {
    // A user box stores the job under its name: no character a file name cannot hold.
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto b = static_cast<BYTE>(name[i]);
      // The second byte of a double-byte character can have the value of a backslash or a bar.
      // Both bytes are skipped, since replacing one would corrupt the character.
      if (IsDBCSLeadByteEx(CP_ACP, b)) {
        ++i;
        continue;
      }
      // strchr also finds the terminating zero of its set, hence the separate test that b is not
      // 0.
      if (std::strchr("\"*/:<>?\\|", b) != nullptr && b != 0) name[i] = '_';
    }
    if (name.empty()) name = "Unknown";
  }
  if (m == nullptr || m->jobNameOverwrite == 0) {
    LONG limit = v.Feature("JobNameSize");
    if (limit <= 0) limit = 15;
    // Names up to one byte over the limit stay whole. With the default of 15, a 16-byte name is
    // kept and a 17-byte name is cut to 15, or to 16 when a double-byte character straddles the
    // limit. The stamp is added after the cut and so is never shortened.
    if (name.size() >= static_cast<std::size_t>(limit) + 2) name.resize(CutAt(name, static_cast<std::size_t>(limit)));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    name += DateStamp(job, now);
  }
  return qv::pdl::CommandText(name, qv::pdl::COMMAND_TEXT::PjlQuoted);
}

std::string CPDLInit::DateStamp(CApiPrintJob* job, const SYSTEMTIME& t) const {
  const PdlJobView v(job);
  WORD language = v.pd != nullptr ? v.pd->GetUserLanguage() : 0;
  if (v.setup != nullptr && v.setup->uiLanguageFixed != 0) language = static_cast<WORD>(v.setup->uiLanguage);
  const int year = t.wYear % 100;
  char text[32];
  // The primary language ignores the region, so Austrian German is treated as German. For 5 March
  // 2024, 14:07:09, the stamp is "_050324_140709" in the first group, " 240305 140709" in Japanese
  // and " 030524 140709" otherwise.
  switch (PRIMARYLANGID(language)) {
    case LANG_GERMAN:
    case LANG_SPANISH:
    case LANG_FRENCH:
    case LANG_ITALIAN:
    case LANG_DUTCH:
    case LANG_PORTUGUESE:
      std::snprintf(text, sizeof text, "_%02d%02d%02d_%02d%02d%02d", t.wDay, t.wMonth, year, t.wHour, t.wMinute,
                    t.wSecond);
      break;
    case LANG_JAPANESE:
      std::snprintf(text, sizeof text, " %02d%02d%02d %02d%02d%02d", year, t.wMonth, t.wDay, t.wHour, t.wMinute,
                    t.wSecond);
      break;
    default:
      std::snprintf(text, sizeof text, " %02d%02d%02d %02d%02d%02d", t.wMonth, t.wDay, year, t.wHour, t.wMinute,
                    t.wSecond);
      break;
  }
  return text;
}

std::string CPDLInit::NumberedJobName(std::string name, CApiPrintJob* job) const {
  // An empty name returns before the counter is touched, so no number is used up and no tail is
  // added.
  if (name.empty()) return "Unknown";
  // Names of up to 63 bytes stay whole; longer ones keep 62, or 61 when the last byte kept would
  // be a lead byte cut off from its partner.
  if (name.size() >= 64) {
    name.resize(IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(name[61])) ? 61 : 62);
  }
  SYSTEMTIME t{};
  const JOB_INFO_1W* info = job != nullptr ? job->GetJobInfo1() : nullptr;
  FILETIME utc{}, local{};
  // The spooler records the submission time in UTC, so it goes through FILETIME to become local
  // time. If there is no job information or a conversion fails, the current local time is used.
  if (info == nullptr || !SystemTimeToFileTime(&info->Submitted, &utc) || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToSystemTime(&local, &t)) {
    GetLocalTime(&t);
  }
  char clock[16] = {};
  if (GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &t, "HHmmss", clock, sizeof clock) <= 0) {
    std::snprintf(clock, sizeof clock, "999999");
  }
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  DWORD stored = 0;
  DWORD size = sizeof stored;
  // A missing value or one that is not four bytes long counts as 0, which starts the numbering at
  // 1.
  if (pd == nullptr || !pd->GetUserReg("JwJobNumber", &stored, &size) || size != sizeof stored) stored = 0;
  DWORD number = stored + 1;
  // Numbers run from 1 to 999 and then start again: a stored 999 gives 1000, which becomes 1. This
  // keeps the tail at three digits.
  if (number > 999) number = 1;
  // A number that could not be saved would come up again for the next job, so 0 is printed
  // instead. A full result looks like "Report-140709-20240305-007".
  if (pd == nullptr || !pd->SetUserReg("JwJobNumber", &number, REG_DWORD, sizeof number)) number = 0;
  char tail[64];
  std::snprintf(tail, sizeof tail, "-%s-%04d%02d%02d-%03u", clock, t.wYear, t.wMonth, t.wDay, number);
  return name + tail;
}
