// The side panel's profile row: the name of the profile in effect, and the printer-data values
// through which the panel, the tabs and the profiles module agree on it.
#include <cstring>
#include <string>

#include "CPanelDlg.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/window.h"
#include "profile/CApiProfilLinkFromToReg.h"

namespace {

constexpr int kSheetKindNoPanel = 3;
constexpr char16_t kFactory[] = u"Factory Default";
constexpr int kInterfaceVersion = 14;

}  // namespace

// ---- values of the user interface: printer data, or the user's copy while it is read-only ----

bool CPanelDlg::ReadUiDword(const char* name, DWORD* value) {
  if (m_pPrinterData == nullptr || value == nullptr) return false;
  DWORD v = 0;
  DWORD cb = sizeof v;
  const bool ok = m_bReadOnly ? m_pPrinterData->GetUserReg(name, &v, &cb) : m_pPrinterData->GetPrinterRegData(name, &v, &cb);
  // A value of another size counts as missing, and *value stays untouched.
  if (!ok || cb != sizeof v) return false;
  *value = v;
  return true;
}

void CPanelDlg::WriteUiDword(const char* name, DWORD value) {
  if (m_pPrinterData == nullptr) return;
  if (m_bReadOnly) m_pPrinterData->SetUserReg(name, &value, REG_DWORD, sizeof value);
  else m_pPrinterData->SetPrinterRegData(name, REG_DWORD, &value, sizeof value);
}

bool CPanelDlg::ReadUiText(const char* name, std::u16string* text) {
  if (m_pPrinterData == nullptr || text == nullptr) return false;
  char16_t buffer[260] = {};  // 520 bytes
  DWORD cb = sizeof buffer;
  const bool ok = m_bReadOnly ? m_pPrinterData->GetUserReg(name, buffer, &cb) : m_pPrinterData->GetPrinterRegData(name, buffer, &cb);
  if (!ok) return false;
  // cb is in bytes and the buffer holds 260 units. The loop stops at the first null or at the end
  // of the data, so text stored without a terminator is still read within bounds: 10 bytes holding
  // "Test" and its null give 5 units and a length of 4.
  const size_t units = std::min<size_t>(cb / sizeof(char16_t), 260);
  size_t n = 0;
  while (n < units && buffer[n] != 0) ++n;
  text->assign(buffer, n);
  return true;
}

void CPanelDlg::WriteUiText(const char* name, const std::u16string& text) {
  if (m_pPrinterData == nullptr) return;
  // The size counts the terminator: "Test" is written as 10 bytes.
  const DWORD cb = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  if (m_bReadOnly) m_pPrinterData->SetUserReg(name, text.c_str(), REG_SZ, cb);
  else m_pPrinterData->SetPrinterRegData(name, REG_SZ, text.c_str(), cb);
}

void CPanelDlg::SetProfileName(const std::u16string& name) {
  // The section's field is narrow and of fixed size, so a long name is cut there and may differ
  // from the wide text passed in.
  if (m_pPrivate != nullptr) CutNarrow(m_pPrivate->profileName, sizeof m_pPrivate->profileName, name);
}

std::u16string CPanelDlg::OffText() const {
  // The trip through the narrow form leaves the text with only what the code page can hold, as a
  // name read back from the section has. FirstFillProfile compares stored text with this result.
  return qv::U16FromCodePage(m_nCodePage, StripAcceleratorsNarrow(Narrow(StripColon(Text(562)))));
}

// ---- the profiles module ----

bool CPanelDlg::BindProfileLink() {
  // The link is made anew on each call so that the list is loaded again; the module handle is kept
  // between calls.
  if (m_pProfileLink != nullptr) {
    delete m_pProfileLink;
    m_pProfileLink = nullptr;
  }
  if (m_pPrinterData == nullptr) return false;
  if (m_hProfileModule == nullptr) {
    const WCHAR* directory = m_pPrinterData->GetDriverDirectory();
    const std::string path = qv::CodePageFromU16(CP_ACP, directory != nullptr ? directory : u"") + "QWPF31RT.dll";
    m_hProfileModule = LoadLibraryA(path.c_str());
    // The handle stays null after a failed load, so the next call tries again.
    if (m_hProfileModule == nullptr) return false;
  }
  using GetClassFn = void* (*)(const char*, int);
  auto getClass = reinterpret_cast<GetClassFn>(GetProcAddress(m_hProfileModule, "GetClass"));
  if (getClass == nullptr) return false;
  m_pProfileLink = static_cast<CApiProfilLinkFromToReg*>(getClass("CProfilLinkFromToReg", kInterfaceVersion));
  if (m_pProfileLink == nullptr) return false;
  // Init hands over the printer data and the panel's pointers, and comes before the calls that
  // read the stored profiles.
  m_pProfileLink->Init(m_pPrivate, m_pDevMode, m_pPrinterData, m_pCollection, m_nCodePage);
  m_pProfileLink->GetStoredCount();
  m_pProfileLink->Load();
  return true;
}

