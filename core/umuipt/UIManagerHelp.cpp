// The help of a tab and the model helpers of the manager.
#include <string>

#include "UIManager.h"
#include "devmode/BaseFeatures.h"
#include "devmode/PrinterDataHelpers.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "ui/HelpFileNames.h"

namespace {

// The maker's model names by family: the rows of each product line end with the line's prefix
// alone.
struct FamilyRow {
  // Unused slots stay null and are skipped by GetModelFamily. A fragment may match anywhere in the
  // driver name, and its case counts.
  const char* fragments[3];
  int family;
};
// Row order decides the result, because GetModelFamily stops at the first hit. A driver name with
// "RX2065" yields 21 only because that row stands before the plain "RX" row, which would also
// match and yield 2.
constexpr FamilyRow kFamilies[] = {
    {{"7655C", "7655", nullptr}, 11},
    {{"Universal", nullptr, nullptr}, 12},
    {{"QW ", nullptr, nullptr}, 1},
    {{"RX2065", "RX2060", nullptr}, 21},
    {{"RX", nullptr, nullptr}, 2},
};
// Families of the low-end models.
constexpr int kLowEndFamilies[] = {2, 21};

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

}  // namespace

// The base features have the first say: once they carry OEMID, Vendor alone decides (1 gives 3, 2
// gives 4, anything else 0) and the driver name is not looked at. Otherwise the name is searched
// for the table's fragments. 0 means no family was found.
int CUIManager::GetModelFamily() {
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  if (qv::devmode::HasBaseFeature(base, "OEMID")) {
    const LONG vendor = qv::devmode::BaseFeature(base, "Vendor");
    return vendor == 1 ? 3 : vendor == 2 ? 4 : 0;
  }
  std::string driver;
  if (const WCHAR* name = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverName() : nullptr) {
    // Keeps the low byte of each UTF-16 unit, which is enough to compare with the plain ASCII
    // fragments of the table.
    for (const WCHAR* c = name; *c != 0; ++c) driver.push_back(static_cast<char>(*c & 0xFF));
  }
  for (const FamilyRow& row : kFamilies) {
    for (const char* fragment : row.fragments) {
      if (fragment != nullptr && driver.find(fragment) != std::string::npos) return row.family;
    }
  }
  return 0;
}

// Tests only for the low-end numbers, so an unknown model (family 0) counts as high end, and so
// does a manager without printer data.
bool CUIManager::IsHighEndFamily() {
  const int family = GetModelFamily();
  for (int low : kLowEndFamilies) {
    if (low == family) return false;
  }
  return true;
}

// False without printer data or a driver name; InitPropertyPage then goes on to create the panel
// button.
bool CUIManager::IsGenericModel() {
  const WCHAR* name = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverName() : nullptr;
  return name != nullptr && Contains(name, u"Generic");
}

bool CUIManager::IsAccessoryApplication() {
  return qv::devmode::detail::RunningProgramIsOneOf(
      {u"notepad.exe", u"wordpad.exe", u"windowsphotogallery.exe", u"mspaint.exe"});
}

