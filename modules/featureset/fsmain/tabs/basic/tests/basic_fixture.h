// The Basic page over a small printer in memory: Letter, A4, A3 and A5, a tray that feeds all
// of them and custom sizes up to Letter's width, the automatic source, three media types, a
// face-down tray and a finisher bin; the built resource library's templates and texts, a sheet
// window and a host that names it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetBasic.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "built_library.h"
#include "devmode/CustomPageSizes.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "page_fixture.h"
#include "tabs_fixture.h"

namespace basictest {

constexpr WORD kLetterText = 7101, kA4Text = 7102, kA3Text = 7103, kA5Text = 7104;
constexpr WORD kTrayText = 7001, kAutoText = 7002, kPlainText = 7003, kThickText = 7004, kTransparencyText = 7005,
               kFaceDownText = 7006, kFinisherText = 7007;
constexpr WORD kLetter = 0, kA4 = 1, kA3 = 2, kA5 = 3;

struct ModelOptions {
  bool a3Machine = false;
  bool mediaTypes = true;
  bool customPaper = true;
  std::vector<std::pair<std::string_view, LONG>> extra;
};

// The options with one switch changed.
inline ModelOptions With(bool ModelOptions::*option, bool value) {
  ModelOptions o;
  o.*option = value;
  return o;
}

inline constrainttest::Model BasicModel(const ModelOptions& o = {}) {
  constrainttest::Model m;
  std::vector<std::pair<std::string_view, LONG>> keys = {{"ColorPrinter", 1}, {"MaxCopy", 999}, {"DuplexSupport", 1},
                                                         {"DefMediaSize", 1}};
  if (o.a3Machine) keys.push_back({"A3Machine", 1});
  if (o.mediaTypes) keys.push_back({"MediaTypeSupport", 1});
  if (o.customPaper) keys.push_back({"CustomPaperSupport", 1});
  keys.insert(keys.end(), o.extra.begin(), o.extra.end());
  m.Base(keys);
  const struct {
    WORD text, value, w, l;
  } sizes[] = {{kLetterText, 1, 2159, 2794}, {kA4Text, 9, 2100, 2970}, {kA3Text, 8, 2970, 4200}, {kA5Text, 11, 1480, 2100}};
  for (const auto& r : sizes) {
    auto& s = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    s.StringID = r.text;
    s.ValueID = r.value;
    s.PageSize[0] = r.w;
    s.PageSize[1] = r.l;
    s.Duplex = 1;
  }
  auto& tray = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  tray.StringID = kTrayText;
  tray.ValueID = 15;
  tray.MediaSize = 0xF;
  tray.MediaType = 0x7;
  tray.CustomPaper = 1;
  tray.MinPageLength = 1473;
  tray.MaxPageLength = 3556;
  tray.MinPageWidth = 787;
  tray.MaxPageWidth = 2159;
  tray.StdSizeSupport = 1;
  tray.Duplex = 1;
  auto& automatic = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  automatic.StringID = kAutoText;
  automatic.ValueID = 7;
  automatic.MediaSize = 0xF;
  automatic.MediaType = 0x3;
  automatic.StdSizeSupport = 1;
  automatic.Duplex = 1;
  const struct {
    WORD text, value;
  } types[] = {{kPlainText, 1}, {kThickText, 5}, {kTransparencyText, 2}};
  for (const auto& t : types) {
    auto& r = m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
    r.StringID = t.text;
    r.ValueID = t.value;
    r.Duplex = t.value != 2;
  }
  m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN).StringID = kFaceDownText;
  auto& finisher = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  finisher.StringID = kFinisherText;
  finisher.ValueID = 34;
  // Every source and bin installed.
  auto& entry = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  entry.Choice = 1;
  entry.MediaSource = 0x3;
  entry.OutputBin = 0x3;
  return m;
}

class BasicPrinter : public tabstest::TabPrinter {
 public:
  bool readOnly = false;
  bool IsPrinterDataReadOnly() override { return readOnly; }
  // The custom page sizes are stored through the printer data's own handle; `failStore` makes
  // those writes fail.
  bool failStore = false;
  HANDLE GetOwnHandle() override { return reinterpret_cast<HANDLE>(this); }
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE h) override {
    return h == GetOwnHandle() && !failStore && SetPrinterRegData(name, type, data, cb);
  }
  const WCHAR* GetDriverDirectory() override {
    directory = qv::platform::GetDriverDirectoryW();
    return directory.c_str();
  }
  std::u16string directory;
};

using SheetHost = tabstest::SheetHost;

class BasicTest : public tabstest::PageTest<CControlSetBasic, BasicPrinter, SheetHost> {
 protected:
  void Prepare() override {
    const std::pair<WORD, const char16_t*> names[] = {
        {kLetterText, u"Letter"}, {kA4Text, u"A4"},       {kA3Text, u"A3"},
        {kA5Text, u"A5"},         {kTrayText, u"Tray 1"}, {kAutoText, u"Automatically Select"},
        {kPlainText, u"Plain"},   {kThickText, u"Thick"}, {kTransparencyText, u"Transparency"},
        {kFaceDownText, u"Face down"}, {kFinisherText, u"Finisher"}};
    for (const auto& [id, text] : names) pd.texts[id] = text;
    Use(BasicModel());
  }

 public:
  // A printer of `model` on A4 from tray 1, portrait, one copy, plain paper, face down.
  void Use(const constrainttest::Model& model, const PRINTER_SETUP_BLOCK& setup = constrainttest::SetupBlock()) {
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(setup);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    DEVMODEW* d = dm();
    d->dmDefaultSource = 15;
    d->dmOrientation = DMORIENT_PORTRAIT;
    d->dmCopies = 1;
    d->dmPaperSize = 9;
    d->dmMediaType = 1;
    MAIN_PRIVATE_DATA* s = m();
    s->paperIndex = kA4;
    s->printSizeIndex = kA4;
    s->scaleInfo |= 1u << 31;
    s->pagesPerSheet = 1;
    s->layoutScaling = 100;
    s->copies = 1;
  }
  // The printer's stored settings (what Reset brings back) are the settings as they stand now.
  void StoreDefaults() {
    pd.hasSpooler = true;
    pd.spooler = qv::testing::MakeDefaultDevMode();
    std::memcpy(pd.spooler.get(), dm(),
                std::min<size_t>(dm()->dmSize + dm()->dmDriverExtra, pd.spooler->dmSize + pd.spooler->dmDriverExtra));
  }
  void StoreCustomSizes(const std::vector<CUSTOM_PAGE_SIZE>& sizes) {
    const DWORD count = static_cast<DWORD>(sizes.size());
    pd.SetPrinterRegData("JwCPSCount", REG_DWORD, &count, 4);
    pd.SetPrinterRegData("JwCPSData", REG_BINARY, sizes.data(), DWORD(sizes.size() * sizeof(CUSTOM_PAGE_SIZE)));
  }
  static CUSTOM_PAGE_SIZE Custom(const char* name, DWORD w, DWORD l, DWORD unit) {
    CUSTOM_PAGE_SIZE c{};
    std::strncpy(c.name, name, sizeof c.name - 1);
    c.width = w;
    c.length = l;
    c.unit = unit;
    return c;
  }
};

}  // namespace basictest
