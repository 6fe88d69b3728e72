// The option rule engine and the silent auto-configuration run.
#include "CVSACT.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "AccessoryNames.h"
#include "PortProbes.h"
#include "printerdata/BaseFeatureKeys.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/sysinfo.h"
#include "platform/thread.h"

namespace {

constexpr char kBidiKey[] = "Software\\Zezuzir Adur\\BIDI Support\\";
constexpr DWORD kKind20Flag = 1u << 7;
constexpr size_t kModelNameBytes = 255;

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// Case is ignored, so "CASSETTE 1" equals "Cassette 1". The comparison includes the end of the
// shorter name, so "Cassette 1" does not match "Cassette 10".
bool SameTrayName(const std::string& a, const char* b) { return ::strncasecmp(a.c_str(), b, kTrayNameChars) == 0; }

std::string NarrowW(const WCHAR* s) { return qv::LowBytesFromU16(s != nullptr ? s : u""); }

// One value of an open key, whatever its type; false when it cannot be read.
bool ReadValue(HKEY key, const char* name, std::vector<BYTE>& out) {
  DWORD type = 0, cb = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) return false;
  out.assign(cb, 0);
  // A value that exists but is empty counts as read. For a tray list that is a valid answer when
  // its count is 0, while ReadAutoConfigResult turns an empty result record down.
  if (cb == 0) return true;
  if (RegQueryValueExA(key, name, nullptr, &type, out.data(), &cb) != ERROR_SUCCESS) return false;
  // The second query reports the bytes it really delivered, which can be fewer than the first one
  // announced if the value changed in between.
  out.resize(cb);
  return true;
}

// The static lives inside the function, so it is built on first use and SetAutoConfigFactory works
// even when called during the start-up of another source file.
AutoConfigFactory& Factory() {
  static AutoConfigFactory factory;
  return factory;
}

}  // namespace

// Nothing is read from the printer data here; Init does that. Time, sleeping and process waiting
// go through function members so that SetClock can replace them.
CVSACT::CVSACT(CApiPrinterData* pPrinterData)
    : m_pPrinterData(pPrinterData),
      m_now([] { return GetTickCount64(); }),
      m_sleep([](DWORD ms) { Sleep(ms); }),
      m_wait([](HANDLE h, DWORD ms) { WaitForSingleObject(h, ms); }) {
  std::strcpy(m_readCommunity, "public");
  std::strcpy(m_writeCommunity, "public");
}

// An empty function leaves the present one in place, so a caller can replace just one of the
// three.
void CVSACT::SetClock(Clock now, Sleeper sleep, ProcessWaiter wait) {
  if (now) m_now = std::move(now);
  if (sleep) m_sleep = std::move(sleep);
  if (wait) m_wait = std::move(wait);
}

LONG CVSACT::Key(const char* name) const {
  // The override is tested before the model's features, so a forced "SupportVACT2" also holds for
  // a model that does not carry the feature.
  if (std::strcmp(name, "SupportVACT2") == 0 && m_bForceVact2) return 1;
  return qv::printerdata::BaseFeature(m_pBaseFeatures, name);
}

SHORT CVSACT::OptionState(int index) const {
  return index >= 0 && index < static_cast<int>(m_options.size()) ? m_options[index].state : 0;
}

const OPTION_ENTRY* CVSACT::Option(int index) const {
  // The pointer leads into m_options. Init and ModelDataRefresh rebuild that vector, so do not
  // keep the pointer across them.
  return index >= 0 && index < static_cast<int>(m_options.size()) ? &m_options[index] : nullptr;
}

// The index must be in range: there is no check here, unlike in OptionState and IsInstalled.
int CVSACT::Kind(int index) const { return m_options[index].pRecord->Description; }
// A fixed option counts as installed: it meets the requirements of others, keeps their conflicts
// alive and appears in the saved mask.
bool CVSACT::IsInstalled(int index) const {
  return index >= 0 && index < static_cast<int>(m_options.size()) &&
         (m_options[index].state == OPTION_INSTALLED || m_options[index].state == OPTION_FIXED);
}

void CVSACT::SetOptionFlag(DWORD bit, bool on) {
  if (m_pSetup == nullptr) return;
  if (on) {
    m_pSetup->installedOptions |= bit;
  } else {
    m_pSetup->installedOptions &= ~bit;
  }
}

bool CVSACT::ToolSupported() {
  if (m_pPrinterData->IsUniversalDriver()) return Key("SupportVACT") != 0 || Key("SupportVACT2") != 0;
  return Key("SupportVACT") != 0;
}

// The block and feature pointers must be set before ToolSupported, which reads features through
// Key. The options are loaded last, so after any failure m_options is empty, which
// SilentAutoConfig tests before it maps anything.
bool CVSACT::Init() {
  auto* pd = m_pPrinterData;
  m_options.clear();
  m_platform = GetPlatform();
  m_optionCount = std::max<LONG>(0, pd->GetModelRecordCount(MDT_PRINTER_SET_UP));
  m_pSetup = pd->GetPrinterSetup();
  m_pBaseFeatures = pd->GetBaseFeatures();
  m_pMainPrivate = pd->GetMainPrivateData();
  if (m_pSetup != nullptr) {
    m_ramDiskSize = m_pSetup->ramDiskSize;
    // The copy is taken once, at the first Init. A run can call Init several times, and SaveData
    // must still compare with the block as it was before the run.
    if (m_setupAtStart.empty()) {
      const BYTE* b = reinterpret_cast<const BYTE*>(m_pSetup);
      m_setupAtStart.assign(b, b + sizeof(PRINTER_SETUP_BLOCK));
    }
  }
  if (m_pSetup == nullptr || m_pBaseFeatures == nullptr || m_pMainPrivate == nullptr) {
    m_error = "the printer has no setup block, model or settings";
    return false;
  }
  m_bToolAvailable = ToolSupported() && GetVactInstallPath() && IsNetworkPort();
  if (!m_bToolAvailable) {
    m_error = "the configuration tool is not available for this printer";
    return false;
  }
  m_vendor = static_cast<DWORD>(Key("Vendor"));
  m_group = static_cast<DWORD>(Key("ExtGroupIDFlag") != 0 ? Key("ExtGroupIDValue") : Key("GroupID"));
  if (!LoadOptions()) {
    m_error = "the model has no installable options";
    return false;
  }
  LoadMemorySizes();
  SyncOptionStates();
  // Requirements are judged before conflicts. An option that the mask marks as installed but whose
  // requirement is not met becomes unavailable first, and so does not block other options.
  for (int i = 0; i < Count(); ++i) {
    ApplyOptionRules(m_options[i].pRecord->Requirement, i);
    if (IsInstalled(i)) DisableOptions(m_options[i].pRecord->Confliction);
  }
  return true;
}

