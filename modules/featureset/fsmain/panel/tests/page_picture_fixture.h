// The page pictures over plain settings in memory: an A4 document on A4 sheets, one page per
// sheet, no scaling, and a 32-bit memory bitmap to draw into, with the drawing steps recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CPanelDlg.h"
#include "picture/CPanelPagePicture.h"
#include "picture/PanelPageGeometry.h"
#include "platform/gdi.h"

// Points compare by value in the tables (the platform's POINT is a plain record).
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace picturetest {

inline constexpr COLORREF kBinding = RGB(185, 203, 221);
inline constexpr COLORREF kUncoveredLine = RGB(200, 200, 200);
inline constexpr COLORREF kOrder = RGB(199, 31, 48);
inline constexpr COLORREF kGutter = RGB(155, 87, 98);
inline constexpr COLORREF kFinishing = RGB(16, 224, 225);
inline constexpr COLORREF kStaple = RGB(70, 70, 70);
inline constexpr COLORREF kCellLine = RGB(175, 175, 175);

// Settings of one picture; the input points into the block it owns.
class Settings {
 public:
  Settings() {
    m.pagesPerSheet = 1;
    m.layoutScaling = 100;
    m.duplexBinding = 2;
    in.pPrivate = &m;
    for (PANEL_PICTURE_INPUT::Size* s : {&in.paper, &in.printSize}) {
      s->recordWidth = 2100;
      s->recordLength = 2970;
    }
  }
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  MAIN_PRIVATE_DATA m{};
  PANEL_PICTURE_INPUT in;
};

// A 32-bit memory bitmap, red before anything is drawn, so that what a step leaves alone shows.
class Canvas {
 public:
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, w, h};
    FillRect(dc_, &all, red);
    DeleteObject(red);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A page of a multiple-pages sheet at (left, top), its text lines `pitch` apart.
inline PANEL_NUP_CELL PageCell(int left, int top, int width, int height, int pitch) {
  PANEL_NUP_CELL cell{};
  cell.linePitch = pitch;
  cell.pageLeft = left;
  cell.pageTop = top;
  cell.pageWidth = width;
  cell.pageHeight = height;
  return cell;
}

inline std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

// The steps of a kind and colour, in drawing order.
inline std::vector<PANEL_DRAW_OP> Ops(const std::vector<PANEL_DRAW_OP>& ops, PANEL_DRAW_OP::Kind kind, COLORREF color) {
  std::vector<PANEL_DRAW_OP> out;
  std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
               [&](const PANEL_DRAW_OP& op) { return op.kind == kind && op.color == color; });
  return out;
}

inline std::vector<std::string> Texts(const std::vector<PANEL_DRAW_OP>& ops) {
  std::vector<std::string> out;
  for (const PANEL_DRAW_OP& op : ops)
    if (op.kind == PANEL_DRAW_OP::kText) out.push_back(op.text);
  return out;
}

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// The whole page view of a 160 x 220 picture area at (10, 20) of a 200 x 260 paint context.
inline constexpr RECT kArea{10, 20, 170, 240};


inline std::vector<PANEL_DRAW_OP> DrawWhole(Settings& s, Canvas& canvas, HMODULE resources = nullptr) {
  std::vector<PANEL_DRAW_OP> ops;
  CPanelPagePicture picture;
  picture.SetTrace(&ops);
  picture.DrawPicture(s.in, canvas.dc(), kArea, resources);
  return ops;
}

}  // namespace picturetest
