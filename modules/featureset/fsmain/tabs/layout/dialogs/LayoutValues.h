// The texts of the Layout tab and its dialogs as values: the scaling field's filters and steps,
// the layout orders a page count allows, the poster's finished sizes, the custom sizes' fields
// and captions, and the gutter and overlap grammars. Nothing here touches a window, so every
// rule can be checked on its own; the tab and the dialogs only move texts in and out.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "devmode/CustomPageSizes.h"
#include "platform/types.h"

namespace qv::layout {

// ---- decimal separators ----

// The languages whose users write decimals with a comma (primary language, low byte): the page
// size texts and fields write the comma for these languages and the point for the others.
bool UsesDecimalComma(DWORD language);
// The languages whose gutter and overlap fields read a typed comma as the decimal separator
// besides the point (primary language, low byte).
bool ReadsDecimalComma(DWORD language);
// The languages whose overlap field writes millimetres with a comma.
bool OverlapWritesComma(DWORD language);
// The gutter field writes millimetres with a comma only in German.
bool GutterWritesComma(DWORD language);
// `text` with every '.' turned into ',' when `comma`.
std::string WithSeparator(std::string text, bool comma);

// ---- scaling (percent, 20 to 500) ----

inline constexpr int kMinScale = 20;
inline constexpr int kMaxScale = 500;

struct ScaleEdit {
  std::u16string text;  // what the field shows afterwards
  bool rewritten = false;  // the field's text was changed
  int caret = -1;          // where the caret goes after a rewrite (-1: to the end)
  int value = -1;          // the value stored, -1 when nothing is stored
};
// What a change of the field does to `typed` (read with at most 5 characters).
ScaleEdit ScaleWhileTyping(const std::u16string& typed);
// What leaving the field does: always n followed by '%', n within the limits; an empty field
// keeps `stored`.
ScaleEdit ScaleOnLeaving(const std::u16string& typed, int stored);
// The spinner's step from the value last shown: steps other than +-1 land on multiples of ten
// (steps of +-5 keep a multiple of five); the caller limits the result.
int StepScale(int last, int delta);
// MulDiv(v, 1, 10) * 10: v rounded to the nearest multiple of ten, halves away from zero.
int RoundToTen(int v);

// ---- pages per sheet and their order ----

inline constexpr WORD kPagesPerSheet[] = {2, 4, 6, 9, 12, 16, 25};
inline constexpr WORD kLayoutOrderAuto = 12;
// The orders offered for `pages` per sheet, in list order (Auto first).
std::vector<WORD> LayoutOrdersFor(WORD pages, SHORT orientation);
// The text id of an order code (600 Auto, 601 + code for the others).
inline WORD LayoutOrderText(WORD code) { return code == kLayoutOrderAuto ? WORD{600} : static_cast<WORD>(601 + code); }
// Pages per sheet that turn the sheet.
inline bool TurnsSheet(WORD pages) { return pages == 2 || pages == 6 || pages == 12; }

// ---- poster ----

// "n x n (W x H unit)": the finished poster of n x n sheets of a page `width` by `length`
// (already in the shown unit, portrait or turned as the page is printed).
std::string PosterSheetsText(int n, double width, double length, const std::string& unit, bool comma);

// ---- custom page sizes ----

// A size field's text: digits with at most one separator (point or comma).
bool IsSizeText(const std::string& text);
// The field's text of `value` (hundredths of an inch or tenths of a millimetre).
std::string SizeFieldText(int value, bool millimetres, bool comma);
// A record's size in the dialog's unit (hundredths of an inch, tenths of a millimetre).
int RecordToDisplay(DWORD value, DWORD recordUnit, bool millimetres);
// A field's decimal in the record's unit: tenths of a millimetre, or thousandths of an inch in
// steps of ten.
DWORD DisplayToRecord(double value, bool millimetres);
// The size text of a record, width first, in the record's own unit ("8.50 x 11.00", then the
// unit text is added by the caller).
std::string CustomSizeCaption(const CUSTOM_PAGE_SIZE& size, bool comma);
// "Custom_01" ... : the first of the 20 names that `taken` says is free, empty when none is.
template <typename Taken>
std::string FirstFreeCustomName(const std::string& stem, Taken taken) {
  for (int i = 1; i <= static_cast<int>(CUSTOM_PAGE_SIZE_MAX); ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_%02d", stem.c_str(), i);
    if (!taken(std::string(name))) return name;
  }
  return {};
}

// ---- gutter and overlap fields ----

enum class FieldRead { kAccepted, kRefused, kIncomplete };
struct FieldValue {
  FieldRead result = FieldRead::kRefused;
  int value = 0;  // the accepted value, or the limit a refused one was set to
  bool limited = false;  // a refused value that was replaced by a limit
};
// A gutter width (hundredths of an inch or tenths of a millimetre) from at most 4 characters.
// `typing` tells a change notice from leaving the field. The point is read always, the comma
// when `comma`.
FieldValue ReadGutter(const std::string& text, bool millimetres, bool typing, int minimum, int maximum,
                      bool comma = true);
std::string GutterText(int value, bool millimetres, bool comma);
// A poster overlap (hundredths of an inch or tenths of a millimetre, 0 to `maximum`).
FieldValue ReadOverlap(const std::string& text, bool millimetres, bool typing, int maximum, bool comma = true);
std::string OverlapText(int value, bool millimetres, bool comma);
// The spinner step of both dialogs, limited to [minimum, maximum].
int StepField(int value, int delta, int minimum, int maximum);

}  // namespace qv::layout