bool CVSACT::LoadOptions() {
  m_options.clear();
  if (m_optionCount <= 0) return false;
  auto* pd = m_pPrinterData;
  for (int i = 0; i < m_optionCount; ++i) {
    auto* h = pd->GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i));
    // One unusable record drops the whole list. Leaving out just that record would shift the later
    // ones, and the position of an option is also its bit in installedOptionMask and in the
    // requirement and conflict masks.
    if (h == nullptr || h->dwSize < sizeof(MD_PRINTER_SET_UP)) {
      m_options.clear();
      return false;
    }
    m_options.push_back({reinterpret_cast<MD_PRINTER_SET_UP*>(h), 0, OPTION_AVAILABLE});
  }
  const bool universal = pd->IsUniversalDriver();
  for (auto& o : m_options) {
    if ((o.pRecord->Description == 3 || o.pRecord->Description == 6) && m_pSetup->pdlCode == 4) o.pRecord->StringID = 216;
  }
  if (universal && Key("DuplexStandard") == 0) SetOptionFlag(SETUP_OPTION_DUPLEX, false);
  DWORD mask = m_pSetup->installedOptionMask;
  const bool gray = Key("GrayCheckCass1") != 0;
  // Bit i belongs to option i, and the loop ends once no set bit is left. With mask 5 options 0
  // and 2 become installed, option 1 is looked at and stays available, and the options from 3 on
  // keep the available state they were loaded with.
  for (int i = 0; mask != 0 && i < m_optionCount; ++i, mask >>= 1) {
    const int kind = Kind(i);
    if ((mask & 1) != 0) {
      // "PGdefault6135" fixes each option set in the mask, the other two features only option 0. A
      // fixed option ignores the toggle and enable operations, so a device answer that lacks it
      // does not take it off.
      const bool fixed = (i == 0 && Key("PGdefault7145") != 0) || Key("PGdefault6135") != 0 || (i == 0 && gray);
      m_options[i].state = fixed ? OPTION_FIXED : OPTION_INSTALLED;
      if (kind == 3 || kind == 6) SetOptionFlag(SETUP_OPTION_HARDDISK, true);
      if (kind == 4) SetOptionFlag(SETUP_OPTION_RAMDISK, true);
      if (kind == 5) SetOptionFlag(SETUP_OPTION_DUPLEX, true);
      if (kind == 20) SetOptionFlag(kKind20Flag, true);
    } else {
      m_options[i].state = (universal && i == 0 && gray) ? OPTION_FIXED : OPTION_AVAILABLE;
      if (kind == 4) SetOptionFlag(SETUP_OPTION_RAMDISK, false);
    }
  }
  return true;
}

// m_states is a second copy of the option states. It is filled here in one go and afterwards kept
// in step by SetOptionState, one option at a time.
void CVSACT::SyncOptionStates() {
  for (int i = 0; i < Count() && i < static_cast<int>(m_states.size()); ++i) m_states[i] = m_options[i].state;
  if (Key("GrayCheckCass1") != 0) m_states[0] = OPTION_FIXED;
}

bool CVSACT::LoadMemorySizes() {
  m_memCount = 0;
  m_pMemSizes = nullptr;
  const BYTE* rec = m_pPrinterData->GetMemSizeRecord();
  if (rec == nullptr) return false;
  const auto* list = reinterpret_cast<const MD_WORD_LIST*>(rec);
  // The count comes from the record itself, so the record must be long enough for that many
  // entries before the pointer is kept. On failure the count stays 0 and memory sizes pass through
  // unchanged.
  if (list->wCount == 0 || list->hdr.dwSize < sizeof(MD_WORD_LIST) + list->wCount * sizeof(WORD)) return false;
  m_memCount = list->wCount;
  m_pMemSizes = reinterpret_cast<const WORD*>(rec + sizeof(MD_WORD_LIST));
  return true;
}

// The list has to ascend. With 64, 128 and 256, a size of 95 gives 64 (31 away against 33), 96
// lies halfway and goes up to 128, and sizes outside the list give 64 or 256.
DWORD CVSACT::FindNearestMemorySize(DWORD mb) const {
  if (m_memCount <= 0 || m_pMemSizes == nullptr) return mb;
  if (mb <= m_pMemSizes[0]) return m_pMemSizes[0];
  if (mb >= m_pMemSizes[m_memCount - 1]) return m_pMemSizes[m_memCount - 1];
  for (int i = 0; i + 1 < m_memCount; ++i) {
    const DWORD a = m_pMemSizes[i], b = m_pMemSizes[i + 1];
    if (a <= mb && mb < b) return (mb - a < b - mb) ? a : b;
  }
  return mb;
}

void CVSACT::SnapMemorySize() {
  if (m_pSetup != nullptr && m_memCount > 0) m_pSetup->installedMemory = FindNearestMemorySize(m_pSetup->installedMemory);
}

