// The security watermark preview drawn into memory bitmaps with the module's own pattern tiles
// and FreeType faces: pictures written as PNG files that pngcheck accepts and that match small
// golden images (FreeType-dependent: QV_WRITE_FIXTURES=1 writes them anew), and the rules that
// show in the pixels (monochrome printers, text off, outline text, unknown patterns), in the
// record (page diagonal, offsets) and in a 0 x 0 control; and the drawing primitives on a plain
// surface.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fm_test_module.h"
#include "model_record.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "preview/CDrawPreview.h"
#include "testing/fake_printer_data.h"
#include "ui/PngPicture.h"

extern char** environ;

namespace {

using qv::fm::CDrawPreview;
using qv::fm::PreviewState;
using qv::platform::ui::Snapshot;

// Default size of a rendered picture. ExpectGolden insists on this width and compares whole
// snapshots, so a change here needs the golden images written anew.
constexpr int kW = 96;
constexpr int kH = 72;

// A printer whose model image holds two paper records of 48 bytes, 2100 x 2970 as index 0 and 2159
// x 2794 as index 1. Width sits at byte 24 and length at byte 26, in tenths of a millimetre, so
// 2100 is the 210 mm of A4. The source paper is a separate copy of record 0, so a test can change
// it without touching the model image.
class PreviewPrinter : public qv::testing::FakePrinterData {
 public:
  PreviewPrinter() {
    std::vector<BYTE> image;
    for (const auto& [w, l] : {std::pair<WORD, WORD>{2100, 2970}, std::pair<WORD, WORD>{2159, 2794}}) {
      std::vector<BYTE> r(48);
      MODEL_RECORD_HEADER h{3, static_cast<SHORT>(image.size() / 48), 48, MODEL_RECORD_TAG};
      std::memcpy(r.data(), &h, sizeof h);
      std::memcpy(&r[24], &w, 2);
      std::memcpy(&r[26], &l, 2);
      image.insert(image.end(), r.begin(), r.end());
    }
    SetModelImage(image);
    PRINTER_SETUP_BLOCK setup{};
    SetSetupBlock(setup);
    source_ = std::vector<BYTE>(image.begin(), image.begin() + 48);
  }
  WORD GetUserLanguage() override { return language; }
  BYTE* GetSourceMediaSize() override { return source_.empty() ? nullptr : source_.data(); }
  void SetMonochrome(bool mono) {
    PRINTER_SETUP_BLOCK s = *GetPrinterSetup();
    s.lockFlags = mono ? 0x80 : 0;
    SetSetupBlock(s);
  }
  void SetSourceSize(WORD w, WORD l) {
    std::memcpy(&source_[24], &w, 2);
    std::memcpy(&source_[26], &l, 2);
  }
  WORD language = 0x0409;

