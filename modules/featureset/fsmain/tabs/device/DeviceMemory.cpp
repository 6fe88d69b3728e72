// The Device Settings page's option list (a tree of check items with five state images) and its
// memory and RAM-disk fields.
#include <algorithm>
#include <cstring>
#include <string>

#include "CControlSetDevice.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/resources.h"

using namespace device_id;

namespace {

// The state images in state order after the blank one; each is drawn through one mask.
constexpr WORD kStateImages[] = {356, 228, 227, 229, 231, 538};
constexpr WORD kStateMask = 378;
// The characters the size fields take.
constexpr int kSizeChars = 6;


}  // namespace

// ---- the option list ----

bool CControlSetDevice::InitOptionList() {
  device::DeviceOptionList::Hooks hooks;
  hooks.ramDiskControls = [this](bool on) {
    if (m_hPage == nullptr) return;
    for (int id : {kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) Enable(id, on);
  };
  hooks.duplexer = [this](bool installed) {
    InvalidateRect(m_hPage, &m_pictureRect, FALSE);
    if (m_pData == nullptr) return;
    if (!m_pData->IsUniversalDriver()) UpdateWindow(m_hPage);
    // The directory service learns of the duplexer through the printer's own key.
    const BYTE value = installed ? 1 : 0;
    m_pData->SetPrinterRegDataEx(u"DsDriver", "printDuplexSupported", REG_BINARY, &value, 1);
  };
  hooks.redraw = [this](int index) {
    const HTREEITEM item = OptionItem(index);
    if (item == nullptr) return;
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(m_options.State(index)));
    SendDlgItemMessageW(m_hPage, kOptions, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  };
  const bool loaded = m_options.Load(m_pData, m_pSetup, std::move(hooks));
  if (m_hStateImages == nullptr && m_hResModule != nullptr) {
    m_hStateImages = ImageList_Create(14, 14, ILC_MASK | ILC_COLOR24, 6, 0);
    HBITMAP mask = LoadBitmapW(m_hResModule, MAKEINTRESOURCEW(kStateMask));
    for (WORD id : kStateImages) {
      HBITMAP image = LoadBitmapW(m_hResModule, MAKEINTRESOURCEW(id));
      ImageList_Add(m_hStateImages, image, mask);
      if (image != nullptr) DeleteObject(image);
    }
    if (mask != nullptr) DeleteObject(mask);
    SendDlgItemMessageW(m_hPage, kOptions, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(m_hStateImages));
  }
  InsertOptionItems();
  m_options.ApplyAllRules();
  return loaded;
}

void CControlSetDevice::InsertOptionItems() {
  SendDlgItemMessageW(m_hPage, kOptions, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_items.assign(size_t(m_options.Count()), nullptr);
  HTREEITEM after = TVI_LAST;
  for (int i = 0; i < m_options.Count(); ++i) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.lParam = i;
    SHORT state = m_options.State(i);
    if (i == 0 && Has("GrayCheckCass1")) state = device::kFixed;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(state));
    const auto item = reinterpret_cast<HTREEITEM>(
        SendDlgItemMessageW(m_hPage, kOptions, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    m_items[size_t(i)] = item;
    if (item != nullptr) after = item;
  }
}

int CControlSetDevice::FindOptionIndex(HTREEITEM item) const {
  if (item == nullptr) return -1;
  const auto at = std::find(m_items.begin(), m_items.end(), item);
  return at == m_items.end() ? -1 : static_cast<int>(at - m_items.begin());
}

HTREEITEM CControlSetDevice::OptionItem(int index) const {
  return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)] : nullptr;
}

void CControlSetDevice::ClickOption(int index) {
  if (m_bReadOnly || index < 0 || index >= m_options.Count()) return;
  const SHORT before = m_options.State(index);
  m_options.SetState(index, device::kToggle, true);
  if (m_options.State(index) != before) PostPageChanged();
  RefreshPicture(true);
  InvalidateRect(m_hPage, &m_pictureRect, FALSE);
  if (before == device::kNotInstalled && m_options.State(index) == device::kInstalled) OpenOptionDialog(index);
}

