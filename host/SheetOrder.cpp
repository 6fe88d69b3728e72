/*
 * Turns the printer's settings into a flat list of page numbers in printing order, with 0 for a
 * blank. Ordinary jobs are padded to whole sheets where needed and then reversed by page or by
 * N-up group. Booklets are split into stitched sets, and each set is imposed and turned on its own
 * before it joins the list. Nothing is kept between calls.
 */
#include "SheetOrder.h"

#include <algorithm>

namespace qv::host {
namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Pages a..b as one booklet, four positions a sheet (front left, front right, back left, back
// right), appended to `out`.
void Impose(int a, int b, int binding, std::vector<int>& out) {
  const int sheets = CeilDiv(b - a + 1, 4);
  // Positions are counted as if the booklet filled its sheets; those past the last page become 0.
  const int v = 4 * sheets;
  auto page = [&](int relative) { return a + relative - 1 <= b ? a + relative - 1 : 0; };
  for (int k = 1; k <= sheets; ++k) {
    int side[4] = {0, 0, 0, 0};
    // Pages 1 to 8 give 8,1,2,7 and then 6,3,4,5. With six pages the same sheets are 0,1,2,0 and
    // 6,3,4,5.
    if (binding == 0) {
      side[0] = page(v - 2 * (k - 1)), side[1] = page(2 * k - 1), side[2] = page(2 * k), side[3] = page(v - 2 * k + 1);
    } else if (binding == 1) {
      side[0] = page(2 * k - 1), side[1] = page(v - 2 * (k - 1)), side[2] = page(v - 2 * k + 1), side[3] = page(2 * k);
    }
    out.insert(out.end(), side, side + 4);
  }
}

// Reverses the set's sheets (each keeps its front before its back), then, for a tray that
// takes the sides in reverse, the order of all its sides.
void ReverseSet(std::vector<int>& set, bool faceUp, bool tray) {
  const std::size_t sheets = set.size() / 4;
  if (faceUp && sheets > 1) {
    std::vector<int> turned;
    for (std::size_t k = sheets; k-- > 0;) turned.insert(turned.end(), set.begin() + 4 * k, set.begin() + 4 * k + 4);
    set = std::move(turned);
  }
  if (tray) {
    std::vector<int> sides;
    // Moves whole sides of two cells, so left and right stay put: 8,1,2,7 becomes 2,7,8,1.
    for (std::size_t i = set.size() / 2; i-- > 0;) sides.insert(sides.end(), set.begin() + 2 * i, set.begin() + 2 * i + 2);
    set = std::move(sides);
  }
}

std::vector<int> Booklet(const SheetOrderSettings& s, bool faceUpReverse) {
  const int n = s.pages;
  const int sheets = CeilDiv(n, 4);
  const int m = s.stitchedSheets;
  std::vector<int> out;
  if (!s.stitching || m <= 0) {
    Impose(1, n, s.bookletBinding, out);
    ReverseSet(out, faceUpReverse, s.outputBinReverses);
    return out;
  }
  // Long booklets are stitched in sets of at most M sheets, the last set not much thinner.
  int sets = CeilDiv(sheets, m);
  int per = CeilDiv(sheets, sets);
  int last = sheets - (sets - 1) * per;
  // Looks for a smaller set size that leaves a fuller last set. 41 sheets in sets of 9 leave 5; 8
  // would leave 1, and 7 gives six sets ending in 6, which is taken. When sizes down to 6 all
  // fail, the allowed difference grows by one and the search restarts, so it ends.
  if (per - last > 3) {
    for (int c = per - 1, slack = 3;;) {
      const int setsC = CeilDiv(sheets, c);
      const int lastC = sheets - (setsC - 1) * c;
      if (c - lastC <= slack) {
        per = c, sets = setsC, last = lastC;
        break;
      }
      if (c - 1 > 5) {
        --c;
      } else {
        c = per - 1;
        ++slack;
      }
    }
  }
  for (int k = 0; k < sets; ++k) {
    const int a = k * 4 * per + 1;
    const int b = k + 1 == sets ? n : std::min(n, (k + 1) * 4 * per);
    if (a > b) break;
    std::vector<int> set;
    Impose(a, b, s.bookletBinding, set);
    ReverseSet(set, faceUpReverse, s.outputBinReverses);
    out.insert(out.end(), set.begin(), set.end());
  }
  return out;
}

}  // namespace

std::vector<int> SheetOrder(const SheetOrderSettings& s) {
  const int n = std::max(0, s.pages);
  // A face-up bin reverses by itself, so the user's reverse order cancels it out, unless the setup
  // turned that reversal off.
  const bool faceUpReverse = s.faceUp && (s.faceUpReverseOff ? s.reverse : !s.reverse);
  const bool plainReverse = !s.faceUp && s.reverse;
  if (s.booklet) return Booklet(s, faceUpReverse);
  std::vector<int> list;
  for (int i = 1; i <= n; ++i) list.push_back(i);
  // Set for every N-up job, even one whose groups stay in order, so that the page-by-page reversal
  // below leaves its cells alone.
  bool reversed = false;
  const int nup = s.pagesPerSheet;
  if (nup >= 2) {
    const bool reverseGroups = plainReverse || (faceUpReverse && !s.faceUpKeepsNup);
    const std::size_t group = static_cast<std::size_t>(s.duplex ? 2 * nup : nup);
    // Blanks are added before reversing so that groups are whole sheets. Five pages, 2-up in
    // duplex, become 1,2,3,4,5,0,0,0 and reversed 5,0,0,0,1,2,3,4.
    if (s.duplex || reverseGroups) {
      while (list.size() % nup != 0) list.push_back(0);
      if (s.duplex && list.size() % group != 0) list.insert(list.end(), nup, 0);
    }
    if (reverseGroups) {
      std::vector<int> groups;
      for (std::size_t g = list.size() / group; g-- > 0;) groups.insert(groups.end(), list.begin() + g * group, list.begin() + (g + 1) * group);
      list = std::move(groups);
    }
    reversed = true;
  }
  if (s.duplex && list.size() % 2 != 0) list.push_back(0);
  if (!reversed && faceUpReverse) {
    std::reverse(list.begin(), list.end());
    // Every sheet's front still comes before its back.
    if (s.duplex) {
      // Three pages are padded to 1,2,3,0, reversed to 0,3,2,1 and swapped in pairs to 3,0,1,2.
      for (std::size_t i = 0; i + 1 < list.size(); i += 2) std::swap(list[i], list[i + 1]);
    }
  } else if (!reversed && plainReverse) {
    std::reverse(list.begin(), list.end());
  }
  return list;
}

}  // namespace qv::host
