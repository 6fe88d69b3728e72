// The START_DOC player: adopts the record's DEVMODE, applies document-name tags with their
// settings file and the application rules, keeps the first play's page layout, decides whether
// pages are recorded and starts the document on the job.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "devmode/LanguageFeatures.h"
#include "journal_records.h"
#include "model_record.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printerdata/CPrinterData.h"

using namespace qv::controller;

namespace {

// Upper limit for what is read from a settings file, whatever size the document name gives.
constexpr DWORD kTagBlockSize = 1024;
constexpr WORD kMediaSizeRecord = 3;
// Bit of the dword at 380 in the main section: while it is set, the print size follows the paper
// size.
constexpr DWORD kPrintSizeSameAsPaper = 0x80000000u;
constexpr WORD kMediaTypeRecord = 4;

bool Contains(const std::u16string& s, std::u16string_view what) {
  return s.find(what) != std::u16string::npos;
}

// The field may be filled to its last character without a terminator, so the length is bounded by
// the field as well.
std::u16string NameOf(const JREC_START_DOC_RECORD* r) {
  const WCHAR* n = r->JREC_START_DOC_NAME;
  size_t len = 0;
  while (len < JREC_START_DOC_NAME_CHARS && n[len] != 0) ++len;
  return std::u16string(n, len);
}

// Clears the whole field first, so nothing of a longer old name stays behind, and cuts the new
// name one character short of the field to keep a terminator.
void SetName(JREC_START_DOC_RECORD* r, const std::u16string& name) {
  std::memset(r->JREC_START_DOC_NAME, 0, sizeof r->JREC_START_DOC_NAME);
  const size_t n = std::min<size_t>(name.size(), JREC_START_DOC_NAME_CHARS - 1);
  std::memcpy(r->JREC_START_DOC_NAME, name.data(), n * sizeof(WCHAR));
}

// The decimal number at the start of a name, as wcstol reads it (digits only after optional
// white space and sign); its characters end at *pEnd.
long LeadingNumber(const std::u16string& s, size_t* pEnd) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  const size_t digitsStart = i;
  long v = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    // Digits past the ninth are passed over without being added, so the value cannot overflow:
    // 1234567890 gives 123456789, and the end position still lies behind the last digit.
    if (v < 100000000) v = v * 10 + (s[i] - u'0');
    ++i;
  }
  // A sign or spaces without digits are no number: the end goes back to 0, so nothing counts as
  // read.
  if (i == digitsStart) {
    *pEnd = 0;
    return 0;
  }
  *pEnd = i;
  return negative ? -v : v;
}

// Copies a text of at most span bytes into a fixed field. The field is zeroed first and its last
// byte is left out of the copy, so the text stays terminated: a 16-byte field takes 15 characters.
void CopyNarrowField(void* section, size_t offset, size_t width, const BYTE* block, size_t from, size_t span) {
  BYTE* out = static_cast<BYTE*>(section) + offset;
  std::memset(out, 0, width);
  const size_t limit = std::min(width - 1, span);
  for (size_t i = 0; i < limit && block[from + i] != 0; ++i) out[i] = block[from + i];
}

// A DEVMODE inside a START_DOC record, or null when it does not fit the record.
DEVMODEW* RecordDevMode(std::vector<BYTE>& rec) {
  // Makes sure that dmSize and dmDriverExtra lie inside the record before they are read.
  if (rec.size() < sizeof(JREC_START_DOC_RECORD) + offsetof(DEVMODEW, dmFields)) return nullptr;
  auto* dm = reinterpret_cast<DEVMODEW*>(rec.data() + sizeof(JREC_START_DOC_RECORD));
  const size_t total = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  // The DEVMODE must reach through dmMediaType, because the player works on the fields up to
  // there, and both its parts must end inside the record. The returned pointer points into rec,
  // which must not be resized while it is in use.
  if (dm->dmSize < offsetof(DEVMODEW, dmMediaType) + sizeof(DWORD) ||
      total > rec.size() - sizeof(JREC_START_DOC_RECORD)) {
    return nullptr;
  }
  return dm;
}

// Makes a DEVMODE the job's settings. The printer-data object validates and adopts it; a
// printer data of another kind (a test double) takes the bytes when they fit.
void AdoptDevMode(CApiPrinterData* pd, const DEVMODEW* dm) {
  if (auto* cpd = dynamic_cast<CPrinterData*>(pd)) {
    cpd->SetPrivateData(dm);
    return;
  }
  DEVMODEW* own = pd->GetDevModeW();
  const DWORD size = static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
  // Copied only between DEVMODEs whose public and private parts have equal sizes; otherwise the
  // current settings stay as they are.
  if (own && pd->GetDevModeSizeW() >= size && own->dmSize == dm->dmSize &&
      own->dmDriverExtra == dm->dmDriverExtra) {
    std::memcpy(own, dm, size);
  }
}