void CControlSetDevice::OpenOptionDialog(int index) {
  if (!m_options.IsInstalled(index)) return;
  const WORD kind = m_options.Kind(index);
  const BYTE pdl = m_pSetup != nullptr ? m_pSetup->pdlCode : 0;
  switch (kind) {
    case 3:
    case 6:
      if (Has("SupportUserBox")) {
        if (pdl != 4) Run(Dialog::kUserBoxes, kind);
      } else if (Has("JOBSupport") && pdl != 4) {
        Run(Dialog::kVirtualMailbox, kind);
      }
      break;
    case 9:
    case 13:
    case 25:
      if (Has("NewDeviceSettingsUI")) Run(Dialog::kPunch, kind);
      break;
    case 4: {
      const WORD text = static_cast<WORD>(1972 + (Has("FrontPanelSupport") ? 0 : 2) + (Has("ColorPrinter") ? 1 : 0));
      Message(text, 1971, MB_OK | MB_ICONWARNING);
      break;
    }
    default: break;
  }
}

LRESULT CControlSetDevice::OnPageNotify(const NMHDR* header) {
  if (header == nullptr || !m_bInitialized) return 0;
  if (header->code == NM_CUSTOMDRAW && header->idFrom == UINT_PTR(kOptions)) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      const int index = FindOptionIndex(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
      if ((draw->nmcd.uItemState & CDIS_SELECTED) == 0 && m_options.HasDialog(index)) draw->clrText = 0xFF0000;
    }
    return CDRF_DODEFAULT;
  }
  if (header->code == UDN_DELTAPOS) {
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    if (header->idFrom == UINT_PTR(kMemorySpin)) OnMemorySpin(step->iDelta);
    if (header->idFrom == UINT_PTR(kRamDiskSpin)) OnRamDiskSpin(step->iDelta);
    return 0;
  }
  if (header->idFrom != UINT_PTR(kOptions)) return 0;
  if (header->code == TVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(const_cast<NMHDR*>(header));
    const int index = FindOptionIndex(info->item.hItem);
    if (index < 0 || (info->item.mask & TVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) {
      return 0;
    }
    const std::u16string text = Text(m_options.ShownLabel(index));
    const size_t n = std::min<size_t>(text.size(), size_t(info->item.cchTextMax) - 1);
    std::memcpy(info->item.pszText, text.data(), n * sizeof(WCHAR));
    info->item.pszText[n] = 0;
    return 0;
  }
  if (header->code == NM_CLICK && !m_bReadOnly) {
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(header->hwndFrom, &hit.pt);
    SendMessageW(header->hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int index = FindOptionIndex(hit.hItem);
    if (index < 0) return 0;
    if ((hit.flags & TVHT_ONITEMLABEL) != 0) {
      m_hClickedItem = hit.hItem;
    } else if ((hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)) != 0) {
      ClickOption(index);
    }
    return 0;
  }
  if (header->code == NM_DBLCLK && !m_bReadOnly) {
    // Only a double click on the label of the item last clicked there opens its dialog.
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(header->hwndFrom, &hit.pt);
    SendMessageW(header->hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem == nullptr || hit.hItem != m_hClickedItem || (hit.flags & TVHT_ONITEMLABEL) == 0) return 0;
    const int index = FindOptionIndex(m_hClickedItem);
    if (index >= 0) OpenOptionDialog(index);
  }
  return 0;
}

// ---- memory and RAM disk ----

int CControlSetDevice::MemoryIndex(DWORD mb) const {
  const auto at = std::find(m_memorySizes.begin(), m_memorySizes.end(), mb);
  return at == m_memorySizes.end() ? 0 : static_cast<int>(at - m_memorySizes.begin());
}

