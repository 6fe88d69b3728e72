/*
 * Finds the watermark record that a printer's settings select and makes it ready to draw.
 * ChosenWatermark builds one list: the printer's stored records or, failing those, the predefined
 * ones, followed by the user's own records with new names. Faces and colours are then adjusted on
 * that list, and only afterwards is an entry picked, by position or by name. Order matters
 * throughout: position decides what a low index selects, and the first of several equal names
 * wins. Texts supplies the localized wording, both for the predefined records and for an entry
 * picked by position.
 */
#include "SheetWatermark.h"

#include "SheetPaper.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace qv::host {
namespace {

// The most that is copied out of one stored record, whatever length the stored records have.
constexpr std::size_t kRecord = sizeof(WATERMARK_RECORD);

// The predefined watermarks: text id, size, style, and whether the grey of a monochrome model
// is the light one.
struct Predefined {
  DWORD text;
  DWORD size;
  DWORD style;
  bool lightGrey;
};
// The order counts: without a stored list, selection index 0 to 3 picks these rows directly, and
// PredefinedList treats the first two rows specially by their position.
constexpr Predefined kPredefined[] = {{1910, 120, 0, false}, {1910, 100, 2, false}, {1911, 150, 4, false}, {1913, 180, 4, true}};

// The palette by the ids of its names: colours 1870-1878, greys 1900-1909.
struct PaletteEntry {
  DWORD id;
  COLORREF colour;
};
// FixColour tests for the bright colours by position (entries 2 to 7, ids 1872 to 1877), so
// entries may not be moved or inserted before them. Black occurs three times; a search by colour
// stops at the first, 1870.
constexpr PaletteEntry kPalette[] = {
    {1870, RGB(0, 0, 0)},       {1871, RGB(200, 200, 200)}, {1872, RGB(255, 0, 0)},     {1873, RGB(255, 255, 0)},
    {1874, RGB(0, 255, 0)},     {1875, RGB(0, 255, 255)},   {1876, RGB(0, 0, 255)},     {1877, RGB(255, 0, 255)},
    {1878, RGB(0, 0, 0)},       {1900, RGB(230, 230, 230)}, {1901, RGB(204, 204, 204)}, {1902, RGB(179, 179, 179)},
    {1903, RGB(153, 153, 153)}, {1904, RGB(128, 128, 128)}, {1905, RGB(102, 102, 102)}, {1906, RGB(77, 77, 77)},
    {1907, RGB(51, 51, 51)},    {1908, RGB(26, 26, 26)},    {1909, RGB(0, 0, 0)}};
// Each grey id must stay paired with its colour in the palette: 1906 with 77, 1902 with 179.
constexpr DWORD kBlackId = 1870, kDarkGreyId = 1906, kLightGreyId = 1902;
constexpr COLORREF kDarkGrey = RGB(77, 77, 77), kLightGrey = RGB(179, 179, 179);

// The default face and character set of a user interface language.
struct Face {
  const char* name;
  BYTE charSet;
};
Face DefaultFace(WORD language) {
  switch (language) {
    case 17: return {"MS PGothic", 128};
    case 18: return {"Gulim", 129};
    case 192: return {"SimSun", 134};
    case 193: return {"MingLiU", 136};
    case 30: return {"Microsoft Sans Serif", 222};
    default: return {"Arial", 1};
  }
}

// A value of the user's own key of the printer ("\" in the printer's name written ",").
std::vector<BYTE> UserValue(const std::u16string& printer, const char16_t* name) {
  std::u16string key = u"SOFTWARE\\Zezuzir Adur\\";
  // A backslash would split the name into nested subkeys: "\\server\p" becomes ",,server,p".
  for (char16_t c : printer) key.push_back(c == u'\\' ? u',' : c);
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  std::vector<BYTE> out;
  // The first query only asks for the size; the second reads the data. A missing or empty value,
  // or a failed read, gives an empty vector.
  if (RegQueryValueExW(h, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    out.resize(size);
    if (RegQueryValueExW(h, name, nullptr, &type, out.data(), &size) != ERROR_SUCCESS) out.clear();
    out.resize(std::min<std::size_t>(out.size(), size));
  }
  RegCloseKey(h);
  return out;
}

// A value shorter than a DWORD counts as zero entries, the same as a missing one.
DWORD CountOf(const std::vector<BYTE>& v) {
  DWORD n = 0;
  if (v.size() >= sizeof n) std::memcpy(&n, v.data(), sizeof n);
  return n;
}

// The resource library's text of an id in the language, else in English.
class Texts {
 public:
  Texts(HANDLE printer, WORD language) : language_(language) {
    DWORD needed = 0;
    // This call has no buffer and is there only to learn the size needed. Every early return below
    // leaves source_ null, and Of then answers with empty strings.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return;
    const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    std::u16string path = di->pDriverPath != nullptr ? di->pDriverPath : u"";
    const std::size_t slash = path.rfind(u'\\');
    // The resource library is looked for in the driver's own directory, so a path without a
    // directory part ends the search.
    if (slash == std::u16string::npos) return;
    source_ = CResourceModule::Load(path.substr(0, slash + 1) + u"QWRC31RT.DLL", true);
    if (!source_) return;
    tables_.LoadStrings(source_.get(), kStringsTableEnglish, "Strings");
    if (const WORD own = StringsTableOfLanguage(language); own != 0) tables_.LoadStrings(source_.get(), own, "Strings");
  }
  std::u16string Of(DWORD id) {
    if (!source_) return {};
    WCHAR text[401] = {};
    // If the user's language cannot be selected or has no text for the id, the English table is
    // loaded again and tried; an id missing there too gives an empty string.
    if (!tables_.SelectLanguage(language_) || tables_.GetText(static_cast<WORD>(id), text, 401, nullptr) <= 0) {
      tables_.LoadStrings(source_.get(), kStringsTableEnglish, "Strings");
      tables_.SelectLanguage(9);
      if (tables_.GetText(static_cast<WORD>(id), text, 401, nullptr) <= 0) return {};
    }
    return std::u16string(text);
  }

 private:
  WORD language_;
  std::unique_ptr<CResourceModule> source_;
  CResourceManager tables_;
};

// Clears the whole field first, so no old characters remain and a terminator always follows the
// text. Longer text is cut: with a capacity of 4, "DRAFT" is stored as "DRA".
void SetWide(WCHAR* field, std::size_t capacity, const std::u16string& text) {
  std::fill(field, field + capacity, WCHAR{0});
  std::copy_n(text.begin(), std::min(text.size(), capacity - 1), field);
}

// Stops at the capacity too, as a stored field may lack its terminator.
std::u16string WideOf(const WCHAR* field, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && field[n] != 0) ++n;
  return std::u16string(field, field + n);
}

// Ignores case for A to Z only: "Draft" equals "DRAFT", but accented letters must match exactly.
// An empty name equals nothing, not even another empty name.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<WATERMARK_RECORD> PredefinedList(const WatermarkPrinter& p, Texts& texts) {
  std::vector<WATERMARK_RECORD> out;
  const Face face = DefaultFace(p.language);
  int n = 0;
  for (const Predefined& d : kPredefined) {
    ++n;
    WATERMARK_RECORD r{};
    // The second entry normally shares text 1910 with the first; in language 17 it has a text id
    // of its own.
    const DWORD text = p.language == 17 && n == 2 ? 1914 : d.text;
    const std::u16string t = texts.Of(text);
    SetWide(r.szText, std::size(r.szText), t);
    std::u16string name = t;
    // The first two entries share one text, so a number keeps their names apart for a selection by
    // name. Language 17 needs none, since their text ids differ there.
    if (n <= 2 && p.language != 17) name += n == 1 ? u" 1" : u" 2";
    SetWide(r.szName, std::size(r.szName), name);
    r.dwTextId = text;
    // The record starts zeroed, so copying one byte less than the field holds keeps the
    // terminator.
    std::strncpy(r.szFaceName, face.name, sizeof r.szFaceName - 1);
    if (p.colourModel) {
      r.crColor = 0, r.dwColorNameId = kBlackId;
    } else {
      r.crColor = d.lightGrey ? kLightGrey : kDarkGrey;
      r.dwColorNameId = d.lightGrey ? kLightGreyId : kDarkGreyId;
    }
    r.dwSize = d.size;
    r.dwStyle = d.style;
    r.dwDecoration = 2;
    r.bCentered = 1;
    r.bDiagonal = 1;
    r.bRotateCenter = 1;
    r.dwCount = 1;
    r.bFlag334 = 1;
    r.bPredefined = 1;
    r.crCustom = r.crColor;
    std::fill(std::begin(r.acrCustomColors), std::end(r.acrCustomColors), RGB(255, 255, 255));
    out.push_back(r);
  }
  return out;
}

int CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM data) {
  if (type & TRUETYPE_FONTTYPE) {
    std::string face;
    for (std::size_t i = 0; i < std::size(lf->lfFaceName) && lf->lfFaceName[i] != 0; ++i)
      face.push_back(static_cast<char>(lf->lfFaceName[i]));
    // The LPARAM carries the address of the set in TrueTypeFaces. Being a set, it absorbs faces
    // reported for both character sets.
    reinterpret_cast<std::set<std::string>*>(data)->insert(face);
  }
  // A nonzero result keeps the enumeration going.
  return 1;
}

// The TrueType faces of the screen for the character set and for character set 0.
std::set<std::string> TrueTypeFaces(BYTE charSet) {
  std::set<std::string> faces;
  HDC dc = GetDC(nullptr);
  // With an empty result, ChosenWatermark gives every printer entry the default face.
  if (dc == nullptr) return faces;
  for (BYTE set : {charSet, BYTE{0}}) {
    LOGFONTW lf{};
    lf.lfCharSet = set;
    EnumFontFamiliesExW(dc, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  }
  ReleaseDC(nullptr, dc);
  return faces;
}

// The colour a record prints in: without colour output the bright colours and colours off the
// palette become the dark grey; the palette's names follow their colours; a colour model prints
// the palette's colours as grey when it prints black and white, its greys as black in colour.
void FixColour(WATERMARK_RECORD& r, const WatermarkPrinter& p) {
  const PaletteEntry* match = nullptr;
  for (const PaletteEntry& e : kPalette) {
    if (e.colour == r.crColor) {
      match = &e;
      break;
    }
  }
  const bool bright = match != nullptr && match >= kPalette + 2 && match <= kPalette + 7;
  // A new colour takes its id along, because the tests below go by id and no longer by colour.
  if (!p.colourOutput && (match == nullptr || bright)) r.crColor = kDarkGrey, r.dwColorNameId = kDarkGreyId;
  if (!p.colourModel) return;
  const bool colourName = r.dwColorNameId >= 1870 && r.dwColorNameId <= 1878;
  const bool greyName = r.dwColorNameId >= 1900 && r.dwColorNameId <= 1909;
  // Black is replaced here as well: a predefined record of a colour model starts as black, 1870,
  // and prints as dark grey, 1906, when the output is not in colour.
  if (!p.colourOutput && colourName) r.crColor = kDarkGrey, r.dwColorNameId = kDarkGreyId;
  if (p.colourOutput && greyName) r.crColor = 0, r.dwColorNameId = kBlackId;
}

}  // namespace

