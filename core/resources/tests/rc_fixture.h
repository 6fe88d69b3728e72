// A printer data and a collection for the resource library's workers: the few answers they
// ask for (setup block, languages, main private section, BASE_FEATURES, driver directory).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "CApiUIManager.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "testing/stubs.h"

namespace rctest {

// Answers from memory only: a zeroed base record that the setters edit, and public fields the
// getters hand out by pointer, so a test can change an answer between two calls of the code it
// drives.
class PrinterData : public qv::testing::PrinterDataStubs {
 public:
  // The header's size field gets the whole buffer length, the 64 spare bytes included, so code
  // that checks offsets against dwSize sees a record longer than its fixed part.
  PrinterData() : base_(MD_BASE_FIXED_SIZE + 64, 0) {
    const DWORD size = static_cast<DWORD>(base_.size());
    std::memcpy(base_.data() + offsetof(MODEL_RECORD_HEADER, dwSize), &size, sizeof(size));
  }
  // A bit of the 32-bit flag word at a record offset, or a 16-bit value.
  void SetBit(size_t offset, int bit, bool on = true) {
    // The words lie at offsets such as 190 and 198, which are not multiples of four, so they are
    // copied out and back instead of being read through a DWORD pointer.
    DWORD w;
    std::memcpy(&w, base_.data() + offset, 4);
    w = on ? (w | (1u << bit)) : (w & ~(1u << bit));
    std::memcpy(base_.data() + offset, &w, 4);
  }
  // Replaces a field of `width` bits and leaves its neighbours alone. The width must stay below
  // 32, and a value too large is cut to the field: with bit 26 and width 4 the mask is 0x3C000000,
  // so 3 is stored as 0x0C000000 and 17 as 1.
  void SetBits(size_t offset, int bit, int width, DWORD value) {
    DWORD w;
    std::memcpy(&w, base_.data() + offset, 4);
    const DWORD mask = ((1u << width) - 1) << bit;
    w = (w & ~mask) | ((value << bit) & mask);
    std::memcpy(base_.data() + offset, &w, 4);
  }
  void SetOem(bool on) { SetBit(190, 27, on); }
  void SetColor(bool on) { SetBit(190, 0, on); }
  void SetManualDuplex(bool on) { SetBit(198, 9, on); }
  void SetNewColorReproduct(bool on) { SetBit(210, 21, on); }
  void SetColorUIType(DWORD v) { SetBits(194, 26, 4, v); }
  // From here on GetBaseFeatures answers null, for the paths that must cope without a record.
  void DropBaseFeatures() { hasBase_ = false; }

  std::u16string directory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
  PRINTER_SETUP_BLOCK setup{};
  bool hasSetup = true;
  MAIN_PRIVATE_DATA main{};
  // A full language id, while resourceLanguage holds just the primary part (0x0409 & 0x3FF = 9).
  // Nothing ties the two, so a test that changes one sets the other itself.
  WORD userLanguage = 0x0409;
  DWORD resourceLanguage = 9;

  const WCHAR* GetDriverDirectory() override { return directory.c_str(); }
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override { return hasSetup ? &setup : nullptr; }
  MAIN_PRIVATE_DATA* GetMainPrivateData() override { return &main; }
  BYTE* GetBaseFeatures() override { return hasBase_ ? base_.data() : nullptr; }
  WORD GetUserLanguage() override { return userLanguage; }
  DWORD GetResourceLanguage() override { return resourceLanguage; }

 private:
  std::vector<BYTE> base_;
  bool hasBase_ = true;
};

class UIManager : public qv::testing::UIManagerStubs {
 public:
  int activeTab = 6000;
  int GetActiveTabId() override { return activeTab; }
};

// Holds both pointers without owning them, so the test keeps the objects alive. It reports zero
// control sets and a null set to match.
class Collection : public CApiCtrlSetCollection {
 public:
  explicit Collection(CApiPrinterData* pd, CApiUIManager* ui = nullptr) : pd_(pd), ui_(ui) {}
  void SetModuleIndex(int) override {}
  int GetModuleIndex() override { return 0; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* m) override { ui_ = m; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return ui_; }
  void SetPrinterData(CApiPrinterData* pd) override { pd_ = pd; }
  CApiPrinterData* GetPrinterData() override { return pd_; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

 private:
  CApiPrinterData* pd_;
  CApiUIManager* ui_;
};

}  // namespace rctest