// The tab's title id, not its index, selects the help context. Title 2 gives context 10, for
// example, and a page without an entry falls to the default 1.
int CUIManager::OnHelp(int pageIndex) {
  if (m_pPrinterData == nullptr) return 0;
  const PROPERTY_PAGE_ENTRY* entry = GetPageEntry(pageIndex);
  const int title = entry != nullptr ? entry->titleId : 0;
  const WCHAR* own = m_pPrinterData->GetHelpFileName();
  std::u16string name = own != nullptr ? std::u16string(own) : std::u16string();
  if (name.size() > 31) name.resize(31);
  const WCHAR* directory = m_pPrinterData->GetDriverDirectory();
  const std::u16string dir = directory != nullptr ? std::u16string(directory) : std::u16string();
  // Taken from the name as configured, before the branch below may overwrite its third character.
  const bool english = Contains(name, u"EN") || Contains(name, u"En");
  DWORD context = 1;
  switch (title) {
    case 1: context = 2; break;
    case 2: context = 10; break;
    case 3: context = 14; break;
    case 4: context = 300; break;
    case 5: context = 18; break;
    case 8: context = 5; break;
    case 9: context = 343; break;
    case 11: context = 513; break;
    case 14: context = Contains(name, u"EN") && Contains(name, u"En") ? 576 : 39; break;
    case 15: context = 40; break;
    case 19: context = 39; break;
    default: context = 1; break;
  }
  const bool chm = name.size() >= 3 && (name.compare(name.size() - 3, 3, u"CHM") == 0 ||
                                        name.compare(name.size() - 3, 3, u"chm") == 0);
  // Anything not ending in CHM or chm goes to WinHelp, by its bare name without the driver
  // directory.
  if (!chm) {
    WinHelpW(m_hSheet, name.c_str(), HELP_CONTEXT, context);
    return 0;
  }
  std::u16string path = dir + name;
  // In this mode the configured name is normally replaced by one of two fixed files, while the
  // context chosen by title stays. The exception is language 17 with a name that has no English
  // mark: its third character becomes "i", so "abcd.chm" opens as "abid.chm", with context 576.
  if (m_bLite != 0) {
    if ((m_pPrinterData->GetUserLanguage() & 0xFF) == 17 && !english && name.size() >= 3) {
      name[2] = u'i';
      path = dir + name;
      context = 576;
    } else {
      path = dir + (IsHighEndFamily() ? u"QWLHEN28.CHM" : u"QWLLEN28.CHM");
    }
  }
  HtmlHelpW(m_hSheet, path.c_str(), HH_HELP_CONTEXT, context);
  return 0;
}

bool CUIManager::ShowHelpTopic(HWND hOwner, const WCHAR* topic) {
  if (m_pPrinterData == nullptr) return false;
  const WCHAR* directory = m_pPrinterData->GetDriverDirectory();
  const std::u16string dir = directory != nullptr ? std::u16string(directory) : std::u16string();
  const std::u16string name =
      qv::help::GeneralHelpFile(EffectiveHelpLanguage(), m_pPrinterData->GetBaseFeatures(), dir);
  const std::u16string path = dir + name;
  // For HH_DISPLAY_TOPIC the last argument carries a pointer to the topic text, so topic must be
  // valid during the call. A null window from HtmlHelp is reported as false.
  return HtmlHelpW(hOwner, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic)) != nullptr;
}

bool CUIManager::ShowContextMenuHelp(int controlId) {
  if (m_pPrinterData == nullptr) return false;
  const WCHAR* directory = m_pPrinterData->GetDriverDirectory();
  const std::u16string dir = directory != nullptr ? std::u16string(directory) : std::u16string();
  std::u16string file;
  const std::u16string first = qv::help::ContextHelpFile(EffectiveHelpLanguage());
  // The file for the effective language comes first, then the English one. With neither on disk
  // the method returns false and opens nothing.
  if (!first.empty() && qv::help::HelpFileExists(dir + first)) file = dir + first;
  else if (qv::help::HelpFileExists(dir + qv::help::kContextHelpEnglish)) file = dir + qv::help::kContextHelpEnglish;
  if (file.empty()) return false;
  // WinHelp expects pairs of control id and context id closed by a zero. UIMGR_ID_ABOUT thus gives
  // {UIMGR_ID_ABOUT, 122, 0}; an id not listed keeps context 0.
  DWORD ids[3] = {static_cast<DWORD>(controlId), 0, 0};
  switch (controlId) {
    case UIMGR_ID_ABOUT: ids[1] = 122; break;
    case UIMGR_ID_PROFILE: ids[1] = 123; break;
    case UIMGR_ID_PANEL: ids[1] = 119; break;
    default: break;
  }
  // The three buttons are direct children of the sheet, created with these ids in
  // InitPropertyPage, so GetDlgItem on the sheet finds them.
  HWND control = m_hSheet != nullptr ? GetDlgItem(m_hSheet, controlId) : nullptr;
  WinHelpW(control, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(ids));
  return true;
}