void CControlSetDevice::SetEdit(int id, DWORD value) {
  const std::string digits = std::to_string(value);
  SetDlgItemTextW(m_hPage, id, std::u16string(digits.begin(), digits.end()).c_str());
}

std::u16string CControlSetDevice::EditText(int id, int limit) {
  std::vector<WCHAR> text(size_t(limit) + 1, 0);
  GetDlgItemTextW(m_hPage, id, text.data(), limit + 1);
  return text.data();
}

bool CControlSetDevice::InitMemory() {
  m_memorySizes = device::ReadSizeList(m_pData->GetMemSizeRecord());
  if (m_memorySizes.empty()) return false;
  m_ramMaximums = device::ReadSizeList(m_pData->GetMaxRamSizeRecord());
  SendDlgItemMessageW(m_hPage, kMemorySpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_hPage, kMemory)), 0);
  SendDlgItemMessageW(m_hPage, kMemorySpin, UDM_SETRANGE32, 0, LPARAM(m_memorySizes.size() - 1));
  SendDlgItemMessageW(m_hPage, kMemory, EM_LIMITTEXT, kSizeChars, 0);
  SetMemorySize(device::NearestMemorySize(m_memorySizes, m_pSetup->installedMemory));
  m_bRamDiskShown = Has("RamDiskSupport") && !(Feature("MaxRamSizeDeduct") == 999 && m_ramMaximums.empty());
  if (!m_bRamDiskShown) {
    for (int id : {kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) HideControl(m_hPage, id);
    return true;
  }
  for (int id : {kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) ShowControl(m_hPage, id);
  m_ramDiskSize = m_pSetup->ramDiskSize;
  SendDlgItemMessageW(m_hPage, kRamDiskSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_hPage, kRamDisk)), 0);
  SendDlgItemMessageW(m_hPage, kRamDisk, EM_LIMITTEXT, kSizeChars, 0);
  UpdateRamDiskRange();
  m_ramDiskSize = std::clamp<DWORD>(m_ramDiskSize, 1, m_ramDiskMax);
  SetEdit(kRamDisk, m_ramDiskSize);
  SendDlgItemMessageW(m_hPage, kRamDiskSpin, UDM_SETPOS32, 0, LPARAM(m_ramDiskSize));
  if ((m_pSetup->installedOptions & device::kRamDiskFlag) != 0 && m_pSetup->installedMemory >= m_options.MinRamMemory()) {
    EnableRamDisk();
  } else {
    DisableRamDisk();
  }
  return true;
}

void CControlSetDevice::SetMemorySize(DWORD mb) {
  if (m_memorySizes.empty()) return;
  const DWORD v = std::clamp<DWORD>(mb, m_memorySizes.front(), m_memorySizes.back());
  SetEdit(kMemory, v);
  m_pSetup->installedMemory = v;
  SendDlgItemMessageW(m_hPage, kMemorySpin, UDM_SETPOS32, 0, MemoryIndex(v));
}

void CControlSetDevice::SetRamDiskSize(long mb) {
  const DWORD v = static_cast<DWORD>(std::clamp<long>(mb, 1, static_cast<long>(m_ramDiskMax)));
  SetEdit(kRamDisk, v);
  m_ramDiskSize = v;
  SendDlgItemMessageW(m_hPage, kRamDiskSpin, UDM_SETPOS32, 0, LPARAM(v));
}

void CControlSetDevice::UpdateRamDiskRange() {
  m_ramDiskMax = device::RamDiskMaximum(m_pSetup->installedMemory, Feature("MaxRamSizeDeduct"), m_memorySizes,
                                        m_ramMaximums);
  SendDlgItemMessageW(m_hPage, kRamDiskSpin, UDM_SETRANGE32, 1, LPARAM(m_ramDiskMax));
  if (m_ramDiskSize > m_ramDiskMax) {
    m_ramDiskSize = m_ramDiskMax;
    SetEdit(kRamDisk, m_ramDiskSize);
  }
}

