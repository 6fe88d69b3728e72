// The panel's printer view over the 3D library: with the stand-in in the driver directory the
// panel starts on it and paints the picture the library drew; without it the panel starts on
// the page view, and its button shows the "3D Image" / "Disabled" notice.
#include "view3d/Tq3dLibrary.h"
#include "panel_fixture.h"
#include "platform/gdi.h"

namespace paneltest {
namespace {

class Panel3DTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    CTq3dLibrary::ForgetProcessState();
    // A model the library draws: family ("Vendor") 2, generation ("GroupID") 6.
    BYTE* base = pd.GetBaseFeatures();
    ASSERT_NE(base, nullptr);
    DWORD word = 0;
    std::memcpy(&word, base + 194, 4);
    word = (word & ~(0xFFu << 5)) | (2u << 5) | (6u << 9);
    std::memcpy(base + 194, &word, 4);
  }
  void TearDown() override {
    CTq3dLibrary::ForgetProcessState();
    PanelTest::TearDown();
  }
  // The printer view painted into a 24-bit memory bitmap of the panel's size.
  struct Painted {
    std::vector<BYTE> pixels;
    int width = 0, height = 0, stride = 0;
    COLORREF At(int x, int y) const {
      const BYTE* p = pixels.data() + static_cast<size_t>(height - 1 - y) * stride + 3 * x;
      return RGB(p[2], p[1], p[0]);
    }
  };
  Painted Paint(CPanelDlg& panel) {
    RECT client{};
    GetClientRect(panel.Window(), &client);
    Painted out;
    out.width = client.right;
    out.height = client.bottom;
    out.stride = (out.width * 3 + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = out.width;
    info.bmiHeader.biHeight = out.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    paint.rcPaint = client;
    EXPECT_EQ(panel.PaintPrinterPicture(paint), 1);
    GdiFlush();
    out.pixels.assign(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + out.stride * out.height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
  }
};

}  // namespace

TEST_F(Panel3DTest, WithTheLibraryThePrinterViewShowsItsPicture) {
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/QW3M31RT.so", driverDir_ + "/QW3M31RT.so");
  CPanelDlg& panel = Open();
  ASSERT_EQ(panel.Get3DState(), 2) << "the stand-in's display check answers 1";
  EXPECT_FALSE(panel.PageView()) << "the printer view comes first";
  ASSERT_NE(panel.Shown3DBitmap(), nullptr);
  EXPECT_TRUE(IsUsableBitmap(*panel.Shown3DBitmap()));
  const RECT r = panel.PictureRect();
  const Painted p = Paint(panel);
  // The stand-in draws a grey body in the middle and leaves the rest black.
  EXPECT_EQ(p.At((r.left + r.right) / 2, r.top + (r.bottom - r.top) * 2 / 5), RGB(200, 200, 200));
  EXPECT_EQ(p.At(r.left + 2, r.top + 2), RGB(0, 0, 0));

  const std::vector<BYTE>* media = panel.Shown3DBitmap();
  panel.UpdateDestination3D();
  EXPECT_NE(panel.Shown3DBitmap(), media) << "the output view's picture";
  panel.UpdatePaperSource3D();
  EXPECT_EQ(panel.Shown3DBitmap(), media) << "back to the media view";
}

TEST_F(Panel3DTest, WithoutTheLibraryThePageViewComesFirst) {
  CPanelDlg& panel = Open();
  EXPECT_EQ(panel.Get3DState(), 0);
  EXPECT_TRUE(panel.PageView()) << "the page view comes first";
  panel.ShowPrinterView();
  EXPECT_TRUE(panel.PageView()) << "a tab asking for the printer view keeps the page view";
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PRINTER_VIEW, 0);
  EXPECT_FALSE(panel.PageView()) << "the printer-view button shows the notice";
  const RECT r = panel.PictureRect();
  const Painted p = Paint(panel);
  int grey = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = p.At(x, y);
      if (c != 0 && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) ++grey;
    }
  EXPECT_GT(grey, 20) << "the grey lines of the notice";
  EXPECT_EQ(p.At(r.left + 2, r.top + 2), RGB(0, 0, 0));
  EXPECT_EQ(panel.Shown3DBitmap()->size(), 0u);
}

}  // namespace paneltest
