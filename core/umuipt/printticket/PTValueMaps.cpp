/*
 * Turns numeric DEVMODE and model values into positions in keyword runs by scanning constant
 * tables from the top and taking the first match. Each mapping function owns one table and one
 * fallback, so an unknown value still yields a usable index and there is no separate signal that
 * no row was found. The private flag travels with the index, because the same keyword position is
 * written under a different namespace depending on it. Nothing here keeps state, so the functions
 * can be called in any order.
 */
#include "PTValueMaps.h"

#include "devmode/BaseFeatures.h"
#include "printer_setup.h"

namespace {

struct KeywordRow {
  DWORD value;
  DWORD index;
  bool isPrivate;
};

// Values must stay unique because Find stops at the first match. Indexes may repeat: 43 and 267
// both give 19, so an index cannot always be turned back into one size.
constexpr KeywordRow kPaperSizes[] = {
    {1, 5, false},    {3, 12, false},   {4, 11, true},    {5, 6, false},    {6, 34, false},   {7, 4, false},
    {8, 9, false},    {9, 7, false},    {11, 13, false},  {12, 10, false},  {13, 8, false},   {14, 35, false},
    {19, 16, false},  {20, 1, false},   {27, 2, false},   {28, 3, false},   {30, 18, false},  {37, 0, false},
    {38, 17, false},  {43, 19, false},  {75, 40, false},  {77, 39, false},  {80, 41, false},  {106, 42, false},
    {256, 43, false}, {257, 14, false}, {258, 15, false}, {259, 21, false}, {260, 22, true},  {266, 38, true},
    {267, 19, false}, {268, 20, false}, {279, 36, false}, {280, 37, false}, {281, 26, true},  {283, 28, true},
    {284, 29, true},  {285, 30, true},  {286, 32, true},  {287, 31, false}, {288, 23, true},  {289, 24, true},
    {290, 25, true},  {291, 27, true},  {292, 33, true},
};

constexpr KeywordRow kMediaTypes[] = {
    {1, 1, false},   {2, 2, false},   {257, 5, false}, {258, 6, true},   {259, 7, true},   {260, 8, true},
    {261, 9, true},  {262, 10, true}, {263, 11, true}, {264, 12, false}, {265, 13, false}, {266, 18, true},
    {267, 19, true}, {268, 20, true}, {269, 21, true}, {270, 22, true},  {271, 23, true},  {272, 24, true},
    {273, 25, true}, {276, 4, false}, {277, 3, true},  {284, 0, false},  {285, 27, true},  {286, 14, true},
    {287, 15, true}, {288, 16, true}, {289, 17, true}, {290, 26, true},
};

// Several sources can share a keyword: 1 and 14 both give index 2 in psk, 3 and 268 both give
// private index 3.
constexpr KeywordRow kSources[] = {
    {1, 2, false},   {2, 4, true},    {3, 3, true},    {4, 1, false},   {5, 8, true},    {7, 0, false},
    {11, 9, true},   {14, 2, false},  {257, 5, true},  {258, 6, true},  {259, 7, true},  {261, 12, true},
    {262, 11, true}, {263, 10, true}, {264, 13, true}, {265, 14, true}, {266, 15, true}, {268, 3, true},
    {269, 4, true},  {270, 5, true},  {271, 6, true},
};

// Output-bin kinds: the index in the Dest run and the bin class. Kinds whose index is not the
// kind itself are listed with theirs; kinds without a row are the printer default.
struct BinRow {
  DWORD kind;
  DWORD index;
  DWORD binClass;
};
// Only kinds 34 and 69 have an index of their own, 74 and 73. Kinds 5, 8 and 11 to 15 have no row
// and end at the fallback of OutputBinToOptionIndex.
constexpr BinRow kBins[] = {
    {0, 0, 0},    {1, 1, 0},    {2, 2, 0},    {3, 3, 0},    {4, 4, 1},    {6, 6, 1},    {7, 7, 4},
    {9, 9, 4},    {10, 10, 4},  {16, 16, 1},  {17, 17, 1},  {18, 18, 2},  {19, 19, 0},  {20, 20, 0},
    {21, 21, 1},  {22, 22, 0},  {23, 23, 4},  {24, 24, 1},  {25, 25, 1},  {26, 26, 2},  {27, 27, 2},
    {28, 28, 1},  {29, 29, 1},  {30, 30, 1},  {31, 31, 1},  {32, 32, 1},  {33, 33, 1},  {34, 74, 1},
    {35, 35, 1},  {36, 36, 1},  {37, 37, 1},  {38, 38, 1},  {39, 39, 1},  {40, 40, 1},  {41, 41, 1},
    {42, 42, 1},  {43, 43, 1},  {44, 44, 1},  {45, 45, 0},  {46, 46, 0},  {47, 47, 3},  {48, 48, 1},
    {49, 49, 1},  {50, 50, 1},  {51, 51, 1},  {52, 52, 1},  {53, 53, 1},  {54, 54, 1},  {55, 55, 1},
    {56, 56, 1},  {57, 57, 1},  {58, 58, 1},  {59, 59, 1},  {60, 60, 1},  {61, 61, 2},  {62, 62, 2},
    {63, 63, 1},  {64, 64, 1},  {65, 65, 1},  {66, 66, 1},  {67, 67, 1},  {68, 68, 1},  {69, 73, 1},
    {70, 70, 1},  {71, 71, 1},  {72, 72, 1},
};
// Sub-bins 1 to 6 of the second mailbox kinds.
constexpr DWORD kMailbox2FUFirst = 75;
// Six sub-bins starting at 75 end at 80, so this run follows directly and ends at 86.
constexpr DWORD kMailbox2FDFirst = 81;

// The array is taken by reference so that N is deduced from the table. The result points into that
// table and is null when no row matches.
template <size_t N>
const KeywordRow* Find(const KeywordRow (&rows)[N], DWORD value) {
  for (const KeywordRow& r : rows) {
    if (r.value == value) return &r;
  }
  return nullptr;
}

}  // namespace