// The page layout of the main section at one moment. DataStartDoc takes it before a new DEVMODE is
// adopted, and later uses it to put the old layout back or to find out whether the layout changed.
struct Layout {
  WORD booklet;
  WORD nup;
  DWORD nupFlags;
  WORD nupOrder;
  double marginLong;
  double marginShort;
  DWORD flags;
  DWORD value72;
  WORD word76;
  WORD finishing;
  WORD duplex;
};

Layout ReadLayout(const MAIN_PRIVATE_DATA* p) {
  Layout l{};
  l.booklet = BookletWord(p);
  l.nup = PagesPerSheet(p);
  l.nupFlags = NupFlags(p);
  l.nupOrder = Read<WORD>(p, 508);
  l.marginLong = Read<double>(p, 824);
  l.marginShort = Read<double>(p, 832);
  l.flags = MainFlags(p);
  l.value72 = Read<DWORD>(p, 72);
  l.word76 = Read<WORD>(p, 76);
  l.finishing = Read<WORD>(p, 430);
  l.duplex = DuplexWord(p);
  return l;
}

// A main section found in a DEVMODE, when it is as long as the record.
const MAIN_PRIVATE_DATA* WholeMainSection(const MAIN_PRIVATE_DATA* p) {
  return p != nullptr && p->header.dwSize >= sizeof(MAIN_PRIVATE_DATA) ? p : nullptr;
}

// Takes out all that makes a booklet: its own bit, the pages per sheet, the layout flag that goes
// with them and the duplex bit. Clearing the booklet bit alone would leave two-sided sheets with
// several pages on each side.
void DropBooklet(MAIN_PRIVATE_DATA* p) {
  Write<WORD>(p, 68, static_cast<WORD>(BookletWord(p) & ~1u));
  Write<WORD>(p, 500, 1);
  Write<DWORD>(p, 504, NupFlags(p) & ~0x8u);
  Write<WORD>(p, 64, static_cast<WORD>(DuplexWord(p) & ~kDuplexOn));
}

// A booklet kept on a job of mixed paper sizes is printed on the sheets its first page's size
// gives: every page takes that paper as its print size, and the imposition scales the page's
// own paper into its half. A first page of a size the model does not list leaves each sheet
// on the paper of its own first page.
void TakeBookletPaper(CApiPrinterData* pd, MAIN_PRIVATE_DATA* p, const JOB_PLAY_STATE& state) {
  const auto& pages = state.aPageSettings;
  if ((BookletWord(p) & 1) == 0 || pages.size() < 2) return;
  const WORD first = pages.front().dmPaperSize;
  // If all pages have the same paper, the settings already fit and nothing is changed.
  if (std::all_of(pages.begin(), pages.end(),
                  [&pages](const PAGE_SETTINGS_RECORD& r) { return SamePaper(r, pages.front()); })) {
    return;
  }
  const LONG count = pd->GetModelRecordCount(kMediaSizeRecord);
  for (LONG i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const BYTE*>(pd->GetModelRecord(kMediaSizeRecord, static_cast<WORD>(i)));
    if (r && Read<WORD>(r, 16) == first) {
      // The section stores the position in the model's list and not the paper number. The bit
      // below has to go too, or the print size would still follow each page's paper.
      Write<WORD>(p, 376, static_cast<WORD>(i));
      Write<DWORD>(p, 380, Read<DWORD>(p, 380) & ~kPrintSizeSameAsPaper);
      return;
    }
  }
}

}  // namespace

