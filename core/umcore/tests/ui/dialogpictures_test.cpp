// DialogUtil's pictures over the pictures library (fixtures/libs/texts/pictures): bitmap 300
// (8 by 6, teal 0,128,128 around a red square at 2,1-4,3, grey 100,100,100 at 6,4, green
// 10,200,30 at 1,4), PNG 150 (4 by 3, made with ImageMagick: `convert -size 4x3
// xc:'rgb(0,128,128)' -fill 'rgb(255,0,0)' -draw 'point 1,1' -fill 'rgb(0,0,200)' -draw
// 'point 3,2' -strip PNG24:150.png`) and PNG 151 (4 by 3 paletted, made with Pillow: palette
// blue 0,0,255 then yellow 255,255,0, every pixel index 0 but a yellow one at 2,1). Also the
// per-language layout of the envelope prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "root_fixture.h"
#include "testing/stubs.h"
#include "ui/CBitmapHelper.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Answers the language question with a fixed value, so that a test can choose the printer's
// language; the rest is inherited from the stubs.
class Language : public qv::testing::PrinterDataStubs {
 public:
  explicit Language(WORD language) : language_(language) {}
  WORD GetUserLanguage() override { return language_; }

 private:
  WORD language_;
};

// Gives the tests a loaded pictures library, a parent window for controls and a white 60 by 60
// canvas. Tests place controls with Control, let DialogUtil draw into dc_, and read the result
// with GetPixel, so nothing has to appear on a screen.
class DialogPicturesTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(QV_TEXTS_LIBRARY, driverDir_ + "/qvpictures.so");
    module_ = LoadLibraryExW(u"QVPICTURES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    // A plain Static popup is enough of a dialog here: the drawing functions are handed the window
    // and find their controls by id among its children.
    dialog_ = CreateWindowExW(0, u"Static", u"dialog", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr, module_, nullptr);
    ASSERT_NE(dialog_, nullptr);
    canvas_ = CBitmapHelper::CreateDIB(24, 60, 60);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, canvas_);
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT all{0, 0, 60, 60};
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    // SetUp may have stopped before the canvas was made. When it exists, the bitmap must leave the
    // DC before it can be deleted, hence restore, delete the DC, delete the canvas.
    if (dc_ != nullptr) {
      SelectObject(dc_, old_);
      DeleteDC(dc_);
      DeleteObject(canvas_);
    }
    // Destroying the parent also destroys its child controls, which is why tests don't keep or
    // free what Control returns.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (module_ != nullptr) FreeLibrary(module_);
    DriverRootTest::TearDown();
  }
  // For a child window the menu parameter carries the control id. The position is relative to
  // dialog_, and the tests expect the same coordinates on the canvas.
  HWND Control(int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD, x, y, cx, cy, dialog_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module_, nullptr);
  }
  // Copies the bytes of a PNGS resource, so that tests can damage them freely; a missing id gives
  // an empty vector.
  std::vector<BYTE> Resource(WORD id) {
    HRSRC info = FindResourceW(module_, MAKEINTRESOURCEW(id), u"PNGS");
    if (info == nullptr) return {};
    auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module_, info)));
    return {p, p + SizeofResource(module_, info)};
  }

  HMODULE module_ = nullptr;
  HWND dialog_ = nullptr;
  HBITMAP canvas_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(DialogPicturesTest, PngTransparency) {
  // Colours are listed in the order the decoder stores them, blue first. Teal 0,128,128 is
  // therefore 128, 128, 0, and a transparent pixel keeps its colour while its alpha is 0.
  struct Pixel {
    int x, y;
    BYTE blue, green, red, alpha;
  };
  struct Case {
    WORD id;
    std::vector<Pixel> pixels;
    const char* why;
  } cases[] = {
      {150, {{0, 0, 128, 128, 0, 0}, {1, 1, 0, 0, 255, 255}, {3, 2, 200, 0, 0, 255}}, "the key colour of a true-colour picture"},
      {151, {{0, 0, 255, 0, 0, 0}, {2, 1, 0, 255, 255, 255}, {3, 2, 255, 0, 0, 0}}, "index 0 of a paletted one"},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> data = Resource(c.id);
    ASSERT_FALSE(data.empty()) << c.id;
    PngPicture picture;
    std::string error;
    // Both keys are passed for both pictures: the colour decides for the true-colour one, index 0
    // for the paletted one.
    ASSERT_TRUE(picture.Decode(data.data(), data.size(), DialogUtil::kPngKeyColour, 0, &error)) << error;
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 3);
    for (const Pixel& p : c.pixels) {
      // Four bytes a pixel, four pixels a row, top row first: pixel 3,2 starts at (2 * 4 + 3) * 4
      // = 44, the last of the 48 bytes.
      const BYTE* got = &picture.pixels[(p.y * 4 + p.x) * 4];
      EXPECT_EQ(std::vector<BYTE>(got, got + 4), (std::vector<BYTE>{p.blue, p.green, p.red, p.alpha}))
          << c.why << " at " << p.x << "," << p.y;
    }
  }
  PngPicture none;
  // The two Resource calls return separate temporaries of equal content; both live until the full
  // expression ends, so the pointer stays valid during Decode. Index 3 below is the alpha of pixel
  // 0,0.
  EXPECT_TRUE(none.Decode(Resource(151).data(), Resource(151).size(), kTeal, -1, nullptr));
  EXPECT_EQ(none.pixels[3], 255) << "no key index: index 0 stays opaque";
}

