/*
 * Loads the 3D library, decides whether 3D is on, and handles the bitmaps it renders. Load goes
 * through Decide and Bind and shares its decision with the whole process; LoadForPrompt decides
 * from the registry alone. Either one fills function pointers that the thin wrappers call, and
 * GetBitmap fetches a BMP file image that DrawTq3dBitmap draws or the cache functions write and
 * read back. Free tables map a model's family and generation to a camera, and SourcePart maps a
 * source to a part value.
 */
#include "Tq3dLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "devmode/BaseFeatures.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "ui/DialogUtil.h"

namespace {

// What this process decided about 3D: "Show3D" as it would have been written.
std::mutex g_lock;
// Empty until Decide or Off sets it, and emptied again by ForgetProcessState. Each access takes
// g_lock. Once it is 0, later calls of Load in this process end with 3D off without asking the
// registry.
std::optional<DWORD> g_show3D;

// A value of any size other than four bytes counts as absent. On failure *out keeps what the
// caller put there, so a default set beforehand survives.
bool ReadMachineDword(const char* value, DWORD* out) {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (!DialogUtil::ReadMachineReg(TQ3D_MACHINE_KEY, value, &data, &size) || size != sizeof data) return false;
  *out = data;
  return true;
}

// With length -1 the count includes the terminator, which the last resize drops: "ab" gives n = 3
// and a string of 2. Null or a failed conversion gives an empty string.
std::string Narrow(const WCHAR* text) {
  if (text == nullptr) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Reads little-endian byte by byte, so p needs no alignment. The casts come before the shifts so
// that a high top byte does not land in a signed int's sign bit.
DWORD Read32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

std::string GetPrinter3DLibrary() {
  DWORD which = 2;
  // Only a stored 1 picks the first library; a missing value, 0 or anything above 2 ends as 2.
  if (!ReadMachineDword("TQ3D_DLL", &which) || which == 0 || which > 2) which = 2;
  return which == 1 ? "QW3D31RT.dll" : "QW3M31RT.dll";
}

// Without base features the result is a default-built MODEL_3D. The colour scheme is settled in
// three steps, each able to override the one before: OEMID, its exceptions, then Select3DColor.
MODEL_3D Model3DOf(const BYTE* base) {
  MODEL_3D m;
  if (base == nullptr) return m;
  using qv::devmode::BaseFeature;
  m.family = static_cast<WORD>(BaseFeature(base, "Vendor"));
  // A nonzero ExtGroupIDFlag means that ExtGroupIDValue replaces GroupID as the generation used by
  // the tables below.
  m.generation = static_cast<WORD>(BaseFeature(base, "ExtGroupIDFlag") != 0 ? BaseFeature(base, "ExtGroupIDValue")
                                                                             : BaseFeature(base, "GroupID"));
  m.typeA = BaseFeature(base, "QwTypeA") != 0;
  WORD scheme = BaseFeature(base, "OEMID") != 0 ? 1 : 0;
  if (scheme == 1) {
    const LONG res = BaseFeature(base, "OEMResID");
    if (res == 3 || res == 7 || res == 8 || BaseFeature(base, "ColorType3D") != 0) scheme = 0;
  }
  // Applied last so that a nonzero value beats everything above: an OEM model with OEMResID 3
  // falls back to scheme 0, but with Select3DColor 2 it gets 2.
  if (const LONG select = BaseFeature(base, "Select3DColor"); select != 0) scheme = static_cast<WORD>(select);
  m.colorScheme = scheme;
  return m;
}

// ---- the library ----

CTq3dLibrary::~CTq3dLibrary() { Free(); }

// The pointers lead into the module, so they are cleared along with it; the wrappers then do
// nothing instead of calling unloaded code. state_ is not touched here, and both load functions
// set it themselves after calling this.
void CTq3dLibrary::Free() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  createBmp_ = nullptr;
  setDataPath_ = nullptr;
  setPicture_ = nullptr;
  setHighlight_ = nullptr;
  setColor_ = nullptr;
  setOption_ = nullptr;
  showLeftSide_ = nullptr;
  setDistance_ = nullptr;
  setCamera_ = nullptr;
  getBitmapStream_ = nullptr;
  setAlert_ = nullptr;
  setMotionId_ = nullptr;
  setCameraId_ = nullptr;
}

void CTq3dLibrary::ForgetProcessState() {
  std::lock_guard guard(g_lock);
  g_show3D.reset();
}

// Switches 3D off for this object and, through g_show3D, for every later Load in the process. It
// takes g_lock, which is not recursive, so a caller must not hold that lock. The module stays
// loaded until Free.
void CTq3dLibrary::Off(int& state) {
  state = 0;
  std::lock_guard guard(g_lock);
  g_show3D = 0;
}

// Any earlier library is released first, so a second call starts clean. The directory is joined to
// the file name as it is and must end in a backslash. The answer is state_, where 0 means off.
int CTq3dLibrary::Load(const WCHAR* driverDirectory, Picture picture) {
  Free();
  state_ = 1;
  const std::string path = Narrow(driverDirectory) + GetPrinter3DLibrary();
  module_ = LoadLibraryA(path.c_str());
  if (module_ == nullptr) {
    Off(state_);
    return state_;
  }
  using Check = int (*)(const WCHAR*);
  auto check = reinterpret_cast<Check>(GetProcAddress(module_, "_TQ3Da_CheckDisplayDriver@4"));
  // A library without the check export, or one answering 1, proposes mode 2, any other answer mode
  // 1. Decide uses the proposal only when neither the process nor the registry has settled the
  // matter.
  Decide(check == nullptr || check(driverDirectory) == 1 ? 2 : 1, picture);
  return state_;
}

// Unlike Load, this neither reads nor writes g_show3D, so a failure here leaves other users of the
// library unaffected. state_ stays 0 on every early return and takes the mode only after all
// exports are found.
int CTq3dLibrary::LoadForPrompt(const WCHAR* driverDirectory) {
  Free();
  state_ = 0;
  const std::string path = Narrow(driverDirectory) + GetPrinter3DLibrary();
  module_ = LoadLibraryA(path.c_str());
  if (module_ == nullptr) return state_;
  using Check = int (*)(const WCHAR*);
  if (auto check = reinterpret_cast<Check>(GetProcAddress(module_, "_TQ3Da_CheckDisplayDriver@4"))) {
    // The check is called but its answer is not used; the mode comes from the registry below.
    check(driverDirectory);
  }
  DWORD mode = 1;
  // Show3D outranks Disable3D, which is consulted only when Show3D cannot be read. With neither
  // value present the mode is 1.
  if (ReadMachineDword("Show3D", &mode)) {
    if (mode == 0) return state_;
  } else {
    DWORD disable = 0;
    if (ReadMachineDword("Disable3D", &disable) && disable == 1) return state_;
    mode = 1;
  }
  auto find = [this](const char* name) { return GetProcAddress(module_, name); };
  // All names are tested before any pointer is set, so a library lacking one leaves all the
  // wrappers inert. Some exports, such as _TQ3Da_Create@32 and _TQ3Da_GetMotionID@4, are required
  // here but not bound. SetCamera is neither required nor bound, so its wrapper does nothing after
  // this function.
  const char* const required[] = {"_TQ3Da_Create@32",     "_TQ3Da_SetPicture@20",   "_TQ3Da_SetHighlight@12",
                                  "_TQ3Da_SetColor@12",   "_TQ3Da_SetOption@8",     "_TQ3Da_ShowLeftSide@4",
                                  "_TQ3Da_SetDistance@8", "_TQ3Da_GetBitmapStream@16", "_TQ3Da_CreateBmp@4",
                                  "_TQ3Da_SetDataPath@8", "_TQ3Da_SetAlert@8",      "_TQ3Da_SetMotionID@8",
                                  "_TQ3Da_SetMotionIDS@12", "_TQ3Da_GetMotionID@4", "_TQ3Da_GetCameraID@4",
                                  "_TQ3Da_SetCameraID@8"};
  for (const char* name : required) {
    if (find(name) == nullptr) return state_;
  }
  createBmp_ = reinterpret_cast<decltype(createBmp_)>(find("_TQ3Da_CreateBmp@4"));
  setDataPath_ = reinterpret_cast<decltype(setDataPath_)>(find("_TQ3Da_SetDataPath@8"));
  setPicture_ = reinterpret_cast<decltype(setPicture_)>(find("_TQ3Da_SetPicture@20"));
  setHighlight_ = reinterpret_cast<decltype(setHighlight_)>(find("_TQ3Da_SetHighlight@12"));
  setColor_ = reinterpret_cast<decltype(setColor_)>(find("_TQ3Da_SetColor@12"));
  setOption_ = reinterpret_cast<decltype(setOption_)>(find("_TQ3Da_SetOption@8"));
  showLeftSide_ = reinterpret_cast<decltype(showLeftSide_)>(find("_TQ3Da_ShowLeftSide@4"));
  setDistance_ = reinterpret_cast<decltype(setDistance_)>(find("_TQ3Da_SetDistance@8"));
  getBitmapStream_ = reinterpret_cast<decltype(getBitmapStream_)>(find("_TQ3Da_GetBitmapStream@16"));
  setAlert_ = reinterpret_cast<decltype(setAlert_)>(find("_TQ3Da_SetAlert@8"));
  setMotionId_ = reinterpret_cast<decltype(setMotionId_)>(find("_TQ3Da_SetMotionID@8"));
  setCameraId_ = reinterpret_cast<decltype(setCameraId_)>(find("_TQ3Da_SetCameraID@8"));
  state_ = static_cast<int>(mode);
  return state_;
}

// Order of precedence: the decision kept by the process, Show3D, Disable3D, then the mode proposed
// by Load. Whichever yields a nonzero state still needs Bind to succeed, else 3D goes off for the
// process.
void CTq3dLibrary::Decide(int mode, Picture picture) {
  std::optional<DWORD> kept;
  {
    // Copied out in a short scope, because Off takes the same lock further down and would deadlock
    // if it were still held.
    std::lock_guard guard(g_lock);
    kept = g_show3D;
  }
  DWORD show = 0;
  // A kept decision short-circuits the registry read. A value read from the registry is not stored
  // in g_show3D, so the next Load reads it again unless Bind failed and Off stored 0.
  if (kept.has_value() || ReadMachineDword("Show3D", &show)) {
    state_ = static_cast<int>(kept.value_or(show));
    if (state_ != 0 && !Bind(picture)) Off(state_);
    return;
  }
  DWORD disable = 0;
  if (ReadMachineDword("Disable3D", &disable) && disable == 1) {
    Off(state_);
    return;
  }
  state_ = mode;
  {
    // Remembered before Bind runs, so later loads reuse this mode whatever their own display check
    // says; if Bind then fails, Off overwrites it with 0.
    std::lock_guard guard(g_lock);
    g_show3D = static_cast<DWORD>(mode);
  }
  if (!Bind(picture)) Off(state_);
}

// Looks up every export the picture needs before it sets the first pointer, so a false answer
// leaves none bound.
bool CTq3dLibrary::Bind(Picture picture) {
  auto find = [this](const char* name) { return GetProcAddress(module_, name); };
  // The exports each picture needs, in the order they are looked up; the first one missing
  // switches 3D off.
  const char* const media[] = {"_TQ3Da_Create@32", "_TQ3Da_SetPicture@20", "_TQ3Da_SetHighlight@12",
                               "_TQ3Da_SetColor@12", "_TQ3Da_SetOption@8", "_TQ3Da_ShowLeftSide@4",
                               "_TQ3Da_SetDistance@8", "_TQ3Da_GetBitmapStream@16", "_TQ3Da_CreateBmp@4",
                               "_TQ3Da_SetDataPath@8", "_TQ3Da_SetAlert@8"};
  const char* const output[] = {"_TQ3Da_Create@32", "_TQ3Da_SetPicture@20", "_TQ3Da_SetHighlight@12",
                                "_TQ3Da_SetColor@12", "_TQ3Da_SetOption@8", "_TQ3Da_SetCamera@16",
                                "_TQ3Da_ShowLeftSide@4", "_TQ3Da_SetDistance@8", "_TQ3Da_GetBitmapStream@16",
                                "_TQ3Da_CreateBmp@4", "_TQ3Da_SetDataPath@8"};
  if (picture == Picture::Media) {
    for (const char* name : media)
      if (find(name) == nullptr) return false;
  } else if (picture == Picture::Device) {
    // The page never raises the library's alert.
    for (const char* name : media)
      if (std::strcmp(name, "_TQ3Da_SetAlert@8") != 0 && find(name) == nullptr) return false;
  } else {
    for (const char* name : output)
      if (find(name) == nullptr) return false;
  }
  // setAlert_, setMotionId_ and setCameraId_ are not filled on this path and stay null from Free;
  // LoadForPrompt is what fills them.
  createBmp_ = reinterpret_cast<decltype(createBmp_)>(find("_TQ3Da_CreateBmp@4"));
  setDataPath_ = reinterpret_cast<decltype(setDataPath_)>(find("_TQ3Da_SetDataPath@8"));
  setPicture_ = reinterpret_cast<decltype(setPicture_)>(find("_TQ3Da_SetPicture@20"));
  setHighlight_ = reinterpret_cast<decltype(setHighlight_)>(find("_TQ3Da_SetHighlight@12"));
  setColor_ = reinterpret_cast<decltype(setColor_)>(find("_TQ3Da_SetColor@12"));
  setOption_ = reinterpret_cast<decltype(setOption_)>(find("_TQ3Da_SetOption@8"));
  showLeftSide_ = reinterpret_cast<decltype(showLeftSide_)>(find("_TQ3Da_ShowLeftSide@4"));
  setDistance_ = reinterpret_cast<decltype(setDistance_)>(find("_TQ3Da_SetDistance@8"));
  // Bound only for the output picture, whose list above has already proved the export present. For
  // the other pictures SetCamera stays a call without effect.
  if (picture == Picture::Output) setCamera_ = reinterpret_cast<decltype(setCamera_)>(find("_TQ3Da_SetCamera@16"));
  getBitmapStream_ = reinterpret_cast<decltype(getBitmapStream_)>(find("_TQ3Da_GetBitmapStream@16"));
  return true;
}

// This wrapper and those after it do nothing while their pointer is null, so callers may use them
// after a failed load or with an export that was not bound.
void CTq3dLibrary::CreateBmp(int mode) {
  if (createBmp_) createBmp_(mode);
}
void CTq3dLibrary::SetDataPath(HWND view, const char* path) {
  if (setDataPath_) setDataPath_(view, path);
}
void CTq3dLibrary::SetPicture(HWND view, WORD family, WORD generation, DWORD options, WORD scheme) {
  if (setPicture_) setPicture_(view, family, generation, options, scheme);
}
void CTq3dLibrary::SetHighlight(HWND view, DWORD previous, DWORD part) {
  if (setHighlight_) setHighlight_(view, previous, part);
}
void CTq3dLibrary::SetColor(HWND view, int index, COLORREF color) {
  if (setColor_) setColor_(view, index, color);
}
void CTq3dLibrary::SetOption(HWND view, int option) {
  if (setOption_) setOption_(view, option);
}
void CTq3dLibrary::ShowLeftSide(HWND view) {
  if (showLeftSide_) showLeftSide_(view);
}
void CTq3dLibrary::SetDistance(HWND view, float distance) {
  if (setDistance_) setDistance_(view, distance);
}
void CTq3dLibrary::SetCamera(HWND view, float a, float b, float c) {
  if (setCamera_) setCamera_(view, a, b, c);
}

void CTq3dLibrary::SetAlert(HWND dialog, int code) {
  if (setAlert_) setAlert_(dialog, code);
}
void CTq3dLibrary::SetMotionID(HWND view, int id) {
  if (setMotionId_) setMotionId_(view, id);
}
void CTq3dLibrary::SetCameraID(HWND view, int id) {
  if (setCameraId_) setCameraId_(view, id);
}

// Asks the library twice: first with no buffer to learn the byte count, then with a buffer of that
// size. The answer is a complete BMP file image, or empty when 3D is not bound, the size is not
// positive or the data fails the check.
std::vector<BYTE> CTq3dLibrary::GetBitmap(int width, int height) {
  std::vector<BYTE> out;
  if (getBitmapStream_ == nullptr || width <= 0 || height <= 0) return out;
  DWORD count = 0;
  getBitmapStream_(width, height, nullptr, &count);
  // A picture area is small; anything claiming more than 64 MB is not a picture of it.
  if (count == 0 || count > (64u << 20)) return out;
  // Zero-filled, so if the second call writes nothing the "BM" test fails and the result is
  // emptied.
  out.assign(count, 0);
  DWORD filled = count;
  getBitmapStream_(width, height, out.data(), &filled);
  if (!IsUsableBitmap(out)) out.clear();
  return out;
}

// Accepts a BMP file image of at least 14 + 40 = 54 bytes whose header and pixel offset lie inside
// the data. A plain 24-bit picture has infoSize 40 and offBits 54, which just meets offBits >= 14
// + 40. An offset equal to the size passes too; DrawTq3dBitmap then finds no rows.
bool IsUsableBitmap(const std::vector<BYTE>& b) {
  constexpr size_t kFileHeader = 14;
  constexpr size_t kInfoHeader = 40;
  if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M') return false;
  const DWORD offBits = Read32(b.data() + 10);
  const DWORD infoSize = Read32(b.data() + 14);
  return infoSize >= kInfoHeader && kFileHeader + infoSize <= b.size() && offBits >= kFileHeader + infoSize &&
         offBits <= b.size();
}

bool DrawTq3dBitmap(HDC dc, const RECT& area, const std::vector<BYTE>& b) {
  if (dc == nullptr || !IsUsableBitmap(b)) return false;
  const DWORD offBits = Read32(b.data() + 10);
  // The BITMAPINFO starts at byte 14 of the file image: copied out to be aligned, with room for
  // the masks or colour table after a header of any size the GDI takes (up to 4 KB; a V4 or V5
  // header puts the table past where a plain header's would end).
  const size_t infoSize = std::min<size_t>(Read32(b.data() + 14), 4096);
  // For a 40-byte header this makes (40 + 1024) / 4 + 1 = 267 DWORDs. Colour entries that the file
  // does not supply stay zero.
  std::vector<DWORD> aligned((infoSize + 256 * sizeof(RGBQUAD)) / sizeof(DWORD) + 1, 0);
  // The copy stops at the pixel data. IsUsableBitmap has ensured offBits >= 54, so offBits - 14
  // cannot wrap.
  std::memcpy(aligned.data(), b.data() + 14, std::min<size_t>(aligned.size() * sizeof(DWORD), offBits - 14));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.data());
  // Held in 64 bits so that negating the most negative 32-bit height, used for top-down pictures,
  // cannot overflow.
  const LONGLONG width = info->bmiHeader.biWidth;
  const LONGLONG height = info->bmiHeader.biHeight;
  const LONGLONG rows = height < 0 ? -height : height;
  if (width <= 0 || rows <= 0) return false;
  // BMP rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // DWORDs, so 16 bytes.
  const ULONGLONG stride = ((static_cast<ULONGLONG>(info->bmiHeader.biBitCount) * static_cast<ULONGLONG>(width) + 31) / 32) * 4;
  const LONGLONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  if (stride == 0 || areaWidth <= 0 || areaHeight <= 0) return false;
  // The smallest of the picture's rows, the area's rows and the whole rows present in the data:
  // with 100 rows announced, an area 80 high and data for 60, 60 are drawn.
  const UINT scans = static_cast<UINT>(std::min<ULONGLONG>(
      {static_cast<ULONGLONG>(rows), static_cast<ULONGLONG>(areaHeight), (b.size() - offBits) / stride}));
  if (scans == 0) return false;
  // The saved state undoes the clipping afterwards, so the caller's clip region comes back as it
  // was.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(std::min(width, areaWidth)), scans, 0, 0, 0, scans,
                    b.data() + offBits, info, DIB_RGB_COLORS);
  RestoreDC(dc, saved);
  return true;
}