 private:
  std::vector<BYTE> source_;
};

// A watermark of three lines, one repeat, no offsets and no flags; a test then sets just the
// fields it is about. The {} matters: unnamed fields must read as 0, and the texts are copied
// without their terminators.
SECURITY_WMARK_RECORD Record(DWORD pattern, DWORD colourName, COLORREF colour, DWORD angle) {
  SECURITY_WMARK_RECORD r{};
  const char16_t* lines[3] = {u"CONFIDENTIAL", u"Zebra", u"2026"};
  for (int i = 0; i < 3; ++i) {
    WCHAR* out = i == 0 ? r.szLine1Text : i == 1 ? r.szLine2Text : r.szLine3Text;
    std::char_traits<char16_t>::copy(out, lines[i], std::char_traits<char16_t>::length(lines[i]));
  }
  std::strcpy(r.szFaceName, "Arial");
  r.crColor = colour;
  r.dwColorNameId = colourName;
  r.dwSize = 36;
  r.dwDecoration = 2;
  r.dwAngle = angle;
  r.dwRepeatCount = 1;
  r.dwPattern = pattern;
  return r;
}

// A COLORREF as the pictures hold their pixels (0xRRGGBB).
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A golden image through the driver's own PNG reader; no colour is made transparent.
bool ReadPng(const std::string& path, Snapshot* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngPicture picture;
  if (data.empty() || !picture.Decode(data.data(), data.size(), CLR_INVALID, -1, nullptr)) return false;
  out->width = picture.width;
  out->height = picture.height;
  out->pixels.clear();
  // The decoder gives four bytes a pixel with blue first: 00 80 FF and a fourth byte become
  // 0xFF8000, the same form Rgb() makes. The fourth byte is dropped.
  for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
    out->pixels.push_back((picture.pixels[i + 2] << 16) | (picture.pixels[i + 1] << 8) | picture.pixels[i]);
  return true;
}

// pngcheck's verdict on a file, started with an argument vector.
int PngCheck(const std::string& path) {
  const char* argv[] = {"pngcheck", "-q", path.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns an error number instead of setting errno. A failed
  // start counts as -1, which ExpectGolden reports like a rejected file.
  if (posix_spawnp(&pid, "pngcheck", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Renders with a window, a loaded module and memory contexts, while printer_, main_ and devMode_
// are the inputs that tests vary. Previews get pointers to these members, and PreviewState() is
// shared between previews, so a test can set the state before a render and read what the render
// left there.
class PreviewPicture : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    Load(LOAD_LIBRARY_AS_DATAFILE, QV_SECURITY_WMARK_MODULE_FILE, u"QWSW31RT.dll");
    owner_ = CreateWindowExW(0, u"Static", u"preview", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, module_, nullptr);
    ASSERT_NE(owner_, nullptr);
    main_.paperIndex = main_.printSizeIndex = 0;
    main_.pagesPerSheet = 1;
    devMode_.dmOrientation = 1;
    // This state lives outside the fixture, so without the reset a test would start with the
    // angle, offsets and flags of the one before.
    PreviewState() = {};
  }
  void TearDown() override {
    if (owner_ != nullptr) DestroyWindow(owner_);
    TestModuleRoot::TearDown();
  }

  // Draws r into a memory context and reads it back pixel by pixel. The record is taken by
  // reference because a render may write to it: angle, offsets and dwRecalcSpacing are checked
  // afterwards. When RenderPreview returns false the snapshot stays empty, with width 0.
  Snapshot Render(SECURITY_WMARK_RECORD& r, DWORD drawText = 1, int w = kW, int h = kH) {
    CDrawPreview preview(owner_, &main_, nullptr, &printer_, &devMode_, &r, drawText);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    Snapshot s;
    // A new memory context holds a 1 x 1 bitmap, so the w x h pixels read below come from a bitmap
    // that RenderPreview leaves selected in mem.
    if (preview.RenderPreview(mem, screen, w, h)) {
      s.width = w, s.height = h;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const COLORREF c = GetPixel(mem, x, y);
          s.pixels.push_back(Rgb(c));
        }
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return s;
  }

  // Writes the picture under the test's root, has pngcheck judge it, then either compares it with
  // the golden file or, when the variable starts with 1, replaces that file and compares nothing.
  // The ASSERTs end only this helper, not the calling test.
  void ExpectGolden(const Snapshot& got, const std::string& name) {
    ASSERT_EQ(got.width, kW);
    const std::string written = root_ + "/" + name;
    const auto bytes = qv::platform::ui::EncodePng(got);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // pngcheck opens it.
    std::ofstream(written, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(PngCheck(written), 0) << written;
    const std::string golden = std::string(QV_FM_GOLDEN_DIR) + "/" + name;
    if (const char* w = std::getenv("QV_WRITE_FIXTURES"); w != nullptr && *w == '1') {
      std::filesystem::copy_file(written, golden, std::filesystem::copy_options::overwrite_existing);
      return;
    }
    Snapshot want;
    ASSERT_TRUE(ReadPng(golden, &want)) << golden;
    EXPECT_TRUE(want == got) << name << ": the picture differs from its golden image";
  }

  static std::set<std::uint32_t> Colours(const Snapshot& s) { return {s.pixels.begin(), s.pixels.end()}; }

  PreviewPrinter printer_;
  MAIN_PRIVATE_DATA main_{};
  DEVMODEW devMode_{};
  HWND owner_ = nullptr;
};

TEST_F(PreviewPicture, PatternsAndColoursMatchTheirGoldenImages) {
  const struct {
    DWORD pattern, colourName;
    COLORREF colour;
    DWORD angle, style;
    const char* name;
  } cases[] = {
      {0, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 0, 0, "preview_wave_black_freetype.png"},
      {3, SWM_COLOR_NAME_CYAN, SWM_COLOR_CYAN, 45, SWM_STYLE_BOLD, "preview_plaid_cyan_freetype.png"},
      {4, SWM_COLOR_NAME_MAGENTA, SWM_COLOR_MAGENTA, 30, SWM_STYLE_ITALIC, "preview_diamond_magenta_freetype.png"},
      {7, SWM_COLOR_NAME_BLACK, 0x808080, 90, 0, "preview_crystal_grey_freetype.png"},
  };
  // Text and tiles share a colour in the first three rows. In the last one the tiles are black and
  // the text 0x808080, so that grey can come only from the text.
  for (const auto& c : cases) {
    auto r = Record(c.pattern, c.colourName, c.colour, c.angle);
    r.dwStyle = c.style;
    const Snapshot s = Render(r);
    ExpectGolden(s, c.name);
    EXPECT_TRUE(Colours(s).count(Rgb(c.colour))) << c.name << ": the text shows in its colour";
  }
}

TEST_F(PreviewPicture, MonochromePrinterShowsBlackButKeepsGrey) {
  auto black = Record(2, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 20);
  const Snapshot blackPicture = Render(black);
  printer_.SetMonochrome(true);
  auto cyan = Record(2, SWM_COLOR_NAME_CYAN, SWM_COLOR_CYAN, 20);
  const Snapshot mono = Render(cyan);
  EXPECT_TRUE(mono == blackPicture) << "black tiles and black text";
  EXPECT_FALSE(Colours(mono).count(Rgb(SWM_COLOR_CYAN)));
  ExpectGolden(mono, "preview_leaf_mono_freetype.png");

  auto grey = Record(2, SWM_COLOR_NAME_MAGENTA, 0x808080, 20);
  const auto colours = Colours(Render(grey));
  EXPECT_TRUE(colours.count(0x808080)) << "a grey stays";
  EXPECT_FALSE(colours.count(SWM_COLOR_MAGENTA)) << "the tiles turn black";
}

TEST_F(PreviewPicture, TilesAloneWithoutText) {
  auto plain = Record(5, SWM_COLOR_NAME_MAGENTA, SWM_COLOR_BLACK, 0);
  const Snapshot tilesOnly = Render(plain, 0);
  // Pixels are 0xRRGGBB while a COLORREF has red lowest. Leaving out Rgb() works for magenta
  // because its red and blue bytes are equal; cyan would need the call.
  EXPECT_EQ(Colours(tilesOnly), (std::set<std::uint32_t>{0xFFFFFF, SWM_COLOR_MAGENTA}));
  auto noText = plain;
  noText.wPreviewNoText = 1;
  EXPECT_TRUE(Render(noText) == tilesOnly) << "wPreviewNoText";
  noText.wPreviewNoText = 0x0101;
  EXPECT_TRUE(Render(noText) == tilesOnly) << "only its low byte counts";
  EXPECT_FALSE(Render(plain) == tilesOnly) << "with the text";
}

TEST_F(PreviewPicture, OutlineTextIsWhite) {
  auto r = Record(6, SWM_COLOR_NAME_BLACK, SWM_COLOR_MAGENTA, 0);
  const Snapshot tiles = Render(r, 0);
  r.bOutline = 1;
  const Snapshot outlined = Render(r);
  EXPECT_EQ(Colours(outlined), (std::set<std::uint32_t>{0xFFFFFF, SWM_COLOR_BLACK})) << "no magenta";
  EXPECT_FALSE(outlined == tiles) << "the white text covers tile pixels";
}

TEST_F(PreviewPicture, PatternAboveSevenShowsWave) {
  auto wave = Record(0, SWM_COLOR_NAME_CYAN, SWM_COLOR_BLACK, 0);
  auto unknown = Record(9, SWM_COLOR_NAME_CYAN, SWM_COLOR_BLACK, 0);
  EXPECT_TRUE(Render(unknown) == Render(wave));
  // The three numbers fit 2643 + 3 x pattern + colour, with black 0, cyan 1 and magenta 2. Pattern
  // 9 counts as 0, giving 2643 + 0 + 1 = 2644; then 2643 + 21 + 2 = 2666 and 2643 + 3 + 0 = 2646.
  EXPECT_EQ(qv::fm::PatternTileId(9, SWM_COLOR_NAME_CYAN), 2644);
  EXPECT_EQ(qv::fm::PatternTileId(7, SWM_COLOR_NAME_MAGENTA), 2666);
  EXPECT_EQ(qv::fm::PatternTileId(1, 4242), 2646) << "any other colour name: black";
}

TEST_F(PreviewPicture, PageDiagonalWritesTheAngle) {
  // The 7 is there to be overwritten: the render derives the angle from the paper, atan(2970 /
  // 2100) = 54.7 degrees, and stores it in the record as 55.
  auto r = Record(0, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 7);
  r.bPageDiagonal = 1;
  Render(r);
  EXPECT_EQ(r.dwAngle, 55u) << "A4 portrait";
  EXPECT_EQ(PreviewState().PreviewAngle, 55.0);
  EXPECT_EQ(PreviewState().PreviewLayoutChanged, 0);
  // Only the source paper changes, not the model records, so the 0 shows which paper the angle is
  // taken from. bPageDiagonal is still set from before.
  printer_.SetSourceSize(0, 0);
  Render(r);
  EXPECT_EQ(r.dwAngle, 0u) << "a zero-width paper";
}

// The first two renders use the same record with bResetPosition set; PreviewInDialog alone decides
// whether the offsets are cleared. The panel comes first because the dialog render writes zeros
// into r.
TEST_F(PreviewPicture, DialogResetsOffsetsThePanelKeepsThem) {
  auto r = Record(0, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 0);
  r.nOffsetX = 20, r.nOffsetY = -10;
  r.bUseOffsets = r.bResetPosition = 1;
  PreviewState().PreviewInDialog = 0;
  const Snapshot panel = Render(r);
  EXPECT_EQ(r.nOffsetX, 20);
  EXPECT_EQ(r.nOffsetY, -10);
  PreviewState().PreviewInDialog = 1;
  const Snapshot dialog = Render(r);
  EXPECT_EQ(r.nOffsetX, 0);
  EXPECT_EQ(r.nOffsetY, 0);
  EXPECT_FALSE(panel == dialog) << "the text moved back to the centre";
  // Without the reset the dialog keeps the first line where it was while the angle changes.
  r.bResetPosition = 0, r.bUseOffsets = 0;
  // The dialog render left 0 here, so the offset is set again. PreviewInDialog is still 1, but
  // with bResetPosition off the render must keep the 10.
  r.nOffsetX = 10;
  PreviewState().PreviewLayoutChanged = 1;
  Render(r);
  EXPECT_EQ(r.nOffsetX, 10);
  EXPECT_EQ(PreviewState().PreviewOffsetX, 10);
}

TEST_F(PreviewPicture, PaintCopiesIntoTheControl) {
  // For a child window the menu argument carries the control id, the number later given to Paint.
  // The child lies at (10, 20) in the owner, and the picture is expected at that same place in the
  // paint context.
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 20, kW, kH, owner_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(qv::fm::kPanelPreviewControl)), module_,
                                 nullptr);
  ASSERT_NE(control, nullptr);
  HWND empty = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, owner_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(qv::fm::kDialogPreviewControl)), module_,
                               nullptr);
  ASSERT_NE(empty, nullptr);
  auto r = Record(1, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 0);
  const Snapshot want = Render(r);

  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 300, 200);
  HGDIOBJ old = SelectObject(target, surface);
  PatBlt(target, 0, 0, 300, 200, BLACKNESS);
  PAINTSTRUCT ps{};
  ps.hdc = target;
  {
    CDrawPreview preview(owner_, &main_, nullptr, &printer_, &devMode_, &r, 1);
    preview.Paint(&ps, qv::fm::kPanelPreviewControl);
    EXPECT_EQ(PreviewState().PreviewInDialog, 0);
    preview.Paint(&ps, qv::fm::kDialogPreviewControl);  // 0 x 0: nothing drawn
    EXPECT_EQ(PreviewState().PreviewInDialog, 1);
    preview.Paint(&ps, 4711);                           // no such control
    // No record at all. This call and the two before it must leave the control's area as it was:
    // the pixels are compared after them, so a stray drawing would count as a difference.
    CDrawPreview none(owner_, &main_, nullptr, &printer_, &devMode_, nullptr, 1);
    none.Paint(&ps, qv::fm::kPanelPreviewControl);
  }
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const COLORREF c = GetPixel(target, 10 + x, 20 + y);
      differ += Rgb(c) != want.pixels[static_cast<size_t>(y) * kW + x];
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(GetPixel(target, 9, 19), RGB(0, 0, 0)) << "outside the control nothing changes";
  EXPECT_EQ(GetPixel(target, 10 + kW, 20), RGB(0, 0, 0));
  SelectObject(target, old);
  DeleteObject(surface);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
}