bool CPanelDlg::IsKnownProfile(const char* name) {
  if (name == nullptr) return false;
  if (BindProfileLink()) {
    if (PROFILE_NODE* head = m_pProfileLink->GetList()) {
      // The search starts after the head node, whose own entry is not compared.
      for (const PROFILE_NODE* node = head->pNext; node != nullptr; node = node->pNext) {
        if (std::strncmp(node->entry.szName, name, sizeof node->entry.szName) == 0) return true;
      }
    }
  }
  // On read-only printer data a repaired stored DEVMODE keeps its profile name, which the list
  // this user can read may lack.
  return m_pPrinterData != nullptr && m_pPrinterData->IsPrinterDataReadOnly() && m_pPrinterData->IsDevModeRepaired();
}

// ---- the row ----

std::u16string CPanelDlg::FirstFillProfile() {
  WCHAR host[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  std::u16string lowered(host);
  // Lowering only A to Z is enough to match the ASCII name below: "C:\Windows\Explorer.EXE" is
  // recognised.
  for (char16_t& c : lowered) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  m_bExplorer = lowered.find(u"explorer.exe") != std::u16string::npos;

  const std::u16string off = OffText();
  std::u16string value;
  bool factory = false;
  // The extra zero byte terminates a name that fills the whole field. m_pPrivate must not be null
  // here, as the copy reads through it.
  char stored[sizeof m_pPrivate->profileName + 1] = {};
  std::memcpy(stored, m_pPrivate->profileName, sizeof m_pPrivate->profileName);
  // An empty or unknown name falls to the else branch, which sets the section back to the off
  // text.
  if (stored[0] != 0 && IsKnownProfile(stored)) {
    value = Wide(stored);
    std::u16string saved;
    // Outside Explorer, a saved name equal to the off text overrides the profile found in the
    // section.
    if (ReadUiText("Qv_SaveProfileName", &saved) && saved == off && !m_bExplorer) value = off;
    // The factory profile is stored under this fixed English name and shown as text 1940. The flag
    // remembers the case once value holds the display text.
    if (value == kFactory) {
      if (!m_bExplorer) WriteUiText("Qv_CurrProfileName", kFactory);
      value = Text(1940);
      factory = true;
    } else if (!m_bExplorer) {
      WriteUiText("Qv_CurrProfileName", value);
    }
  } else {
    value = off;
    SetProfileName(off);
    if (!m_bExplorer) WriteUiText("Qv_CurrProfileName", off);
  }
  WriteUiDword("Qv_UpdateProfile", 0);
  // The section gets the fixed name, not its translation; otherwise the comparison with kFactory
  // would fail at the next fill in another language.
  SetProfileName(factory ? std::u16string(kFactory) : value);
  return value;
}

// Mode 0 switches to the off text. Any other mode takes the stored name, but only mode 1 marks the
// row and counts as applied.
void CPanelDlg::UpdateProfile(int mode) {
  if (SheetKind() == kSheetKindNoPanel || m_pPrivate == nullptr) return;
  std::u16string name, shown;
  if (mode == 0) {
    name = shown = OffText();
    if (!m_bExplorer) WriteUiText("Qv_CurrProfileName", name);
  } else {
    // The name comes from where the profile dialog, the Quick Print tab and Reset write it: the
    // printer's defaults in the printers folder, an application's document elsewhere. Without a
    // stored name the section's own stays, and is shown.
    if (!ReadUiText(m_bExplorer ? "Qv_CurrProfileName" : "Qv_CurrProfileNameApp", &name)) {
      // strnlen bounds the read, since a name filling the field may have no terminator.
      name = Wide(std::string(m_pPrivate->profileName, strnlen(m_pPrivate->profileName, sizeof m_pPrivate->profileName)).c_str());
    }
    // Only the shown text is translated; name keeps the fixed form for the section.
    shown = name == kFactory ? Text(1940) : name;
  }
  SetProfileName(name);
  const int row = FindRow(11);
  m_bProfileApplied = mode == 1;
  // The value passes through the code page, the form in which the list's rows keep their text.
  SetRowValueAt(row, qv::U16FromCodePage(m_nCodePage, Narrow(shown)), mode == 1);
}
