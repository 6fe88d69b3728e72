/*
 * Keeps the state of a printer model's options, carries their changes into the setup block and the
 * page's hooks, and does the arithmetic of the memory and RAM-disk size fields. Load comes first:
 * it copies the model records and derives one state per record from the stored option mask, after
 * which ApplyAllRules settles requirements and conflicts. Later changes go through SetState, which
 * is entered again through MarkConflicts, ReleaseConflicts and ApplyRequirements when one option
 * affects another. In the masks, bit n stands for option n.
 */
#include "DeviceOptions.h"

#include <algorithm>
#include <cstring>

#include "devmode/BaseFeatures.h"

namespace device {

namespace {

// Masks only reach option 31.
constexpr int kMaskOptions = 32;

}  // namespace

LONG DeviceOptionList::Feature(const char* key) const { return qv::devmode::BaseFeature(m_base, key); }

bool DeviceOptionList::Load(CApiPrinterData* pd, PRINTER_SETUP_BLOCK* setup, Hooks hooks) {
  m_pd = pd;
  m_setup = setup;
  m_hooks = std::move(hooks);
  m_records.clear();
  m_states.clear();
  m_bStorage = false;
  if (pd == nullptr || setup == nullptr) return false;
  m_base = pd->GetBaseFeatures();
  const auto family = qv::devmode::FamilyOf(m_base);
  m_vendor = static_cast<WORD>(family.vendor);
  m_group = static_cast<WORD>(family.group);
  m_minRam = static_cast<DWORD>(std::max<LONG>(0, Feature("MinRAMMemory")));
  const LONG count = pd->GetModelRecordCount(MDT_PRINTER_SET_UP);
  if (count < 1) return false;
  // The same test as in HasDialog, turned round: a hard disk that opens no dialog gets the plain
  // label instead of the record's own.
  const bool plainDisk = setup->pdlCode == 4 || (!Has("JOBSupport") && !Has("SupportUserBox"));
  // GetModelRecord takes a WORD index, hence the upper bound. A bad record ends Load before the
  // stored mask is read, so the options already added stay at kNotInstalled.
  for (LONG i = 0; i < count && i < 0xFFFF; ++i) {
    const MODEL_RECORD_HEADER* header = pd->GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i));
    if (header == nullptr || header->dwSize < sizeof(MD_PRINTER_SET_UP)) return false;
    MD_PRINTER_SET_UP record{};
    // Copies just the part known here, so a longer record is accepted; the size check above keeps
    // the copy inside the record.
    std::memcpy(&record, header, sizeof record);
    if (record.Path == 3) m_bStorage = true;
    if ((record.Description == 3 || record.Description == 6) && plainDisk) record.StringID = kHardDiskLabel;
    m_records.push_back(record);
    m_states.push_back(kNotInstalled);
  }
  const DWORD stored = setup->installedOptionMask;
  for (int i = 0; i < Count(); ++i) {
    // A stored mask of 0x5 turns on options 0 and 2. The index is tested first because shifting a
    // 32-bit value by 32 or more is undefined.
    const bool on = i < kMaskOptions && (stored & (1u << i)) != 0;
    if (IsStandard(i)) {
      // Shown installed and kept so, whatever the stored options say: the printer has it.
      m_states[size_t(i)] = kFixed;
      FollowKind(i, kFixed);
    } else if (on) {
      // PGdefault6135 fixes every option the mask turns on; the other two features fix only option
      // 0.
      const bool fixed = (i == 0 && Has("PGdefault7145")) || Has("PGdefault6135") || (i == 0 && Has("GrayCheckCass1"));
      m_states[size_t(i)] = fixed ? kFixed : kInstalled;
      FollowKind(i, m_states[size_t(i)]);
    } else if (Kind(i) == 4) {
      // A RAM disk that is neither standard nor stored as installed clears its flag and its fields
      // here. Other kinds that are off leave their flag as the block had it.
      SetFlag(kRamDiskFlag, false);
      if (m_hooks.ramDiskControls) m_hooks.ramDiskControls(false);
    }
  }
  return true;
}

bool DeviceOptionList::IsStandard(int index) const {
  switch (Kind(index)) {
    case 5: return Has("DuplexStandard");
    case 3:
    case 6: return Has("HardDiskStandard");
    case 4: return Has("RAMDiskStandard");
    default: return false;
  }
}

void DeviceOptionList::ApplyAllRules() {
  for (int i = 0; i < Count(); ++i) {
    // Requirements go first because they can grey or fix the option, and only one that is still
    // installed afterwards may exclude others.
    ApplyRequirements(m_records[size_t(i)].Requirement, i);
    if (IsInstalled(i)) MarkConflicts(m_records[size_t(i)].Confliction);
  }
}