void CControlSetDevice::EnableRamDisk() {
  for (int id : {kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) Enable(id, true);
  m_pSetup->installedOptions |= device::kRamDiskFlag;
}

void CControlSetDevice::DisableRamDisk() {
  for (int id : {kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) Enable(id, false);
  m_pSetup->installedOptions &= ~device::kRamDiskFlag;
}

// Typing keeps digits only: a leading zero or a unit letter is taken out as it comes.
void CControlSetDevice::FilterEdit(int id) {
  std::u16string text = EditText(id, 8);
  const size_t n = text.size();
  if (n == 0) return;
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  bool changed = false;
  if (n == 1 && (!digit(text[0]) || text[0] == u'0')) {
    text.clear();
    changed = true;
  } else if (n == 2 && !digit(text[1])) {
    text.erase(1);
    changed = true;
  } else if (n >= 3 && n <= 6) {
    const std::u16string unit = Text(99);
    const bool hasUnit = text.find_first_of(u" Mm") != std::u16string::npos ||
                         (!unit.empty() && text.find(unit[0]) != std::u16string::npos);
    if (!digit(text.back()) || hasUnit) {
      text.pop_back();
      changed = true;
    }
  }
  if (!changed) return;
  SetDlgItemTextW(m_hPage, id, text.c_str());
  SendDlgItemMessageW(m_hPage, id, EM_SETSEL, text.size(), LPARAM(text.size()));
}

void CControlSetDevice::OnMemoryEdit(int notification) {
  if (!m_bInitialized) return;
  if (notification == EN_CHANGE) FilterEdit(kMemory);
  if (notification != EN_KILLFOCUS) return;
  const long typed = device::ReadSizeText(EditText(kMemory, 8));
  const DWORD before = m_pSetup->installedMemory;
  SetMemorySize(typed < 0 ? m_pSetup->installedMemory : device::NearestMemorySize(m_memorySizes, DWORD(typed)));
  // A memory typed in rules the RAM disk as one chosen with the spin does.
  UpdateRamDiskRange();
  m_options.FollowMemory();
  if (m_pSetup->installedMemory != before) PostPageChanged();
}

void CControlSetDevice::OnRamDiskEdit(int notification) {
  if (!m_bInitialized) return;
  if (notification == EN_CHANGE) FilterEdit(kRamDisk);
  if (notification != EN_KILLFOCUS) return;
  const long typed = device::ReadSizeText(EditText(kRamDisk, 8));
  const DWORD before = m_ramDiskSize;
  SetRamDiskSize(typed < 0 ? long(m_ramDiskSize) : typed);
  if (m_ramDiskSize != before) PostPageChanged();
}

void CControlSetDevice::OnMemorySpin(int delta) {
  if (m_memorySizes.empty()) return;
  const long typed = device::ReadSizeText(EditText(kMemory, 8));
  const DWORD now = device::NearestMemorySize(m_memorySizes, typed < 0 ? m_pSetup->installedMemory : DWORD(typed));
  int at = MemoryIndex(now);
  if (delta > 0 && at + 1 < int(m_memorySizes.size())) ++at;
  if (delta < 0 && at > 0) --at;
  const DWORD before = m_pSetup->installedMemory;
  SetMemorySize(m_memorySizes[size_t(at)]);
  UpdateRamDiskRange();
  if (Has("RamDiskSupport")) m_options.FollowMemory();
  if (m_pSetup->installedMemory != before) PostPageChanged();
}

void CControlSetDevice::OnRamDiskSpin(int delta) {
  const long typed = device::ReadSizeText(EditText(kRamDisk, 8));
  long d = (typed < 0 ? long(m_ramDiskSize) : typed) + delta;
  if (delta != 1 && delta != -1) {
    const bool keep = (delta == 5 || delta == -5) ? d % 5 == 0 : d % 10 == 0;
    if (!keep) d = (d + 5) / 10 * 10;
  }
  const DWORD before = m_ramDiskSize;
  SetRamDiskSize(d);
  if (m_ramDiskSize != before) PostPageChanged();
}
