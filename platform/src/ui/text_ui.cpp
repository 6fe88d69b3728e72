// Text helpers of the window system: DrawText's ANSI form, tabbed extents and focus frames.
#include <algorithm>
#include <string>

#include "platform/text.h"
#include "ui/ui_internal.h"

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (!text) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const std::string a = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
  const std::u16string w = qv::U16FromCodePage(CP_ACP, a);
  return DrawTextW(hdc, w.c_str(), static_cast<int>(w.size()), rect, format);
}

DWORD GetTabbedTextExtentW(HDC hdc, LPCWSTR text, int count, int tabCount, const INT* tabStops) {
  if (!text || count < 0) return 0;
  TEXTMETRICW tm;
  if (!GetTextMetricsW(hdc, &tm)) return 0;
  const int every = (tabCount == 1 && tabStops && tabStops[0] > 0) ? tabStops[0] : 8 * tm.tmAveCharWidth;
  int x = 0, tab = 0;
  int start = 0;
  auto run = [&](int from, int to) {
    SIZE sz{0, 0};
    if (to > from) GetTextExtentPoint32W(hdc, text + from, to - from, &sz);
    x += sz.cx;
  };
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != u'\t') continue;
    run(start, i);
    start = i + 1;
    if (i == count) break;
    // The next stop past x: from the list, then every `every` pixels.
    int next = -1;
    if (tabCount > 1 && tabStops) {
      while (tab < tabCount && tabStops[tab] <= x) ++tab;
      if (tab < tabCount) next = tabStops[tab];
    }
    if (next < 0) next = every > 0 ? (x / every + 1) * every : x;
    x = next;
  }
  return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(tm.tmHeight));
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  if (!rc) return FALSE;
  // Every other pixel of the one-pixel frame, inverted.
  for (int x = rc->left; x < rc->right; ++x) {
    if (((x - rc->left) & 1) != 0) continue;
    PatBlt(hdc, x, rc->top, 1, 1, DSTINVERT);
    if (rc->bottom - 1 > rc->top) PatBlt(hdc, x, rc->bottom - 1, 1, 1, DSTINVERT);
  }
  for (int y = rc->top + 1; y < rc->bottom - 1; ++y) {
    if (((y - rc->top) & 1) != 0) continue;
    PatBlt(hdc, rc->left, y, 1, 1, DSTINVERT);
    if (rc->right - 1 > rc->left) PatBlt(hdc, rc->right - 1, y, 1, 1, DSTINVERT);
  }
  return TRUE;
}