// Returns false when the printer cannot be opened or nothing matches the selection; `out` is then
// left untouched.
bool ChosenWatermark(const WatermarkPrinter& p, const WMARK_SELECTION& sel, WATERMARK_RECORD& out) {
  struct Handle {
    HANDLE h = nullptr;
    // Closes the printer on every return path.
    ~Handle() {
      if (h) ClosePrinter(h);
    }
  } handle;
  std::u16string name = p.name;
  if (!OpenPrinterW(name.data(), &handle.h, nullptr)) return false;
  Texts texts(handle.h, p.language);
  // The printer's list (the temporary one while the selection asks for it), else the predefined
  // watermarks; the user's own entries of other names behind it.
  std::vector<BYTE> data;
  DWORD count = 0;
  if (sel.dwUseTempList != 0) {
    count = CountOf(PrinterValue(handle.h, u"TempJwWMarkCount"));
    if (count != 0) data = PrinterValue(handle.h, u"TempJwWMarkData");
  }
  // Reached also when the temporary list was asked for but has a count of zero.
  if (count == 0) {
    count = CountOf(PrinterValue(handle.h, u"JwWMarkCount"));
    if (count != 0) data = PrinterValue(handle.h, u"JwWMarkData");
  }
  std::vector<WATERMARK_RECORD> list;
  if (count == 0 || data.empty()) {
    list = PredefinedList(p, texts);
  } else {
    // The record length is derived from the data, not assumed: 3000 bytes for 3 records gives
    // steps of 1000. Shorter records leave the remaining fields zero, longer ones lose their tail.
    // A count larger than the number of bytes gives length 0 and no entries.
    const std::size_t size = data.size() / count;
    for (DWORD i = 0; i < count && size > 0; ++i) {
      WATERMARK_RECORD r{};
      std::memcpy(&r, data.data() + i * size, std::min(size, kRecord));
      list.push_back(r);
    }
  }
  // Marks where the printer's entries end; the face replacement below stops here and leaves the
  // user's entries as they are.
  const std::size_t printerEntries = list.size();
  const std::vector<BYTE> own = UserValue(p.name, u"JwWMarkData");
  if (const DWORD n = CountOf(UserValue(p.name, u"JwWMarkCount")); n != 0 && !own.empty()) {
    const std::size_t size = own.size() / n;
    for (DWORD i = 0; i < n && size > 0; ++i) {
      WATERMARK_RECORD r{};
      std::memcpy(&r, own.data() + i * size, std::min(size, kRecord));
      const std::u16string rn = WideOf(r.szName, std::size(r.szName));
      // The list already holds the user's earlier entries, so a name repeated among those is also
      // kept only once, the first time.
      const bool taken = std::any_of(list.begin(), list.end(),
                                     [&](const WATERMARK_RECORD& e) { return SameName(WideOf(e.szName, std::size(e.szName)), rn); });
      if (!taken) list.push_back(r);
    }
  }
  // A printer entry whose face is no TrueType face of this computer prints in the language's.
  const Face face = DefaultFace(p.language);
  const std::set<std::string> faces = TrueTypeFaces(face.charSet);
  for (std::size_t i = 0; i < printerEntries; ++i) {
    WATERMARK_RECORD& r = list[i];
    const std::string f(r.szFaceName, strnlen(r.szFaceName, sizeof r.szFaceName));
    // The comparison is exact, including case.
    if (!faces.count(f)) {
      std::memset(r.szFaceName, 0, sizeof r.szFaceName);
      std::strncpy(r.szFaceName, face.name, sizeof r.szFaceName - 1);
    }
  }
  for (WATERMARK_RECORD& r : list) FixColour(r, p);
  // An index below 4 is a position in the list; any larger one means the selection goes by name. A
  // stored list may have fewer than four entries, hence the check against its size.
  if (sel.dwSelectedIndex < 4) {
    if (sel.dwSelectedIndex >= list.size()) return false;
    out = list[sel.dwSelectedIndex];
    // A predefined entry prints its text in the user's language.
    SetWide(out.szText, std::size(out.szText), texts.Of(out.dwTextId));
    return true;
  }
  // The selection is a packed section: its name is copied out, not read in place.
  WCHAR chosen[sizeof sel.szName / sizeof(WCHAR)];
  std::memcpy(chosen, reinterpret_cast<const BYTE*>(&sel) + offsetof(WMARK_SELECTION, szName), sizeof chosen);
  const std::u16string wanted = WideOf(chosen, std::size(chosen));
  // Searches the printer's entries before the user's. An empty wanted name finds nothing.
  for (const WATERMARK_RECORD& r : list) {
    if (SameName(WideOf(r.szName, std::size(r.szName)), wanted)) {
      out = r;
      return true;
    }
  }
  return false;
}

}  // namespace qv::host
