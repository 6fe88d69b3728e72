// The Device Settings page over a small printer in memory: six options (two feeders, a hard
// disk, a RAM disk, a duplexer and a stacker, with the conflicts and requirements a test
// gives), memory sizes 64, 128 and 256 MB with RAM-disk maximums, the built resource library's
// templates and texts, a sheet window and a host that names it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetDevice.h"
#include "built_library.h"
#include "platform/controls.h"
#include "platform/loader.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "page_fixture.h"
#include "tabs_fixture.h"

namespace devicetest {

struct Option {
  WORD kind, label, path;
  DWORD conflicts = 0, needs = 0;
};

#pragma pack(push, 1)
// Packing keeps the sizes directly behind the count, with no padding, since the record is read
// back as raw bytes. The header has to stay first.
template <int N>
struct SizeList {
  MODEL_RECORD_HEADER hdr;
  WORD count;
  WORD sizes[N];
};
#pragma pack(pop)

struct ModelChoice {
  // An option's position here is its bit in every mask: conflicts 0x2 means the second feeder,
  // needs 0x10 the duplexer at index 4. Reordering the list changes what the tests' masks mean.
  std::vector<Option> options = {{1, 7201, 1}, {1, 7202, 1}, {3, 7203, 3}, {4, 7204, 3}, {5, 7205, 2}, {2, 7206, 2}};
  std::vector<WORD> memory = {64, 128, 256};
  // When false, both the memory sizes and the RAM-disk maximums are left out of the model.
  bool memoryRecord = true;
  std::vector<std::pair<std::string_view, LONG>> keys;
};

inline constrainttest::Model DeviceModel(const ModelChoice& choice = {}) {
  constrainttest::Model m;
  // Under 128 MB the RAM disk is not available. With a deduction of 999 its maximum comes from the
  // table below; a smaller figure such as 32 would be subtracted instead, giving 128 - 32 = 96.
  std::vector<std::pair<std::string_view, LONG>> keys = {{"ColorPrinter", 1}, {"RamDiskSupport", 1},
                                                         {"MinRAMMemory", 128}, {"MaxRamSizeDeduct", 999}};
  keys.insert(keys.end(), choice.keys.begin(), choice.keys.end());
  m.Base(keys);
  auto& paper = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
  paper.ValueID = 9;
  paper.PageSize[0] = 2100;
  paper.PageSize[1] = 2970;
  auto& tray = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  tray.ValueID = 15;
  tray.MediaSize = 1;
  for (const Option& o : choice.options) {
    auto& r = m.Add<MD_PRINTER_SET_UP>(MDT_PRINTER_SET_UP);
    r.Description = o.kind;
    r.StringID = o.label;
    r.Path = o.path;
    r.Confliction = o.conflicts;
    r.Requirement = o.needs;
  }
  if (choice.memoryRecord) {
    auto& mem = m.Add<SizeList<3>>(MDT_MEM_SIZE);
    // The record has room for three sizes, so a longer list is cut to its first three and a
    // shorter one lowers the count.
    mem.count = static_cast<WORD>(std::min<size_t>(choice.memory.size(), 3));
    for (size_t i = 0; i < mem.count; ++i) mem.sizes[i] = choice.memory[i];
    // Maximums pair with the memory sizes by position: 64 MB allows 20, 128 MB allows 60 and 256
    // MB allows 180.
    auto& ram = m.Add<SizeList<3>>(MDT_MAX_RAM_SIZE);
    ram.count = 3;
    ram.sizes[0] = 20;
    ram.sizes[1] = 60;
    ram.sizes[2] = 180;
  }
  return m;
}

class DevicePrinter : public tabstest::TabPrinter {
 public:
  bool readOnly = false;
  // Holds the raw bytes under each value name; a later write to the same name replaces the earlier
  // one.
  std::map<std::string, std::vector<BYTE>> dsValues;  // the printer's "DsDriver" key
  std::u16string directory = u"/nonexistent/";
  std::u16string fullName = u"QW 7655C MFP";
  std::u16string driver = u"QW 7655C MFP";
  const WCHAR* GetDriverName() override { return driver.c_str(); }
  bool IsPrinterDataReadOnly() override { return readOnly; }
  const WCHAR* GetFullPrinterName() override { return fullName.c_str(); }
  const WCHAR* GetDriverDirectory() override { return directory.c_str(); }
  BYTE* GetMemSizeRecord() override { return reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEM_SIZE, 0)); }
  BYTE* GetMaxRamSizeRecord() override { return reinterpret_cast<BYTE*>(GetModelRecord(MDT_MAX_RAM_SIZE, 0)); }
  // The printer's stored DEVMODE in PRINTER_INFO_2 (none when empty), and what was written back.
  std::vector<BYTE> storedDevMode;
  std::vector<std::vector<BYTE>> info2Writes;
  // A printer shared from this server and port (PRINTER_INFO_2 names them) when not empty.
  std::u16string serverName, portName;
  // A server name takes precedence over a stored DEVMODE, and with neither the base class answers.
  // Both local cases serve level 2 only and follow the usual two-call pattern: the needed size is
  // reported even when the buffer is null or too small, and the call then returns false.
  bool GetPrinterInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (!serverName.empty()) {
      if (level != 2) return false;
      // The 2 is for the terminators: names of 4 and 5 characters need 11, or 22 bytes behind the
      // structure.
      const DWORD chars = DWORD(serverName.size() + portName.size() + 2);
      const DWORD total = DWORD(sizeof(PRINTER_INFO_2W) + chars * sizeof(WCHAR));
      if (needed != nullptr) *needed = total;
      if (buffer == nullptr || cb < total) return false;
      // Zeroing supplies both terminators and leaves the pointers that are not set below null.
      std::memset(buffer, 0, total);
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
      auto* text = reinterpret_cast<WCHAR*>(buffer + sizeof(PRINTER_INFO_2W));
      std::copy(serverName.begin(), serverName.end(), text);
      // The name pointers refer into the caller's own buffer, so they last only as long as it
      // does.
      info->pServerName = text;
      text += serverName.size() + 1;
      std::copy(portName.begin(), portName.end(), text);
      info->pPortName = text;
      return true;
    }
    if (storedDevMode.empty()) return TabPrinter::GetPrinterInfo(level, buffer, cb, needed);
    if (level != 2) return false;
    const DWORD total = DWORD(sizeof(PRINTER_INFO_2W) + storedDevMode.size());
    if (needed != nullptr) *needed = total;
    if (buffer == nullptr || cb < total) return false;
    std::memset(buffer, 0, total);
    std::memcpy(buffer + sizeof(PRINTER_INFO_2W), storedDevMode.data(), storedDevMode.size());
    reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pDevMode = reinterpret_cast<DEVMODEW*>(buffer + sizeof(PRINTER_INFO_2W));
    return true;
  }
  bool SetPrinterInfo2(DWORD level, void* data, DWORD) override {
    if (level != 2 || data == nullptr) return false;
    const DEVMODEW* dm = static_cast<PRINTER_INFO_2W*>(data)->pDevMode;
    const BYTE* b = reinterpret_cast<const BYTE*>(dm);
    // The DEVMODE's length is its public part plus the driver's extra bytes. They are copied, so
    // the record does not depend on the caller's buffer, and a null pDevMode is noted as an empty
    // entry.
    info2Writes.emplace_back(b, b + (dm != nullptr ? dm->dmSize + dm->dmDriverExtra : 0));
    return true;
  }
  bool SetPrinterRegDataEx(const WCHAR* key, const char* value, DWORD, const void* data, DWORD cb) override {
    if (key == nullptr || std::u16string(key) != u"DsDriver" || value == nullptr) return false;
    const BYTE* b = static_cast<const BYTE*>(data);
    dsValues[value].assign(b, b + cb);
    return true;
  }
};