DWORD CVSACT::GetInstalledOptionMask() {
  auto* pd = m_pPrinterData;
  // For a universal driver in this state just option 0 is reported, the same mask that
  // ResetInstalledOptions sets, whatever m_options holds.
  if (pd->IsUniversalDriver() &&
      (!pd->GetUniversalVovarizDevice() || (pd->CheckUniversalMDXFile() && !pd->GetUniversalDriverOFF()))) {
    return 1;
  }
  DWORD mask = 0;
  // Option i becomes bit i, so options 0 and 3 give 1 + 8 = 9. The mask has room for 32 options.
  for (int i = 0; i < Count() && i < 32; ++i) {
    if (IsInstalled(i)) mask |= 1u << i;
  }
  return mask;
}

// An operation that does not fit the present state changes nothing. Only a toggle spreads to other
// options; the helpers it calls use conflict, enable, unavailable and fix, which stay with their
// one option. That is what keeps the calls from recursing without end, so the helpers must not
// toggle.
void CVSACT::SetOptionState(int index, int operation) {
  if (index < 0 || index >= static_cast<int>(m_options.size())) return;
  const SHORT v = m_options[index].state;
  SHORT nv = v;
  bool acted = true;
  bool toggled = false;
  switch (operation) {
    case OPTION_OP_INSTALL:
      if (v == OPTION_AVAILABLE) nv = OPTION_INSTALLED; else acted = false;
      break;
    case OPTION_OP_ENABLE:
      // Enabling an installed option takes it back to available, but without the follow-up work on
      // conflicts and requirements that a toggle does.
      if (v == OPTION_INSTALLED || v == OPTION_CONFLICT || v == OPTION_UNAVAILABLE) nv = OPTION_AVAILABLE; else acted = false;
      break;
    case OPTION_OP_TOGGLE:
      if (v == OPTION_AVAILABLE || v == OPTION_INSTALLED) {
        nv = v == OPTION_AVAILABLE ? OPTION_INSTALLED : OPTION_AVAILABLE;
        toggled = true;
      } else {
        acted = false;
      }
      break;
    case OPTION_OP_CONFLICT:
      // An unmet requirement outranks a conflict: an unavailable option keeps that state until an
      // enable operation lifts it.
      if (v != OPTION_UNAVAILABLE) nv = OPTION_CONFLICT; else acted = false;
      break;
    case OPTION_OP_UNAVAILABLE:
      if (v != OPTION_UNAVAILABLE) nv = OPTION_UNAVAILABLE; else acted = false;
      break;
    case OPTION_OP_FIX:
      nv = OPTION_FIXED;
      break;
    default:
      acted = false;
  }
  if (!acted) return;
  m_options[index].state = nv;
  const int kind = Kind(index);
  // The flags in the setup block follow these three states. A change to conflict or unavailable
  // leaves them as they are, which is why DisableRamDisk clears the RAM-disk flag itself.
  if (nv == OPTION_INSTALLED || nv == OPTION_FIXED || nv == OPTION_AVAILABLE) {
    const bool on = nv != OPTION_AVAILABLE;
    if (kind == 3 || kind == 6) SetOptionFlag(SETUP_OPTION_HARDDISK, on);
    if (kind == 4) SetOptionFlag(SETUP_OPTION_RAMDISK, on);
    if (kind == 20) SetOptionFlag(kKind20Flag, on);
    if (kind == 5) {
      SetOptionFlag(SETUP_OPTION_DUPLEX, on);
      const BYTE value = on ? 1 : 0;
      std::string printer = NarrowPrinterName();
      const std::string printers = "SYSTEM\\currentcontrolset\\control\\print\\printers\\";
      HKEY probe = nullptr;
      // WriteMachineReg creates a key that is missing, so the name is probed first. Without the
      // probe a full printer name that has no key would get a new one, instead of the value going
      // to the key under RegistryPrinterName.
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (printers + printer).c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
      } else {
        printer = RegistryPrinterName();
      }
      WriteMachineReg((printers + printer + "\\DsDriver\\").c_str(), "printDuplexSupported", REG_BINARY, &value, 1);
    }
  }
  const MD_PRINTER_SET_UP* rec = m_options[index].pRecord;
  if (toggled) {
    // Installing marks the options in the conflict mask as conflicting. Removing gives them back,
    // provided no other installed option still excludes them.
    if (nv == OPTION_INSTALLED) {
      DisableOptions(rec->Confliction);
    } else {
      ResolveOptionConflicts(rec->Confliction, index);
    }
  }
  // The state is read again instead of using nv, because the calls above can also reach this
  // option.
  if (index < static_cast<int>(m_states.size())) m_states[index] = m_options[index].state;
  if (!toggled) return;
  // Any option may depend on the toggled one, so all are judged again, each by its requirement
  // first and then, if still installed, by its conflicts.
  for (int i = 0; i < Count(); ++i) {
    ApplyOptionRules(m_options[i].pRecord->Requirement, i);
    if (IsInstalled(i)) DisableOptions(m_options[i].pRecord->Confliction);
  }
  // The pass above can change which options are installed, so these groups look once more at what
  // the removed option had blocked.
  if (m_vendor == 1 && (m_group == 3 || m_group == 4 || m_group == 12) && nv == OPTION_AVAILABLE) {
    ResolveOptionConflicts(rec->Confliction, index);
  }
}

void CVSACT::DisableOptions(DWORD conflicts) {
  for (int i = 0; i < 32 && i < Count(); ++i) {
    if ((conflicts & (1u << i)) != 0) SetOptionState(i, OPTION_OP_CONFLICT);
  }
}