// ---- the tables ----

namespace {

// One row of the camera tables. A single generation has from equal to to.
struct Span {
  WORD from, to;  // generations, inclusive
  float distance;
  bool left;
};

// Returns the first row whose range holds the generation. The tables are grouped by camera values,
// not sorted by generation, so the search is linear. In kMedia1 generation 11 falls in {10, 12}
// and gives distance 1.5.
std::optional<Span> Find(const Span* table, size_t n, WORD generation) {
  for (size_t i = 0; i < n; ++i)
    if (generation >= table[i].from && generation <= table[i].to) return table[i];
  return std::nullopt;
}

// Family 1, media view.
constexpr Span kMedia1[] = {
    {23, 23, 1.2f, false}, {25, 25, 1.2f, false}, {27, 27, 1.2f, false}, {31, 32, 1.2f, false}, {36, 37, 1.2f, false},
    {40, 40, 1.2f, false}, {6, 7, 1.25f, false},  {2, 2, 1.4f, false},   {9, 9, 1.4f, false},   {10, 12, 1.5f, false},
    {14, 14, 1.5f, false}, {16, 17, 1.5f, false}, {19, 19, 1.5f, false}, {24, 24, 1.5f, false}, {26, 26, 1.5f, false},
    {30, 30, 1.5f, false}, {38, 39, 1.5f, false}, {42, 42, 1.5f, false}, {1, 1, 1.6f, false},   {3, 4, 1.6f, false},
    {33, 35, 1.6f, false}, {21, 22, 2.0f, false}, {43, 50, 2.0f, false}, {29, 29, 2.5f, false}, {41, 41, 2.5f, false},
    {5, 5, 2.6f, false},   {13, 13, 2.6f, false}, {15, 15, 2.6f, false}, {20, 20, 2.6f, false}, {28, 28, 2.6f, false},
    {18, 18, 2.8f, false},
};
// Family 2, media view.
constexpr Span kMedia2[] = {
    {8, 8, 1.75f, true},   {6, 7, 2.0f, true},    {18, 18, 1.5f, false}, {21, 21, 1.5f, false}, {29, 29, 1.5f, false},
    {40, 41, 1.5f, false}, {45, 45, 1.5f, false}, {19, 19, 2.0f, false}, {23, 24, 2.0f, false}, {30, 31, 2.0f, false},
    {33, 33, 2.0f, false}, {46, 50, 2.0f, false}, {9, 9, 2.3f, false},   {15, 15, 2.3f, false}, {3, 3, 2.4f, false},
    {4, 4, 2.5f, false},   {10, 10, 2.5f, false}, {17, 17, 2.5f, false}, {22, 22, 2.5f, false}, {25, 28, 2.5f, false},
    {34, 38, 2.5f, false}, {16, 16, 2.8f, false}, {13, 14, 2.9f, false}, {39, 39, 3.0f, false}, {42, 44, 3.0f, false},
    {20, 20, 3.2f, false}, {32, 32, 3.2f, false},
};
// Family 1, output view.
constexpr Span kOutput1[] = {
    {23, 23, 1.2f, false}, {25, 25, 1.2f, false}, {27, 27, 1.2f, false}, {31, 32, 1.2f, false}, {36, 37, 1.2f, false},
    {40, 40, 1.2f, false}, {6, 7, 1.25f, false},  {2, 2, 1.4f, false},   {9, 9, 1.4f, false},   {10, 12, 1.5f, false},
    {14, 14, 1.5f, false}, {17, 17, 1.5f, false}, {19, 19, 1.5f, false}, {24, 24, 1.5f, false}, {26, 26, 1.5f, false},
    {30, 30, 1.5f, false}, {38, 39, 1.5f, false}, {42, 42, 1.5f, false}, {1, 1, 1.6f, false},   {3, 4, 1.6f, false},
    {33, 35, 1.6f, false}, {21, 22, 2.0f, false}, {43, 50, 2.0f, false}, {15, 15, 2.6f, false}, {16, 16, 1.5f, true},
    {29, 29, 2.5f, true},  {41, 41, 2.5f, true},  {5, 5, 2.6f, true},    {13, 13, 2.6f, true},  {20, 20, 2.6f, true},
    {28, 28, 2.6f, true},  {18, 18, 2.8f, true},
};
// Family 2, output view (13, 14, 20 and 32 take a full camera, 2 the left side only).
constexpr Span kOutput2[] = {
    {18, 18, 1.5f, false}, {21, 21, 1.5f, false}, {29, 29, 1.5f, false}, {40, 41, 1.5f, false}, {45, 45, 1.5f, false},
    {8, 8, 1.75f, false},  {6, 6, 2.0f, false},   {23, 24, 2.0f, false}, {33, 33, 2.0f, false}, {46, 50, 2.0f, false},
    {7, 7, 2.0f, true},    {19, 19, 2.0f, true},  {30, 31, 2.0f, true},  {9, 9, 2.3f, true},    {15, 15, 2.3f, true},
    {3, 3, 2.4f, true},    {4, 4, 2.5f, true},    {22, 22, 2.5f, true},  {25, 28, 2.5f, true},  {34, 38, 2.5f, true},
    {10, 10, 2.6f, true},  {17, 17, 2.6f, true},  {16, 16, 2.8f, true},  {39, 39, 2.8f, true},  {42, 44, 2.8f, true},
};

// A generation in no row yields a default-built CAMERA_3D, with neither field set here.
CAMERA_3D FromSpan(const std::optional<Span>& span) {
  CAMERA_3D c;
  if (!span) return c;
  c.leftSide = span->left;
  c.distance = span->distance;
  return c;
}

}  // namespace