class SheetHost : public tabstest::Host {
 public:
  HWND sheet = nullptr;
  HWND GetSheetWindow() override { return sheet; }
  int GetSheetKind() override { return 2; }
};

// The ids have to match the labels in ModelChoice's default options, or an option appears without
// its text.
inline constexpr std::pair<WORD, const char16_t*> kOptionTexts[] = {
    {7201, u"Cassette 2"}, {7202, u"Cassette 3"}, {7203, u"Hard disk"},
    {7204, u"RAM disk"},   {7205, u"Duplex unit"}, {7206, u"Stacker"}};

class DeviceTest : public tabstest::PageTest<CControlSetDevice, DevicePrinter, SheetHost> {
 protected:
  void Prepare() override {
    for (const auto& [id, text] : kOptionTexts) pd.texts[id] = text;
    Use(DeviceModel());
  }
  // The page's dialogs and message boxes are noted and answer OK.
  void Configure(CControlSetDevice& p) override {
    // The hooks append to this test's own lists, in call order, so a test can clear a list and
    // then check just what followed.
    p.runDialog = [this](CControlSetDevice&, CControlSetDevice::Dialog d, int kind) {
      dialogs.push_back({d, kind});
      return 1;
    };
    p.showMessage = [this](CControlSetDevice&, WORD text, WORD caption, UINT) {
      messages.push_back({text, caption});
      return IDOK;
    };
  }

 public:
  // A printer of `model` with 128 MB, no option installed and PCL XL.
  void Use(const constrainttest::Model& model, PRINTER_SETUP_BLOCK setup = constrainttest::SetupBlock()) {
    // 128 MB is exactly the model's minimum for a RAM disk, so that option starts out available,
    // not greyed.
    setup.installedMemory = 128;
    setup.installedOptionMask = 0;
    setup.installedOptions &= ~0x7u;
    setup.ramDiskSize = 10;
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(setup);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
  }
  // Replaces the whole mask instead of adding to it; 0x11 installs options 0 and 4.
  void Install(DWORD mask) { pd.GetPrinterSetup()->installedOptionMask = mask; }
  std::vector<SHORT> States() const {
    std::vector<SHORT> out;
    for (int i = 0; i < page->Options().Count(); ++i) out.push_back(page->Options().State(i));
    return out;
  }
  // The state image the list shows for option `index`.
  UINT ShownState(int index) const {
    TVITEMW item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = page->OptionItem(index);
    item.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageW(Item(device_id::kOptions), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The state image's index is in bits 12 to 15 of the item state, so 0x2000 gives 2.
    return (item.state & TVIS_STATEIMAGEMASK) >> 12;
  }
  void Type(int id, const char16_t* text) {
    SetDlgItemTextW(Page(), id, text);
    // Setting the text does not make the page take the value. The focus-loss notification is sent
    // by hand, and the page then corrects the entry, for example 100 to 128.
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(id)));
  }
  DWORD Flags() { return DWORD(setup()->installedOptions); }

  std::vector<std::pair<CControlSetDevice::Dialog, int>> dialogs;
  std::vector<std::pair<WORD, WORD>> messages;
};

}  // namespace devicetest
