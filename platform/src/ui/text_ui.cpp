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

namespace {

// Walks a tabbed text: run(from, to, x) for each run between tabs at its x offset from the
// start; returns the whole width. Stops: none gives every 8 average characters, one gives
// every that many pixels, more are the stops themselves, then 8 characters apart again.
template <typename Run>
int WalkTabs(HDC hdc, LPCWSTR text, int count, int tabCount, const INT* tabStops, int origin, Run run) {
  TEXTMETRICW tm;
  if (!GetTextMetricsW(hdc, &tm)) return -1;
  const int every = (tabCount == 1 && tabStops && tabStops[0] > 0) ? tabStops[0] : 8 * tm.tmAveCharWidth;
  int x = 0, tab = 0, start = 0;
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != u'\t') continue;
    SIZE sz{0, 0};
    if (i > start) GetTextExtentPoint32W(hdc, text + start, i - start, &sz);
    if (i > start) run(start, i, x);
    x += sz.cx;
    start = i + 1;
    if (i == count) break;
    // Stops count from origin; the next one past x from the list, then every `every` pixels.
    int next = -1;
    if (tabCount > 1 && tabStops) {
      while (tab < tabCount && tabStops[tab] - origin <= x) ++tab;
      if (tab < tabCount) next = tabStops[tab] - origin;
    }
    if (next < 0) next = every > 0 ? ((x + origin) / every + 1) * every - origin : x;
    x = next;
  }
  return x;
}

}  // namespace

DWORD GetTabbedTextExtentW(HDC hdc, LPCWSTR text, int count, int tabCount, const INT* tabStops) {
  if (!text || count < 0) return 0;
  TEXTMETRICW tm;
  if (!GetTextMetricsW(hdc, &tm)) return 0;
  const int x = WalkTabs(hdc, text, count, tabCount, tabStops, 0, [](int, int, int) {});
  return MAKELONG(static_cast<WORD>(std::max(0, x)), static_cast<WORD>(tm.tmHeight));
}

LONG TabbedTextOutW(HDC hdc, int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops, int origin) {
  if (!text || count < 0) return 0;
  TEXTMETRICW tm;
  if (!GetTextMetricsW(hdc, &tm)) return 0;
  const int width = WalkTabs(hdc, text, count, tabCount, tabStops, x - origin,
                             [&](int from, int to, int at) { TextOutW(hdc, x + at, y, text + from, to - from); });
  return MAKELONG(static_cast<WORD>(std::max(0, width)), static_cast<WORD>(tm.tmHeight));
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