SHORT DeviceOptionList::State(int index) const {
  // An index outside the list gives 0, which is no OptionState, so IsInstalled answers false for
  // it.
  return index >= 0 && index < Count() ? m_states[size_t(index)] : SHORT{0};
}
WORD DeviceOptionList::Kind(int index) const {
  return index >= 0 && index < Count() ? m_records[size_t(index)].Description : WORD{0};
}
WORD DeviceOptionList::Label(int index) const {
  return index >= 0 && index < Count() ? m_records[size_t(index)].StringID : WORD{0};
}
WORD DeviceOptionList::Path(int index) const {
  return index >= 0 && index < Count() ? m_records[size_t(index)].Path : WORD{0};
}
bool DeviceOptionList::IsInstalled(int index) const {
  const SHORT s = State(index);
  return s == kInstalled || s == kFixed;
}

DWORD DeviceOptionList::InstalledMask() const {
  DWORD mask = 0;
  // The counterpart of the bit test in Load. Fixed options count as installed; options from 32 on
  // have no bit.
  for (int i = 0; i < Count() && i < kMaskOptions; ++i) {
    if (IsInstalled(i)) mask |= 1u << i;
  }
  return mask;
}

void DeviceOptionList::SetFlag(DWORD bit, bool on) {
  if (m_setup == nullptr) return;
  if (on) {
    m_setup->installedOptions |= bit;
  } else {
    m_setup->installedOptions &= ~bit;
  }
}

// The device flag, RAM-disk fields and duplexer value that follow an option's new state.
void DeviceOptionList::FollowKind(int index, SHORT state) {
  const bool on = state == kInstalled || state == kFixed;
  // Excluding or greying an option leaves its flag and fields untouched, so a caller that needs
  // them cleared has to do it itself, as FollowMemory does.
  if (!on && state != kNotInstalled) return;
  switch (Kind(index)) {
    case 3:
    case 6: SetFlag(kHardDiskFlag, on); break;
    case 4:
      SetFlag(kRamDiskFlag, on);
      // Switching the fields off needs no condition; switching them on also needs the model's
      // minimum memory.
      if (m_hooks.ramDiskControls && (!on || (m_setup != nullptr && m_setup->installedMemory >= m_minRam))) {
        m_hooks.ramDiskControls(on);
      }
      break;
    case 5:
      SetFlag(kDuplexerFlag, on);
      if (m_hooks.duplexer) m_hooks.duplexer(on);
      break;
    case 20: SetFlag(kStorageKindFlag, on); break;
    default: break;
  }
}

// Works out the new state from the old one and the action, stores it, then lets conflicts follow.
// Install, uninstall and toggle leave a fixed option alone, and grey holds against exclusion.
// False means that nothing was toggled, not that nothing changed.
bool DeviceOptionList::SetState(int index, int action, bool redraw) {
  if (index < 0 || index >= Count()) return false;
  const SHORT s = m_states[size_t(index)];
  SHORT n = s;
  bool toggled = false;
  switch (action) {
    case kInstall:
      if (s == kNotInstalled) n = kInstalled;
      break;
    case kUninstall:
      if (s == kInstalled || s == kExcluded || s == kGreyed) n = kNotInstalled;
      break;
    case kToggle:
      if (s == kNotInstalled || s == kInstalled) {
        n = s == kNotInstalled ? kInstalled : kNotInstalled;
        toggled = true;
      }
      break;
    case kExclude:
      if (s != kGreyed) n = kExcluded;
      break;
    case kGrey:
      if (s != kGreyed) n = kGreyed;
      break;
    case kFix: n = kFixed; break;
    default: return false;
  }
  // kFix passes even when the option is fixed already, so that its flag and hooks are set again.
  if (n == s && !toggled && action != kFix) return false;
  // Stored before any rule runs, because the nested calls below read the states. Say option 0
  // excludes 1, and an installed 1 excludes 2: toggling 0 on excludes 1, which then releases 2 to
  // not installed.
  m_states[size_t(index)] = n;
  if (n != s || action == kFix) FollowKind(index, n);
  const MD_PRINTER_SET_UP& record = m_records[size_t(index)];
  bool released = false;
  if (toggled) {
    if (n == kInstalled) {
      MarkConflicts(record.Confliction);
    } else {
      ReleaseConflicts(record.Confliction, index);
      released = true;
    }
  }
  // An option pushed out while installed gives up what it excluded.
  const bool lost = s == kInstalled && (n == kExcluded || (Model18or16() && n == kGreyed));
  if (lost) {
    ReleaseConflicts(record.Confliction, index);
    released = true;
  }
  if (redraw && m_hooks.redraw) m_hooks.redraw(index);
  if (toggled) {
    // The nested calls never pass kToggle, so this full pass is not started again from inside
    // itself.
    for (int i = 0; i < Count(); ++i) {
      ApplyRequirements(m_records[size_t(i)].Requirement, i);
      if (IsInstalled(i)) MarkConflicts(m_records[size_t(i)].Confliction);
    }
  }
  // These models' conflicts chain through a second option: one more pass frees what the first
  // left excluded.
  if (released && m_vendor == 1 && (m_group == 3 || m_group == 4 || m_group == 12)) {
    ReleaseConflicts(record.Confliction, index);
  }
  return toggled;
}