TEST_F(PreviewPicture, DegenerateSizesAndPapersDrawNothingOrSafely) {
  auto r = Record(0, SWM_COLOR_NAME_BLACK, SWM_COLOR_BLACK, 0);
  EXPECT_EQ(Render(r, 1, 0, 0).width, 0);
  EXPECT_EQ(Render(r, 1, 1, 1).width, 1);
  // A zero-size custom paper and indices past every record: papers zero, the picture drawn.
  printer_.values()["JwCPSCount"] = {REG_DWORD, {1, 0, 0, 0}};
  printer_.values()["JwCPSData"] = {REG_BINARY, std::vector<BYTE>(48, 0)};
  // Indices go on from the two model records: 2 is custom entry 0, which exists with size 0, and 9
  // is entry 7, which does not exist.
  main_.paperIndex = 2, main_.printSizeIndex = 9;
  CDrawPreview preview(owner_, &main_, nullptr, &printer_, &devMode_, &r, 1);
  EXPECT_EQ(preview.DocumentPaper().Width(), 0);
  EXPECT_EQ(preview.OutputPaper().Width(), 0);
  RECT page{};
  preview.GetPageRect(kW, kH, &page, 1);
  EXPECT_EQ(preview.MmPerPixel(), 0.0);
  preview.GetPageRect(0, 0, &page, 1);
  EXPECT_EQ(preview.MmPerPixel(), 0.0) << "no division by a 0-pixel page";
  preview.UpdateShiftRatios();
  EXPECT_EQ(preview.Shift().across, 0.0);
  // dwRecalcSpacing is a request that one render uses up: set to 1 here, it must read 0
  // afterwards.
  r.dwRepeatCount = 2, r.dwRepeatSpacing = 5, r.dwRecalcSpacing = 1;
  EXPECT_EQ(Render(r).width, kW) << "the repeat path over a paper of no size";
  EXPECT_EQ(r.dwRecalcSpacing, 0u);
  // Values no dialog would store: drawn without a fault.
  auto wild = Record(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  wild.dwSize = 0xFFFFFFFF;
  wild.dwStyle = wild.dwDecoration = 0xFFFFFFFF;
  wild.nOffsetX = INT32_MIN, wild.nOffsetY = INT32_MAX;
  wild.dwRepeatCount = 0xFFFFFFFF, wild.dwRepeatSpacing = 0xFFFFFFFF;
  std::memset(wild.szFaceName, 'A', sizeof wild.szFaceName);  // not terminated
  for (const BYTE inDialog : {BYTE{0}, BYTE{1}}) {
    PreviewState().PreviewInDialog = inDialog;
    EXPECT_EQ(Render(wild).width, kW);
  }
  // A custom-size value shorter than its count claims.
  printer_.values()["JwCPSCount"] = {REG_DWORD, {5, 0, 0, 0}};
  // The count claims 5 entries, which would take 5 x 48 = 240 bytes, but 50 bytes hold one whole
  // entry and 2 bytes over. Its 0xFF bytes give the width 0xFFFF. main_ still has indices 2 and 9,
  // so entries 0 and 7 are asked for.
  printer_.values()["JwCPSData"] = {REG_BINARY, std::vector<BYTE>(50, 0xFF)};
  CDrawPreview shortList(owner_, &main_, nullptr, &printer_, &devMode_, &r, 1);
  EXPECT_EQ(shortList.DocumentPaper().Width(), 0xFFFF) << "the one whole entry, metric";
  EXPECT_EQ(shortList.OutputPaper().Width(), 0) << "entry 7 is not there";
}

}  // namespace