DWORD PaperSizeToOptionIndex(DWORD paperSize, BYTE* pPrivate, WORD langId) {
  if (pPrivate) *pPrivate = 0;
  if (const KeywordRow* r = Find(kPaperSizes, paperSize)) {
    if (pPrivate) *pPrivate = r->isPrivate ? 1 : 0;
    return r->index;
  }
  // Index 5 is the row of size 1 and index 7 the row of size 9. Both are psk keywords, which
  // agrees with the flag already cleared above.
  return (langId == 0x0409 || langId == 0x1009 || langId == 0x0C0C) ? 5 : 7;
}

DWORD OutputBinToOptionIndex(DWORD binKind, DWORD* pClass, BYTE* pPrivate, const DWORD* pSubBin) {
  if (pPrivate) *pPrivate = 1;
  if (pClass) *pClass = 0;
  for (const BinRow& r : kBins) {
    if (r.kind != binKind) continue;
    if (pClass) *pClass = r.binClass;
    // The class is stored before this return, so a sub-bin keeps the class of its mailbox. Kind 61
    // with sub-bin 3 gives 75 + 3 - 1 = 77. A null pointer or a number outside 1 to 6 falls
    // through to the plain index of the kind.
    if ((binKind == 61 || binKind == 62) && pSubBin && *pSubBin >= 1 && *pSubBin <= 6)
      return (binKind == 61 ? kMailbox2FUFirst : kMailbox2FDFirst) + *pSubBin - 1;
    return r.index;
  }
  return 0;
}

DWORD DefaultSourceToOptionIndex(DWORD defaultSource, BYTE* pPrivate, DWORD defaultIndex) {
  // Without a flag pointer the table is not consulted at all, so a caller that wants the real
  // mapping must pass one even if it ignores the flag.
  if (!pPrivate) return defaultIndex;
  *pPrivate = 1;
  if (const KeywordRow* r = Find(kSources, defaultSource)) {
    *pPrivate = r->isPrivate ? 1 : 0;
    return r->index;
  }
  *pPrivate = 0;
  return defaultIndex;
}

DWORD MediaTypeToOptionIndexFor(DWORD mediaType, BYTE* pPrivate, CApiPrinterData* pPrinterData) {
  if (pPrivate) *pPrivate = 0;
  if (const KeywordRow* r = Find(kMediaTypes, mediaType)) {
    if (pPrivate) *pPrivate = r->isPrivate ? 1 : 0;
    return r->index;
  }
  if (pPrinterData && qv::devmode::HasBaseFeature(pPrinterData->GetBaseFeatures(), "UnspecifiedMTSupport")) {
    const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
    const BYTE pdl = setup ? setup->pdlCode : 0xFF;
    // A null setup block is excluded here, so its 0xFF placeholder never counts as a language.
    // Index 26 is the same private keyword that media type 290 has in the table.
    if (setup && (pdl <= 4 || pdl == 7 || pdl == 11)) {
      if (pPrivate) *pPrivate = 1;
      return 26;
    }
  }
  return 0;
}