void DeviceOptionList::MarkConflicts(DWORD mask) {
  for (int i = 0; i < Count() && i < kMaskOptions; ++i) {
    if ((mask & (1u << i)) != 0) SetState(i, kExclude);
  }
}

// Frees an option in the mask only if no other installed option still excludes it. With mask 0x6
// and another installed option whose Confliction is 0x4, option 1 is freed and option 2 stays.
void DeviceOptionList::ReleaseConflicts(DWORD mask, int except) {
  const bool constraint = Has("QW7145DeviceConstraint");
  for (int i = 0; i < Count() && i < kMaskOptions; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    bool free = true;
    for (int j = 0; j < Count() && free; ++j) {
      if (j == except || !IsInstalled(j) || (m_records[size_t(j)].Confliction & (1u << i)) == 0) continue;
      // With this feature an installed option of kind 28 does not hold option 1 back, provided
      // option 1 is all that is being released.
      if (constraint && mask == 2 && Kind(j) == 28) continue;
      free = false;
    }
    if (!free) continue;
    // A RAM disk without enough memory goes to grey, since it could not be installed anyway.
    const bool shortOfMemory = Kind(i) == 4 && m_setup != nullptr && m_setup->installedMemory < m_minRam;
    SetState(i, shortOfMemory ? kGrey : kUninstall);
  }
}

void DeviceOptionList::ApplyRequirements(DWORD mask, int index) {
  if (index < 0 || index >= Count()) return;
  if (index == 0 && Model18or16() && (m_setup == nullptr || (m_setup->installedOptions & kDuplexerFlag) == 0)) {
    SetState(0, kFix);
  }
  bool available = true;
  // Here either of options 0 and 1 is enough; otherwise each option in the mask must be installed.
  if (mask == 3 && Has("QW7145DeviceConstraint")) {
    available = IsInstalled(0) || IsInstalled(1);
  } else {
    // Runs past the end of the list on purpose of the test: a required option the model lacks
    // counts as not installed.
    for (int i = 0; i < kMaskOptions; ++i) {
      if ((mask & (1u << i)) != 0 && !IsInstalled(i)) available = false;
    }
  }
  // Taken after the kFix above, so option 0 is included if it was just fixed. The tests below
  // replace the result of the record's mask, and one installed option out of their bits is enough:
  // for label 1034, m = 0x11 gives 0x11 & 0x18 = 0x10, so option 4 satisfies it.
  const DWORD m = InstalledMask();
  const WORD kind = Kind(index);
  const WORD label = Label(index);
  auto model = [&](std::initializer_list<std::pair<WORD, WORD>> pairs) {
    return std::any_of(pairs.begin(), pairs.end(), [&](auto p) { return p.first == m_vendor && p.second == m_group; });
  };
  if (kind == 4) available = m_setup != nullptr && m_setup->installedMemory >= m_minRam;
  if ((kind == 25 || kind == 26) && Model18or16()) available = (m & 0x18) != 0;
  if (kind == 27 && Model18or16()) available = (m & 0xC0) != 0;
  if ((kind == 13 || kind == 31 || kind == 35) && model({{2, 25}, {2, 28}})) available = (m & 0x8) != 0;
  if ((kind == 33 || kind == 34) && model({{1, 33}, {1, 34}, {1, 35}, {1, 40}, {2, 40}})) {
    if (label == 1033 || label == 6803) available = (m & 0x6) != 0;
    if (label == 1034 || label == 6804) available = (m & 0x18) != 0;
    if (label == 1049 || label == 6805) available = (m & 0x60) != 0;
  }
  if ((kind == 15 || kind == 39 || kind == 40) && model({{2, 39}, {2, 42}, {2, 43}, {2, 44}})) available = (m & 0x6) != 0;
  // Only a greyed option is freed, and it comes back as not installed; an excluded one stays
  // excluded until its conflict is released.
  if (!available) {
    SetState(index, kGrey);
  } else if (State(index) == kGreyed) {
    SetState(index, kUninstall);
  }
}

