// One 3D picture of the printer drawn by the TQ3D library: the side panel's media view (the
// paper source highlighted, view handle null) or its output view (the destination highlighted,
// the picture control as view handle). It loads the library, renders once at Build, keeps the
// BMP file image the library returned, and caches it: four printer-data values (per user when
// printer data is read-only) and a BMP file in the driver directory.
//
// A stored cache file name is outside input: only a plain name of the cache pattern inside the
// driver directory is used; anything else is replaced by a fresh name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "view3d/Tq3dLibrary.h"
#include "devmode/CPrinterCommonData.h"
#include "main_private_data.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "printer_setup.h"

class CApiPrinterData;

class CPrinter3DPicture : public CPrinterCommonData {
 public:
  using Picture = CTq3dLibrary::Picture;

  // view: the picture control (output view) or null (media view); rect: the picture area.
  CPrinter3DPicture(Picture kind, CApiPrinterData* pPrinterData, HWND view, const RECT& rect);
  ~CPrinter3DPicture();

  // Loads, renders and caches once. False when the printer data lacks the DEVMODE, the main
  // section or the setup block (nothing is rendered then).
  bool Build();
  // The media view again, with the current paper source (only after a first set-up that drew).
  void Update();

  int State() const { return lib_.State(); }
  const MODEL_3D& Model() const { return model_; }
  DWORD Options() const { return options_; }
  BYTE FinisherClass() const { return finisherClass_; }
  const std::vector<BYTE>& Bitmap() const { return bitmap_; }
  const std::u16string& CacheName() const { return cacheName_; }
  bool CacheUnusable() const { return cacheUnusable_; }

  // The highlight codes of the output view, for a destination value id and a mailbox tray
  // (none when nothing is highlighted).
  std::optional<DWORD> OutputBinPart(WORD valueId) const;
  std::optional<DWORD> TrayPart(int tray) const;

 private:
  DWORD ComputeOptions();
  bool SetUp();
  void Fetch();
  void HighlightOutput();
  void Highlight(DWORD part);
  WORD HighlightedSource() const;
  std::string ValueName(const char* what) const;
  bool ReadValue(const char* what, void* data, DWORD* size, bool* fromShared);
  bool WriteValue(const char* what, DWORD type, const void* data, DWORD size);
  void LoadCache();
  void MakeCacheName();
  bool IsOwnCacheName(const std::u16string& name) const;
  void SaveCache();
  std::vector<WORD> InstalledOptionKinds() const;

  Picture kind_;
  CApiPrinterData* pd_;
  HWND view_;
  RECT rect_;
  DEVMODEW* devmode_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  PRINTER_SETUP_BLOCK* setup_ = nullptr;
  bool readOnly_ = false;
  CTq3dLibrary lib_;
  MODEL_3D model_;
  DWORD options_ = 0;
  BYTE finisherClass_ = 0;
  bool rendered_ = false;
  DWORD previousPart_ = 0;
  std::vector<BYTE> bitmap_;
  std::u16string directory_;
  std::u16string cacheName_;
  bool cacheUnusable_ = false;
  DWORD storedOptions_ = 0, storedSize_ = 0, storedHighlight_ = 0, loadedHighlight_ = 0;
  COMMON_ITEM* sources_ = nullptr;
  int sourceCount_ = 0;
};