// Accepts a settings file only if it is a regular file directly inside the temporary folder and
// belongs to the effective user. Any step that cannot be carried out gives false. ReadOverrideFile
// relies on this before it opens a file that is deleted on closing.
bool CUserDriver::IsTrustedOverrideFile(const WCHAR* pszPath) {
  if (!pszPath || !pszPath[0]) return false;
  WCHAR temp[260] = {};
  if (GetTempPathW(260, temp) == 0) return false;
  std::u16string folder = qv::platform::FullWindowsPath(temp);
  if (folder.empty()) return false;
  // With the closing backslash, C:\Temp does not also match C:\Temporary\a.
  if (folder.back() != u'\\') folder += u'\\';
  const std::u16string full = qv::platform::FullWindowsPath(pszPath);
  if (full.size() <= folder.size()) return false;
  if (qv::CompareIgnoreCase(std::u16string_view(full).substr(0, folder.size()), folder) != 0) return false;
  const std::u16string_view leaf = std::u16string_view(full).substr(folder.size());
  // A further separator means a subfolder, which is refused.
  if (leaf.find(u'\\') != std::u16string_view::npos || leaf.find(u'/') != std::u16string_view::npos) return false;
  const std::string mapped = qv::platform::MapPath(full);
  if (mapped.empty()) return false;
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link is seen as a link and fails the test for a
  // regular file.
  if (::lstat(mapped.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Reads the settings file into the block. The file is opened for deletion on close, so it can be
// read once; a replay depends on what DataStartDoc recorded. Fewer bytes than asked for still
// count as success, and the rest of the block is left untouched.
bool CUserDriver::ReadOverrideFile(BYTE* pBlock, const WCHAR* pszPath, DWORD cb) {
  if (!pBlock || !IsTrustedOverrideFile(pszPath)) return false;
  HANDLE h = CreateFileW(pszPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  // The size comes from the number in the document name, so it is capped here.
  const BOOL ok = ReadFile(h, pBlock, std::min<DWORD>(cb, kTagBlockSize), &got, nullptr);
  CloseHandle(h);
  return ok != FALSE;
}

// Carries the values of a tag block over into the main section. Most fields count only when
// nonzero or when their group's flag is set, so a block can leave the other settings alone.
// Returns 0 only when a pointer is null.
int CUserDriver::ApplyDocumentOverrides(MAIN_PRIVATE_DATA* p, const BYTE* b) {
  if (!p || !b) return 0;
  // Two separate flags for custom sizes: the first for the paper, the second for the print size.
  // DataStartDoc sets the paper number and the print-size index by the same two bytes.
  const bool size1 = Read<BYTE>(b, 0) != 0;
  const bool size2 = Read<BYTE>(b, 12) != 0;
  DWORD flags = MainFlags(p);
  // Works in reverse: zero in the block turns the customer rule on, any other value turns it off.
  flags = Read<WORD>(b, 216) == 0 ? (flags | kMainFlagCustomerRule) : (flags & ~kMainFlagCustomerRule);
  Write<DWORD>(p, 16, flags);
  const WORD w36 = Read<WORD>(b, 36);
  WORD w428 = Read<WORD>(p, 428);
  // These bits are only added; a zero in the block does not clear one that the settings already
  // have.
  if (w36 & 1) w428 |= 0x10;
  if (w36 & 2) w428 |= 0x20;
  Write<WORD>(p, 428, w428);
  // One bit switches this whole group. When it is clear, the section's own values and texts
  // remain.
  if (Read<WORD>(b, 220) & 1) {
    Write<DWORD>(p, 680, Read<DWORD>(p, 680) | 1u);
    Write<DWORD>(p, 684, Read<DWORD>(b, 224));
    Write<DWORD>(p, 820, (Read<DWORD>(p, 820) & ~1u) | (Read<WORD>(b, 358) & 1u));
    CopyNarrowField(p, 737, 83, b, 277, 358 - 277);
    CopyNarrowField(p, 688, 16, b, 228, 244 - 228);
    CopyNarrowField(p, 704, 33, b, 244, 277 - 244);
  }
  static constexpr char kCustomName[13] = "OstrumCustom";
  if (size2) {
    // The section holds lengths in units ten times finer: 2100 in the block becomes 21000.
    Write<DWORD>(p, 324, static_cast<DWORD>(Read<LONG>(b, 20) * 10));
    Write<DWORD>(p, 320, static_cast<DWORD>(Read<LONG>(b, 16) * 10));
    Write<DWORD>(p, 332, (Read<DWORD>(p, 332) & ~0xFu) | 2u);
    std::memcpy(reinterpret_cast<BYTE*>(p) + 336, kCustomName, sizeof kCustomName);
  }
  if (size1) {
    Write<DWORD>(p, 276, static_cast<DWORD>(Read<LONG>(b, 8) * 10));
    Write<DWORD>(p, 272, static_cast<DWORD>(Read<LONG>(b, 4) * 10));
    Write<DWORD>(p, 284, (Read<DWORD>(p, 284) & ~0xFu) | 2u);
    std::memcpy(reinterpret_cast<BYTE*>(p) + 288, kCustomName, sizeof kCustomName);
  }
  DWORD w380 = Read<DWORD>(p, 380);
  // A single custom size, or two that differ, means that the print size cannot follow the paper.
  // Two equal ones leave the bit as it was.
  if (size1 != size2 || (size1 && size2 && (Read<LONG>(b, 4) != Read<LONG>(b, 16) ||
                                            Read<LONG>(b, 8) != Read<LONG>(b, 20)))) {
    w380 &= ~0x80000000u;
  }
  const SHORT paper = Read<SHORT>(b, 26);
  // Without custom sizes the two paper numbers decide: equal ones set the bit, different ones
  // clear it. Zero means that no paper was given.
  if (paper != 0 && !size1 && !size2) {
    w380 = paper == Read<SHORT>(b, 28) ? (w380 | 0x80000000u) : (w380 & ~0x80000000u);
  }
  Write<DWORD>(p, 380, w380);
  // Percent to factor: 150 becomes 1.5, and 0 keeps the current scale.
  if (const WORD scale = Read<WORD>(b, 218)) Write<FLOAT>(p, 512, static_cast<FLOAT>(scale / 100.0));
  if (const WORD w24 = Read<WORD>(b, 24)) Write<WORD>(p, 404, w24);
  if (const WORD nup = Read<WORD>(b, 30)) {
    Write<WORD>(p, 500, nup);
    if (nup == 2) Write<DWORD>(p, 504, NupFlags(p) | 0x8u);
  }
  if (Read<BYTE>(b, 32) != 0) {
    Write<WORD>(p, 408, static_cast<WORD>((Read<WORD>(p, 408) & ~7u) | (Read<WORD>(b, 34) & 7u)));
  }
  return 1;
}

// Keeps one record per page, where index i belongs to page i + 1. Called with the settings for the
// page after the dwPageCount pages recorded so far.
void CUserDriver::RecordPageSettings(JOB_PLAY_STATE* pState, const DEVMODEW* dm) {
  if (!pState || !dm) return;
  auto& records = pState->aPageSettings;
  const size_t c = pState->dwPageCount;
  // Before the first page a repeated START_DOC simply replaces what was noted.
  if (c == 0) {
    records.clear();
  } else if (records.size() < c) {
    // Pages recorded without a START_DOC of their own were printed with the last known settings.
    // With 3 pages and 1 record, that record is repeated up to 3 and the new one becomes the
    // fourth.
    const PAGE_SETTINGS_RECORD last = records.empty() ? PAGE_SETTINGS_RECORD{} : records.back();
    records.resize(c, last);
  } else if (records.size() == c + 1) {
    records.pop_back();
  }
  PAGE_SETTINGS_RECORD r{static_cast<WORD>(dm->dmDefaultSource), static_cast<WORD>(dm->dmPaperSize)};
  // Width and length are noted for user-defined paper only. For other sizes they keep their
  // defaults, so that stray values in the DEVMODE do not make equal papers look different to
  // SamePaper.
  if (dm->dmPaperSize == DMPAPER_USER) {
    r.dmPaperWidth = dm->dmPaperWidth;
    r.dmPaperLength = dm->dmPaperLength;
  }
  records.push_back(r);
}

// Orientation does not matter: 2100 x 2970 and 2970 x 2100 are the same paper, because the shorter
// and longer sides are compared.
bool SamePaper(const PAGE_SETTINGS_RECORD& a, const PAGE_SETTINGS_RECORD& b) {
  if (a.dmPaperSize != b.dmPaperSize) return false;
  return std::min(a.dmPaperWidth, a.dmPaperLength) == std::min(b.dmPaperWidth, b.dmPaperLength) &&
         std::max(a.dmPaperWidth, a.dmPaperLength) == std::max(b.dmPaperWidth, b.dmPaperLength);
}

// Decides how many copies the device is asked to make. copiesIn is the number the application
// asked for; it is passed separately because dmCopies is overwritten here and this can run twice
// in one START_DOC.
void CUserDriver::ApplyCopiesRule(CApiPrintJob* pJob, JOB_PLAY_STATE* state, DEVMODEW* dm, LONG copiesIn) {
  CApiPrinterData* pd = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!dm || !priv) return;
  const bool collates = DeviceCollates(pJob);
  const BYTE* bin = pd->GetCurrentOutputBin();
  const bool binCopies = bin && Read<WORD>(bin, 14) == 18;
  // A device that does not collate gets a single copy, unless the output bin makes the copies and
  // the bit in the settings does not prevent it.
  if (!collates && ((Read<WORD>(priv, 402) & 0x1000) != 0 || !binCopies)) dm->dmCopies = 1;
  // Comes after the rule above, so that a copy count fixed in the state wins over it.
  if (state->nDeviceCopies > 1) dm->dmCopies = static_cast<SHORT>(state->nDeviceCopies);
  if (CControllerJob* cjob = AsControllerJob(pJob)) {
    // Several copies were asked for but the device makes one, so the job is flagged for another
    // run, except on the last play. With copiesIn 3 and dmCopies 1 the flag is set until then.
    cjob->SetRerunFlag(copiesIn > 1 && dm->dmCopies == 1 && !state->bLastPlay);
  }
  // A folded sheet carries four pages: with a limit of 15 sheets, 60 pages keep these booklet bits
  // and 61 lose them.
  if (dm->dmCopies > 1 && !collates && state->dwPageCount > 4u * state->wMaxStitchedSheets) {
    Write<WORD>(priv, 68, static_cast<WORD>(BookletWord(priv) & ~0x0FF0u));
  }
}

// Removes booklet and cover settings that the printer's language does not produce and, if asked,
// tells the user. Dropping follows the job's current settings; telling also looks at what the
// application and the printer's own settings asked for.
void CUserDriver::DropWhatTheLanguageMakesNot(CApiPrintJob* pJob, const MAIN_PRIVATE_DATA* asked, bool tell) {
  CApiPrinterData* pd = pJob->GetPrinterData();
  const PRINTER_SETUP_BLOCK* setup = pd ? pd->GetPrinterSetup() : nullptr;
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!setup || !priv) return;
  const BYTE language = OutputLanguage(setup);
  const BYTE* base = pd->GetBaseFeatures();
  if (qv::devmode::LanguageMakesBooklet(language) && qv::devmode::LanguageMakesCovers(language, base)) return;
  // Found out before the settings are changed; afterwards nothing would show what was lost.
  qv::devmode::LanguageDrops drops = qv::devmode::WhatLanguageDrops(*priv, language, base);
  qv::devmode::DropWhatLanguageMakesNot(*priv, pd->GetDevModeW(), drops);
  if (!tell) return;
  // The DEVMODE an application got for this language may have lost them already, without a
  // word: what the printer's own settings ask for tells that too.
  DEVMODEW* stored = pd->GetSpoolerDevModeW();
  const MAIN_PRIVATE_DATA* printers = stored ? WholeMainSection(pd->GetMainPrivateDataOf(stored)) : nullptr;
  // These results are added for the messages only and drop nothing further.
  for (const MAIN_PRIVATE_DATA* s : {asked, printers}) {
    if (!s) continue;
    const qv::devmode::LanguageDrops d = qv::devmode::WhatLanguageDrops(*s, language, base);
    drops.booklet = drops.booklet || d.booklet;
    drops.covers = drops.covers || d.covers;
  }
  // Told, not asked: the job goes on as it prints in this language.
  const auto say = [&](WORD text, WORD caption) {
    WCHAR t[260] = {}, c[260] = {};
    pd->GetString(text, t, 260, nullptr, false, 0);
    pd->GetString(caption, c, 260, nullptr, false, 0);
    MessageBoxW(nullptr, t, c, MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND);
  };
  if (drops.booklet) say(1145, 6308);
  if (drops.covers) say(1146, 1120);
}

void CUserDriver::ApplyApplicationRules(CApiPrintJob* pJob) {
  CApiPrinterData* pd = pJob->GetPrinterData();
  const BYTE* base = pd ? pd->GetBaseFeatures() : nullptr;
  if (!base) return;
  // The application is named by its window's title: the active window's owner when it has one
  // (the print dialog's parent), else the active window; without a title, by its program.
  WCHAR name[260] = {};
  if (HWND active = GetActiveWindow()) {
    HWND parent = GetParent(active);
    GetWindowTextW(parent != nullptr ? parent : active, name, 260);
  }
  if (name[0] == 0) GetModuleFileNameW(nullptr, name, 260);
  const std::u16string app(name);
  // The customer number is the eight bits from bit 7 on: a value of 0x500 gives 10.
  const DWORD customer = (Read<DWORD>(base, 202) >> 7) & 0xFF;
  if (customer == 200 && !app.empty()) {
    MessageBoxW(nullptr, app.c_str(), u"Application name", MB_OK);
  } else if (customer == 10) {
    static constexpr std::u16string_view kDrawing[] = {u"AutoCAD", u"Tribon", u"Modelling", u"Modeling",
                                                       u"Drafting", u"Nesting", u"HiBS", u"Batch",
                                                       u"Brava", u"Drawing"};
    for (auto word : kDrawing) {
      // Case matters in this search. The first word found is enough, since they all set the same
      // option bit.
      if (Contains(app, word)) {
        if (MAIN_PRIVATE_DATA* priv = pd->GetMainPrivateData()) {
          Write<WORD>(priv, 648, static_cast<WORD>(ImageOptions(priv) | 0x400));
        }
        break;
      }
    }
  }
}

// Plays a START_DOC record, which can come several times in a job. Roughly in order: name tags,
// adopting the DEVMODE, tag overrides, the kept layout, dropping what the language lacks, then
// telling the job. Later steps overwrite earlier ones, so the order matters. On the first start it
// also decides whether pages are recorded. Returns the bytes taken; 0 makes the dispatcher stop.
DWORD CUserDriver::DataStartDoc(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* whole = ManageBuffer(pJob, pData, cb, &consumed, JREC_START_DOC);
  if (!whole) return consumed;
  JOURNAL_RECORD_HEADER hdr;
  std::memcpy(&hdr, whole, sizeof hdr);
  // Too short for its fixed part: the record is skipped by its size without being applied.
  if (hdr.cbSize < sizeof(JREC_START_DOC_RECORD)) return consumed;
  // The player changes the name and the DEVMODE; the buffer it came in is the caller's.
  std::vector<BYTE> rec(whole, whole + hdr.cbSize);
  auto* sd = reinterpret_cast<JREC_START_DOC_RECORD*>(rec.data());
  DEVMODEW* recDm = RecordDevMode(rec);
  CControllerJob* cjob = AsControllerJob(pJob);

  // Document-name tags.
  std::u16string name = NameOf(sd);
  const bool leadingDigit = !name.empty() && name[0] >= u'0' && name[0] <= u'9';
  // A job keeps the block of its first tagged name, so later names are not searched again. One
  // marker counts anywhere in the name, the other only if the name begins with a digit.
  if (cjob && !cjob->GetTagBlock() &&
      (Contains(name, u"#JavaOstrum#") || (leadingDigit && Contains(name, u"#QWJ#")))) {
    if (BYTE* block = cjob->NewTagBlock()) {
      size_t numberEnd = 0;
      const long n = LeadingNumber(name, &numberEnd);
      if (n == 0) {
        cjob->DropTagBlock();
      } else {
        const size_t hash = name.find(u'#');
        // The name starts with the byte count, followed by the path up to the first #. What lies
        // between the first and second # becomes the document name: 12a.tmp#QWJ# gives 12, the
        // path a.tmp and the name QWJ.
        const std::u16string path = name.substr(numberEnd, hash == std::u16string::npos ? std::u16string::npos
                                                                                      : hash - numberEnd);
        // If the file is refused or unreadable, the job goes on without overrides, but the name is
        // still cut down below.
        if (n < 0 || !ReadOverrideFile(block, path.c_str(), static_cast<DWORD>(n))) cjob->DropTagBlock();
        if (hash != std::u16string::npos) {
          const size_t next = name.find(u'#', hash + 1);
          name = name.substr(hash + 1, next == std::u16string::npos ? std::u16string::npos : next - hash - 1);
          SetName(sd, name);
        }
      }
    }
  }

  CApiPrinterData* pd = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !priv) return consumed;
  // Has to be taken before AdoptDevMode, which replaces the section these values come from.
  const Layout before = ReadLayout(priv);
  // In a recorded document that has started, or after a first START_DOC with several pages per
  // sheet, a new DEVMODE must not change the sheet layout in midstream.
  const bool keepLayout = (state->bStarted && state->bBufferedDoc) || (state->bDocSeen && before.nup > 1);

  if (!name.empty() && cjob) cjob->SetDocumentName(name.c_str());

  if (recDm && !state->aPageMarks.empty() && state->nReplayPage != 0 && !state->aPageSettings.empty()) {
    // Page numbers start at 1 and the records at 0. Pages behind the last record use that one:
    // page 5 with 3 records reads index 2.
    const size_t i = std::min<size_t>(static_cast<size_t>(state->nReplayPage - 1), state->aPageSettings.size() - 1);
    recDm->dmDefaultSource = static_cast<SHORT>(state->aPageSettings[i].dmDefaultSource);
  }
  // The booklet was given up, so its duplex goes too: 1 is one-sided printing. It is set in the
  // record, before the DEVMODE is adopted.
  if (recDm && state->bBookletDropped) recDm->dmDuplex = 1;
  // What the application's settings asked for, before its DEVMODE is made the job's.
  MAIN_PRIVATE_DATA asked{};
  const MAIN_PRIVATE_DATA* recMain = recDm ? WholeMainSection(pd->GetMainPrivateDataOf(recDm)) : nullptr;
  const bool haveAsked = recMain != nullptr;
  if (haveAsked) std::memcpy(&asked, recMain, sizeof asked);

  if (recDm) {
    auto* cpd = dynamic_cast<CPrinterData*>(pd);
    // Once the flag is set, these 48 bytes survive the new DEVMODE: they are saved here and put
    // back after the adoption. Without the flag the new DEVMODE's own values stand, and they may
    // raise the flag for the records that follow.
    const bool keepBox = cpd && cpd->IsFlagSet();
    BYTE box[2 + 2 + 44];
    std::memcpy(box, reinterpret_cast<const BYTE*>(priv) + 850, sizeof box);
    AdoptDevMode(pd, recDm);
    // Read again, because the adoption may have put the section elsewhere.
    priv = pd->GetMainPrivateData();
    if (!priv) return consumed;
    if (keepBox) {
      std::memcpy(reinterpret_cast<BYTE*>(priv) + 850, box, sizeof box);
    } else if (cpd) {
      const DWORD storage = Read<DWORD>(priv, 240);
      if ((storage & (1u << 20)) && (storage & 0xFFFFF) == 10) cpd->SetFlag(true);
    }
    if (state->bBookletDropped) DropBooklet(priv);
  }
  DEVMODEW* dm = pd->GetDevModeW();

  if (const BYTE* block = cjob ? cjob->GetTagBlock() : nullptr) {
    if (const SHORT paper = Read<SHORT>(block, 26)) {
      // Stays 0, the first record, if the model does not list the paper.
      WORD index = 0;
      const LONG count = pd->GetModelRecordCount(kMediaSizeRecord);
      for (LONG i = 0; i < count; ++i) {
        const auto* r = reinterpret_cast<const BYTE*>(pd->GetModelRecord(kMediaSizeRecord, static_cast<WORD>(i)));
        if (r && Read<SHORT>(r, 16) == paper) {
          index = static_cast<WORD>(i);
          break;
        }
      }
      Write<WORD>(priv, 376, index);
    }
    if (dm) {
      if (const DWORD media = Read<DWORD>(block, 40)) dm->dmMediaType = media;
      // A custom print size replaces the index found above, so this must come after the search.
      if (Read<BYTE>(block, 12)) Write<WORD>(priv, 376, 100);
      if (Read<BYTE>(block, 0)) dm->dmPaperSize = 396;
    }
    ApplyDocumentOverrides(priv, block);
    const double margin = Read<double>(block, 208);
    // The binding margin belongs to the long or the short edge. Portrait with vertical duplex and
    // landscape with horizontal duplex bind on the long one and write 824; the other two pairs
    // write 832. One-sided printing writes neither.
    if (dm && margin > 0.2 && (dm->dmFields & DM_DUPLEX)) {
      const bool portrait = dm->dmOrientation != 2;
      const bool vertical = dm->dmDuplex == DMDUP_VERTICAL;
      const bool horizontal = dm->dmDuplex == 3;
      if ((portrait && vertical) || (!portrait && horizontal)) Write<double>(priv, 824, margin);
      if ((portrait && horizontal) || (!portrait && vertical)) Write<double>(priv, 832, margin);
    }
    if (dm) {
      const LONG count = pd->GetModelRecordCount(kMediaTypeRecord);
      // Runs after the block may have changed dmMediaType, so the index in the section matches the
      // final media type. An unlisted type leaves the index as it was.
      for (LONG i = 0; i < count; ++i) {
        const auto* r = reinterpret_cast<const BYTE*>(pd->GetModelRecord(kMediaTypeRecord, static_cast<WORD>(i)));
        if (r && Read<WORD>(r, 14) == static_cast<WORD>(dm->dmMediaType)) {
          Write<WORD>(priv, 370, static_cast<WORD>(i));
          break;
        }
      }
    }
  }

  // Puts the earlier layout back bit by bit, so the other bits in the same words keep what the new
  // DEVMODE brought.
  if (keepLayout) {
    Write<WORD>(priv, 68, static_cast<WORD>((BookletWord(priv) & ~0x0FF1u) | (before.booklet & 0x0FF1u)));
    Write<DWORD>(priv, 72, before.value72);
    Write<WORD>(priv, 76, static_cast<WORD>((Read<WORD>(priv, 76) & ~1u) | (before.word76 & 1u)));
    Write<WORD>(priv, 430, static_cast<WORD>((Read<WORD>(priv, 430) & 0x03FFu) | (before.finishing & 0xFC00u)));
    // Pages per sheet are held only for a booklet or a poster; otherwise the new value stands, and
    // the comparison below deals with the change.
    if ((before.booklet & 1) || (before.flags & kMainFlagPoster) || PosterIsOn(pJob->GetPosterFeatureSet())) {
      Write<WORD>(priv, 500, before.nup);
      Write<DWORD>(priv, 504, (NupFlags(priv) & ~0x9u) | (before.nupFlags & 0x9u));
      Write<WORD>(priv, 508, before.nupOrder);
    }
    Write<WORD>(priv, 64, static_cast<WORD>((DuplexWord(priv) & ~kDuplexInstructionSheet) |
                                            (before.duplex & kDuplexInstructionSheet)));
    // Needed a second time, since the lines above may just have brought the booklet bit back.
    if (state->bBookletDropped) DropBooklet(priv);
  }
  // Not while pages are still being recorded: the choice compares the papers of the pages noted so
  // far, which is complete only afterwards.
  if (!state->bBuffering) TakeBookletPaper(pd, priv, *state);

  // A layout that changes between two START_DOC records cannot go on filling the current sheet, so
  // the partly filled sheet is printed first. A booklet is left out of this.
  if (state->bDocSeen && (before.booklet & 1) == 0) {
    const Layout now = ReadLayout(priv);
    const bool differs = now.nup != before.nup || (now.nupFlags & 0x9u) != (before.nupFlags & 0x9u) ||
                         now.nupOrder != before.nupOrder || now.marginLong != before.marginLong ||
                         now.marginShort != before.marginShort ||
                         (now.flags & kMainFlagCustomerRule) != (before.flags & kMainFlagCustomerRule);
    if (differs && cjob) {
      const bool recorded = state->bCaptureFile || (state->bStarted && state->bBufferedDoc);
      const SHORT copies = dm ? dm->dmCopies : 1;
      // In a recorded document the flushed sheet goes out once; the copy count is put back right
      // after it.
      if (recorded && dm) dm->dmCopies = 1;
      cjob->FlushPartialSheet(before.nup > 1);
      if (recorded && dm) dm->dmCopies = copies;
      if (state->nPageLimit != 0) state->nPageLimit = 1;
    }
  }

  DropWhatTheLanguageMakesNot(pJob, haveAsked ? &asked : nullptr, !state->bDocSeen);
  pd->DevModeChanged();
  pJob->DevModeChanged();
  // The two notifications can end the job or replace the state, and the settings may have moved,
  // so everything is looked up again.
  if ((state = FindPlayState(pJob)) == nullptr || !IsJobKnown(pJob)) return consumed;
  priv = pd->GetMainPrivateData();
  dm = pd->GetDevModeW();
  // Covers the later START_DOC records of a recording. On the first one bBuffering is not decided
  // yet, so its settings are noted further down.
  if (state->bBuffering) RecordPageSettings(state, dm);

  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE language = setup ? OutputLanguage(setup) : 0xFF;
  const bool manualDuplex = priv && (DuplexWord(priv) & kDuplexManual) != 0;
  if (cjob) {
    cjob->JobStartDoc(!state->bStarted && (language == kLanguageVpdl || language == kLanguageRasterOnly9) &&
                      !manualDuplex);
  }
  ApplyApplicationRules(pJob);
  if (!IsJobKnown(pJob) || (state = FindPlayState(pJob)) == nullptr) return consumed;

  dm = pd->GetDevModeW();
  if (!dm) return consumed;
  // The count as asked for, kept before ApplyCopiesRule lowers it; the second call below and
  // nCopies both need it.
  const LONG copiesIn = dm->dmCopies;
  if (state->bBufferedDoc) ApplyCopiesRule(pJob, state, dm, copiesIn);

  if (!state->bStarted) {
    bool orderChange = false;
    const bool buffer = NeedsPageBuffering(pJob, &orderChange);
    state->bBuffering = state->bBufferedDoc = buffer ? 1 : 0;
    if (state->bBuffering && !orderChange) {
      priv = pd->GetMainPrivateData();
      // Pages that keep their order need no page file if device storage or a poster applies: the
      // output is then captured in a file. bBuffering is cleared for this while bBufferedDoc stays
      // set.
      if ((setup && DeviceStorageRule(setup)) || PosterIsOn(pJob->GetPosterFeatureSet())) {
        HANDLE capture = CreateBufferingFile();
        if (capture == INVALID_HANDLE_VALUE) {
          MarkJobFailed(pJob, GetLastError());
          // Zero, not the consumed count, so that the dispatcher ends the buffer with a failure.
          return 0;
        }
        state->bBuffering = 0;
        state->bCaptureFile = 1;
        state->bStarted = 1;
        state->nPageLimit = 0;
        if (cjob) cjob->SwitchCaptureToFile(capture);
        state->hCaptureFile = capture;
      } else {
        state->bStarted = 1;
        // Order kept and no capture file: the limit is one sheet's worth of pages.
        state->nPageLimit = priv ? PagesPerSheet(priv) : 0;
      }
    }
    // The call further up ran before bBufferedDoc was decided, so the rule is applied now for the
    // first start.
    if (state->bBufferedDoc) ApplyCopiesRule(pJob, state, dm, copiesIn);
    if (state->bBuffering) {
      // Must be the first thing in the page file: PlayLeadingCommands reads it at offset 0, and
      // PlayPage expects the START_DOC command directly behind it.
      if (!WriteLeadingIndexRecord(state)) {
        MarkJobFailed(pJob, GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
        return 0;
      }
      state->bStarted = 1;
      // The record as adopted (tags resolved), so that a replay does not read a file again.
      if (!SendBufferData(pJob, PAGE_CMD_START_DOC, pJob, rec.data(), static_cast<DWORD>(rec.size()))) {
        return 0;
      }
      RecordPageSettings(state, dm);
    }
  }
  // The number asked for and not what the device was given; the replays mark the last entry at
  // once when it is 1.
  state->nCopies = copiesIn;
  state->bDocSeen = 1;
  return consumed;
}
