/*
 * Shows the printer setup block's option bits as check boxes and writes them back once the dialog
 * has ended with result 1. ChooseTemplate has to run first: it stores the language that
 * OnInitDialog uses for layout and OnHelp for help. OnInitDialog copies the bits into members and
 * fits the controls to the model's base features, OnCommand flips the members, and SaveSettings
 * merges them into the block. One change skips that path: with no duplexer installed, OnInitDialog
 * clears the smart duplex bit in the block itself.
 */
#include "PCLXLDLG.h"

#include <string>

#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kSkipBlankBit = 1u << 18;      // option word
constexpr DWORD kSmartDuplexBit = 1u << 19;    // option word
constexpr DWORD kDuplexerInstalled = 1u << 0;  // option word
constexpr WORD kCompatibleAreaBit = 1u << 4;   // word 208
constexpr DWORD kNoMediaTypeSwitchBit = 1u << 2;  // word 212

constexpr CONTROL_TEXT_ENTRY kTexts[] = {{IDOK, 915},
                                         {IDCANCEL, 916},
                                         {PCLXLDLG::kCompatiblePrintArea, 1970},
                                         {PCLXLDLG::kDisableMediaTypeSwitch, 134},
                                         {PCLXLDLG::kSkipBlankPages, 8930},
                                         {PCLXLDLG::kSmartDuplex, 8931}};
constexpr WORD kTitleText = 65;

// Control id, help context id; ended by a zero pair.
constexpr DWORD kContextHelp[] = {1524, 826, 1000, 827, 1277, static_cast<DWORD>(-1), IDOK, 124, IDCANCEL, 125, 0, 0};

constexpr char kHelpTopic[] = "64814.html";

void Check(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

LONG Top(HWND hDlg, int id) {
  RECT r{};
  DialogUtil::GetControlRect(hDlg, id, &r);
  return r.top;
}

LONG Bottom(HWND hDlg, int id) {
  RECT r{};
  DialogUtil::GetControlRect(hDlg, id, &r);
  return r.bottom;
}

}  // namespace

bool PCLXLDLG::Has(const char* key) const { return qv::devmode::HasBaseFeature(m_pBaseFeatures, key); }

// The switch looks at the low byte of the language, so the variants of one language share a
// template: 0x0409 and 0x0809 both give 9. A language without a case gets the same templates as 9,
// except that on Vista or later 131 also needs a Western UI language.
WORD PCLXLDLG::ChooseTemplate() {
  m_language = Language();
  const bool vista = DialogUtil::IsVistaOrLater();
  const bool win2000 = PdlIsWindows2000OrLater();
  switch (m_language & 0xFF) {
    case 1: case 13: case 41: return 107;
    case 9: return vista ? 131 : (win2000 ? 106 : 101);
    case 17: return 102;
    case 18: return 103;
    case 192: return 104;
    case 193: return 105;
    default:
      if (vista && IsWesternUILanguage()) return 131;
      return win2000 ? 106 : 101;
  }
}