CAMERA_3D MediaCamera(WORD family, WORD generation) {
  if (family == 1) return FromSpan(Find(kMedia1, std::size(kMedia1), generation));
  if (family == 2) return FromSpan(Find(kMedia2, std::size(kMedia2), generation));
  return {};
}

// Follows the media view except for two generations whose side differs. Family 1, 16 shares a
// media row with 17, and family 2, 6 one with 7, so the change is made on the result and the
// neighbour keeps its value.
CAMERA_3D DeviceCamera(WORD family, WORD generation) {
  CAMERA_3D c = MediaCamera(family, generation);
  if (family == 1 && generation == 16) c.leftSide = true;
  if (family == 2 && generation == 6) c.leftSide = false;
  return c;
}

// Family 2 has generations that a table row cannot express, and these are handled before the
// lookup. They are absent from kOutput2, so without the branches they would get the default
// camera.
CAMERA_3D OutputCamera(WORD family, WORD generation) {
  if (family == 1) return FromSpan(Find(kOutput1, std::size(kOutput1), generation));
  if (family != 2) return {};
  CAMERA_3D c;
  if (generation == 2) {
    c.leftSide = true;
    return c;
  }
  if (generation == 13 || generation == 14) {
    // Three camera values instead of a distance. SetCamera, which takes three floats, is bound
    // only when the library was loaded for Picture::Output.
    c.camera = std::array<float, 3>{3.15f, 30.0f, 53.0f};
    return c;
  }
  if (generation == 20 || generation == 32) {
    c.camera = std::array<float, 3>{3.7f, 25.0f, 53.0f};
    return c;
  }
  return FromSpan(Find(kOutput2, std::size(kOutput2), generation));
}