// Gives back each option in the mask that no other installed option excludes. With mask 0x28,
// options 3 and 5 are candidates; if installed option 4 also lists 5 as a conflict, only option 3
// is enabled.
void CVSACT::ResolveOptionConflicts(DWORD conflicts, int /*index*/) {
  const bool constraint = Key("QW7145DeviceConstraint") != 0;
  for (int i = 0; i < 32 && i < Count(); ++i) {
    if ((conflicts & (1u << i)) == 0) continue;
    bool free = true;
    for (int j = 0; j < Count() && free; ++j) {
      if (j == i || !IsInstalled(j) || (m_options[j].pRecord->Confliction & (1u << i)) == 0) continue;
      // Under this constraint an installed option of kind 28 does not count as a blocker, but only
      // when the mask names option 1 alone (value 2).
      if (constraint && Kind(j) == 28 && conflicts == 2) continue;
      free = false;
    }
    if (!free) continue;
    // A RAM disk also needs enough memory. When that is lacking, the end of the conflict leads to
    // unavailable instead of available.
    if (Kind(i) == 4 && m_pSetup->installedMemory < static_cast<DWORD>(Key("MinRAMMemory"))) {
      SetOptionState(i, OPTION_OP_UNAVAILABLE);
    } else {
      SetOptionState(i, OPTION_OP_ENABLE);
    }
  }
}

// A requirement mask of exactly 3 is the special case; a wider mask is judged bit by bit.
void CVSACT::ApplyOptionRules(DWORD requirement, int index) {
  if (index < 0 || index >= Count()) return;
  const bool group18or16 = (m_vendor == 1 && m_group == 18) || (m_vendor == 2 && m_group == 16);
  if (index == 0 && group18or16 && (m_pSetup->installedOptions & SETUP_OPTION_DUPLEX) == 0) {
    SetOptionState(0, OPTION_OP_FIX);
  }
  // Taken after the fix above and before the judgement. A met requirement lifts only the
  // unavailable state, so an option disabled by a conflict stays disabled.
  const SHORT s = m_options[index].state;
  bool met = true;
  if (Key("QW7145DeviceConstraint") != 0 && requirement == 3) {
    met = IsInstalled(0) || IsInstalled(1);
  } else {
    // Every option named in the mask must be installed: 5 needs options 0 and 2 together, and 0 is
    // met at once. In the special case above, either option 0 or option 1 is enough.
    for (int i = 0; i < 32 && i < Count(); ++i) {
      if ((requirement & (1u << i)) != 0 && !IsInstalled(i)) met = false;
    }
  }
  const int kind = Kind(index);
  // The rules from here on replace the result of the mask and do not add to it. For kind 4 only
  // the memory size decides, whatever the requirement says.
  if (kind == 4) met = m_pSetup->installedMemory >= static_cast<DWORD>(Key("MinRAMMemory"));
  if ((kind == 25 || kind == 26) && group18or16) met = IsInstalled(3) || IsInstalled(4);
  if (kind == 27 && group18or16) met = IsInstalled(6) || IsInstalled(7);
  if ((kind == 13 || kind == 31 || kind == 35) && m_vendor == 2 && (m_group == 25 || m_group == 28)) met = IsInstalled(3);
  if (!met) {
    SetOptionState(index, OPTION_OP_UNAVAILABLE);
  } else if (s == OPTION_UNAVAILABLE) {
    SetOptionState(index, OPTION_OP_ENABLE);
  }
}

// The hard-disk flag rules the RAM disk out. Without it an unavailable RAM disk is opened again,
// while one in conflict is left to the conflict rules.
void CVSACT::UpdateRamDiskAvailability() {
  for (int i = 0; i < Count(); ++i) {
    if (Kind(i) != 4) continue;
    if ((m_pSetup->installedOptions & SETUP_OPTION_HARDDISK) != 0) {
      SetOptionState(i, OPTION_OP_CONFLICT);
    } else if (m_options[i].state == OPTION_UNAVAILABLE) {
      SetOptionState(i, OPTION_OP_ENABLE);
    }
  }
}

void CVSACT::DisableRamDisk() {
  for (int i = 0; i < Count(); ++i) {
    if (Kind(i) != 4) continue;
    if (m_options[i].state == OPTION_AVAILABLE) {
      SetOptionState(i, OPTION_OP_UNAVAILABLE);
    } else if (IsInstalled(i)) {
      // An installed RAM disk takes more steps than an available one: the options it excluded have
      // to be released, and its flag must be cleared here because the unavailable operation does
      // not touch flags.
      SetOptionState(i, OPTION_OP_UNAVAILABLE);
      ResolveOptionConflicts(m_options[i].pRecord->Confliction, i);
      SetOptionFlag(SETUP_OPTION_RAMDISK, false);
    }
  }
}

// Side 1 searches the input trays, any other value the outputs, from entry first on; a negative
// start counts as 0. A miss is an answer too: it takes an installed option off, though not a fixed
// one.
bool CVSACT::MatchDeviceOption(int index, int side, const AutoConfigAnswers& result, const char* name, int first) {
  const std::vector<std::string>& list = side == 1 ? result.inputs : result.outputs;
  bool found = false;
  for (size_t e = static_cast<size_t>(std::max(first, 0)); e < list.size() && !found; ++e) {
    found = SameTrayName(list[e], name);
  }
  if (found) {
    EnableAndToggle(index);
    return true;
  }
  if (OptionState(index) == OPTION_INSTALLED) SetOptionState(index, OPTION_OP_TOGGLE);
  return false;
}

bool CVSACT::FindOptionByName(int side, const AutoConfigAnswers& result, const char* name) const {
  const std::vector<std::string>& list = side == 1 ? result.inputs : result.outputs;
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameTrayName(e, name); });
}

// Installs an option that is available or conflict-disabled; others keep their state.
void CVSACT::EnableAndToggle(int index) {
  const SHORT v = OptionState(index);
  // The toggle acts only on available and installed options, so a conflict has to be lifted first.
  // An option already installed is not toggled, which makes repeated calls harmless.
  if (v == OPTION_CONFLICT) SetOptionState(index, OPTION_OP_ENABLE);
  if (OptionState(index) == OPTION_AVAILABLE) SetOptionState(index, OPTION_OP_TOGGLE);
}

void CVSACT::InstallWhen(int index, bool condition) {
  if (condition) {
    EnableAndToggle(index);
  } else if (OptionState(index) == OPTION_INSTALLED) {
    SetOptionState(index, OPTION_OP_TOGGLE);
  }
}

