/*
 * Runs the one-checkbox settings dialogs of the two PCL5 modules. OnInitDialog loads the state
 * from the setup block, OnCommand flips it in memory, and SaveSettings writes it back once the
 * dialog has ended with result 1. The derived classes choose the template by language and answer
 * help requests. PCL5CDLG works out its help file at each request, while PCL5EDLG builds the path
 * once in OnBaseFeatures and OnHelp reads it from there.
 */
#include "Pcl5SettingsDlg.h"

#include <cstring>
#include <string>

#include "CApiPrinterData.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/text.h"
#include "PdlHtmlHelp.h"

namespace {

constexpr WORD kStateBit = 1u << 3;
constexpr DWORD kSharedBit = 1u << 1;  // word 196: the copy both modules write

// Control id, help context id; ended by a zero pair.
constexpr DWORD kPcl5cContextHelp[] = {1523, 825, 1277, static_cast<DWORD>(-1), IDOK, 124, IDCANCEL, 125, 0, 0};
constexpr DWORD kPcl5eContextHelp[] = {1523, 166, 1277, static_cast<DWORD>(-1), 0, 0};

constexpr char kEnglishWinHelp[] = "QWWTEN28.HLP";
constexpr char kJapaneseWinHelp[] = "QWWTJP28.HLP";
constexpr char kChmPopupTopic[] = "::/context.txt";
constexpr DWORD kMaxHelpName = 31;

bool Win2000() { return PdlIsWindows2000OrLater(); }

// The block is packed: its words are read and written byte-wise.
WORD ReadWord(const PRINTER_SETUP_BLOCK* block, size_t offset) {
  WORD w = 0;
  std::memcpy(&w, reinterpret_cast<const BYTE*>(block) + offset, sizeof w);
  return w;
}

void WriteWord(PRINTER_SETUP_BLOCK* block, size_t offset, WORD w) {
  std::memcpy(reinterpret_cast<BYTE*>(block) + offset, &w, sizeof w);
}

}  // namespace

INT_PTR CPcl5SettingsDlg::OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) {
  const CONTROL_TEXT_ENTRY texts[] = {{IDOK, 915}, {IDCANCEL, 916}, {kTextAsBlack, 129}};
  LoadTexts(hDlg, texts, static_cast<DWORD>(std::size(texts)), m_titleId);
  // Without a setup block the box starts unchecked, and SaveSettings later writes nothing.
  m_textAsBlack = m_pSetup != nullptr && (ReadWord(m_pSetup, m_stateWord) & kStateBit) != 0;
  CheckDlgButton(hDlg, kTextAsBlack, m_textAsBlack ? BST_CHECKED : BST_UNCHECKED);
  CApiPrinterData* pd = PrinterData();
  m_pBaseFeatures = pd != nullptr ? pd->GetBaseFeatures() : nullptr;
  // Leaving here skips both OnBaseFeatures and ShowWindow, so the hook can count on
  // m_pBaseFeatures being set.
  if (m_pBaseFeatures == nullptr) return 0;
  OnBaseFeatures();
  ShowWindow(hDlg, SW_SHOW);
  return 1;
}

INT_PTR CPcl5SettingsDlg::OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR) {
  if (EndOnButton(hDlg, command)) return 1;
  if (LOWORD(command) != kTextAsBlack || HIWORD(command) != BN_CLICKED) return 0;
  // The flag is flipped, not read back from the control, so it matches the box only because
  // OnInitDialog set both to the same state.
  m_textAsBlack = !m_textAsBlack;
  return 1;
}

INT_PTR CPcl5SettingsDlg::SaveSettings(HWND, UINT_PTR, LONG_PTR) {
  if (m_result != 1 || m_pSetup == nullptr) return 0;
  const WORD word = ReadWord(m_pSetup, m_stateWord);
  // Only bit 3 changes: a word of 0x0005 becomes 0x000D when checked, and 0x000D goes back to
  // 0x0005 when unchecked.
  WriteWord(m_pSetup, m_stateWord, static_cast<WORD>(m_textAsBlack ? (word | kStateBit) : (word & ~kStateBit)));
  m_pSetup->dword196 = m_textAsBlack ? (m_pSetup->dword196 | kSharedBit) : (m_pSetup->dword196 & ~kSharedBit);
  return 0;
}