// Maps s to a part value, with the model and the bits of o deciding some cases. Each answer is a
// single bit, 0 or nothing; s = 7 gives a real 0, which a caller must tell apart from
// std::nullopt.
std::optional<DWORD> SourcePart(const MODEL_3D& m, DWORD o, WORD s) {
  const WORD k = m.family;
  const WORD c = m.generation;
  // These two models take their answers for several values of s from the bits of o, where the
  // others have a fixed answer.
  const bool large = (k == 1 && c == 18) || (k == 2 && c == 16);
  const bool b1 = (o & 2) != 0, b3 = (o & 8) != 0, b4 = (o & 16) != 0;
  // The unit rows: bit 3 without bit 1, bits 3 and 1, bit 4 without bit 1, bits 4 and 1, in order.
  auto unit = [&](std::optional<DWORD> a, std::optional<DWORD> b, std::optional<DWORD> d, std::optional<DWORD> e,
                  std::optional<DWORD> otherwise) -> std::optional<DWORD> {
    // Bit 3 is tested before bit 4 and wins when both are set: o = 0x18 gives a, not d. With
    // neither bit set, bit 1 alone does not matter and the last argument is returned.
    if (b3 && !b1) return a;
    if (b3 && b1) return b;
    if (b4 && !b1) return d;
    if (b4 && b1) return e;
    return otherwise;
  };
  switch (s) {
    case 2:
      // For these models without typeA, s = 2 and s = 3 give 8 and 4 instead of the usual 4 and 2.
      // Neither generation is a large one, so the order of the two tests does not matter.
      if (k == 2 && (c == 4 || c == 14) && !m.typeA) return 8;
      // For a large model, o = 0x08 gives 0x10, 0x0A gives 8, 0x10 gives 0x100, 0x12 gives 0x40,
      // and neither unit bit gives 4.
      if (large) return unit(0x10, 8, 0x100, 0x40, 4);
      return 4;
    case 3:
      if (k == 2 && (c == 4 || c == 14) && !m.typeA) return 4;
      if (large) {
        if (b3 && !b1) return 8;
        if (b4 && !b1) return 0x40;
      }
      return 2;
    case 4:
      // Family 1 lists the generations that get 0x1000, with all above 39 included: 40 gives
      // 0x1000, 30 gives 0x800. Family 2 works the other way round and lists the two that get
      // 0x800.
      if (k == 1) return (c == 15 || c == 18 || c == 20 || c == 28 || c == 29 || c > 39) ? 0x1000 : 0x800;
      if (k == 2) return (c == 18 || c == 29) ? 0x800 : 0x1000;
      return std::nullopt;
    case 5:
    case 260: return 0x1000;
    case 7: return 0;
    case 11:
    case 262:
    case 263: return (k == 2 && c == 13) ? 0x200 : 0x100;
    case 14: return 1;
    case 257:
      if (!large) return 8;
      return unit(0x20, 0x10, 0x200, 0x100, std::nullopt);
    case 258:
      if (large) {
        if (b3 && b1) return 0x20;
        if (b4 && b1) return 0x200;
        return std::nullopt;
      }
      return 0x10;
    case 259: return 0x20;
    case 261: return 0x200;
    // This case and the next two give every model what 2, 257 and 258 give a large one.
    case 264: return unit(0x10, 8, 0x100, 0x40, 4);
    case 265: return unit(0x20, 0x10, 0x200, 0x100, std::nullopt);
    case 266:
      if (b3 && b1) return 0x20;
      if (b4 && b1) return 0x200;
      return std::nullopt;
    case 267: return 0x400;
    case 268: return 2;
    case 269:
    case 273: return 4;
    case 270:
    case 274: return 8;
    case 271: return 0x10;
    case 272:
    case 276: return 0x40;
    case 275: return 0x20;
    default: return std::nullopt;
  }
}