// The names of a group in order, each from entry first, up to the first match. A group with no
// names matches nothing, so an installed option it judges comes off.
bool CVSACT::MatchGroup(int index, int side, const AutoConfigAnswers& a, const char* group, int first) {
  const std::vector<std::string>& names = AccessoryNames(group);
  // Each name that misses takes an installed option off, and a later match puts it back. With two
  // names of which the device reports the second, the option goes off and on again, and ends
  // installed.
  for (const std::string& name : names) {
    if (MatchDeviceOption(index, side, a, name.c_str(), first)) return true;
  }
  if (names.empty()) InstallWhen(index, false);
  return false;
}

void CVSACT::MapInputOption(int index, const AutoConfigAnswers& a, int s, int& optionalTrays) {
  const int id = m_options[index].pRecord->StringID;
  auto chain = [&](std::initializer_list<std::pair<const char*, int>> steps) {
    for (const auto& [group, first] : steps) {
      // The chain must stop at the first match, since a miss in a later group would take the
      // option off again.
      if (MatchGroup(index, 1, a, group, first)) return true;
    }
    return false;
  };
  switch (id) {
    case 330: chain({{"in.330", 0}}); break;
    case 1002: chain({{"in.1002", 0}}); break;
    case 1003: chain({{"in.1003", 0}}); break;
    // The value s shifts the start of the search to the entry after "Cassette 1". If that tray is
    // entry 0, s is 1 and the search starts at 2 - 1 = 1; if it is entry 1, s is 0 and the search
    // starts at 2.
    case 1032: chain({{"in.1032.a", 0}, {"in.1032.b", 2 - s}}); break;
    case 1033: chain({{"in.1033.a", 0}, {"in.1033.b", 3 - s}}); break;
    case 1034: chain({{"in.1034.a", 0}, {"in.1034.b", 4 - s}}); break;
    case 1036: chain({{"in.1036.a", 3 - s}, {"in.1036.b", 0}, {"in.1036.c", 3 - s}}); break;
    case 1037: chain({{"in.1037", 5 - s}}); break;
    case 1049: chain({{"in.1049", 5 - s}}); break;
    case 1079: chain({{"in.1079", 0}}); break;
    case 1080:
      // "Cassette 3" is accepted in place of the group's names only when the device reports no
      // "Cassette 4". If it does, the option stays as the group's miss left it.
      if (!chain({{"in.1080", 0}}) && !FindOptionByName(1, a, "Cassette 4")) {
        MatchDeviceOption(index, 1, a, "Cassette 3", 0);
      }
      break;
    case 1081: chain({{"in.1081", 0}}); break;
    case 1088:
      // Each option with this id uses up one optional tray. With two such trays the first two
      // options are installed, and a third finds the count at 0 and comes off.
      InstallWhen(index, optionalTrays > 0);
      --optionalTrays;
      break;
    case 1097: chain({{"in.1097", 0}}); break;
    case 1098: chain({{"in.1098", 0}}); break;
    case 6800: chain({{"in.6800", 0}}); break;
    // Four ids share one name group and differ in where the search starts: with s = 1, id 6804
    // starts at entry 3 and id 6805 at entry 4.
    case 6802: case 6803: case 6804: case 6805: chain({{"in.6802", id - 6800 - s}}); break;
    case 6806: chain({{"in.6806", 6 - s}}); break;
    case 6807: chain({{"in.6807", 3 - s}}); break;
    case 6808: chain({{"in.6808", 6 - s}}); break;
    default: break;
  }
}

void CVSACT::MapOutputOption(int index, const AutoConfigAnswers& a) {
  const AUTOCONFIG_RESULT& r = a.result;
  const DWORD n = r.holePatternCount, p1 = r.holePattern1, p2 = r.holePattern2;
  // The device may report the two patterns in either order, so both orders are accepted. The count
  // is tested as well, so the second pattern is used only when at least two are reported.
  const bool pair23 = n >= 2 && ((p1 == 2 && p2 == 3) || (p1 == 3 && p2 == 2));
  const bool pair24 = n >= 2 && ((p1 == 2 && p2 == 4) || (p1 == 4 && p2 == 2));
  switch (Kind(index)) {
    case 2: MatchGroup(index, 2, a, "out.2", 0); break;
    case 5: InstallWhen(index, r.duplexUnit != 0); break;
    case 7:
      switch (m_options[index].pRecord->StringID) {
        case 1075: MatchGroup(index, 2, a, "out.7", 0); break;
        case 1083: if (n == 1 && p1 == 2) EnableAndToggle(index); break;
        case 1084: if (pair23) EnableAndToggle(index); break;
        case 1085: if (pair24) EnableAndToggle(index); break;
        default: break;
      }
      break;
    case 8: MatchGroup(index, 2, a, "out.8", 0); break;
    case 9: MatchGroup(index, 2, a, "out.9", 0); break;
    case 10: MatchGroup(index, 2, a, "out.10", 0); break;
    case 11: MatchGroup(index, 2, a, "out.11", 0); break;
    case 12: MatchGroup(index, 2, a, "out.12", 0); break;
    case 13: MatchGroup(index, 2, a, "out.13", 0); break;
    case 14: MatchGroup(index, 2, a, "out.14", 0); break;
    case 36: MatchGroup(index, 2, a, "out.36", 0); break;
    case 21: MatchGroup(index, 2, a, "out.21", 0); break;
    case 24: MatchGroup(index, 2, a, "out.24", 0); break;
    case 25: MatchGroup(index, 2, a, "out.25", 0); break;
    case 26: MatchGroup(index, 2, a, "out.26", 0); break;
    case 27: MatchGroup(index, 2, a, "out.27", 0); break;
    case 28: if (r.bookletFolder != 0) EnableAndToggle(index); break;
    case 31: case 35: MatchGroup(index, 2, a, "out.31", 0); break;
    default: break;
  }
}

