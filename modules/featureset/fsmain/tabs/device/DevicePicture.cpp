// The Device Settings page's picture of the printer as configured: rendered by the outside 3D
// library, cached in a file beside the driver with three printer-data values (per user when the
// page keeps its settings per user), or without the library a flat drawing of the printer with
// its paper feeders, finisher and duplex unit (the universal driver's: the model name). Over it
// the output language's logo and the hard-disk mark.
#include <algorithm>
#include <vector>
#include <cstring>

#include "CControlSetDevice.h"
#include "devmode/BaseFeatures.h"
#include "platform/file.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"
#include "platform/resources.h"

using namespace device_id;

namespace {

constexpr char kCacheName[] = "Device3DBmpName";
constexpr char kCacheOptions[] = "Device3DOptions";
constexpr char kCacheSize[] = "Device3DBmpSize";
// A COLORREF keeps red in its low byte, so 0xC19762 is red 0x62, green 0x97, blue 0xC1.
constexpr COLORREF kColor1 = 0xC19762, kColor2 = 0xB4E119;
constexpr COLORREF kTextGrey = RGB(100, 100, 100);
// The longest cache file name the page keeps.
constexpr size_t kCacheNameChars = 129;

// Gives one char for each UTF-16 unit, so the length stays the same; anything from 0x80 up becomes
// '?', and only ASCII text comes through unchanged.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// The logo of an output language; 0 for none.
WORD PdlLogo(BYTE pdl) {
  switch (pdl) {
    case 0: return 885;
    case 1: return 884;
    case 2: return 886;
    case 3: return 883;
    case 4: return 1044;
    case 7: return 1050;
    case 11: return 2526;
    default: return 0;
  }
}

// Draws at the bitmap's own size, cut to the control's rectangle and not stretched: a 100-wide
// bitmap in an 80-wide rectangle loses its right 20 columns. An id that does not load draws
// nothing.
void DrawBitmap(HDC hdc, HMODULE module, WORD id, const RECT& at) {
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
  if (bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  BitBlt(hdc, at.left, at.top, std::min<LONG>(info.bmWidth, at.right - at.left),
         std::min<LONG>(info.bmHeight, at.bottom - at.top), memory, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so the old object
  // goes back first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace

// On entry *size is the room in the buffer, on success the bytes read. Per-user pages look in the
// user's values first and then in the printer's.
bool CControlSetDevice::ReadValue(const char* name, void* data, DWORD* size) {
  if (m_pData == nullptr) return false;
  // The failed per-user read may have changed *size, so the fallback read gets the original room
  // back.
  const DWORD room = *size;
  if (m_bPerUser) {
    if (m_pData->GetUserReg(name, data, size)) return true;
    *size = room;
    if (std::strcmp(name, kCacheName) == 0) return false;  // the file name is the user's own
  }
  return m_pData->GetPrinterRegData(name, data, size);
}

// Writes to one place only, with no fallback as in ReadValue. The two setters take type and data
// in opposite order.
bool CControlSetDevice::WriteValue(const char* name, DWORD type, const void* data, DWORD size) {
  if (m_pData == nullptr) return false;
  return m_bPerUser ? m_pData->SetUserReg(name, data, type, size) : m_pData->SetPrinterRegData(name, type, data, size);
}

// Builds the option word from the saved setup block. It marks the shared option table as it goes,
// so the table holds whatever the last caller put there. Without table, setup block or option list
// the result is 0; without media sources it is the word from the options alone.
DWORD CControlSetDevice::StoredOptionMask() const {
  CPrinterCommonData* table = m_pCommonData.get();
  OPTION_ENTRY* options = nullptr;
  int count = 0;
  if (table == nullptr || m_pSetup == nullptr || !table->GetPrinterSetUpList(&options, &count)) return 0;
  for (int i = 0; i < count; ++i) {
    // Bit i of the mask stands for entry i: mask 0x5 marks entries 0 and 2. The test i < 32 must
    // come before the shift, which is undefined for a 32-bit value from 32 on, and later entries
    // count as not installed.
    options[i].wInstalled = static_cast<WORD>(i < 32 && (m_pSetup->installedOptionMask & (1u << i)) != 0);
  }
  const DWORD word = table->GetInstalledFeatureFlags(options, count, false);
  COMMON_ITEM* sources = nullptr;
  int sourceCount = 0;
  if (!table->GetMediaSourceList(&sources, &sourceCount)) return word;
  table->SetMediaSourceInstallFlag(sources, sourceCount, m_pSetup->installedOptionMask);
  return table->GetInstalledFeatureFlags2(sources, sourceCount, word);
}

// Counterpart of StoredOptionMask for the option list as it stands on the page, saved or not. It
// fills nState instead of wInstalled, passes true to match, and does not need the setup block.
DWORD CControlSetDevice::ListOptionMask() const {
  CPrinterCommonData* table = m_pCommonData.get();
  OPTION_ENTRY* options = nullptr;
  int count = 0;
  if (table == nullptr || !table->GetPrinterSetUpList(&options, &count)) return 0;
  for (int i = 0; i < count; ++i) options[i].nState = m_options.State(i);
  const DWORD word = table->GetInstalledFeatureFlags(options, count, true);
  COMMON_ITEM* sources = nullptr;
  int sourceCount = 0;
  if (!table->GetMediaSourceList(&sources, &sourceCount)) return word;
  table->SetMediaSourceInstallFlag(sources, sourceCount, m_options.InstalledMask());
  return table->GetInstalledFeatureFlags2(sources, sourceCount, word);
}

// Only a plain name of this page's pattern in the driver directory is a cache file: a stored
// value naming anything else is not opened or written.
static bool IsOwnCacheFile(const std::u16string& name, const std::u16string& directory) {
  // The directory must end with its separator. With "C:\drv\" the name "C:\drv\xDevice1.bmp"
  // leaves "xDevice1.bmp"; without the final backslash the rest would start with one and be
  // refused below. The comparison is case-sensitive.
  if (directory.empty() || name.size() <= directory.size() || name.compare(0, directory.size(), directory) != 0) {
    return false;
  }
  const std::u16string file = name.substr(directory.size());
  if (file.find_first_of(u"\\/:") != std::u16string::npos || file.find(u"..") != std::u16string::npos) return false;
  // "Device.bmp" alone is 10 characters, so a valid name has at least one more. The length test
  // also keeps size() - 4 from wrapping round.
  return file.size() > 10 && file.find(u"Device") != std::u16string::npos &&
         file.compare(file.size() - 4, 4, u".bmp") == 0;
}

// The three values count only together: if one is missing or malformed, the cache name is cleared,
// and an empty name makes KeepPictureValues choose a new file.
bool CControlSetDevice::ReadCacheValues() {
  const std::u16string directory = m_pData->GetDriverDirectory() != nullptr ? m_pData->GetDriverDirectory() : u"";
  WCHAR name[261] = {};
  // One WCHAR of the zeroed buffer is held back, so the text stays terminated even if the stored
  // value is not.
  DWORD cb = sizeof name - sizeof(WCHAR);
  DWORD options = 0, size = 0, cbOptions = sizeof options, cbSize = sizeof size;
  const bool haveName = ReadValue(kCacheName, name, &cb);
  // A value of another length than a DWORD is treated as missing.
  const bool haveOptions = ReadValue(kCacheOptions, &options, &cbOptions) && cbOptions == sizeof options;
  const bool haveSize = ReadValue(kCacheSize, &size, &cbSize) && cbSize == sizeof size;
  // cb is limited to the buffer because a failed read can leave a larger count in it. The text is
  // then cut at the first null, which the registry's byte count may include.
  std::u16string stored(name, std::min<size_t>(cb / sizeof(WCHAR), 260));
  stored = stored.substr(0, stored.find(u'\0'));
  // Size 0 is the mark KeepPictureValues leaves in the printer's data when the cache file could
  // not be written.
  if (haveName && haveOptions && haveSize && size != 0 && stored.size() <= kCacheNameChars &&
      IsOwnCacheFile(stored, directory)) {
    m_cacheName = stored;
    m_cachedOptions = options;
    m_cachedSize = size;
    return true;
  }
  m_cacheName.clear();
  return false;
}

// Loads the library and renders the first picture from the saved options. The order matters: the
// cached values must be read before KeepPictureValues compares against them, and m_bPictureReady
// must be set or that method returns at once.
void CControlSetDevice::LoadPicture() {
  const WCHAR* directory = m_pData->GetDriverDirectory();
  m_picture3D.Load(directory, CTq3dLibrary::Picture::Device);
  // State 0 means that there is no library; the page then paints the flat picture.
  if (m_picture3D.State() == 0) {
    m_bPictureReady = false;
    return;
  }
  m_picture3D.CreateBmp(m_picture3D.State() == 2 ? 1 : 2);
  // Render sets m_bPictureDirty anew, so this value lasts only when SetUpView fails.
  m_bPictureDirty = !ReadCacheValues();
  m_bPictureReady = true;
  m_shownOptions = StoredOptionMask();
  if (SetUpView(m_shownOptions)) Render();
  KeepPictureValues();
}

// Hands the library the model, options, colours and camera, but renders nothing: Render has to
// follow. It returns false, leaving m_shownOptions as it was, when the library is absent, cannot
// take a picture or the model has no family or generation.
bool CControlSetDevice::SetUpView(DWORD mask) {
  if (m_picture3D.State() == 0) return false;
  const std::u16string directory = m_pData->GetDriverDirectory() != nullptr ? m_pData->GetDriverDirectory() : u"";
  m_picture3D.SetDataPath(nullptr, Narrow(directory).c_str());
  const MODEL_3D model = Model3DOf(m_pBase);
  if (model.family == 0 || model.generation == 0 || !m_picture3D.CanSetPicture()) return false;
  m_picture3D.SetPicture(nullptr, model.family, model.generation, mask, model.colorScheme);
  m_picture3D.SetColor(nullptr, 1, kColor1);
  m_picture3D.SetColor(nullptr, 2, kColor2);
  // Camera placement is optional in the library; without it the picture is still rendered.
  if (m_picture3D.CanPlaceCamera()) {
    const CAMERA_3D camera = DeviceCamera(model.family, model.generation);
    if (camera.leftSide) m_picture3D.ShowLeftSide(nullptr);
    if (camera.distance) m_picture3D.SetDistance(nullptr, *camera.distance);
  }
  m_picture3D.SetOption(nullptr, 16);
  // Recorded only now, so that m_shownOptions names the options the library was really given.
  m_shownOptions = mask;
  return true;
}

// Replaces m_bitmap by a picture of the rectangle's size. An empty result leaves the picture
// dirty, and PaintPicture then shows only the black ground.
void CControlSetDevice::Render() {
  m_bitmap = m_picture3D.GetBitmap(m_pictureRect.right - m_pictureRect.left, m_pictureRect.bottom - m_pictureRect.top);
  m_bPictureFromCache = false;
  m_bPictureDirty = m_bitmap.empty();
}

// Brings the stored values and the cache file in line with m_bitmap. It writes the options and
// size only where they differ from what was last read or written, and does nothing without a
// rendered picture.
void CControlSetDevice::KeepPictureValues() {
  if (!m_bPictureReady || m_picture3D.State() == 0 || m_bitmap.empty()) return;
  if (m_shownOptions != m_cachedOptions) {
    WriteValue(kCacheOptions, REG_DWORD, &m_shownOptions, sizeof m_shownOptions);
    m_cachedOptions = m_shownOptions;
  }
  const DWORD size = static_cast<DWORD>(m_bitmap.size());
  if (size != m_cachedSize) {
    WriteValue(kCacheSize, REG_DWORD, &size, sizeof size);
    m_cachedSize = size;
  }
  const std::u16string directory = m_pData->GetDriverDirectory() != nullptr ? m_pData->GetDriverDirectory() : u"";
  if (m_cacheName.empty()) {
    const std::u16string token = ModelToken(m_pData->GetDriverName() != nullptr ? m_pData->GetDriverName() : u"");
    // Takes the first number whose file does not exist yet: with files for 1 and 2 present, it
    // takes 3. The search ends at 999 or as soon as CacheFileName gives no name.
    for (int n = 1; n < 1000 && m_cacheName.empty(); ++n) {
      const std::u16string name = CacheFileName(directory, token, u"Device", n);
      if (name.empty()) break;
      if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) m_cacheName = name;
    }
    // The registry wants the size in bytes with the terminator: a name of 40 characters is stored
    // as 82 bytes. With no free name, or one that cannot be recorded, the file is not written, as
    // no later page could find it.
    if (m_cacheName.empty() || !WriteValue(kCacheName, REG_SZ, m_cacheName.c_str(),
                                           DWORD((m_cacheName.size() + 1) * sizeof(WCHAR)))) {
      m_bNoCache = true;
    }
  }
  if (m_bNoCache) return;
  if (WriteCacheFile(m_cacheName, m_bitmap)) {
    m_bPictureDirty = false;
    return;
  }
  // A cache that cannot be written is forgotten, so that no later page reads a stale one: the
  // per-user values go, and the printer's size 0 marks its cache unusable.
  if (m_bPerUser) {
    for (const char* name : {kCacheName, kCacheOptions, kCacheSize}) m_pData->DeleteUserReg(name);
  } else {
    const DWORD none = 0;
    m_pData->SetPrinterRegData(kCacheSize, REG_DWORD, &none, sizeof none);
  }
  m_cachedSize = 0;
  m_bNoCache = true;
}

// Two callers' needs meet here. With fromList the options on the page changed, so the picture is
// rendered again from the list each time. Otherwise the saved options count, the cache file may
// serve, and the work is done once until m_bPictureCurrent is cleared.
void CControlSetDevice::RefreshPicture(bool fromList) {
  // Without the library the flat picture follows the list as it is drawn.
  if (m_picture3D.State() == 0 && fromList) InvalidateRect(m_hPage, &m_pictureRect, FALSE);
  if (!m_bPictureReady || m_picture3D.State() == 0) return;
  if (fromList) {
    // If SetUpView fails, the previous bitmap stays and is painted again.
    if (SetUpView(ListOptionMask())) Render();
    InvalidateRect(m_hPage, &m_pictureRect, FALSE);
    return;
  }
  if (m_bPictureCurrent) return;
  const DWORD mask = StoredOptionMask();
  // The cache file is good only for a clean picture of the same options under a known name;
  // otherwise the picture is rendered.
  if (m_bPictureDirty || mask != m_shownOptions || m_cacheName.empty()) {
    if (SetUpView(mask)) Render();
  } else {
    // The reader is given the expected size; an empty answer means the file is of no use, and the
    // picture is rendered instead.
    std::vector<BYTE> cached = ReadCacheFile(m_cacheName, m_cachedSize);
    if (!cached.empty()) {
      m_bitmap = std::move(cached);
      m_bPictureFromCache = true;
    } else if (SetUpView(mask)) {
      Render();
    }
  }
  m_bPictureCurrent = true;
}

void CControlSetDevice::PaintWithoutLibrary(HDC hdc) {
  const RECT r = m_pictureRect;
  HDC memory = CreateCompatibleDC(hdc);
  // The bitmap is made from hdc because a new memory context holds a monochrome 1 by 1 bitmap, and
  // one compatible with that would be monochrome too.
  HBITMAP black = CreateCompatibleBitmap(hdc, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = SelectObject(memory, black);
  RECT all{0, 0, r.right - r.left, r.bottom - r.top};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  BitBlt(hdc, r.left, r.top, all.right, all.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(black);
  DeleteDC(memory);

  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, kTextGrey);
  if (m_pData->IsUniversalDriver()) {
    std::u16string name;
    char stored[264] = {};
    m_pData->GetUniversalModelName(stored);
    if (stored[0] != 0) {
      // Each byte of the stored name becomes one UTF-16 unit; strnlen keeps the copy inside the
      // array when there is no terminator.
      name.assign(stored, stored + ::strnlen(stored, sizeof stored));
    } else {
      const std::u16string driver = m_pData->GetDriverName() != nullptr ? m_pData->GetDriverName() : u"";
      // For a shared printer only the part after the last backslash is shown: "\\server\Model X"
      // gives "Model X".
      const size_t slash = driver.rfind(u'\\');
      name = slash == std::u16string::npos ? driver : driver.substr(slash + 1);
    }
    // Long names get a smaller font and start higher, leaving room for wrapped lines. A name of 16
    // characters keeps height 24 but starts 75 pixels down, one of 20 gets height 18, and one of
    // 10 starts 100 down.
    HFONT font = CreateFontW(name.size() > 19 ? 18 : 24, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             u"Arial");
    HGDIOBJ previous = SelectObject(hdc, font);
    RECT text = r;
    text.top += name.size() > 14 ? 75 : 100;
    DrawTextW(hdc, name.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
    SelectObject(hdc, previous);
    DeleteObject(font);
    return;
  }
  PaintFlatPrinter(hdc);
}

// The printer seen from the front as the option list has it: the body with its output tray, one
// drawer for its own tray and one for each paper feeder installed, the duplex unit as a band on
// its left side and the finisher standing at its right.
void CControlSetDevice::PaintFlatPrinter(HDC hdc) {
  const RECT r = m_pictureRect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // In a rectangle under 20 pixels either way the parts would run into each other, so nothing is
  // drawn.
  if (w < 20 || h < 20) return;
  int feeders = 0;
  bool finisher = false, duplexer = false;
  // Reads the list's present state, so a change there shows at the next paint. Feeders are
  // counted; for finisher and duplex unit one installed entry is enough.
  for (int i = 0; i < m_options.Count(); ++i) {
    if (!m_options.IsInstalled(i)) continue;
    switch (m_options.Kind(i)) {
      case 1:
      case 23: ++feeders; break;
      case 13: finisher = true; break;
      case 5: duplexer = true; break;
      default: break;
    }
  }
  // The printer's own tray counts as one: two feeders give 3 drawers, and from five feeders on it
  // stays at 6.
  const int drawers = std::min(1 + feeders, 6);
  // For 200 by 180 pixels the body is 90 by 45 and a drawer 72 / 6 = 12 high, so six drawers fill
  // two fifths of the height. With three drawers the top is at (180 - 45 - 36) / 2 = 49; the left
  // edge is at 55, or at 35 when a finisher needs room on the right.
  const int bodyW = w * 9 / 20, bodyH = h / 4, drawerH = std::max(4, h * 2 / 5 / 6);
  const int left = r.left + (w - bodyW) / 2 - (finisher ? w / 10 : 0);
  const int top = r.top + (h - bodyH - drawers * drawerH) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(70, 70, 70));
  HBRUSH bodyBrush = CreateSolidBrush(RGB(205, 205, 205)), drawerBrush = CreateSolidBrush(RGB(180, 180, 180)),
         trayBrush = CreateSolidBrush(RGB(240, 240, 240)), unitBrush = CreateSolidBrush(RGB(160, 160, 160));
  HGDIOBJ oldPen = SelectObject(hdc, pen), oldBrush = SelectObject(hdc, bodyBrush);
  auto box = [&](HBRUSH brush, int x0, int y0, int x1, int y1) {
    SelectObject(hdc, brush);
    Rectangle(hdc, x0, y0, x1, y1);
  };
  box(bodyBrush, left, top, left + bodyW, top + bodyH);
  box(trayBrush, left + bodyW / 6, top + bodyH / 4, left + bodyW * 5 / 6, top + bodyH / 4 + std::max(3, bodyH / 8));
  for (int d = 0; d < drawers; ++d) {
    const int y = top + bodyH + d * drawerH;
    // Rectangle leaves out its right and bottom edge, so the extra pixel makes neighbouring
    // drawers share one outline.
    box(drawerBrush, left, y, left + bodyW, y + drawerH + 1);
    MoveToEx(hdc, left + bodyW * 2 / 5, y + drawerH / 2, nullptr);
    LineTo(hdc, left + bodyW * 3 / 5, y + drawerH / 2);
  }
  if (duplexer) box(unitBrush, left - std::max(3, bodyW / 14), top + bodyH / 5, left + 1, top + bodyH * 4 / 5);
  if (finisher) {
    // The finisher starts on the body's last column so that the outlines join, and reaches down to
    // the foot of the lowest drawer.
    const int x = left + bodyW - 1;
    box(unitBrush, x, top + bodyH / 6, x + w / 5, top + bodyH + drawers * drawerH + 1);
    box(trayBrush, x + w / 5 - 1, top + bodyH / 3, x + w / 5 + std::max(4, w / 16), top + bodyH / 3 + std::max(3, bodyH / 8));
  }
  // The last brush used by box is still selected; the old objects must be back before the brushes
  // and pen can be deleted.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  for (HBRUSH b : {bodyBrush, drawerBrush, trayBrush, unitBrush}) DeleteObject(b);
  DeleteObject(pen);
}

// Paints the ground, then the flat picture or the rendered bitmap, then the marks over it. A dirty
// or unusable bitmap leaves the ground black.
void CControlSetDevice::PaintPicture(HDC hdc) {
  FillRect(hdc, &m_pictureRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (m_picture3D.State() == 0 || !m_bPictureReady) {
    PaintWithoutLibrary(hdc);
  } else if (!m_bPictureDirty && IsUsableBitmap(m_bitmap)) {
    BITMAPFILEHEADER file{};
    std::memcpy(&file, m_bitmap.data(), sizeof file);
    // The header stands at byte 14 of the file: it is read from an aligned copy.
    const size_t infoSize = std::min<size_t>(file.bfOffBits > sizeof file ? file.bfOffBits - sizeof file : 0,
                                             m_bitmap.size() - sizeof file);
    // The zero-filled copy is never smaller than a BITMAPINFO, so a short header reads as zeros
    // and not past the end. With bfOffBits 54 the header is 54 - 14 = 40 bytes, and the buffer
    // gets 44 / 4 + 1 = 12 DWORDs.
    std::vector<DWORD> aligned(std::max<size_t>(infoSize, sizeof(BITMAPINFO)) / sizeof(DWORD) + 1, 0);
    std::memcpy(aligned.data(), m_bitmap.data() + sizeof file, infoSize);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.data());
    // Drawn pixel for pixel, without scaling. A negative biHeight marks a top-down bitmap, so the
    // number of scan lines is its absolute value.
    SetDIBitsToDevice(hdc, m_pictureRect.left, m_pictureRect.top, DWORD(m_pictureRect.right - m_pictureRect.left),
                      DWORD(m_pictureRect.bottom - m_pictureRect.top), 0, 0, 0,
                      UINT(std::abs(info->bmiHeader.biHeight)), m_bitmap.data() + file.bfOffBits, info, DIB_RGB_COLORS);
  }
  RECT area{};
  const bool storage = (m_pMain != nullptr) && (((m_pMain->jobStorage & 0x100000u) != 0) ||
                                                ((m_pMain->jobOptions2 & 0x40000000u) != 0) ||
                                                ((m_pMain->jobOptions & (1u << 30)) != 0));
  // The disk mark needs the model's rule and any one of the three storage bits of the job.
  if (RuleModelFlag40() && storage && DialogUtil::GetControlRect(m_hPage, kDiskMark, &area)) {
    DrawBitmap(hdc, m_hResModule, 171, area);
  }
  if (Has("HidePDLDisplay")) {
    HideControl(m_hPage, kPdlLogo);
    return;
  }
  const BYTE pdl = m_pSetup != nullptr ? m_pSetup->pdlCode : 0;
  // Code 9 hides the logo's control; other codes without a logo leave the control alone and draw
  // nothing.
  if (pdl == 9) {
    HideControl(m_hPage, kPdlLogo);
    return;
  }
  const WORD logo = PdlLogo(pdl);
  if (logo != 0 && DialogUtil::GetControlRect(m_hPage, kPdlLogo, &area)) DrawBitmap(hdc, m_hResModule, logo, area);
}
