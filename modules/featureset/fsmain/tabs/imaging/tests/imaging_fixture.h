// The Imaging page over a small printer in memory: a colour model with a default-resolution
// record per output language, the built resource library's templates and texts, a sheet window
// and a host that names it, and the printer's stored defaults when a test asks for them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetImagingv2.h"
#include "CPanelDlg.h"
#include "built_library.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "page_fixture.h"
#include "tabs_fixture.h"

namespace imagingtest {

using namespace imaging_id;

// A default-resolution record: output language, offered modes, default mode, the resolution
// codes of high quality, proof, draft and custom, and the custom dialog's resolutions.
struct Resolution {
  WORD pdl = 0;
  WORD maskPrintQua = 15;
  WORD defaultMode = 1;
  WORD high = 0, proof = 2, draft = 3, custom = 2;
  WORD numRes = 2;
  WORD maskRes = 0xF;
};

inline constrainttest::Model ImagingModel(std::vector<std::pair<std::string_view, LONG>> keys = {},
                                          std::vector<Resolution> records = {Resolution{}}) {
  std::vector<std::pair<std::string_view, LONG>> all = {{"ColorPrinter", 1},      {"ColorUIType", 3},
                                                        {"ResQuality1200Fine", 11}, {"ResQuality1200Fast", 12},
                                                        {"ResQuality600", 13},    {"ResQuality300", 14}};
  for (const auto& k : keys) {
    auto at = std::find_if(all.begin(), all.end(), [&](const auto& a) { return a.first == k.first; });
    if (at != all.end()) at->second = k.second; else all.push_back(k);
  }
  constrainttest::Model m = constrainttest::StandardModel(all);
  for (const Resolution& r : records) {
    auto& d = m.Add<MD_DEFAULT_RESOLUTION>(MDT_DEFAULT_RESOLUTION);
    d.PDLID = r.pdl;
    d.NumRes = r.numRes;
    d.RangeRes[0] = 0;
    d.RangeRes[1] = 2;
    d.MaskPrintQua = r.maskPrintQua;
    d.MaskRes = r.maskRes;
    d.DefPrintQua = r.defaultMode;
    d.DefResHighQua = r.high;
    d.DefResProof = r.proof;
    d.DefResDraft = r.draft;
    d.DefResCustom = r.custom;
  }
  return m;
}

class ImagingPrinter : public tabstest::TabPrinter {
 public:
  bool readOnly = false;
  bool IsPrinterDataReadOnly() override { return readOnly; }
  CApiDeviceFonts* deviceFonts = nullptr;  // the printer's resident fonts, when a test gives some
  CApiDeviceFonts* GetDeviceFonts() override { return deviceFonts; }
  const WCHAR* GetDriverDirectory() override {
    directory = qv::platform::GetDriverDirectoryW();
    return directory.c_str();
  }
  std::u16string directory;
};

using SheetHost = tabstest::SheetHost;

class ImagingTest : public tabstest::PageTest<CControlSetImagingv2, ImagingPrinter, SheetHost> {
 protected:
  void Prepare() override { Use(ImagingModel()); }

 public:
  // A printer of `model` on output language `setup`'s, its job in high quality at 1200 dpi and in
  // colour, stored defaults the same.
  void Use(const constrainttest::Model& model, const PRINTER_SETUP_BLOCK& setup = constrainttest::SetupBlock()) {
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(setup);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    MAIN_PRIVATE_DATA* s = m();
    s->pagesPerSheet = 1;
    s->layoutScaling = 100;
    s->copies = 1;
    s->pdlCode = setup.pdlCode;
    s->defaultResolutionSelector = 0;
    s->yResolution = 600;
    s->colorCorrection = 1;
    StoreDefaults();
  }
  // The job as it stands becomes the printer's stored defaults.
  void StoreDefaults() {
    pd.spooler = qv::testing::DevModeBuffer(pd.devMode());
    pd.hasSpooler = true;
  }
  MAIN_PRIVATE_DATA* Defaults() { return pd.GetMainPrivateDataOf(pd.spooler.get()); }
  void StorePassword(const char* text) {
    BYTE sealed[32] = {};
    PasswordCipher cipher;
    ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
    pd.SetPrinterRegData("IDTPassword", REG_BINARY, sealed, 32);
  }
  // The lists of this page may be extended combo boxes: their entries are the inner list's.
  std::vector<std::u16string> Entries(int id) {
    std::vector<std::u16string> out;
    const LRESULT n = SendDlgItemMessageW(Page(), id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[401] = {};
      HWND list = Item(id);
      if (HWND inner = reinterpret_cast<HWND>(SendMessageW(list, CBEM_GETCOMBOCONTROL, 0, 0))) list = inner;
      SendMessageW(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::vector<LONG> Data(int id) {
    std::vector<LONG> out;
    const LRESULT n = SendDlgItemMessageW(Page(), id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) out.push_back(static_cast<LONG>(SendDlgItemMessageW(Page(), id, CB_GETITEMDATA, WPARAM(i), 0)));
    return out;
  }
  LONG SelectedData(int id) {
    const LRESULT at = SendDlgItemMessageW(Page(), id, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : static_cast<LONG>(SendDlgItemMessageW(Page(), id, CB_GETITEMDATA, WPARAM(at), 0));
  }
  // Chooses the item of list `id` with data `data`, as the user does.
  void Choose(int id, LONG data) {
    const auto d = Data(id);
    auto found = std::find(d.begin(), d.end(), data);
    ASSERT_NE(found, d.end()) << "no item " << data << " in " << id;
    SendDlgItemMessageW(Page(), id, CB_SETCURSEL, WPARAM(found - d.begin()), 0);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  void Click(int id) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
};

}  // namespace imagingtest