void CVSACT::MapStorageOption(int index, const AutoConfigAnswers& a) {
  const AUTOCONFIG_RESULT& r = a.result;
  const int kind = Kind(index);
  if (kind == 3) {
    if (r.hardDisk != 0) {
      InstallWhen(index, true);
      SetOptionFlag(SETUP_OPTION_RAMDISK, false);
    } else {
      InstallWhen(index, false);
      // InstallWhen acts only on an option in the installed state, so the universal driver clears
      // the flag here in the other cases too.
      if (m_pPrinterData->IsUniversalDriver()) SetOptionFlag(SETUP_OPTION_HARDDISK, false);
    }
  } else if (kind == 4) {
    if (r.memoryMB >= static_cast<DWORD>(Key("MinRAMMemory"))) {
      if (r.ramDiskMode == 3) {
        // The size waits in m_ramDiskSize until SaveData writes it to the setup block. Another
        // Init in between would overwrite it with the stored value.
        m_ramDiskSize = r.ramDiskSize;
        // This has to come before EnableAndToggle, which does not act on an unavailable option.
        UpdateRamDiskAvailability();
        SetOptionFlag(SETUP_OPTION_RAMDISK, true);
        EnableAndToggle(index);
      } else if (IsInstalled(index)) {
        UpdateRamDiskAvailability();
        SetOptionState(index, OPTION_OP_TOGGLE);
      } else {
        UpdateRamDiskAvailability();
        SetOptionState(index, OPTION_OP_UNAVAILABLE);
        DisableRamDisk();
      }
    } else {
      UpdateRamDiskAvailability();
      SetOptionState(index, OPTION_OP_UNAVAILABLE);
      DisableRamDisk();
    }
  }
}

void CVSACT::ModelDataRefresh() {
  Init();
  m_pPrinterData->SetUniversalOEMID(Key("OEMID") != 0 ? static_cast<DWORD>(Key("OEMResID")) : 0);
}

void CVSACT::ResetInstalledOptions() {
  // Only the stored mask changes, to option 0 alone. The states in m_options stay as they are
  // until Init loads them again.
  if (m_pSetup != nullptr) m_pSetup->installedOptionMask = 1;
}

// Each failure leaves its own text in m_error, so the caller can return without adding a reason.
bool CVSACT::ReadAnswers(HKEY key, AutoConfigAnswers& answers) {
  std::vector<BYTE> ret, in, out;
  if (!ReadValue(key, "ReturnVal", ret)) {
    m_error = "the tool left no \"ReturnVal\"";
    return false;
  }
  // Both tray lists are part of every answer, also when the tool counted no tray.
  if (!ReadValue(key, "IntrayVal", in)) {
    m_error = "the tool left no \"IntrayVal\"";
    return false;
  }
  if (!ReadValue(key, "OuttrayVal", out)) {
    m_error = "the tool left no \"OuttrayVal\"";
    return false;
  }
  return ReadAutoConfigAnswers(ret, in, out, answers, m_error);
}

