// The page helpers of the job-control layer: the printable size in decipoints, and the sheet of
// manual-duplex instructions, drawn with GDI into a page bitmap or written in BRAXOL drawing
// commands.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CPDLInit.h"
#include "PdlJobView.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/window.h"

using qv::pdl::PdlJobView;

namespace {

// There are 720 decipoints to the inch, so 4800 pixels at 600 dpi become 5760. Fractions are cut
// off. Zero means that the size is not known: no printer data, a resolution of 0 or a failed size
// query.
WORD Decipoints(CApiPrintJob* job, WORD resolution, bool width) {
  const PdlJobView v(job);
  if (v.pd == nullptr || resolution == 0) return 0;
  LONG cx = 0, cy = 0;
  const DWORD* options = job->GetJobOptions();
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  if (!v.pd->GetPrintableAreaSize(&cx, &cy, orientation)) return 0;
  const float factor = 720.0f / static_cast<float>(resolution);
  return static_cast<WORD>(static_cast<LONG>((width ? cx : cy) * factor));
}

// The UI language of the sheet: the setup's fixed language when set, else the user's.
int SheetLanguage(const PdlJobView& v) {
  // Only the low byte is kept, so regional variants fall together: 0x0407 and 0x0C07 both give 7.
  // The font and size tables below are keyed by this value.
  if (v.setup != nullptr && v.setup->uiLanguageFixed != 0) return static_cast<int>(v.setup->uiLanguage & 0xFF);
  return v.pd != nullptr ? v.pd->GetUserLanguage() & 0xFF : 0;
}

bool ShortEdge(const PdlJobView& v) { return v.main != nullptr && (v.main->duplexBinding & 0x3FFF) == 3; }

std::u16string SheetText(const PdlJobView& v, WORD id) {
  WCHAR text[260] = {};
  // A missing string comes back empty, and the drawing code skips empty text, so one absent
  // resource costs a line and not the sheet.
  if (v.pd == nullptr || v.pd->GetString(id, text, 260, nullptr, false, 0) <= 0) return {};
  return std::u16string(text);
}

struct FONT_CHOICE {
  const char16_t* face;
  BYTE charset;
};

// `ansi` changes the face for languages 1, 13 and 41 only. The charset goes into the LOGFONT
// beside the face, so the two have to be kept as a pair.
FONT_CHOICE SheetFont(int language, bool ansi) {
  switch (language) {
    case 1:
    case 13:
    case 41: return {ansi ? u"Ms Sans Serif" : u"Microsoft Sans Serif", 178};
    case 8: return {u"Arial", 161};
    case 17: return {u"MS PGothic", 128};
    case 18: return {u"Gulim", 129};
    case 30: return {u"Microsoft Sans Serif", 222};
    case 192: return {u"SimSun", 134};
    case 193: return {u"MingLiU", 136};
    default: return {u"Arial", 0};
  }
}

// Point sizes of the title. It is drawn on one line without wrapping or clipping, so a size raised
// here can push a long translation over the sides of the sheet.
int TitleSize(int l) {
  switch (l) {
    case 2: case 8: case 22: case 25: case 39: return 25;
    case 7: return 20;
    case 10: return 24;
    case 12: case 16: return 28;
    case 19: return 26;
    case 21: return 22;
    default: return 30;
  }
}

// The same limit holds for the large line in the upper box: it must fit the width in one line.
int BindingSize(int l) {
  switch (l) {
    case 2: case 8: case 25: return 30;
    case 6: case 12: case 16: return 40;
    case 10: return 27;
    case 19: case 21: case 22: return 35;
    default: return 45;
  }
}

int LineSize(int l) {
  switch (l) {
    case 2: case 7: return 20;
    case 8: case 12: case 16: case 22: case 25: return 18;
    case 10: return 22;
    case 19: return 21;
    default: return 24;
  }
}

// Owns the fonts it creates and deletes them in its destructor, but only borrows the device
// context. It must therefore be destroyed while that context still exists and after its fonts have
// been deselected.
class SheetPainter {
 public:
  SheetPainter(HDC dc, FONT_CHOICE font, float uy) : dc_(dc), font_(font), uy_(uy) {}
  ~SheetPainter() {
    for (HGDIOBJ f : fonts_) DeleteObject(f);
  }
  HFONT Font(int points, int weight) {
    LOGFONTW lf{};
    // Points are scaled by the sheet's vertical unit instead of the screen's resolution: 20 points
    // with a unit of 600 pixels give a height of 166. The text thus grows and shrinks with the
    // paper.
    lf.lfHeight = static_cast<LONG>(static_cast<float>(points) * uy_ / 72.0f);
    lf.lfWeight = weight;
    lf.lfCharSet = font_.charset;
    std::u16string face(font_.face);
    std::memcpy(lf.lfFaceName, face.c_str(), (std::min<std::size_t>(face.size(), 31) + 1) * sizeof(WCHAR));
    HFONT f = CreateFontIndirectW(&lf);
    // A failed creation returns null and is not recorded for deletion; callers have to accept a
    // null font.
    if (f != nullptr) fonts_.push_back(f);
    return f;
  }
  // One line centred on the horizontal line t across the whole width.
  void Centred(const std::u16string& text, HFONT font, LONG cx, float t) {
    if (text.empty() || font == nullptr) return;
    HGDIOBJ old = SelectObject(dc_, font);
    LOGFONTW lf{};
    const LONG h = std::labs(Height(font));
    // The rectangle reaches one font height above and below t, so vertical centring puts the
    // middle of the line on t itself.
    RECT rc{0, static_cast<LONG>(t) - h, cx, static_cast<LONG>(t) + h};
    DrawTextW(dc_, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &rc,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    // The previous font goes back at once, because the destructor deletes this one and GDI objects
    // must not be deleted while selected.
    SelectObject(dc_, old);
    (void)lf;
  }
  LONG Height(HFONT font) const {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    return lf.lfHeight;
  }

 private:
  HDC dc_;
  FONT_CHOICE font_;
  float uy_;
  std::vector<HGDIOBJ> fonts_;
};

}  // namespace

WORD CPDLInit::GetPaperWidthDecipoints(CApiPrintJob* job, WORD resolution) const {
  return Decipoints(job, resolution, true);
}

WORD CPDLInit::GetPaperLengthDecipoints(CApiPrintJob* job, WORD resolution) const {
  return Decipoints(job, resolution, false);
}

// x is the centre line and y the top of the arrow in both forms. It is ux wide and 1.25 uy high
// with a shaft half as wide as the head. For the short edge the tip is at y and points up,
// otherwise it is at the bottom and points down.
void CPDLInit::DrawInstructionArrow(HDC dc, LONG x, LONG y, float ux, float uy, bool shortEdge) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  auto P = [](float px, float py) { return POINT{static_cast<LONG>(px), static_cast<LONG>(py)}; };
  POINT pts[7];
  if (shortEdge) {
    pts[0] = P(fx, fy);
    pts[1] = P(fx + ux / 2, fy + uy / 2);
    pts[2] = P(fx + ux / 4, fy + uy / 2);
    pts[3] = P(fx + ux / 4, fy + 1.25f * uy);
    pts[4] = P(fx - ux / 4, fy + 1.25f * uy);
    pts[5] = P(fx - ux / 4, fy + uy / 2);
    pts[6] = P(fx - ux / 2, fy + uy / 2);
  } else {
    pts[0] = P(fx, fy + 1.25f * uy);
    pts[1] = P(fx + ux / 2, fy + 0.75f * uy);
    pts[2] = P(fx + ux / 4, fy + 0.75f * uy);
    pts[3] = P(fx + ux / 4, fy);
    pts[4] = P(fx - ux / 4, fy);
    pts[5] = P(fx - ux / 4, fy + 0.75f * uy);
    pts[6] = P(fx - ux / 2, fy + 0.75f * uy);
  }
  // Inside the path bracket Polygon only records the outline. FillPath then paints it with the
  // brush selected in the context, so the caller chooses the colour.
  BeginPath(dc);
  Polygon(dc, pts, 7);
  EndPath(dc);
  FillPath(dc);
}

