// DrawText: lines, word wrapping, alignment, tabs, '&' prefixes and end ellipses in a rectangle.
#include <algorithm>
#include <string>
#include <vector>

#include "gdi/font_object.h"
#include "platform/errors.h"

using namespace qv::platform::gdi;

namespace {

// One output line after prefix stripping, tab expansion and wrapping. prefixAt is -1 when the line
// has no underlined character; otherwise it counts UTF-16 units from the start of this line, not
// of the paragraph.
struct Line {
  std::u16string text;
  int prefixAt = -1;  // index in text of the character to underline
};

// Logical width of s. sz starts at zero, so an empty string, or a measurement that fails before
// writing it, counts as width 0.
int Width(HDC hdc, const std::u16string& s) {
  SIZE sz{0, 0};
  if (!s.empty()) GetTextExtentPoint32W(hdc, s.data(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

// Strips '&' prefixes: "&&" is a literal '&', "&x" marks x.
std::u16string StripPrefix(const std::u16string& s, int& prefixAt) {
  std::u16string out;
  prefixAt = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    // "A&&B&C" becomes "A&BC" with prefixAt 3: the first pair yields a literal '&', and the second
    // marks C at the current length of out. When several characters are marked the last one wins,
    // and a lone '&' at the end is dropped.
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&') prefixAt = static_cast<int>(out.size());
    } else if (s[i] == u'&') {
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

std::u16string ExpandTabs(const std::u16string& s, HDC hdc, int tabWidth) {
  // A zero or negative tab width would break the division below, so such text keeps its tabs.
  if (tabWidth <= 0 || s.find(u'\t') == std::u16string::npos) return s;
  std::u16string out;
  for (char16_t c : s) {
    if (c != u'\t') {
      out.push_back(c);
      continue;
    }
    // Stops are multiples of tabWidth from the start of the string. With tabWidth 40, text 50 wide
    // moves to 80, and text exactly 40 wide also moves to 80.
    const int next = (Width(hdc, out) / tabWidth + 1) * tabWidth;
    int n = 0;
    // At least one space is added for each tab. The bound of 256 spaces ends the loop even if the
    // measured width never grows.
    do out.push_back(u' ');
    while (Width(hdc, out) < next && ++n < 256);
  }
  return out;
}

// Breaks one paragraph into lines no wider than width, at spaces; a word wider than the
// rectangle stands on its own line.
void WrapParagraph(HDC hdc, const std::u16string& para, int width, std::vector<std::u16string>& out) {
  size_t pos = 0;
  // An empty paragraph still gives one line, so blank lines keep their height.
  if (para.empty()) {
    out.emplace_back();
    return;
  }
  while (pos < para.size()) {
    // With room for 7 equal characters, "hello big world" overflows at index 7 with lastBreak 5,
    // giving "hello". The next scan starts at 6, overflows at 13 and gives "big", and "world" then
    // reaches the end.
    size_t end = pos, lastBreak = std::u16string::npos;
    while (end < para.size()) {
      if (para[end] == u' ') lastBreak = end;
      // The end > pos test keeps at least one character on the line even when that character alone
      // is too wide, so each pass moves forward.
      if (Width(hdc, para.substr(pos, end - pos + 1)) > width && end > pos) break;
      ++end;
    }
    if (end >= para.size()) {
      out.push_back(para.substr(pos));
      break;
    }
    size_t cut = lastBreak != std::u16string::npos && lastBreak > pos ? lastBreak : end;
    if (lastBreak == std::u16string::npos || lastBreak < pos) {
      // No space before the overflow: the word runs on to its end.
      cut = para.find(u' ', end);
      if (cut == std::u16string::npos) {
        out.push_back(para.substr(pos));
        break;
      }
    }
    out.push_back(para.substr(pos, cut - pos));
    // The spaces at the break belong to neither line, so a wrapped line does not start with one,
    // and spaces that end the paragraph add no extra line.
    pos = cut;
    while (pos < para.size() && para[pos] == u' ') ++pos;
  }
}

// Drops units from the end until the rest plus the dots fits. If even the dots are too wide, the
// result is just "...".
std::u16string WithEllipsis(HDC hdc, const std::u16string& s, int width) {
  if (Width(hdc, s) <= width) return s;
  std::u16string t = s;
  while (!t.empty() && Width(hdc, t + u"...") > width) t.pop_back();
  return t + u"...";
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  try {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (!text || !rect) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Right-to-left reading mirrors the horizontal alignment (DT_RTLREADING, 0x20000).
    if (format & 0x00020000u) {
      // Left alignment has no bit of its own, so it is recognised by the absence of DT_RIGHT and
      // DT_CENTER. Centred text stays centred.
      if (format & DT_RIGHT) format &= ~DT_RIGHT;
      else if (!(format & DT_CENTER)) format |= DT_RIGHT;
    }
    std::u16string src;
    if (count < 0) {
      // A negative count means null-terminated text; the copy ends after 1,048,576 units, which is
      // also the most ExtTextOutW accepts.
      for (size_t i = 0; text[i] && i < (1u << 20); ++i) src.push_back(text[i]);
    } else {
      src.assign(text, text + count);
    }
    TEXTMETRICW tm;
    if (!GetTextMetricsW(hdc, &tm)) return 0;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int width = rect->right - rect->left;
    // With DT_TABSTOP, bits 8 to 15 of format give the tab size in average characters: 4 there and
    // an average width of 7 make 28.
    const int tabWidth = ((format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8) * tm.tmAveCharWidth;

    // Paragraphs: a single line, or split at CR, LF and CR LF.
    std::vector<std::u16string> paras;
    if (format & DT_SINGLELINE) {
      std::u16string one;
      // Line breaks vanish without a space in their place: "a\r\nb" becomes "ab".
      for (char16_t c : src)
        if (c != u'\r' && c != u'\n') one.push_back(c);
      paras.push_back(one);
    } else {
      std::u16string cur;
      for (size_t i = 0; i < src.size(); ++i) {
        if (src[i] == u'\r' || src[i] == u'\n') {
          paras.push_back(cur);
          cur.clear();
          if (src[i] == u'\r' && i + 1 < src.size() && src[i + 1] == u'\n') ++i;
        } else {
          cur.push_back(src[i]);
        }
      }
      // The last paragraph is added even when empty, so text ending in a line break counts one
      // more line, and empty text counts as one line.
      paras.push_back(cur);
    }

    std::vector<Line> lines;
    for (auto& p : paras) {
      Line base;
      base.text = p;
      // Prefixes go before tabs and wrapping, so that a removed '&' takes up no width in either.
      if (!(format & DT_NOPREFIX)) base.text = StripPrefix(p, base.prefixAt);
      if (format & DT_EXPANDTABS) base.text = ExpandTabs(base.text, hdc, tabWidth);
      if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        std::vector<std::u16string> parts;
        WrapParagraph(hdc, base.text, width, parts);
        // Maps the mark from paragraph to line. In "open file" with prefixAt 5, the part "file" is
        // found at 5 and its mark becomes 0. Searching on from the previous part keeps a repeated
        // word from matching its earlier occurrence.
        size_t offset = 0;
        for (auto& part : parts) {
          Line l;
          l.text = part;
          offset = base.text.find(part, offset);
          if (base.prefixAt >= 0 && offset != std::u16string::npos && base.prefixAt >= static_cast<int>(offset) &&
              base.prefixAt < static_cast<int>(offset + part.size()))
            l.prefixAt = base.prefixAt - static_cast<int>(offset);
          if (offset != std::u16string::npos) offset += part.size();
          lines.push_back(l);
        }
      } else {
        lines.push_back(base);
      }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
      for (auto& l : lines) {
        const std::u16string e = WithEllipsis(hdc, l.text, width);
        // e.size() - 3 is the number of characters kept. In "Set..." a mark at 3 or later would
        // fall on the dots, so it is cleared.
        if (e != l.text && l.prefixAt >= static_cast<int>(e.size()) - 3) l.prefixAt = -1;
        l.text = e;
      }

    int maxWidth = 0;
    for (const auto& l : lines) maxWidth = std::max(maxWidth, Width(hdc, l.text));
    const int total = lineHeight * static_cast<int>(lines.size());

    // Only resizes the rectangle and draws nothing. The edge or centre that anchors the text stays
    // put: centred text 40 wide in 0..100 gives 30..70.
    if (format & DT_CALCRECT) {
      if (format & DT_CENTER) {
        const int mid = (rect->left + rect->right) / 2;
        rect->left = mid - maxWidth / 2;
        rect->right = rect->left + maxWidth;
      } else if (format & DT_RIGHT) {
        rect->left = rect->right - maxWidth;
      } else {
        rect->right = rect->left + maxWidth;
      }
      rect->bottom = rect->top + total;
      return total;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
      if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - total) / 2;
      else if (format & DT_BOTTOM) y = rect->bottom - total;
    }
    const int firstY = y;
    // ExtTextOutW reads x and y according to the DC's alignment, so the caller's setting is
    // replaced while the lines are drawn and put back afterwards.
    const UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const auto& l : lines) {
      const int w = Width(hdc, l.text);
      int x = rect->left;
      if (format & DT_CENTER) x = rect->left + (width - w) / 2;
      else if (format & DT_RIGHT) x = rect->right - w;
      if (!(format & DT_PREFIXONLY))
        ExtTextOutW(hdc, x, y, options, rect, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
      if (l.prefixAt >= 0 && !(format & DT_HIDEPREFIX) && l.prefixAt < static_cast<int>(l.text.size())) {
        // The bar runs between the widths of the text before the marked character and of the text
        // including it.
        const int x0 = x + Width(hdc, l.text.substr(0, static_cast<size_t>(l.prefixAt)));
        const int x1 = x + Width(hdc, l.text.substr(0, static_cast<size_t>(l.prefixAt) + 1));
        // The prefix underline is one pixel-high bar just below the baseline.
        RECT bar{x0, y + tm.tmAscent + 1, x1, y + tm.tmAscent + 2};
        RECT devBar;
        // Both corners are transformed and then sorted, because a mapping may flip an axis.
        const PointD a = DcToDevice(*dc, {static_cast<double>(bar.left), static_cast<double>(bar.top)});
        const PointD b = DcToDevice(*dc, {static_cast<double>(bar.right), static_cast<double>(bar.bottom)});
        devBar = RECT{static_cast<LONG>(std::min(a.x, b.x)), static_cast<LONG>(std::min(a.y, b.y)),
                      static_cast<LONG>(std::max(a.x, b.x)), static_cast<LONG>(std::max(a.y, b.y))};
        // Scaling down can bring both edges to the same row; the bar then keeps a height of one
        // pixel.
        if (devBar.bottom == devBar.top) ++devBar.bottom;
        const PointD c = DcToDevice(*dc, {static_cast<double>(rect->left), static_cast<double>(rect->top)});
        const PointD d = DcToDevice(*dc, {static_cast<double>(rect->right), static_cast<double>(rect->bottom)});
        const RECT devClip{static_cast<LONG>(std::min(c.x, d.x)), static_cast<LONG>(std::min(c.y, d.y)),
                           static_cast<LONG>(std::max(c.x, d.x)), static_cast<LONG>(std::max(c.y, d.y))};
        DcFillRectDevice(*dc, devBar, dc->st.textColor, (format & DT_NOCLIP) ? nullptr : &devClip);
      }
      y += lineHeight;
    }
    SetTextAlign(hdc, oldAlign);
    // The height runs from the top of the rectangle to the bottom of the last line: an offset of 7
    // and a total of 16 return 23.
    return (y - rect->top) > 0 ? firstY - rect->top + total : total;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
