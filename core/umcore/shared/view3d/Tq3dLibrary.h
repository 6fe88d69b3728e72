// The maker's outside 3D printer-picture library (TQ3D): which file, loading, the display check
// and the on/off state, binding its exports, the calls, and the finished bitmap. One object per
// picture (the panel's media view, its output view, later the Device Settings picture, and the
// Envelope Mode prompt); each loads the library for itself.
//
// The machine-wide values "TQ3D_DLL", "Show3D" and "Disable3D" are read, never written or
// deleted: what a failed load or the display check decides is kept for this process only.
//
// The library is outside code: a bitmap it hands back is taken only when its header and pixel
// offset lie within the bytes it gave.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/window.h"

class CApiPrinterData;

inline constexpr char TQ3D_MACHINE_KEY[] = "SOFTWARE\\Zezuzir Adur\\Shared Files";

// "QW3D31RT.dll" when "TQ3D_DLL" is 1, else (0, above 2, or none) "QW3M31RT.dll".
std::string GetPrinter3DLibrary();

// The model's picture identity from its BASE_FEATURES record.
struct MODEL_3D {
  WORD family = 0;      // "Vendor"
  WORD generation = 0;  // "ExtGroupIDValue" with "ExtGroupIDFlag", else "GroupID"
  bool typeA = false;   // "QwTypeA"
  WORD colorScheme = 0;
};
MODEL_3D Model3DOf(const BYTE* baseFeatures);

class CTq3dLibrary {
 public:
  // Device: the Device Settings page's picture, which binds the media view's exports but the alert.
  enum class Picture { Media, Output, Device };

  CTq3dLibrary() = default;
  ~CTq3dLibrary();
  CTq3dLibrary(const CTq3dLibrary&) = delete;
  CTq3dLibrary& operator=(const CTq3dLibrary&) = delete;

  // Loads the library from the driver directory, runs the display check, decides the 3D state
  // and binds what the picture needs. The 3D state afterwards: 0 off, 1 or 2 on.
  int Load(const WCHAR* driverDirectory, Picture picture);
  int State() const { return state_; }
  bool HasCamera() const { return setCamera_ != nullptr; }
  // The Envelope Mode prompt's binding: the display check is called when exported (its answer
  // changes nothing here), "Show3D" 0, or without it "Disable3D" 1, switches the picture off,
  // and every export the prompt names but the display check must be there. Nothing is kept
  // for the process. The state afterwards: 0 off, else the "Show3D" mode (1 when unset).
  int LoadForPrompt(const WCHAR* driverDirectory);

  // The library's calls; each does nothing when its export is not bound.
  void CreateBmp(int mode);
  void SetDataPath(HWND view, const char* path);
  bool CanSetPicture() const { return setPicture_ && setColor_ && setOption_; }
  void SetPicture(HWND view, WORD family, WORD generation, DWORD options, WORD scheme);
  bool CanHighlight() const { return setHighlight_ != nullptr; }
  void SetHighlight(HWND view, DWORD previous, DWORD part);
  void SetColor(HWND view, int index, COLORREF color);
  void SetOption(HWND view, int option);
  bool CanPlaceCamera() const { return showLeftSide_ && setDistance_; }
  void ShowLeftSide(HWND view);
  void SetDistance(HWND view, float distance);
  void SetCamera(HWND view, float a, float b, float c);
  void SetAlert(HWND dialog, int code);
  void SetMotionID(HWND view, int id);
  void SetCameraID(HWND view, int id);
  // A BMP file image of width x height pixels, or empty when the library gives none that holds.
  std::vector<BYTE> GetBitmap(int width, int height);

  // Forgets what this process kept (tests).
  static void ForgetProcessState();

 private:
  void Free();
  bool Bind(Picture picture);
  void Decide(int mode, Picture picture);
  static void Off(int& state);

  HMODULE module_ = nullptr;
  int state_ = 0;
  using Fn = void (*)();
  void (*createBmp_)(int) = nullptr;
  void (*setDataPath_)(HWND, const char*) = nullptr;
  void (*setPicture_)(HWND, int, int, DWORD, int) = nullptr;
  void (*setHighlight_)(HWND, DWORD, DWORD) = nullptr;
  void (*setColor_)(HWND, int, COLORREF) = nullptr;
  void (*setOption_)(HWND, int) = nullptr;
  void (*showLeftSide_)(HWND) = nullptr;
  void (*setDistance_)(HWND, float) = nullptr;
  void (*setCamera_)(HWND, float, float, float) = nullptr;
  void (*getBitmapStream_)(int, int, BYTE*, DWORD*) = nullptr;
  void (*setAlert_)(HWND, int) = nullptr;
  void (*setMotionId_)(HWND, int) = nullptr;
  void (*setCameraId_)(HWND, int) = nullptr;
};

// ---- the model tables ----

// The media view's camera: left side first, then the distance (either may be absent).
struct CAMERA_3D {
  bool leftSide = false;
  std::optional<float> distance;
  std::optional<std::array<float, 3>> camera;  // the output view's full set-up
};
CAMERA_3D MediaCamera(WORD family, WORD generation);
// The Device Settings page's camera: the media view's, but Vendor 1 group 16 seen from the left
// side and Vendor 2 group 6 from the front.
CAMERA_3D DeviceCamera(WORD family, WORD generation);
CAMERA_3D OutputCamera(WORD family, WORD generation);

// The library's part for a paper source (DEVMODE bin number), none when the source is not one
// it shows. installedOptions: the setup block's installed-option word.
std::optional<DWORD> SourcePart(const MODEL_3D& model, DWORD installedOptions, WORD source);

// ---- cache files and values ----

// The model token of a driver name: its second word, with the exceptions for "QV" and "Drel".
std::u16string ModelToken(const std::u16string& driverName);
// driverDirectory + token + kind + n + ".bmp", or empty when that exceeds 128 characters.
std::u16string CacheFileName(const std::u16string& driverDirectory, const std::u16string& token,
                             const char16_t* kind, int n);
// Writes the bitmap under a temporary name in the same folder and renames it into place, so a
// failure never leaves a cut file under the name. False when it could not be written.
bool WriteCacheFile(const std::u16string& path, const std::vector<BYTE>& bitmap);
// A cached bitmap, only when the file holds exactly `size` bytes that form a BMP whose header
// and pixel offset lie within them; else empty.
std::vector<BYTE> ReadCacheFile(const std::u16string& path, DWORD size);
// True when the bytes form a BMP file image the painter may use.
bool IsUsableBitmap(const std::vector<BYTE>& bitmap);
// Draws such an image at the area's top-left corner, clipped to the area, with only the rows
// its bytes hold; false (nothing drawn) for an image IsUsableBitmap refuses.
bool DrawTq3dBitmap(HDC dc, const RECT& area, const std::vector<BYTE>& bitmap);
