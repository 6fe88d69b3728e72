// A feature module for tests only: its GetClass answers a plug-in module description named
// QV_STUB_NAME and, when QV_STUB_PAGES is 1, a page collection of one page. The page answers
// every data query with 4242 plus the query's id mod 1000, and counts how often it was shown in
// the process-wide value the test reads back through StubModuleShown(). Its picture is 31 by 31
// pixels of one colour, red and green the low and high byte of its picture id, with white
// background corners. A module without pages keeps what its settings call was given for
// StubSettingsCall(). Its install command adds a record of kind QV_STUB_KIND ("FeatureSet%d"
// or "Render%d") naming its own file (QV_STUB_LIB.DLL) after the printer's last one; a render
// record carries the GDI rendering module's id, which names its text.
#include <cstdio>
#include <cstring>

#include "CApiModuleMgr.h"
#include "CApiPlugIn.h"
#include "platform/gdi.h"
#include "stub_settings.h"
#include "testing/stubs.h"

namespace {

int g_shown = 0;

StubSettings g_settings{};

class StubPage : public qv::testing::ControlSetStubs {
 public:
  int GetDataById(int id, void*, int) override { return 4242 + id % 1000; }
  bool CanClose() override { return true; }
  bool ShowPage(HWND) override {
    ++g_shown;
    return true;
  }
  SIZE* GetPageSize(SIZE* size) override {
    if (size != nullptr) *size = SIZE{200, 100};
    return size;
  }
};

class StubCollection : public qv::testing::CtrlSetCollectionStubs {
 public:
  int GetControlSetCount(int) override { return 1; }
  CApiControlSet* GetControlSet(int index, int) override { return index == 0 ? &page_ : nullptr; }

 private:
  StubPage page_;
};

void Release(CApiPlugInModule_110* module) { delete module; }

class StubModule : public CApiPlugInModule_110 {
 public:
  int GetInterfaceLevel() override { return QV_STUB_LEVEL; }
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override { return &Release; }
  // The module name as 8-bit text, the others wide, as the driver's own modules answer them.
  int GetInfo(int kind, WCHAR* buffer) override {
    if (buffer == nullptr) return 0;
    if (kind == PLUGIN_INFO_MODULE_NAME) {
      std::memcpy(buffer, QV_STUB_NAME, sizeof QV_STUB_NAME);
      return static_cast<int>(sizeof QV_STUB_NAME);
    }
    const char16_t* text = kind == PLUGIN_INFO_DISPLAY_NAME ? u"" QV_STUB_NAME u" settings" : u"A module for tests";
    size_t n = 0;
    while (text[n] != 0) ++n;
    std::memcpy(buffer, text, (n + 1) * sizeof(WCHAR));
    return 0;
  }
  // Modules of the older kits give their picture as a bitmap: the same, its id's bytes inverted.
  HBITMAP LoadBitmap() override { return Picture(static_cast<WORD>(~picture_)); }
  void SetContext(int kind, void* value) override {
    if (kind == PLUGIN_CONTEXT_PICTURE) picture_ = static_cast<WORD>(reinterpret_cast<UINT_PTR>(value));
  }
  int Reserved6(PLUGIN_SETTINGS_CONTEXT* context) override {
    ++g_settings.calls;
    if (context == nullptr) return 0;
    g_settings.owner = context->hOwner;
    g_settings.printer[0] = 0;
    for (size_t i = 0; context->pszPrinterName != nullptr && i + 1 < 260; ++i) {
      g_settings.printer[i] = context->pszPrinterName[i];
      g_settings.printer[i + 1] = 0;
      if (context->pszPrinterName[i] == 0) break;
    }
    g_settings.saveAllowed = context->bSaveAllowed;
    g_settings.documentMode = context->nDocumentMode;
    g_settings.hadUtil = context->pUtil != nullptr;
    g_settings.devModeMatches = context->pUtil != nullptr && context->pUtil->GetDevMode() == context->pDevMode;
    return 0;
  }
  bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
  void* GetPicture(LONG width, LONG height) override {
    return width == 31 && height == 31 ? Picture(picture_) : nullptr;
  }

 private:
  static HBITMAP Picture(WORD id) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 31;
    bmi.bmiHeader.biHeight = -31;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    auto* p = static_cast<DWORD*>(bits);
    for (int i = 0; i < 31 * 31; ++i) p[i] = (static_cast<DWORD>(id & 0xFF) << 16) | (id & 0xFF00u);
    p[0] = p[31 * 31 - 1] = 0xFFFFFF;
    return bitmap;
  }

  WORD picture_ = 0x0101;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] void* GetClass(const char* name, int version) {
  if (name == nullptr || version != 14) return nullptr;
  if (std::strcmp(name, "CApiPlugInModule") == 0) return static_cast<CApiPlugInModule_110*>(new StubModule);
  if (QV_STUB_PAGES && std::strcmp(name, "CApiCtrlSetCollection") == 0) {
    return static_cast<CApiCtrlSetCollection*>(new StubCollection);
  }
  return nullptr;
}

extern "C" [[gnu::visibility("default")]] int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int, ...) {
  if (command != MODULE_CMD_INSTALL || manager == nullptr) return MODULE_RESULT_INVALID;
  constexpr char kFile[] = QV_STUB_LIB ".DLL";
  for (int n = 1; n < 100; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "%s%d", QV_STUB_KIND, n);
    MODULE_REGISTRY_ENTRY entry{};
    if (manager->GetModuleRegistryEntry(name, &entry)) {
      if (std::strncmp(entry.szEngineFile, kFile, sizeof entry.szEngineFile) == 0) return MODULE_RESULT_OK;
      continue;
    }
    entry = MODULE_REGISTRY_ENTRY{};
    entry.cbSize = sizeof entry;
    std::snprintf(entry.szEngineFile, sizeof entry.szEngineFile, "%s", kFile);
    std::snprintf(entry.szEngineClass, sizeof entry.szEngineClass, "CStub%s", QV_STUB_LIB);
    const bool render = std::strcmp(QV_STUB_KIND, "Render") == 0;
    entry.dwModuleId = render ? MODULE_ID_RENDER_GDI : 0x7E570000u + static_cast<DWORD>(n);
    entry.dwFlags = MODULE_FLAG_LOAD;
    return manager->SetModuleRegistryEntry(name, &entry) ? MODULE_RESULT_OK : MODULE_RESULT_WRITE_FAILED;
  }
  return MODULE_RESULT_WRITE_FAILED;
}

extern "C" [[gnu::visibility("default")]] int StubModuleShown() { return g_shown; }
extern "C" [[gnu::visibility("default")]] const void* StubSettingsCall() { return &g_settings; }