// The run finds the model, checks that it is allowed, starts the tool, opens the key with its
// answers, compares the model name and then maps the answers onto the options. A false return
// leaves the reason in m_error. Without a universal driver, Init must have run before, since
// nothing here loads the setup block or the options in that case. The mapped results stay in
// memory until SaveData.
bool CVSACT::SilentAutoConfig(bool force) {
  m_error.clear();
  auto* pd = m_pPrinterData;
  const bool universal = pd->IsUniversalDriver();
  const std::string printer = NarrowPrinterName();
  auto fail = [this](const char* why) {
    // A more exact text left by an earlier step wins over the general one given here. m_error is
    // therefore cleared wherever the outcome of a previous Init should not pass for the reason.
    if (m_error.empty()) m_error = why;
    return false;
  };
  auto vovarizOrFamily = [pd] {
    return !pd->GetUniversalVovarizDevice() || (pd->CheckUniversalMDXFile() && !pd->GetUniversalDriverOFF());
  };
  if (universal) {
    LoadSnmpSettings();
    m_modelName[0] = 0;
    if (GetModelNameBySnmp() && !(pd->GetUniversalDriverOFF() && pd->GetUniversalDeviceConfigOnce())) {
      WCHAR wide[263] = {};
      CopyString(wide, m_modelName);
      if (!FindUniversalModelData(wide)) pd->SetUniversalDriverColorMode(GetColorModeBySnmp() ? 1 : 0);
      pd->UpdateUniversalModelDataFile(m_modelName);
      ModelDataRefresh();
    }
    m_error.clear();
    // Asked again because the refresh above can have loaded another model, and the model's
    // features decide whether the tool is supported.
    m_bToolAvailable = ToolSupported() && GetVactInstallPath() && IsNetworkPort();
    if (!m_bToolAvailable) {
      pd->SetUniversalDriverColorMode(GetColorModeBySnmp() ? 1 : 0);
      pd->SetUniversalVovarizDevice(GetModelNameBySnmp() ? 1 : 0);
      const char* file = pd->FindUniversalModelFile(printer.c_str());
      pd->UpdateUniversalModelDataFile(file != nullptr ? file : "");
      ModelDataRefresh();
      if (vovarizOrFamily()) ResetInstalledOptions();
      m_error.clear();
      return fail("the configuration tool is not available for this printer");
    }
  }
  if (m_pSetup == nullptr) return fail("the printer has no setup block");
  // With force, neither the user's switch nor a printer on another server stops the run.
  if (!force && (m_pSetup->installedOptions & SETUP_OPTION_AUTO_CONFIGURE) == 0) {
    return fail("automatic configuration is off for this printer");
  }
  std::string server;
  PortName(&server);
  if (!force && !server.empty()) return fail("the printer is on another server");
  if (IsWindows2000() && !pd->GetUniversalDriverOFF()) {
    std::string name = RegistryPrinterName();
    // A backslash separates key levels in the registry, so a name that contains one is stored with
    // commas. The deletion comes before the tool runs, so that what is read from this key
    // afterwards was not left by an earlier run.
    std::replace(name.begin(), name.end(), '\\', ',');
    if (name == NarrowW(pd->GetDriverName())) {
      pd->DeleteRegKeyTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zezuzir Adur\\" + name).c_str());
      pd->DeleteRegKeyTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zezuzir Adur\\BIDI Support\\" + name).c_str());
    }
  }
  if (!RunVACT()) return fail("the configuration tool did not run");

  std::string keyName = RegistryPrinterName();
  // With HasVact2 the answers lie in a subkey of the printer's own, otherwise directly under the
  // common key.
  std::string keyPath = HasVact2() ? kBidiKey + keyName + "\\" : std::string(kBidiKey);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    if (!HasVact2() || !StartsWith(keyName, "\\\\")) return fail("the tool's answers cannot be opened");
    // The second attempt uses the comma form of a connection name: "\\server\printer" becomes
    // ",,server,printer", which is a single key name.
    std::replace(keyName.begin(), keyName.end(), '\\', ',');
    keyPath = kBidiKey + keyName + "\\";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return fail("the tool's answers cannot be opened");
    }
  }
  // Closes the key on each of the many returns below.
  struct KeyCloser {
    HKEY k;
    ~KeyCloser() { RegCloseKey(k); }
  } closer{key};
  std::vector<BYTE> nameValue;
  if (!ReadValue(key, "ModelName", nameValue)) return fail("the tool left no \"ModelName\"");
  nameValue.resize(std::min(nameValue.size(), kModelNameBytes));
  // A registry value need not end in a NUL, so the search for the end is limited to the bytes that
  // were read, at most 255.
  std::string model(reinterpret_cast<const char*>(nameValue.data()),
                    ::strnlen(reinterpret_cast<const char*>(nameValue.data()), nameValue.size()));

  const DWORD language = m_pSetup->uiLanguageFixed != 0 ? m_pSetup->uiLanguage : pd->GetUserLanguage();
  const DWORD primary = language & 0xFF;
  // For these languages a missing or different model name does not end the run. The low byte of
  // the language identifier decides, so 0x0401 counts as 1.
  const bool rtl = primary == 1 || primary == 13 || primary == 41;
  auto universalModelName = [pd] {
    char buffer[264] = {};
    pd->GetUniversalModelName(buffer);
    return std::string(buffer);
  };

  if (universal && !model.empty()) {
    if (universalModelName().find(model) == std::string::npos && pd->GetUniversalDriverOFF() &&
        pd->GetUniversalDeviceConfigOnce()) {
      return fail("universal mode is off and the device was configured once");
    }
    if (pd->GetUniversalDriverOFF() && !pd->GetUniversalDeviceConfigOnce()) pd->UpdateUniversalModelDataFile(model.c_str());
    ModelDataRefresh();
    // Clearing the name sends the run into the branch below, which picks the model file by other
    // means and then ends without mapping options.
    if (pd->CheckUniversalMDXFile()) model.clear();
  }
  if (model.empty() && !rtl) {
    if (universal) {
      pd->SetUniversalDriverColorMode(GetColorModeBySnmp() ? 1 : 0);
      pd->SetUniversalVovarizDevice(GetModelNameBySnmp() ? 1 : 0);
      std::string file;
      if (!pd->GetUniversalDriverOFF()) {
        const char* f = pd->FindUniversalModelFile(printer.c_str());
        file = f != nullptr ? f : "";
      } else {
        // The model name kept for the printer when it has one (a missing one would name
        // nothing), else the model its name finds.
        file = universalModelName();
        if (file.empty()) {
          const char* f = pd->FindUniversalModelFile(printer.c_str());
          file = f != nullptr ? f : "";
        }
      }
      pd->UpdateUniversalModelDataFile(file.c_str());
      char last[264] = {};
      pd->GetUniversalLastKnownPrinterName(last);
      // The options and memory stored for another printer do not describe this one. They go back
      // to option 0 and a memory value of 4, and are saved at once because this branch ends in
      // failure.
      if (!pd->GetUniversalDriverOFF() && printer != last) {
        ResetInstalledOptions();
        m_pSetup->installedMemory = 4;
        pd->SavePrinterSetup();
      }
      pd->SetUniversalLastKnownPrinterName(printer.c_str());
      if (!pd->GetUniversalDeviceConfigOnce() && vovarizOrFamily()) {
        ResetInstalledOptions();
        pd->SetUniversalDeviceConfigOnce(1);
      }
      if (!DeviceAnswered()) ResetInstalledOptions();
    }
    ModelDataRefresh();
    return fail("the tool named no model");
  }
  // The model file can have changed above, so the features are fetched again before the next Key
  // call reads them.
  if (universal) m_pBaseFeatures = reinterpret_cast<BYTE*>(pd->GetModelRecord(MDT_BASE_FEATURES, 0));
  if (Key("OEMResID") == 3 && (StartsWith(model, "A3-") || StartsWith(model, "A4-"))) model.erase(0, 3);
  // The tool's name only has to occur within the driver's name: "X100" matches a driver called
  // "X100 Series". An empty name occurs in any string and so counts as a match.
  bool match = NarrowW(pd->GetDriverName()).find(model) != std::string::npos;
  if (universal && pd->GetUniversalDriverOFF()) match = universalModelName().find(model) != std::string::npos;
  if (!match && !rtl) {
    if (!universal) return fail("the device is another model than the driver's");
    if (pd->GetUniversalDriverOFF() && pd->GetUniversalDeviceConfigOnce()) {
      return fail("the device is another model and universal mode is off");
    }
  }

  AutoConfigAnswers answers;
  if (universal) {
    std::vector<BYTE> ret;
    AUTOCONFIG_RESULT r{};
    std::string why;
    // The universal driver reads the result record ahead of the tray lists, because colourKind
    // sets the colour mode before the model data is loaded again.
    if (!ReadValue(key, "ReturnVal", ret) || !ReadAutoConfigResult(ret, r, why)) {
      pd->SetUniversalDriverColorMode(0);
      return fail("the tool left no \"ReturnVal\"");
    }
    pd->SetUniversalDriverColorMode(r.colourKind == 1 ? 0 : 1);
    char last[264] = {};
    pd->GetUniversalLastKnownPrinterName(last);
    // The cached capabilities belong to the model seen last, so they are dropped when the device
    // is a different one.
    if (model != last) DeleteCachedPrintCapabilities();
    if (pd->GetUniversalDriverOFF() && !pd->GetUniversalDeviceConfigOnce()) pd->UpdateUniversalModelDataFile(model.c_str());
    pd->SetUniversalLastKnownPrinterName(model.c_str());
    pd->SetUniversalVovarizDevice(GetModelNameBySnmp() ? 1 : 0);
    // This rebuilds m_options from the model data just chosen, so that the mapping below works on
    // the options of that model.
    if (!Init()) return fail("the model data could not be read again");
    pd->SetUniversalOEMID(Key("OEMID") != 0 ? static_cast<DWORD>(Key("OEMResID")) : 0);
    if (vovarizOrFamily()) ResetInstalledOptions();
  }
  if (!ReadAnswers(key, answers)) return false;
  if (m_options.empty()) return fail("the options were not loaded");

  int optionalTrays = static_cast<int>(answers.inputs.size());
  for (const std::string& e : answers.inputs) {
    // These names are compared exactly, case included, and do not count as optional. "MP Tray",
    // "Cassette 1" and "Cassette 2" give 3 - 1 = 2 optional trays.
    if (e == "Multi Purpose Tray" || e == "MP Tray" || e == "Default Cassette" || e == "Bypass Tray" || e == "Tray1") {
      --optionalTrays;
    }
  }
  // The memory size must be in place before the options are mapped, because the RAM-disk rules
  // compare it with "MinRAMMemory".
  m_pSetup->installedMemory = answers.result.memoryMB;
  SnapMemorySize();
  int s = 1;
  if (!answers.inputs.empty() &&
      (SameTrayName(answers.inputs[0], "Cassette 1") || SameTrayName(answers.inputs[0], "Default Cassette"))) {
    s = 1;
  } else if (answers.inputs.size() >= 2 && SameTrayName(answers.inputs[1], "Cassette 1")) {
    s = 0;
  }
  // The second pass catches options that need one later in the list. If option 2 requires option
  // 5, it is still unavailable on its first turn; installing 5 makes it available, and the second
  // pass installs it. The tray counter starts afresh each time, as the first pass has used it up.
  for (int pass = 0; pass < 2; ++pass) {
    int counter = optionalTrays;
    for (int i = 0; i < Count(); ++i) {
      switch (m_options[i].pRecord->Path) {
        case 1: MapInputOption(i, answers, s, counter); break;
        case 2: MapOutputOption(i, answers); break;
        case 3: MapStorageOption(i, answers); break;
        default: break;
      }
    }
  }
  const AUTOCONFIG_RESULT& r = answers.result;
  const DWORD n = r.holePatternCount, p1 = r.holePattern1, p2 = r.holePattern2;
  // A pair such as 2 and 0 is treated like the single pattern 2, and pairs count in either order,
  // so 4 and 2 give kind 3. A combination not listed leaves the stored kind unchanged.
  if (n == 1 && p1 == 2) {
    m_pSetup->punchUnitKind = 1;
  } else if (n >= 2 && p1 + p2 == 2) {
    m_pSetup->punchUnitKind = 1;
  } else if (n >= 2 && ((p1 == 2 && p2 == 3) || (p1 == 3 && p2 == 2))) {
    m_pSetup->punchUnitKind = 2;
  } else if (n >= 2 && ((p1 == 2 && p2 == 4) || (p1 == 4 && p2 == 2))) {
    m_pSetup->punchUnitKind = 3;
  } else if (n == 0 && p1 == 0 && p2 == 0) {
    m_pSetup->punchUnitKind = 0;
  }
  return true;
}