bool CPDLInit::DrawStartPageImage(CApiPrintJob* job, CApiObjBitmap* bitmap) {
  if (job == nullptr || bitmap == nullptr) return false;
  const PdlJobView v(job);
  CApiObjBitmap* current = job->GetCurrentBitmap();
  BITMAPINFO* info = bitmap->GetBitmapInfo();
  if (v.pd == nullptr || current == nullptr || info == nullptr || current->GetBitmapInfo() == nullptr) return false;
  const BITMAPINFO* from = current->GetBitmapInfo();
  // The sheet takes its format from the job's current page bitmap. Width and height are exchanged
  // further down for landscape, so the header must be copied before that.
  std::memcpy(&info->bmiHeader, &from->bmiHeader, sizeof(BITMAPINFOHEADER));
  // The cap of 256 entries bounds the copy, whatever colour count the header claims.
  const DWORD colours = std::min<DWORD>(from->bmiHeader.biClrUsed, 256);
  std::memcpy(info->bmiColors, from->bmiColors, colours * sizeof(RGBQUAD));
  LONG cx = 0, cy = 0;
  v.pd->GetPaperSize(&cx, &cy, 0);
  const DWORD* options = job->GetJobOptions();
  if (v.pd->GetOrientation(static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0)) == 2) {
    // The paper size was asked for with orientation 0, so landscape (2) exchanges it here. The
    // header's sides are exchanged with it, or the layout would not match the bitmap.
    std::swap(cx, cy);
    info->bmiHeader.biWidth = from->bmiHeader.biHeight;
    info->bmiHeader.biHeight = from->bmiHeader.biWidth;
  }
  if (bitmap->GetHandle() == nullptr) return false;
  // White over the pixels the header describes; a stored image size is not trusted for it.
  const BITMAPINFOHEADER& hdr = info->bmiHeader;
  // Rows of a DIB are padded to four bytes: 4961 pixels at 1 bit need 156 groups of 32 bits, which
  // is 624 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(std::labs(hdr.biWidth)) * hdr.biBitCount + 31) / 32) * 4;
  if (void* bits = bitmap->GetBits()) std::memset(bits, 0xFF, stride * static_cast<std::size_t>(std::labs(hdr.biHeight)));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (dc == nullptr) return false;
  HGDIOBJ oldBitmap = bitmap->SelectInto(dc);
  const int L = SheetLanguage(v);
  const bool shortEdge = ShortEdge(v);
  const bool ansi = job->GetPlatform() == 3;
  // The layout is written in units of a page 8.5 wide and 11 high, then stretched to the real
  // paper. A width of 4960 pixels makes ux about 583.5, so positions keep their proportions on
  // other sizes.
  const float ux = static_cast<float>(cx) / 8.5f, uy = static_cast<float>(cy) / 11.0f;
  auto I = [](float f) { return static_cast<LONG>(f); };

  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH grey = CreateSolidBrush(RGB(230, 230, 230));
  // The old pen and brush are kept so that the drawing objects can be deselected before they are
  // deleted at the end.
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, white);
  {
    // The painter lives in its own block so that its fonts are deleted before the device context
    // is.
    SheetPainter paint(dc, SheetFont(L, ansi), uy);
    paint.Centred(SheetText(v, 2200), paint.Font(TitleSize(L), 700), cx, 1.25f * uy);
    auto Bar = [&](float l, float t, float r, float b) {
      RECT rc{I(l), I(t), I(r), I(b)};
      FillRect(dc, &rc, black);
    };
    const float fcx = static_cast<float>(cx);
    Bar(0.625f * ux, 1.5f * uy, fcx - 0.625f * ux, 1.5f * uy + 0.1875f * uy);
    // The black bar lies 0.05 units right of and below the white box drawn next, leaving a shadow
    // along two sides. Drawn in the other order it would cover the box.
    Bar(0.675f * ux, 2.05f * uy, fcx - 0.575f * ux, 2.05f * uy + 1.5f * uy);
    Rectangle(dc, I(0.625f * ux), I(2 * uy), I(fcx - 0.625f * ux), I(2 * uy + 1.5f * uy));
    paint.Centred(SheetText(v, shortEdge ? 2209 : 2201), paint.Font(BindingSize(L), 700), cx, 2.5f * uy);
    paint.Centred(SheetText(v, 2208), paint.Font(20, 400), cx, 3.125f * uy);
    SelectObject(dc, grey);
    const float mid = fcx / 2;
    const float arrows[6][2] = {{mid, 4 * uy},          {mid - 1.25f * ux, 5.25f * uy}, {mid + 1.25f * ux, 5.25f * uy},
                                {mid - 2.5f * ux, 6.5f * uy}, {mid, 6.5f * uy},       {mid + 2.5f * ux, 6.5f * uy}};
    // The grey brush and the empty pen serve the arrows alone. Both are set back afterwards,
    // because the lower box needs the black outline and the white interior.
    SelectObject(dc, GetStockObject(NULL_PEN));
    for (const auto& a : arrows) DrawInstructionArrow(dc, I(a[0]), I(a[1]), ux, uy, shortEdge);
    SelectObject(dc, pen);
    SelectObject(dc, white);
    Bar(0.675f * ux, 8.05f * uy, fcx - 0.575f * ux, 8.05f * uy + 1.875f * uy);
    Rectangle(dc, I(0.625f * ux), I(8 * uy), I(fcx - 0.625f * ux), I(8 * uy + 1.875f * uy));
    HFONT lineFont = paint.Font(LineSize(L), 400);
    HGDIOBJ oldFont = lineFont != nullptr ? SelectObject(dc, lineFont) : nullptr;
    float y = 8.125f * uy;
    // The step is part of the loop header, so a missing string leaves its line blank and the
    // others keep their places. The four lines start at 8.125 units and end at 9.25, inside the
    // lower box.
    for (WORD id = 2202; id <= 2205; ++id, y += 0.375f * uy) {
      const std::u16string text = SheetText(v, id);
      if (text.empty()) continue;
      // These languages are written from right to left, so the text is aligned to the right edge
      // with reading order set. TextOutW would start it at the left margin.
      if (L == 1 || L == 13 || L == 41) {
        RECT rc{I(0.625f * ux), I(y), I(fcx - 1.125f * ux), I(y + 0.1875f * uy)};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &rc,
                  DT_RIGHT | DT_RTLREADING | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      } else {
        TextOutW(dc, I(ux), I(y), reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
      }
    }
    // The line font belongs to the painter, which is destroyed at the end of this block, so it has
    // to leave the context here.
    if (oldFont != nullptr) SelectObject(dc, oldFont);
  }
  // The order matters: pen, brush and bitmap are put back first, then the objects are deleted, and
  // the context goes last.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  if (oldBitmap != nullptr) SelectObject(dc, oldBitmap);
  DeleteObject(pen);
  DeleteObject(black);
  DeleteObject(white);
  DeleteObject(grey);
  DeleteDC(dc);
  return true;
}