namespace {

// The drawing primitives on a plain surface: what they leave in the pixels.
class PreviewPrimitivesDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen_);
    // Made from the screen context, since a fresh memory context holds a monochrome bitmap and a
    // bitmap compatible with it would be monochrome too.
    surface_ = CreateCompatibleBitmap(screen_, 120, 80);
    old_ = SelectObject(dc_, surface_);
    PatBlt(dc_, 0, 0, 120, 80, BLACKNESS);
    main_.pagesPerSheet = 4;
    devMode_.dmOrientation = 1;
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(surface_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }
  // A preview with no window, printer or record. It reads main_ through the pointer at drawing
  // time, so a test can change layoutFlags or pagesPerSheet after making it.
  CDrawPreview Preview() { return CDrawPreview(nullptr, &main_, nullptr, nullptr, &devMode_, nullptr, 0); }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }

  HDC screen_ = nullptr, dc_ = nullptr;
  HBITMAP surface_ = nullptr;
  HGDIOBJ old_ = nullptr;
  MAIN_PRIVATE_DATA main_{};
  DEVMODEW devMode_{};
};

constexpr COLORREF kGrey = 0xAFAFAF;
constexpr COLORREF kArrow = 0x301FC7;

TEST_F(PreviewPrimitivesDrawn, TextLinesAndFramesCutAtTheLimit) {
  qv::fm::preview::PREVIEW_CELL cell{};
  cell.lineStep = 10;
  cell.pageLeft = cell.cellLeft = 10;
  cell.pageTop = cell.cellTop = 10;
  cell.pageWidth = cell.cellWidth = 50;
  cell.pageHeight = cell.cellHeight = 40;
  auto preview = Preview();
  preview.DrawTextLines(dc_, cell, RECT{0, 0, 100, 70});
  // Lines begin at the page top and go by lineStep up to and including the bottom edge: 10 + 40 =
  // 50.
  for (int y : {10, 20, 30, 40, 50}) EXPECT_EQ(At(30, y), kGrey) << y;
  EXPECT_NE(At(30, 15), kGrey);
  EXPECT_NE(At(10, 15), kGrey) << "page borders off: no frame";

  main_.layoutFlags = 1;
  PatBlt(dc_, 0, 0, 120, 80, BLACKNESS);
  // The cell now runs from 70 to 120 while the limit ends at 100, so its right edge lies outside
  // and must not be drawn. Row 25 falls between the lines at 20 and 30, so grey there can only be
  // the frame.
  cell.cellLeft = cell.pageLeft = 70;  // reaches beyond the limit's right (100)
  preview.DrawTextLines(dc_, cell, RECT{0, 0, 100, 70});
  EXPECT_EQ(At(97, 10), kGrey) << "the lines end 2 before the limit";
  EXPECT_NE(At(99, 20), kGrey);
  EXPECT_EQ(At(70, 25), kGrey) << "the left edge";
  EXPECT_NE(At(100, 25), kGrey) << "no right edge";
  EXPECT_NE(At(120 - 1, 25), kGrey);

  main_.pagesPerSheet = 1;
  PatBlt(dc_, 0, 0, 120, 80, BLACKNESS);
  preview.DrawTextLines(dc_, cell, RECT{0, 0, 100, 70});
  EXPECT_NE(At(70, 25), kGrey) << "one page per sheet: the lines only";
}