WORD PCL5CDLG::ChooseTemplate() {
  // Only the low byte of the language counts, so regional variants share a template: 0x0411 gives
  // 17 and so template 103.
  switch (Language() & 0xFF) {
    case 1: case 13: case 41: return 108;
    case 17: return 103;
    case 18: return 104;
    case 192: return 105;
    case 193: return 106;
    default: return Win2000() ? 107 : 102;
  }
}

void PCL5CDLG::OnHelp(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  CApiPrinterData* pd = PrinterData();
  if (msg == WM_HELP && pd != nullptr && pd->GetPlatform() == PLATFORM_WIN9X) return;
  const std::string file = ContextHelpPath(Language());
  if (file.empty()) return;
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (info == nullptr || info->hItemHandle == nullptr) return;
    WinHelpA(reinterpret_cast<HWND>(info->hItemHandle), file.c_str(), HELP_WM_HELP,
             reinterpret_cast<ULONG_PTR>(kPcl5cContextHelp));
  } else {
    // For a message other than WM_HELP, wParam is taken as the window handle, which is how
    // WM_CONTEXTMENU passes it.
    WinHelpA(reinterpret_cast<HWND>(wParam), file.c_str(), HELP_CONTEXTMENU,
             reinterpret_cast<ULONG_PTR>(kPcl5cContextHelp));
  }
}

WORD PCL5EDLG::ChooseTemplate() {
  // Each template number is one below the one PCL5CDLG uses for the same language.
  switch (Language() & 0xFF) {
    case 1: case 13: case 41: return 107;
    case 17: return 102;
    case 18: return 103;
    case 192: return 104;
    case 193: return 105;
    default: return Win2000() ? 106 : 101;
  }
}

void PCL5EDLG::OnBaseFeatures() {
  CApiPrinterData* pd = PrinterData();
  // Both buffers start zeroed, so a missing directory or help name counts as an empty string in
  // the tests below.
  char path[MAX_PATH] = {};
  char name[kMaxHelpName + 1] = {};
  if (pd != nullptr) {
    if (const WCHAR* dir = pd->GetDriverDirectory()) ToAnsi(path, sizeof path, dir, false);
    if (const WCHAR* help = pd->GetHelpFileName()) ToAnsi(name, sizeof name, help, false);
  }
  std::string file = path;
  // The match ignores case and may fall anywhere in the name. "EN" is tested first, so a name
  // holding both "EN" and "J" takes the English file.
  if (StrStrIA(name, "EN") != nullptr) {
    file += kEnglishWinHelp;
    m_fixedHelpFile = 1;
  } else if (StrStrIA(name, "J") != nullptr) {
    file += kJapaneseWinHelp;
    m_fixedHelpFile = 1;
  } else {
    file += name;
    m_winHelpFile = 1;
    const size_t n = std::strlen(name);
    // The popup topic is appended to the file name, so "abc.chm" ends up as
    // "abc.chm::/context.txt", the form HTML Help takes for popup texts.
    if (n >= 3 && (std::strcmp(name + n - 3, "CHM") == 0 || std::strcmp(name + n - 3, "chm") == 0)) {
      file += kChmPopupTopic;
      m_winHelpFile = 0;
    }
  }
  // A path that would not fit is cut, never written past the buffer.
  std::memset(m_helpFile, 0, sizeof m_helpFile);
  // std::string::copy adds no terminator. The memset above supplies it, and the count of one less
  // than the buffer keeps the last byte zero.
  file.copy(m_helpFile, sizeof m_helpFile - 1);
}

void PCL5EDLG::OnHelp(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_pBaseFeatures == nullptr || !qv::devmode::HasBaseFeature(m_pBaseFeatures, "HelpSupport")) return;
  HWND window = nullptr;
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    window = info != nullptr ? reinterpret_cast<HWND>(info->hItemHandle) : nullptr;
  } else {
    window = reinterpret_cast<HWND>(wParam);
  }
  // With neither flag set, m_helpFile carries the popup topic, which only the HTML Help call
  // understands.
  if (m_fixedHelpFile != 0 || m_winHelpFile == 1) {
    WinHelpA(window, m_helpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kPcl5eContextHelp));
  } else {
    PdlHtmlHelpA(window, m_helpFile, HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(kPcl5eContextHelp));
  }
}
