#include "AdminRules.h"

#include <algorithm>
#include <cstring>

#include "devmode/BaseFeatures.h"
#include "printerdata/StoredPassword.h"
#include "platform/text.h"

namespace fsmain::admin {

bool IsLockOn(const PRINTER_SETUP_BLOCK& setup, int lock) {
  if (lock < 0 || lock >= kLockCount) return false;
  return (setup.lockFlags & kLocks[lock].adminBit) != 0 && (setup.guiLock & kLocks[lock].lockBit) != 0;
}

void SetLock(PRINTER_SETUP_BLOCK& setup, int lock, bool on) {
  if (lock < 0 || lock >= kLockCount) return;
  if (on) {
    setup.lockFlags |= kLocks[lock].adminBit;
    setup.guiLock |= kLocks[lock].lockBit;
  } else {
    setup.lockFlags &= ~kLocks[lock].adminBit;
    setup.guiLock &= ~kLocks[lock].lockBit;
  }
}

TabPlan PlanTabs(bool userLoginSupport, bool accountingSupport) {
  TabPlan plan;
  if (userLoginSupport) plan.login = plan.count++;
  if (accountingSupport) plan.accounting = plan.count++;
  return plan;
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

WORD CheckAccountId(std::string_view id, bool newManagementCode) {
  const bool digits = AllDigits(id);
  if (newManagementCode) return digits && !id.empty() && id.size() <= 8 ? 0 : 988;
  return digits && (id.size() == 4 || id.size() == 7) ? 0 : 974;
}

bool KeepsTypedAccountId(std::string_view digits, bool newManagementCode) {
  if (!AllDigits(digits)) return false;
  return newManagementCode || digits.size() == 4 || digits.size() == 7;
}

AccountMode FallBackAccountMode(AccountMode mode, bool newManagementCode) {
  AccountMode out;
  if (newManagementCode && mode.prompt) {
    out.prompt = true;
  } else {
    out.specific = true;
  }
  return out;
}

bool HasOnlyShortUtf8(std::string_view utf8) {
  for (unsigned char c : utf8) {
    if (c >= 0xE0) return false;
  }
  return true;
}

bool IsValidLoginText(std::string_view utf8, int extUserLogin) {
  if (extUserLogin == 1) return HasOnlyShortUtf8(utf8);
  return AllDigits(utf8);
}

LoginProblem CheckLogin(int extUserLogin, std::string_view name, std::string_view password, bool onOk) {
  if (extUserLogin == 1) {
    if (name.empty() || name.size() > 64) return {3447, static_cast<WORD>(onOk ? 3432 : 0), 1508};
    if (password.size() > 64) return {3421, 3420, 1061};
    return {};
  }
  if (name.empty() || name.size() > 16) return {3419, 3402, 1508};
  if (password.size() > 16) return {3421, 3420, 1061};
  return {};
}

DWORD TabOptionsValue(bool showQuickPrint, bool hideOtherTabs) {
  if (!showQuickPrint) return 0;
  return hideOtherTabs ? 2 : 1;
}

bool PanelGroupShown(bool userLoginSupport, bool jobAccountAndPanel, bool manageCodeSupport, bool frontPanelSupport) {
  if (userLoginSupport) return jobAccountAndPanel || frontPanelSupport;
  if (jobAccountAndPanel) return true;
  if (manageCodeSupport) return false;
  return frontPanelSupport;
}

LockModel ReadLockModel(const BYTE* base) {
  using qv::devmode::BaseFeature;
  using qv::devmode::HasBaseFeature;
  LockModel m;
  m.colorPrinter = HasBaseFeature(base, "ColorPrinter");
  m.monochromeOnly = HasBaseFeature(base, "MonochromeOnly");
  m.duplex = HasBaseFeature(base, "DuplexSupport");
  m.hardDisk = HasBaseFeature(base, "HardDiskSupport");
  m.ramDisk = HasBaseFeature(base, "RamDiskSupport");
  m.newXjrt = HasBaseFeature(base, "NewXJRT");
  m.newLeanTone = HasBaseFeature(base, "NewLeanTone");
  m.colorLeanToneOnOff = HasBaseFeature(base, "ColorLeantone_OnOff");
  m.colorUiType = static_cast<int>(BaseFeature(base, "ColorUIType"));
  return m;
}

bool BlackWhiteLockShown(const LockModel& model, DWORD installedOptions, BYTE pdl) {
  if (!model.colorPrinter || pdl == 7) return false;
  return !model.monochromeOnly || (installedOptions & (1u << 10)) == 0;
}

bool LeanToneLockAvailable(const LockModel& model, BYTE pdl, WORD colorMode, WORD colorModeFlags) {
  if (pdl == 7) return false;
  if (model.newLeanTone && pdl != 3 && pdl != 11) return false;
  if (!model.colorPrinter) return true;
  if (model.newLeanTone || model.colorLeanToneOnOff) return true;
  if (model.colorUiType == 4) return false;
  const int mode = colorMode & 7;
  return mode == 2 || (mode == 3 && (colorModeFlags & (1u << 6)) != 0);
}

bool JobTabLockAvailable(const LockModel& model) { return model.hardDisk || (model.ramDisk && model.newXjrt); }

bool SecurityLockShown(bool securePrintInstalled, BYTE pdl) { return securePrintInstalled && pdl == 0; }

WORD AdjustColorDependentBits(WORD bits, int colorUiType, WORD colorMode, bool defContinuousToneOn) {
  const int mode = colorMode & 7;
  auto set = [&bits](int bit, bool on) {
    bits = static_cast<WORD>(on ? (bits | (1u << bit)) : (bits & ~(1u << bit)));
  };
  switch (colorUiType) {
    case 2: case 4: case 6:
      if (mode == 0) {
        set(3, false), set(4, defContinuousToneOn), set(5, false), set(6, false);
      } else if (mode == 2) {
        set(3, false), set(4, false), set(5, false), set(6, true);
      }
      break;
    case 5:
      if (mode == 0) {
        set(3, false), set(4, true), set(5, false), set(6, false);
      } else if (mode == 2) {
        set(3, false), set(4, true), set(5, false), set(6, true);
      }
      break;
    default:
      if (mode == 0 || mode == 1) {
        set(7, false), set(6, false);
      } else if (mode == 2) {
        set(7, false), set(6, true);
      }
      break;
  }
  return bits;
}

std::string CutDescription(std::string_view narrow, size_t limit, UINT codePage) {
  if (narrow.size() <= limit) return std::string(narrow);
  CPINFO info{};
  const bool doubleByte = GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
  size_t end = 0;
  while (end < narrow.size()) {
    const size_t step = doubleByte && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(narrow[end])) ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return std::string(narrow.substr(0, end));
}

NewPassword CheckNewPassword(const char* typed, const char* confirmation) {
  if (typed == nullptr || confirmation == nullptr) return NewPassword::kNone;
  if (typed[0] == 0) return confirmation[0] == 0 ? NewPassword::kNone : NewPassword::kConfirmationOnly;
  const size_t length = strnlen(typed, 32);
  if (length < 4 || length > 16) return NewPassword::kWrongLength;
  return qv::printerdata::SamePassword(typed, confirmation) ? NewPassword::kAccepted : NewPassword::kMismatch;
}

std::u16string DropTrailingColon(std::u16string text, char16_t languageColon) {
  if (!text.empty() && (text.back() == u':' || (languageColon != 0 && text.back() == languageColon))) text.pop_back();
  return text;
}

ListSort ClickColumn(ListSort sort, int column) {
  if (column < 0 || column > 1) return sort;
  sort.directions[column] = sort.directions[column] == 1 ? 2 : 1;
  sort.column = column;
  sort.code = static_cast<DWORD>(2 * column + (sort.directions[column] == 2 ? 1 : 0));
  return sort;
}

ListSort SortFromCode(DWORD code) {
  ListSort sort;
  if (code > 3) return sort;
  sort.column = static_cast<int>(code / 2);
  sort.directions[sort.column] = (code & 1) != 0 ? 2 : 1;
  sort.code = code;
  return sort;
}

std::vector<size_t> SortedOrder(const std::vector<std::string>& keys, bool descending,
                                const std::function<int(std::string_view, std::string_view)>& compare) {
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = compare(keys[a], keys[b]);
    return descending ? c > 0 : c < 0;
  });
  return order;
}

}  // namespace fsmain::admin