bool DeviceOptionList::HasDialog(int index) const {
  const WORD kind = Kind(index);
  if (kind == 3 || kind == 6) {
    return m_setup != nullptr && m_setup->pdlCode != 4 && (Has("JOBSupport") || Has("SupportUserBox"));
  }
  if (kind == 9 || kind == 13 || kind == 25) return Has("NewDeviceSettingsUI");
  return false;
}

WORD DeviceOptionList::ShownLabel(int index) const {
  if (Kind(index) == 23 && Has("DuplexIsCass1") && m_setup != nullptr && (m_setup->installedOptions & kDuplexerFlag) != 0) {
    return kCassette2Label;
  }
  return Label(index);
}

void DeviceOptionList::FollowMemory() {
  if (m_setup == nullptr) return;
  const bool enough = m_setup->installedMemory >= m_minRam;
  for (int i = 0; i < Count(); ++i) {
    if (Kind(i) != 4) continue;
    if (!enough) {
      // Read before the greying overwrites it. SetState releases the conflicts of a greyed option
      // only on some models, so it is done here for the rest.
      const bool was = IsInstalled(i);
      SetState(i, kGrey);
      if (was) ReleaseConflicts(m_records[size_t(i)].Confliction, i);
      SetFlag(kRamDiskFlag, false);
      if (m_hooks.ramDiskControls) m_hooks.ramDiskControls(false);
    } else if ((m_setup->installedOptions & kHardDiskFlag) != 0) {
      SetState(i, kExclude);
    } else if (State(i) == kGreyed) {
      SetState(i, kUninstall);
    }
  }
}

// ---- memory and RAM disk ----

std::vector<WORD> ReadSizeList(const BYTE* record) {
  if (record == nullptr) return {};
  MD_WORD_LIST list{};
  // The fixed part is copied before its size can be checked, so the caller must pass at least
  // sizeof(MD_WORD_LIST) bytes. A count of 3 then needs 6 more.
  std::memcpy(&list, record, sizeof list);
  if (list.wCount == 0 || list.hdr.dwSize < sizeof(MD_WORD_LIST) + size_t(list.wCount) * sizeof(WORD)) return {};
  std::vector<WORD> sizes(list.wCount);
  std::memcpy(sizes.data(), record + sizeof(MD_WORD_LIST), sizes.size() * sizeof(WORD));
  return sizes;
}

// Expects ascending sizes. With 64, 128 and 256, a request of 90 gives 64 (26 away against 38) and
// 96 gives 128, being 32 from both.
DWORD NearestMemorySize(std::span<const WORD> sizes, DWORD mb) {
  if (sizes.empty()) return mb;
  if (mb <= sizes.front()) return sizes.front();
  if (mb >= sizes.back()) return sizes.back();
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    const DWORD a = sizes[i], b = sizes[i + 1];
    if (a <= mb && mb < b) return mb - a < b - mb ? a : b;
  }
  return sizes.back();  // a list out of order: its last size is still an allowed one
}

DWORD RamDiskMaximum(DWORD memory, LONG deduct, std::span<const WORD> sizes, std::span<const WORD> maximums) {
  // Signed, so that a deduction above the memory goes negative and ends as 1: memory 8 less 9 is
  // -1. With memory 64 the result is 55.
  LONG maximum = 0;
  if (deduct == 0) {
    maximum = static_cast<LONG>(memory) - 9;
  } else if (deduct == 999) {
    // The two lists are matched by position: sizes 64, 128 with maximums 32, 96 give 96 for memory
    // 128. An empty maximum list gives 1.
    const auto at = std::find(sizes.begin(), sizes.end(), memory);
    const size_t i = static_cast<size_t>(at - sizes.begin());
    if (at != sizes.end() && i < maximums.size()) {
      maximum = maximums[i];
    } else if (!maximums.empty()) {
      maximum = *std::max_element(maximums.begin(), maximums.end());
    }
  } else {
    maximum = static_cast<LONG>(memory) - deduct;
  }
  return static_cast<DWORD>(std::max<LONG>(1, maximum));
}

// Any other non-digit ends the number too: "128 MB" and "128x" both give 128, while "M" gives -1.
long ReadSizeText(const std::u16string& text) {
  long value = 0;
  bool any = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'M' || c == u'm') break;
    if (c < u'0' || c > u'9') break;
    any = true;
    value = value * 10 + (c - u'0');
    // Stopping here also keeps a long run of digits from overflowing.
    if (value > 999999) break;  // the fields take six characters
  }
  return any ? value : -1;
}

}  // namespace device