TEST_F(PreviewPrimitivesDrawn, ArrowWhiteBoxPageAndClip) {
  auto preview = Preview();
  preview.DrawArrowLine(dc_, 0, 10, 100, 10, 0, 2);
  EXPECT_EQ(At(50, 10), kArrow);
  EXPECT_EQ(At(85, 9), kArrow) << "inside the head";
  EXPECT_NE(At(85, 4), kArrow);
  preview.DrawArrowLine(dc_, 40, 40, 40, 40, 0, 2);  // no length: no head, no fault

  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc_, blue);
  CDrawPreview::DrawWhiteBox(dc_, 10, 30, 40, 60);
  SelectObject(dc_, oldPen);
  DeleteObject(blue);
  EXPECT_EQ(At(25, 45), RGB(255, 255, 255));
  EXPECT_EQ(At(10, 45), RGB(0, 0, 255)) << "outlined with the current pen";
  EXPECT_EQ(At(25, 30), RGB(0, 0, 255));

  // A 0-pixel side is raised to 1, and an inset of 1 at both ends gives 1 - 2 = -1. In the 40 x 20
  // area below, the same inset gives left 0 + 1 = 1 and bottom 20 - 1 = 19.
  const RECT page = preview.DrawPageInRect(dc_, 50, 50, 50, 50);
  EXPECT_EQ(page.right - page.left, -1) << "a 0 x 0 area: 1 x 1, then inset";
  const RECT fitted = preview.DrawPageInRect(dc_, 0, 0, 40, 20);
  EXPECT_EQ(fitted.left, 1);
  EXPECT_EQ(fitted.bottom, 19);

  const RECT clip{0, 0, 10, 10};
  CDrawPreview::SetClipRect(dc_, &clip);
  PatBlt(dc_, 0, 0, 120, 80, WHITENESS);
  // The clip comes off before the pixels are read, because GetPixel returns CLR_INVALID outside a
  // clip region.
  CDrawPreview::SetClipRect(dc_, nullptr);
  EXPECT_EQ(At(5, 5), RGB(255, 255, 255));
  EXPECT_NE(At(50, 50), RGB(255, 255, 255)) << "outside the clip";
}

TEST_F(PreviewPrimitivesDrawn, NarrowTexts) {
  auto preview = Preview();
  char out[8];
  EXPECT_STREQ(preview.ToNarrow(out, sizeof out, u"Ab\u00e9", false), "Ab\xe9") << "low bytes";
  EXPECT_STREQ(preview.ToNarrow(out, 3, u"Abcdef", false), "Ab") << "within the buffer";
  // Cut to its low byte, U+20AC would become AC. Forced, it goes through the ANSI code page, and
  // in Windows-1252 the euro sign is 0x80.
  EXPECT_STREQ(preview.ToNarrow(out, sizeof out, u"\u20ac", true), "\x80") << "forced: the ANSI code page";
  EXPECT_EQ(qv::fm::PreviewCodePage(932), 932u);
  EXPECT_EQ(qv::fm::PreviewCodePage(1252), 0u);
}

}  // namespace
