// The Device Settings page's installed options as a list of states, one per PRINTER_SET_UP
// record of the model, with the rules by which options exclude or require each other and what
// an option's state changes in the printer's setup block. The list knows no window: the page
// learns of a change through the hooks and shows it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "platform/types.h"
#include "printer_setup.h"

namespace device {

// An option's state; also its state image in the list.
enum OptionState : SHORT { kNotInstalled = 1, kInstalled = 2, kExcluded = 3, kGreyed = 4, kFixed = 5 };
// What SetState is asked to do.
enum OptionAction { kInstall = 0, kUninstall = 1, kToggle = 2, kExclude = 4, kGrey = 5, kFix = 6 };

// Device-flag bits of the setup block an option's kind sets while installed.
inline constexpr DWORD kDuplexerFlag = 1u << 0, kHardDiskFlag = 1u << 1, kRamDiskFlag = 1u << 2,
                       kStorageKindFlag = 1u << 7;

// The label the model record names for the hard disk when it opens no dialog.
inline constexpr WORD kHardDiskLabel = 216;
// The second feeder's label when it stands in the place of cassette 2.
inline constexpr WORD kCassette2Label = 1032;

class DeviceOptionList {
 public:
  struct Hooks {
    std::function<void(bool enable)> ramDiskControls;  // the RAM-disk fields follow the option
    std::function<void(bool installed)> duplexer;      // the duplexer came or went
    std::function<void(int index)> redraw;             // the option's state image changed
  };

  // Loads the options of the printer's model and their states from the setup block's
  // installed-options word. False without records (the list stays empty), or when a record is
  // missing or too short (the options before it stay).
  bool Load(CApiPrinterData* pd, PRINTER_SETUP_BLOCK* setup, Hooks hooks);
  // For every option: its requirements, and when installed, its conflicts.
  void ApplyAllRules();

  int Count() const { return static_cast<int>(m_records.size()); }
  SHORT State(int index) const;
  WORD Kind(int index) const;
  WORD Label(int index) const;
  WORD Path(int index) const;
  bool IsInstalled(int index) const;
  bool HasStorageOptions() const { return m_bStorage; }

  // The one place a state changes. True when the action toggled the option.
  bool SetState(int index, int action, bool redraw = true);
  void MarkConflicts(DWORD mask);
  void ReleaseConflicts(DWORD mask, int except);
  void ApplyRequirements(DWORD mask, int index);
  DWORD InstalledMask() const;
  bool HasDialog(int index) const;
  // The text id to show for the option: the cassette-2 label where the duplexer takes the place
  // of cassette 1.
  WORD ShownLabel(int index) const;

  // Memory below the model's minimum greys the RAM disk (an installed one drops its conflicts);
  // with enough memory a RAM disk is excluded by an installed hard disk, else freed from grey.
  void FollowMemory();

  DWORD MinRamMemory() const { return m_minRam; }
  WORD Vendor() const { return m_vendor; }
  WORD Group() const { return m_group; }

 private:
  LONG Feature(const char* key) const;
  bool Has(const char* key) const { return Feature(key) != 0; }
  bool Model18or16() const { return (m_vendor == 1 && m_group == 18) || (m_vendor == 2 && m_group == 16); }
  void SetFlag(DWORD bit, bool on);
  void FollowKind(int index, SHORT state);
  // A duplexer, hard disk or RAM disk that the model has as standard: always there.
  bool IsStandard(int index) const;

  CApiPrinterData* m_pd = nullptr;
  PRINTER_SETUP_BLOCK* m_setup = nullptr;
  const BYTE* m_base = nullptr;
  Hooks m_hooks;
  std::vector<MD_PRINTER_SET_UP> m_records;
  std::vector<SHORT> m_states;
  bool m_bStorage = false;
  DWORD m_minRam = 0;
  WORD m_vendor = 0, m_group = 0;
};

// The model's memory sizes (MEM_SIZE) or its RAM-disk maximums (MAX_RAM_SIZE), in MB; empty when
// the record is missing or shorter than its count says.
std::vector<WORD> ReadSizeList(const BYTE* record);
// The allowed size nearest to `mb`: the first or last outside the list, the larger on a tie.
DWORD NearestMemorySize(std::span<const WORD> sizes, DWORD mb);
// The RAM disk's largest size for `memory` MB: memory less 9 when the model deducts nothing,
// the MAX_RAM_SIZE entry beside the memory size when the deduction is 999 (the largest entry
// when the memory is not listed), else memory less the deduction; at least 1.
DWORD RamDiskMaximum(DWORD memory, LONG deduct, std::span<const WORD> sizes, std::span<const WORD> maximums);
// The text of a size field read as a number up to its first space, "M" or "m"; -1 when empty.
long ReadSizeText(const std::u16string& text);

}  // namespace device