bool CPDLInit::SendBraxolInstructionSheet(CApiPrintJob* job) {
  const PdlJobView v(job);
  const int L = SheetLanguage(v);
  // Languages 7, 10, 12, 16, 19 and 22 use the same 2200 range of strings as the drawn sheet. Any
  // other language gets the strings from 8920 on, whatever its own resources hold.
  const bool english = !(L == 7 || L == 10 || L == 12 || L == 16 || L == 19 || L == 22);
  const bool shortEdge = ShortEdge(v);
  // A double quote would end the TEXT command early: such characters are dropped, and each
  // text is limited so that the whole sheet stays within one command buffer.
  auto Text = [&](WORD id, bool spaceBeforeQuote) {
    // The buffer starts zeroed, so without printer data the result is an empty but complete TEXT
    // command and the sequence stays well formed.
    WCHAR text[260] = {};
    if (v.pd != nullptr) v.pd->GetString(id, text, 260, nullptr, false, 0);
    std::string narrow = ToNarrow(text, false);
    std::erase(narrow, '"');
    if (narrow.size() > 400) narrow.resize(400);
    return "TEXT \"" + narrow + (spaceBeforeQuote ? " \";" : "\";");
  };
  auto Sfnt = [](int size) { return "SFNT 'Arial', " + std::to_string(size) + ";"; };
  std::string s = "!R! RES; UNIT C;";
  s += "CSET  9U;";
  s += "MZP 3.5, 3;";
  // These sizes are separate from the tables of the drawn sheet and do not always agree: for
  // language 22 the title is 28 here and 25 there. A change to one sheet does not reach the other.
  s += Sfnt(L == 7 ? 20 : L == 10 ? 24 : (L == 12 || L == 16 || L == 22) ? 28 : L == 19 ? 26 : 30);
  s += Text(english ? 8920 : 2200, true);
  s += "MZP 1, 3.25;";
  s += "BOX 18.5, 0.3; BLK 18.5, 0.5; PAT 9;";
  s += "MZP 1, 4.5;";
  s += "BOX 18.5, 4;";
  s += "MZP 1.1, 8.5; SPD 0.15; ";
  s += "DRP 18.5, 0, 0, -3.9;";
  s += "MZP 3, 6.5; ";
  s += Sfnt(L == 10 ? 27 : (L == 12 || L == 16) ? 40 : L == 19 ? 35 : L == 22 ? 37 : 45);
  // Two choices are combined: the language picks the range and the binding edge picks the string
  // within it, for instance 8929 for an English short-edge sheet and 2201 for a German long-edge
  // one.
  s += Text(english ? (shortEdge ? 8929 : 8921) : (shortEdge ? 2209 : 2201), false);
  s += "MZP 6, 7.5;";
  s += Sfnt(L == 10 ? 19 : L == 22 ? 18 : 20);
  s += Text(english ? (shortEdge ? 8927 : 8928) : (shortEdge ? 2207 : 2208), false);
  // Start position and fill differ between arrows; the outline is the same for a whole direction
  // and is written once in each loop.
  struct ARROW {
    const char* start;
    const char* fill;
  };
  if (shortEdge) {
    static constexpr ARROW kUp[] = {{"PMZP 10.5, 9;", "GPAT 0.875; FILL;"}, {"PMZP 7, 12;", "GPAT 0.625; FILL;"},
                                    {"PMZP 14, 12;", "GPAT 0.625; FILL;"},  {"PMZP 4, 15;", "GPAT 0.375; FILL;"},
                                    {"PMZP 10.5, 15;", "GPAT 0.375; FILL;"}, {"PMZP 16.5, 15;", "GPAT 0.375; FILL;"}};
    // Each arrow opens its own path with NEWP, then moves, outlines and fills. The fill value
    // falls from 0.875 for the first arrow to 0.625 for the next two and 0.375 for the last three.
    for (const ARROW& a : kUp) {
      s += "NEWP;";
      s += a.start;
      s += "PDRP 1,  1.5,  -0.5, 0,0,  1.5,    -1, 0,0, -1.5,  -0.5, 0,1, -1.5;";
      s += a.fill;
    }
  } else {
    static constexpr ARROW kDown[] = {{"PMZP 10.5, 12.5;", "GPAT 0.875; FILL;"}, {"PMZP 7, 15;", "GPAT 0.625; FILL;"},
                                      {"PMZP 14, 15;", "GPAT 0.625; FILL;"},     {"PMZP 4, 18;", "GPAT 0.375;  FILL;"},
                                      {"PMZP 10.5, 18;", "GPAT 0.375; FILL;"},   {"PMZP 16.5, 18;", "GPAT 0.375; FILL;"}};
    for (const ARROW& a : kDown) {
      s += "NEWP;";
      s += a.start;
      s += "PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;";
      s += a.fill;
    }
  }
  s += "SLS 0.8;";
  s += Sfnt(L == 7 ? 20 : L == 10 ? 22 : (L == 12 || L == 16 || L == 22) ? 18 : L == 19 ? 21 : 24);
  s += "MZP \t1, 20; SPD 0.02; BOX 18.5, 5;";
  s += "MZP 1.1, 25; SPD 0.15;";
  s += "DRP 18.45, 0, 0, -4.9;";
  const WORD lines[4] = {static_cast<WORD>(english ? 8922 : 2202), static_cast<WORD>(english ? 8923 : 2203),
                         static_cast<WORD>(english ? 8924 : 2204), static_cast<WORD>(english ? 8925 : 2205)};
  // The four starting points are one unit apart and lie within the box that begins at 20 and is 5
  // high, so a fifth line would need a taller box.
  static constexpr const char* kLineStart[4] = {"MZP 1.8, 21; ", "MZP 1.8, 22; ", "MZP 1.8, 23; ", "MZP 1.8, 24; "};
  for (int i = 0; i < 4; ++i) {
    s += kLineStart[i];
    s += Text(lines[i], false);
  }
  s += "PAGE; EXIT; ";
  // The sheet is put together in full and sent with a single call, PAGE and EXIT included. The
  // result is true in every case and says nothing about missing strings.
  Put(job, s);
  return true;
}