TEST_F(DialogPicturesTest, DamagedPngIsRefused) {
  const std::vector<BYTE> good = Resource(150);
  // Keeps the offsets used below in range: byte 30, the first 8 bytes and the cut of 20 from the
  // end.
  ASSERT_GT(good.size(), 40u);
  std::vector<BYTE> badCrc = good;
  // The signature takes 8 bytes, the chunk's length and type 8 more, and its 13 data bytes run
  // from 16 to 28. Byte 30 thus lies in the stored checksum at 29 to 32, and the width and height
  // stay readable.
  badCrc[30] ^= 0x55;  // inside IHDR: its checksum no longer holds
  struct Case {
    std::vector<BYTE> data;
    const char* why;
  } cases[] = {
      {{}, "no data"},
      {std::vector<BYTE>(good.begin(), good.begin() + 8), "the signature alone"},
      {std::vector<BYTE>(good.begin(), good.end() - 20), "cut before its end"},
      {badCrc, "a damaged header"},
      {std::vector<BYTE>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "not a PNG"},
  };
  for (const Case& c : cases) {
    PngPicture picture;
    // A non-zero start value, so that the 0 expected below proves that a refusal resets the
    // picture.
    picture.width = 9;
    std::string error;
    EXPECT_FALSE(picture.Decode(c.data.data(), c.data.size(), kTeal, 0, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(picture.width, 0) << c.why;
    EXPECT_TRUE(picture.pixels.empty()) << c.why;
  }
}

// A damaged chunk length is refused before anything of that size is allocated: an sPLT chunk
// that claims about 1.9 GB in a file of a few hundred bytes is refused as running past the
// data's end, not after libpng allocated it (that took 20 s under the sanitizers).
TEST_F(DialogPicturesTest, ChunkLongerThanTheDataIsRefusedUnread) {
  std::vector<BYTE> data = Resource(150);
  ASSERT_GT(data.size(), 33u);
  // The length comes first, big-endian: 0x73737373 is 1,936,946,035 bytes. After the type follow
  // three bytes of content, a one-letter palette name, its terminator and the sample depth.
  const BYTE chunk[] = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 'x', 0, 8};
  // Offset 33 is the 8-byte signature plus the 25 bytes of the whole IHDR chunk (length 4, type 4,
  // data 13, checksum 4).
  data.insert(data.begin() + 33, std::begin(chunk), std::end(chunk));  // after IHDR
  PngPicture picture;
  std::string error;
  EXPECT_FALSE(picture.Decode(data.data(), data.size(), kTeal, 0, &error));
  // The exact text matters: any other message would mean that the data was refused at a later step
  // or for another reason.
  EXPECT_EQ(error, "a chunk runs past the end of the PNG data");
  EXPECT_TRUE(picture.pixels.empty());
}

TEST_F(DialogPicturesTest, PngDrawnAtTheControlCorner) {
  // The corners of these controls give the pixels checked below: PNG 150's red 1,1 falls on 11,21
  // and PNG 151's yellow 2,1 on 32,6.
  ASSERT_NE(Control(1942, 10, 20, 30, 30), nullptr);
  ASSERT_NE(Control(1943, 30, 5, 30, 30), nullptr);
  DialogUtil util(nullptr, 0);
  util.SetNoDefaultBitmap(true);
  // The suppressed call has to come first, while the canvas is blank; after a real draw the pixel
  // would be red whatever this call did.
  util.LoadDefaultBitmap(dialog_, dc_);
  EXPECT_EQ(GetPixel(dc_, 11, 21), kWhite) << "turned off";
  util.SetNoDefaultBitmap(false);
  util.LoadDefaultBitmap(dialog_, dc_);
  EXPECT_TRUE(DialogUtil::LoadPngResource(dialog_, dc_, 151, 1943));
  struct Case {
    int x, y;
    COLORREF colour;
    const char* why;
  } cases[] = {
      {11, 21, kRed, "PNG 150's red pixel"},
      {13, 22, RGB(0, 0, 200), "its blue pixel"},
      {10, 20, kWhite, "its teal shows the canvas"},
      {14, 20, kWhite, "nothing right of the picture"},
      {32, 6, RGB(255, 255, 0), "PNG 151's yellow pixel"},
      {30, 5, kWhite, "its index 0 shows the canvas"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPixel(dc_, c.x, c.y), c.colour) << c.why;
  EXPECT_FALSE(DialogUtil::LoadPngResource(dialog_, dc_, 199, 1943)) << "no such picture";
  EXPECT_FALSE(DialogUtil::LoadPngResource(dialog_, dc_, 150, 1999)) << "no such control";

  // LoadPngBitmap gets just an id, with no dialog or module, so the module is set beforehand.
  util.SetModule(module_);
  HBITMAP bitmap = util.LoadPngBitmap(150);
  ASSERT_NE(bitmap, nullptr);
  BITMAP b{};
  ASSERT_NE(GetObjectW(bitmap, sizeof(b), &b), 0);
  EXPECT_EQ(b.bmWidth, 4);
  // The sign is ignored, so either row order of the bitmap passes.
  EXPECT_EQ(std::abs(b.bmHeight), 3);
  DeleteObject(bitmap);
  EXPECT_EQ(util.LoadPngBitmap(199), nullptr);
}

TEST_F(DialogPicturesTest, BitmapCentredAndTransparent) {
  struct Case {
    int cx, cy;
    bool nearTop, highlight;
    // Half the spare room for the 8 by 6 bitmap: (20 - 8) / 2 = 6 and (10 - 6) / 2 = 2. At height
    // 40 that is 17, or 7 when nearTop limits it. In the 6 by 4 control the halves would be -1,
    // yet 1,1 is expected, and the picture then runs past the control's edge without being
    // clipped.
    int dx, dy;  // where the bitmap's corner lands inside the control
    const char* why;
  } cases[] = {
      {20, 10, false, false, 6, 2, "centred"},
      {20, 40, true, false, 6, 7, "near the top: at most 7 down"},
      {20, 40, false, false, 6, 17, "centred in a tall control"},
      {6, 4, false, false, 1, 1, "a control smaller than the bitmap"},
      {20, 10, false, true, 6, 2, "highlighted"},
  };
  // Counted up for each case, because earlier controls stay in the dialog until TearDown and a
  // repeated id could find the wrong one.
  int id = 1100;
  for (const Case& c : cases) {
    // The canvas is shared by the cases, so what the previous one drew is painted over first.
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT all{0, 0, 60, 60};
    FillRect(dc_, &all, white);
    DeleteObject(white);
    ASSERT_NE(Control(++id, 4, 3, c.cx, c.cy), nullptr);
    ASSERT_TRUE(DialogUtil::LoadControlBitmap(dialog_, dc_, 300, id, c.highlight, c.nearTop)) << c.why;
    // The control sits at 4,3, so the centred case starts at 10,5 and the red picture pixel 3,2 is
    // read at 13,7.
    const int x = 4 + c.dx, y = 3 + c.dy;
    EXPECT_EQ(GetPixel(dc_, x + 3, y + 2), kRed) << c.why;
    EXPECT_EQ(GetPixel(dc_, x + 1, y + 4), RGB(10, 200, 30)) << c.why;
    EXPECT_EQ(GetPixel(dc_, x + 6, y + 4), RGB(100, 100, 100)) << c.why;
    // Picture pixel 3,4 lies just under the red square, in the teal. Highlighting shows there as
    // the light blue; otherwise the canvas shows through.
    EXPECT_EQ(GetPixel(dc_, x + 3, y + 4), c.highlight ? RGB(215, 238, 252) : kWhite) << c.why << ": the key colour";
    // In the 20-wide controls this column and the one at x + 8 are still inside the control, so
    // the highlight has to fill the picture's area and not the whole control.
    EXPECT_EQ(GetPixel(dc_, x - 1, y + 2), kWhite) << c.why << ": left of the picture";
    EXPECT_EQ(GetPixel(dc_, x + 8, y + 2), kWhite) << c.why << ": right of the picture";
  }
  // The id is that of the last control made, which exists, so the refusal comes from the bitmap.
  EXPECT_FALSE(DialogUtil::LoadControlBitmap(dialog_, dc_, 399, id, false, false)) << "no such bitmap";
}

TEST_F(DialogPicturesTest, MaskOfTheKeyColour) {
  for (bool keep : {false, true}) {
    // Loaded anew for each pass, because CreateMaskBitmap changes the bitmap it is given in both
    // modes.
    auto bitmap = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    HBITMAP mask = DialogUtil::CreateMaskBitmap(nullptr, bitmap, kTeal, keep);
    ASSERT_NE(mask, nullptr);
    HDC m = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    // Selected only after the mask is made: a bitmap can be in one DC at a time, so holding it
    // here earlier would get in the way of the call.
    HGDIOBJ oldM = SelectObject(m, mask), oldB = SelectObject(b, bitmap);
    struct Case {
      int x, y;
      bool key;
      COLORREF colour;
    } cases[] = {{0, 0, true, kTeal}, {3, 2, false, kRed}, {6, 4, false, RGB(100, 100, 100)}, {1, 4, false, RGB(10, 200, 30)}};
    for (const Case& c : cases) {
      EXPECT_EQ(GetPixel(m, c.x, c.y), c.key ? kWhite : RGB(0, 0, 0)) << c.x << "," << c.y;
      // XORed: the key colour turns black, the rest stays; copied: the mask's colours.
      const COLORREF expected = keep ? (c.key ? kTeal : RGB(0, 0, 0)) : (c.key ? RGB(0, 0, 0) : c.colour);
      EXPECT_EQ(GetPixel(b, c.x, c.y), expected) << "keep " << keep << " at " << c.x << "," << c.y;
    }
    // Both bitmaps must leave their DCs before the deletes below can take effect.
    SelectObject(m, oldM);
    SelectObject(b, oldB);
    DeleteDC(m);
    DeleteDC(b);
    DeleteObject(mask);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(DialogUtil::CreateMaskBitmap(nullptr, nullptr, kTeal, false), nullptr);
}

TEST_F(DialogPicturesTest, EnvelopePromptLayoutByLanguage) {
  struct Case {
    // The printer's language counts until setupChanged is true; then setupLanguage replaces it, as
    // in 9 with 25 growing by 40 and 25 with 9 not growing. 1049 is 1024 + 25, the same primary
    // language as 25, but does not grow, so whole ids are compared.
    WORD printerLanguage;
    bool setupChanged;
    WORD setupLanguage;
    int grown;
  } cases[] = {
      {8, false, 0, 40}, {25, false, 0, 40}, {10, false, 0, 30}, {12, false, 0, 30},
      {9, false, 0, 0},  {1049, false, 0, 0}, {9, true, 25, 40}, {25, true, 9, 0},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, since the layout call resizes and moves things and a second call
    // would add to the first.
    HWND dialog = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // All three controls start at top 150 with height 20. Control 1027 lands far to the right of
    // the dialog, which does no harm because only vertical positions are checked.
    for (int id : {IDOK, IDCANCEL, 1027})
      CreateWindowExW(0, u"Static", u"", WS_CHILD, 10 * id, 150, 40, 20, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // Declared before util, which is given its address, and so destroyed after it.
    Language data(c.printerLanguage);
    DialogUtil util(&data, 0);
    util.AdjustLayoutForLanguage(dialog, LayoutDialog::kEnvelopePrompt, c.setupChanged, c.setupLanguage);
    RECT w{}, ok{}, cancel{}, grow{};
    GetWindowRect(dialog, &w);
    DialogUtil::GetControlRect(dialog, IDOK, &ok);
    DialogUtil::GetControlRect(dialog, IDCANCEL, &cancel);
    DialogUtil::GetControlRect(dialog, 1027, &grow);
    const std::string why = std::to_string(c.printerLanguage) + "/" + std::to_string(c.setupLanguage);
    // The window, the two buttons and control 1027 change by the same amount. With 40 the window
    // is 240 high, the buttons move to 190, and 1027 keeps its top at 150 but becomes 60 high.
    EXPECT_EQ(w.bottom - w.top, 200 + c.grown) << why;
    EXPECT_EQ(ok.top, 150 + c.grown) << why;
    EXPECT_EQ(cancel.top, 150 + c.grown) << why;
    EXPECT_EQ(grow.top, 150) << why;
    EXPECT_EQ(grow.bottom - grow.top, 20 + c.grown) << why;
    DestroyWindow(dialog);
  }
}

}  // namespace