// ---- cache ----

std::u16string ModelToken(const std::u16string& name) {
  // Splits the name at spaces and picks the word that tells models apart: "Abc 450 PS" gives
  // "450", "Abc QV 12" gives "Abc", "Abc Drel 300" gives "300" and "Abc Drel" gives "QW-". An
  // empty name, or one of spaces alone, gives an empty token.
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && name[i] == u' ') ++i;
    size_t j = i;
    while (j < name.size() && name[j] != u' ') ++j;
    // Trailing spaces end with j equal to i, so no empty word is stored.
    if (j > i) words.push_back(name.substr(i, j - i));
    i = j;
  }
  if (words.empty()) return {};
  if (words.size() < 2 || words[1] == u"QV") return words[0];
  if (words[1] == u"Drel") return words.size() > 2 ? words[2] : u"QW-";
  return words[1];
}

// Joins the parts without separators, so the directory must end in a backslash: "D:\q\", "450",
// "m" and 12 give "D:\q\450m12.bmp". More than 128 characters give an empty name, which
// WriteCacheFile refuses because it has no backslash.
std::u16string CacheFileName(const std::u16string& directory, const std::u16string& token, const char16_t* kind,
                             int n) {
  std::u16string name = directory + token + kind;
  for (char c : std::to_string(n)) name.push_back(static_cast<char16_t>(c));
  name += u".bmp";
  if (name.size() > 128) return {};
  return name;
}

