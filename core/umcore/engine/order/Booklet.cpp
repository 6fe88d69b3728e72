// The booklet step of the output order: sheets, stitching sets, the cover sheet, the page
// positions of every folded sheet for left or right binding, reversal for face-up delivery
// and for bins that need it, and the cover and last-sheet flags.
#include <algorithm>
#include <vector>

#include "main_private_data.h"
#include "order/PageOrder.h"

namespace {

DWORD CeilDiv(DWORD a, DWORD b) { return b == 0 ? 0 : (a + b - 1) / b; }

// Sheet positions of pages a..b as one booklet: four per sheet, front-left, front-right,
// back-left, back-right; 0 for a blank.
std::vector<DWORD> Impose(DWORD a, DWORD b, int variant) {
  const DWORD count = b >= a ? b - a + 1 : 0;
  const DWORD s = CeilDiv(count, 4);
  const DWORD V = 4 * s;
  std::vector<DWORD> table(4 * s, 0);
  auto page = [&](DWORD relative) { return relative >= 1 && relative <= count ? a + relative - 1 : 0; };
  for (DWORD k = 1; k <= s; ++k) {
    DWORD* sheet = &table[4 * (k - 1)];
    if (variant == 0) {
      sheet[0] = page(V - 2 * (k - 1));
      sheet[1] = page(2 * k - 1);
      sheet[2] = page(2 * k);
      sheet[3] = page(V - 2 * k + 1);
    } else if (variant == 1) {
      sheet[0] = page(2 * k - 1);
      sheet[1] = page(V - 2 * (k - 1));
      sheet[2] = page(V - 2 * k + 1);
      sheet[3] = page(2 * k);
    }
  }
  return table;
}

// Reversed (face-up delivery, or the user's reverse order): sheets in reverse order, each
// keeping front before back; then, for bins that need it, all sides in reverse order.
void Reverse(std::vector<DWORD>* table, bool reversed, bool outputBin) {
  const size_t sheets = table->size() / 4;
  if (reversed && sheets > 1) {
    std::vector<DWORD> out;
    for (size_t k = sheets; k > 0; --k) {
      out.insert(out.end(), table->begin() + static_cast<std::ptrdiff_t>(4 * (k - 1)),
                 table->begin() + static_cast<std::ptrdiff_t>(4 * k));
    }
    *table = std::move(out);
  }
  if (outputBin) {
    std::vector<DWORD> out;
    for (size_t side = table->size() / 2; side > 0; --side) {
      out.push_back((*table)[2 * (side - 1)]);
      out.push_back((*table)[2 * (side - 1) + 1]);
    }
    *table = std::move(out);
  }
}

}  // namespace