bool CVSACT::SaveData(bool force) {
  auto* pd = m_pPrinterData;
  // A universal driver without the tool has no answers to store, and this counts as success.
  if (pd->IsUniversalDriver() && !m_bToolAvailable) return true;
  if (m_pSetup == nullptr) return false;
  bool changed = false;
  const DWORD mask = GetInstalledOptionMask();
  if (mask != m_pSetup->installedOptionMask) {
    m_pSetup->installedOptionMask = mask;
    changed = true;
  }
  m_pSetup->ramDiskSize = m_ramDiskSize;
  if (Key("DuplexStandard") != 0) SetOptionFlag(SETUP_OPTION_DUPLEX, true);
  // Memory, RAM-disk size, punch unit and option flags the run found are kept as well, not only
  // a changed option mask.
  if (m_setupAtStart.size() == sizeof(PRINTER_SETUP_BLOCK) &&
      std::memcmp(m_setupAtStart.data(), m_pSetup, sizeof(PRINTER_SETUP_BLOCK)) != 0) {
    changed = true;
  }
  if (changed || force) pd->SavePrinterSetup();
  return true;
}

bool CVSACT::WriteMachineReg(const char* key, const char* value, DWORD type, const void* data, DWORD size) {
  HKEY h = nullptr;
  // An existing key is opened, and a missing one is created. The result is false when neither
  // works or when the value cannot be written.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool ok = RegSetValueExA(h, value, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(h);
  return ok;
}

bool CVSACT::DeleteCachedPrintCapabilities() {
  const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\PhotoPrintingWizard\\" +
                           NarrowW(m_pPrinterData->GetDriverName());
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return false;
  RegDeleteValueA(h, "PrintCapabilites");
  RegDeleteValueA(h, "PrintTicket");
  RegCloseKey(h);
  return true;
}

void SetAutoConfigFactory(AutoConfigFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CVSACT> CreateAutoConfig(CApiPrinterData* pPrinterData) {
  // A factory that has been set takes over completely. Setting an empty one brings back the plain
  // CVSACT.
  if (Factory()) return Factory()(pPrinterData);
  return std::make_unique<CVSACT>(pPrinterData);
}