INT_PTR PCLXLDLG::OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) {
  // Cleared before the early return, so that a dialog which was not set up leaves SaveSettings
  // nothing to write.
  m_statesRead = false;
  if (m_pBaseFeatures == nullptr) return 0;
  LoadTexts(hDlg, kTexts, static_cast<DWORD>(std::size(kTexts)), kTitleText);
  PRINTER_SETUP_BLOCK* setup = m_pSetup;
  const BYTE language = static_cast<BYTE>(m_language & 0xFF);
  const bool japanese = language == 17;

  // Compatible print area.
  m_compatiblePrintArea = setup != nullptr && (setup->word208 & kCompatibleAreaBit) != 0;
  if (Has("CompatiblePrintArea")) {
    Check(hDlg, kCompatiblePrintArea, m_compatiblePrintArea != FALSE);
    DialogUtil::EnableControl(hDlg, kCompatiblePrintArea);
  } else {
    // The member is forced off as well as the box, so OK on such a model clears the bit in word
    // 208 even if it was set before.
    m_compatiblePrintArea = FALSE;
    Check(hDlg, kCompatiblePrintArea, false);
    DialogUtil::DisableControl(hDlg, kCompatiblePrintArea);
  }

  // Media-type switching: a model that never switches loses the box and its row.
  if (Has("DisableMediaTypeSW")) {
    m_disableMediaTypeSwitch = 0;
    Check(hDlg, kDisableMediaTypeSwitch, false);
    DialogUtil::DisableControl(hDlg, kDisableMediaTypeSwitch);
    ShowWindow(GetDlgItem(hDlg, kDisableMediaTypeSwitch), SW_HIDE);
    // The height given up is the distance between the bottom edges of this box and the one above
    // it. With bottoms at 120 and 100, dy is 20: both buttons move up 20 and the window loses 20.
    const LONG dy = Bottom(hDlg, kDisableMediaTypeSwitch) - Bottom(hDlg, japanese ? kCompatiblePrintArea : kSmartDuplex);
    DialogUtil::MoveControl(hDlg, IDOK, 0, -dy);
    DialogUtil::MoveControl(hDlg, IDCANCEL, 0, -dy);
    DialogUtil::GrowWindow(hDlg, 0, -dy);
  } else {
    m_disableMediaTypeSwitch = setup != nullptr && (setup->pclxlOptions & kNoMediaTypeSwitchBit) != 0 ? 1 : 0;
    Check(hDlg, kDisableMediaTypeSwitch, m_disableMediaTypeSwitch != 0);
  }

  m_skipBlankPages = setup != nullptr && (setup->installedOptions & kSkipBlankBit) != 0 ? 1 : 0;
  m_smartDuplex = setup != nullptr && (setup->installedOptions & kSmartDuplexBit) != 0 ? 1 : 0;
  Check(hDlg, kSkipBlankPages, m_skipBlankPages != 0);
  Check(hDlg, kSmartDuplex, m_smartDuplex != 0);
  m_statesRead = true;

  // Duplex: without a duplexer installed smart duplex is off at once; without duplex keys the
  // box and its row go.
  if (Has("DuplexSupport") || Has("DuplexStandard")) {
    if (setup != nullptr && (setup->installedOptions & kDuplexerInstalled) == 0) {
      // The block changes here and not in SaveSettings, so the bit stays cleared whichever button
      // ends the dialog.
      setup->installedOptions &= ~kSmartDuplexBit;
      m_smartDuplex = 0;
      Check(hDlg, kSmartDuplex, false);
      DialogUtil::DisableControl(hDlg, kSmartDuplex);
    }
  } else {
    // The member keeps the value just read, so OK writes the hidden box's bit back unchanged.
    // Hiding a window leaves its rectangle alone, so the row height can still be measured below.
    ShowWindow(GetDlgItem(hDlg, kSmartDuplex), SW_HIDE);
    const LONG dy = Top(hDlg, kSmartDuplex) - Top(hDlg, kSkipBlankPages);
    DialogUtil::MoveControl(hDlg, IDOK, 0, -dy);
    DialogUtil::MoveControl(hDlg, IDCANCEL, 0, -dy);
    DialogUtil::MoveControl(hDlg, kDisableMediaTypeSwitch, 0, -dy);
    // The Japanese dialog's compatible-print-area box sits between the two: it moves with
    // them, or box 1524 would land on it.
    if (japanese) DialogUtil::MoveControl(hDlg, kCompatiblePrintArea, 0, -dy);
    DialogUtil::GrowWindow(hDlg, 0, -dy);
  }

  // Languages whose texts run longer get a wider dialog.
  switch (language) {
    case 1: case 9: case 13: case 17: case 18: case 192: case 193: break;
    default: {
      // The buttons move by the same dx the window grows, which keeps their distance from its
      // right edge. The boxes are stretched instead, to give their texts the room.
      const int dx = language == 8 || language == 25 ? 100 : 80;
      DialogUtil::MoveControl(hDlg, IDOK, dx, 0);
      DialogUtil::MoveControl(hDlg, IDCANCEL, dx, 0);
      DialogUtil::ResizeControl(hDlg, kDisableMediaTypeSwitch, dx, 0);
      DialogUtil::ResizeControl(hDlg, kSkipBlankPages, dx, 0);
      DialogUtil::ResizeControl(hDlg, kSmartDuplex, dx, 0);
      DialogUtil::GrowWindow(hDlg, dx, 0);
      break;
    }
  }
  ShowWindow(hDlg, SW_SHOW);
  return 1;
}

INT_PTR PCLXLDLG::OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR) {
  if (EndOnButton(hDlg, command)) return 1;
  if (HIWORD(command) != BN_CLICKED) return 0;
  switch (LOWORD(command)) {
    // The states are flipped here and not read from the boxes. This relies on box and member
    // starting out equal, which OnInitDialog arranges through Check.
    case kCompatiblePrintArea: m_compatiblePrintArea = !m_compatiblePrintArea; break;
    case kSkipBlankPages: m_skipBlankPages = m_skipBlankPages != 0 ? 0 : 1; break;
    case kDisableMediaTypeSwitch: m_disableMediaTypeSwitch = m_disableMediaTypeSwitch != 0 ? 0 : 1; break;
    case kSmartDuplex: m_smartDuplex = m_smartDuplex != 0 ? 0 : 1; break;
    default: return 0;
  }
  return 1;
}

INT_PTR PCLXLDLG::SaveSettings(HWND, UINT_PTR, LONG_PTR) {
  if (m_result != 1 || m_pSetup == nullptr || !m_statesRead) return 0;
  PRINTER_SETUP_BLOCK& s = *m_pSetup;
  // The other bits of the word pass through: 0x0013 with the box cleared becomes 0x0003.
  s.word208 = static_cast<WORD>(m_compatiblePrintArea ? (s.word208 | kCompatibleAreaBit) : (s.word208 & ~kCompatibleAreaBit));
  s.pclxlOptions = m_disableMediaTypeSwitch != 0 ? (s.pclxlOptions | kNoMediaTypeSwitchBit)
                                                 : (s.pclxlOptions & ~kNoMediaTypeSwitchBit);
  s.installedOptions = m_skipBlankPages != 0 ? (s.installedOptions | kSkipBlankBit) : (s.installedOptions & ~kSkipBlankBit);
  s.installedOptions = m_smartDuplex != 0 ? (s.installedOptions | kSmartDuplexBit) : (s.installedOptions & ~kSmartDuplexBit);
  return 0;
}

void PCLXLDLG::OnHelp(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_HELP) {
    ShowHtmlHelpTopic(m_language, kHelpTopic);
    return;
  }
  // For the context menu message wParam is the handle of the window clicked, hence the cast.
  ShowContextHelp(m_language, reinterpret_cast<HWND>(wParam), kContextHelp);
}