void CPageOrder::Booklet() {
  reversalDone_ = nupDone_ = coversDone_ = true;
  const DWORD n = n_;
  const int variant = (main_->bookletFlags >> 2) & 0x3;
  const bool stitching = (main_->staple & 0x200) && (main_->staple & 0xFF) == 1;
  const DWORD M = env_.maxStitched;
  const DWORD cp = CoverPrint();
  bool covers = CoversOn();
  // The user's reverse order on a face-down bin turns the stack of sheets as face-up delivery
  // does (on a face-up bin it already undoes that reversal): the last sheet comes first.
  const bool reversed = faceUp_ || plainReverse_;

  DWORD sheets = CeilDiv(n, 4);
  if (covers) {
    const DWORD k = ((cp >> 2) & 1) + ((cp >> 3) & 1) + ((cp >> 4) & 1) + ((cp >> 5) & 1);
    sheets = CeilDiv(n > k ? n - k : 0, 4) + 1;
    if (M > 0 && sheets > M && stitching) {
      coversDropped_ = true;
      main_->coverFlags &= ~0x1u;
      covers = false;
      sheets = CeilDiv(n, 4);
    }
  }
  main_->dword72 = 4 * sheets;

  main_->bookletFlags &= static_cast<WORD>(~0x0FF0);
  std::vector<DWORD> table;
  auto withCovers = [&]() {
    std::vector<DWORD> cover(4, 0);
    DWORD first = 1, last = n;
    DWORD fo = 0, fi = 0, bo = 0, bi = 0;
    if ((cp & 0x4) && first <= last) fo = first++;
    if ((cp & 0x8) && first <= last) fi = first++;
    if ((cp & 0x10) && first <= last) bo = last--;
    if ((cp & 0x20) && first <= last) bi = last--;
    if (variant == 0) {
      cover = {bo, fo, fi, bi};
    } else if (variant == 1) {
      cover = {fo, bo, bi, fi};
    }
    std::vector<DWORD> body = first <= last ? Impose(first, last, variant) : std::vector<DWORD>{};
    cover.insert(cover.end(), body.begin(), body.end());
    return cover;
  };
  if (stitching) {
    DWORD sets = M == 0 ? 1 : CeilDiv(sheets, M);
    DWORD per = CeilDiv(sheets, sets);
    DWORD last = sheets - (sets - 1) * per;
    if (per > last + 3) {
      DWORD c = per - 1, slack = 3;
      for (;;) {
        const DWORD sets2 = CeilDiv(sheets, c);
        const DWORD last2 = sheets - (sets2 - 1) * c;
        if (c - last2 <= slack) {
          per = c;
          sets = sets2;
          last = last2;
          break;
        }
        if (c - 1 > 5) {
          --c;
        } else {
          c = CeilDiv(sheets, sets);
          ++slack;
        }
      }
    }
    main_->bookletFlags = static_cast<WORD>(main_->bookletFlags | ((per & 0xFF) << 4));
    if (sets == 1) {
      table = covers ? withCovers() : Impose(1, n, variant);
      Reverse(&table, reversed, env_.outputBinFlag);
    } else {
      for (DWORD s = 0; s < sets; ++s) {
        const DWORD a = s * 4 * per + 1;
        const DWORD b = s + 1 == sets ? n : std::min(n, (s + 1) * 4 * per);
        std::vector<DWORD> part = a <= b ? Impose(a, b, variant) : std::vector<DWORD>{};
        Reverse(&part, reversed, env_.outputBinFlag);
        table.insert(table.end(), part.begin(), part.end());
      }
    }
  } else {
    table = covers ? withCovers() : Impose(1, n, variant);
    Reverse(&table, reversed, env_.outputBinFlag);
  }
  sheets = static_cast<DWORD>(table.size() / 4);
  if (main_->staple & 0x200) {
    main_->staple = static_cast<WORD>((main_->staple & 0x03FF) | ((sheets & 0x3F) << 10));
  }
  while (nodes_.size() < table.size()) Append(0);
  nodes_.resize(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    nodes_[i].page = table[i];
    if (table[i] == 0) nodes_[i].flags = 0;
  }
  if (nodes_.empty()) return;
  nodes_[4 * (sheets - 1)].flags |= 0x10;
  if (covers) {
    const bool bit6 = cp & 0x40;
    size_t first = 0;
    if (env_.outputBinFlag) {
      first = nodes_.size() - (bit6 ? 4 : 2);
    } else if (reversed) {
      first = 4 * (sheets - 1);
    }
    nodes_[first].flags |= 0xC;
    size_t front = variant == 0 ? first + 1 : first;
    if (env_.outputBinFlag && bit6) front = first + (variant == 0 ? 3 : 2);
    if (front < nodes_.size()) nodes_[front].flags |= 0x400;
    if (!bit6) {
      size_t removeAt = first + 2;
      if (env_.outputBinFlag) {
        removeAt = nodes_.size() - 4;
      } else if (reversed) {
        removeAt = nodes_.size() - 2;
      }
      if (removeAt + 2 <= nodes_.size()) {
        nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(removeAt),
                     nodes_.begin() + static_cast<std::ptrdiff_t>(removeAt + 2));
      }
    }
  }
}