// Writes to a temporary file in the target's own folder and then renames it over the path. The old
// file stays in place until the new one is complete, and a failure at any step removes the
// temporary file.
bool WriteCacheFile(const std::u16string& path, const std::vector<BYTE>& bitmap) {
  const size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos || bitmap.empty()) return false;
  const std::u16string folder = path.substr(0, slash + 1);
  WCHAR temp[MAX_PATH] = {};
  // With 0 as the number the system picks a unique name and creates the file, which is why it is
  // opened below with OPEN_EXISTING.
  if (GetTempFileNameW(folder.c_str(), u"q3d", 0, temp) == 0) return false;
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE && file != nullptr;
  if (ok) {
    DWORD written = 0;
    ok = WriteFile(file, bitmap.data(), static_cast<DWORD>(bitmap.size()), &written, nullptr) && written == bitmap.size();
    // CloseHandle stands first so that it runs even after a failed write. The file was opened
    // without sharing, so it must be closed before the move.
    ok = CloseHandle(file) && ok;
  }
  ok = ok && MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp);
  return ok;
}

// Returns the file only when it holds exactly the expected number of bytes and passes the BMP
// check; every other outcome is an empty vector.
std::vector<BYTE> ReadCacheFile(const std::u16string& path, DWORD size) {
  std::vector<BYTE> out;
  if (size == 0 || size > (64u << 20)) return out;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return out;
  // One spare byte exposes a longer file: for size 1000 the read asks for 1001, and a file of 1001
  // bytes or more gives got = 1001, which is refused. A shorter file fails the same comparison.
  out.assign(static_cast<size_t>(size) + 1, 0);
  DWORD got = 0;
  const bool ok = ReadFile(file, out.data(), size + 1, &got, nullptr) && got == size;
  CloseHandle(file);
  out.resize(ok ? size : 0);
  if (!IsUsableBitmap(out)) out.clear();
  return out;
}
