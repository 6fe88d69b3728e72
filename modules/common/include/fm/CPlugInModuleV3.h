// CPlugInModuleV3: the description object through which the Advanced tab lists a feature
// module among the plug-ins: its name, its texts (from the resource library's tables, through
// the printer data the host gives it) and its picture.
#pragma once

#include "CApiPlugIn.h"
#include "CApiPrinterData.h"
#include "platform/types.h"

namespace qv::fm {

class CPlugInModuleV3 : public CApiPlugInModule_110 {
 public:
  // The name is not copied: it must outlive the object (a module's constant).
  CPlugInModuleV3(HMODULE instance, const char* moduleName, DWORD nameTextId, DWORD descriptionTextId,
                  WORD pictureId);

  int GetInterfaceLevel() override { return 0; }
  // Frees the object inside the module that made it.
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override;
  // 1: the module name (narrow, terminated; answers its length + 1). 2 and 3: the name and the
  // description text (wide, at most 260 characters) through the string loader; 0.
  // pBuffer is taken as a byte buffer of 260 WCHARs for every kind.
  int GetInfo(int kind, WCHAR* pBuffer) override;
  // The bitmap of the picture id from the picture module as a DIB section; null when missing.
  HBITMAP LoadBitmap() override;
  // 1: the value is the CApiPrinterData that loads texts; 2: the value is the picture module;
  // 5: the value is the picture id to use from then on.
  void SetContext(int kind, void* pValue) override;
  int Reserved6(PLUGIN_SETTINGS_CONTEXT*) override { return 0; }
  bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
  // The "PNGS" resource of the picture id, shrunk to width by height by averaging (never
  // enlarged), as a 32-bit DIB section (an HBITMAP the caller deletes); null when the picture
  // is missing or not a readable PNG picture.
  void* GetPicture(LONG width, LONG height) override;

 private:
  HMODULE m_hInstance;
  HMODULE m_hPictureModule = nullptr;
  CApiPrinterData* m_pStringLoader = nullptr;
  const char* m_pszModuleName;
  DWORD m_dwNameTextId;
  DWORD m_dwDescriptionTextId;
  WORD m_wPictureId;
};

}  // namespace qv::fm
