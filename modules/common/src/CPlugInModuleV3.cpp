/*
 * Answers a plug-in host's requests for a module's name, texts and picture. The host first
 * supplies the string loader and the picture's module through SetContext; while either is null,
 * the requests that depend on it return 0 or null. GetPicture finds a PNG resource, decodes it,
 * reduces it with Shrink if it is large enough and copies the pixels into a new bitmap.
 */
#include "fm/CPlugInModuleV3.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/resources.h"
#include "ui/PngPicture.h"

namespace qv::fm {

namespace {

// GetInfo is given no buffer size, so every caller must provide room for this many WCHARs.
constexpr DWORD kTextChars = 260;

// Keeps the delete in the same binary as the module's code, which matters when the host uses
// another heap.
void FreeObject(CApiPlugInModule_110* pObject) { delete pObject; }

// Shrinks rows of blue, green, red, alpha to w by h: each target pixel is the mean of the
// source pixels whose centres fall on it.
std::vector<BYTE> Shrink(const std::vector<BYTE>& src, int sw, int sh, int w, int h) {
  // The target size must not be zero, as it divides below; GetPicture rejects such sizes first.
  std::vector<BYTE> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * sh / h);
    // Each band ends where the next begins, and max keeps at least one row in it. Five source rows
    // shrunk to two are split into rows 0 to 1 and 2 to 4. The long long product avoids int
    // overflow.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * sw / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * sw / w));
      unsigned sum[4] = {};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const BYTE* p = &src[(static_cast<size_t>(sy) * sw + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      BYTE* q = &out[(static_cast<size_t>(y) * w + x) * 4];
      // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3. Alpha is
      // averaged just like the colours.
      for (int c = 0; c < 4; ++c) q[c] = static_cast<BYTE>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace

CPlugInModuleV3::CPlugInModuleV3(HMODULE instance, const char* moduleName, DWORD nameTextId,
                                 DWORD descriptionTextId, WORD pictureId)
    : m_hInstance(instance),
      m_pszModuleName(moduleName),
      m_dwNameTextId(nameTextId),
      m_dwDescriptionTextId(descriptionTextId),
      m_wPictureId(pictureId) {}

PFN_PLUGIN_MODULE_FREE CPlugInModuleV3::GetFreeRoutine() { return &FreeObject; }

int CPlugInModuleV3::GetInfo(int kind, WCHAR* pBuffer) {
  if (pBuffer == nullptr) return 0;
  switch (kind) {
    case PLUGIN_INFO_MODULE_NAME: {
      const char* name = m_pszModuleName != nullptr ? m_pszModuleName : "";
      // The buffer holds 260 WCHARs; the name is a module constant far shorter.
      const size_t n = std::min<size_t>(std::strlen(name), kTextChars * sizeof(WCHAR) - 1);
      // The module name goes out as narrow characters in the wide buffer, and the result counts
      // bytes including the terminator, so an empty name returns 1. The two texts below are wide
      // and return 0 even when loaded.
      std::memcpy(pBuffer, name, n);
      reinterpret_cast<char*>(pBuffer)[n] = 0;
      return static_cast<int>(n + 1);
    }
    case PLUGIN_INFO_DISPLAY_NAME:
    case PLUGIN_INFO_DESCRIPTION:
      if (m_pStringLoader == nullptr) return 0;
      m_pStringLoader->GetString(
          static_cast<WORD>(kind == PLUGIN_INFO_DISPLAY_NAME ? m_dwNameTextId : m_dwDescriptionTextId), pBuffer,
          kTextChars, nullptr, false, 0);
      return 0;
    default:
      return 0;
  }
}

HBITMAP CPlugInModuleV3::LoadBitmap() {
  if (m_hPictureModule == nullptr) return nullptr;
  // Looks for a bitmap resource under the same id that GetPicture uses for its PNG. Sizes of 0
  // keep the resource's own dimensions, and the caller owns the resulting handle.
  return static_cast<HBITMAP>(
      LoadImageW(m_hPictureModule, MAKEINTRESOURCEW(m_wPictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// Pointers are stored as given, so the loader must outlive its use here. Unknown kinds are
// ignored.
void CPlugInModuleV3::SetContext(int kind, void* pValue) {
  if (kind == PLUGIN_CONTEXT_STRING_LOADER) {
    m_pStringLoader = static_cast<CApiPrinterData*>(pValue);
  } else if (kind == PLUGIN_CONTEXT_INSTANCE) {
    m_hPictureModule = static_cast<HMODULE>(pValue);
  } else if (kind == PLUGIN_CONTEXT_PICTURE) {
    // The id travels in the pointer value itself, of which the low 16 bits are kept.
    m_wPictureId = static_cast<WORD>(reinterpret_cast<UINT_PTR>(pValue));
  }
}

// The result is an HBITMAP that the caller must release with DeleteObject.
void* CPlugInModuleV3::GetPicture(LONG width, LONG height) {
  if (m_hPictureModule == nullptr || width <= 0 || height <= 0) return nullptr;
  HRSRC found = FindResourceW(m_hPictureModule, MAKEINTRESOURCEW(m_wPictureId), u"PNGS");
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(m_hPictureModule, found);
  const auto* data = static_cast<const BYTE*>(LockResource(loaded));
  const DWORD size = SizeofResource(m_hPictureModule, found);
  if (data == nullptr || size == 0) return nullptr;
  PngPicture picture;
  // No key colour: only the picture's own alpha is transparency.
  if (!picture.Decode(data, size, 0xFFFFFFFF, -1, nullptr)) return nullptr;

  int w = picture.width, h = picture.height;
  std::vector<BYTE> pixels = std::move(picture.pixels);
  // Only ever shrunk: a picture narrower or lower than the target keeps its size.
  if (w >= width && h >= height && (w != width || h != height)) {
    pixels = Shrink(pixels, w, h, width, height);
    w = width;
    h = height;
  }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;  // top-down, as the rows are
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  // Rows of 32-bit pixels have no padding, so a single copy fills the whole bitmap.
  std::memcpy(bits, pixels.data(), pixels.size());
  return bitmap;
}

}  // namespace qv::fm
