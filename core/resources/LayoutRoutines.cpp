// The correction routines by dialog id. Amounts are screen pixels. A dialog listed with its
// language values but without a routine has no steps yet: its translations do not need room;
// whoever authors them fills the routine in from the dialog's snapshots.
#include "CLocalizationManager.h"

#include "platform/locale.h"

namespace {

using M = CLocalizationManager;

// The group that widens a dialog with its OK and Cancel buttons.
void WidenWithButtons(M& m, int d) {
  // Controls 1 and 2 are the standard Windows ids IDOK and IDCANCEL. Shifting them by the same d
  // that the window gains keeps their distance to its right border unchanged.
  m.Window(d, 0);
  m.Move(1, d, 0);
  m.Move(2, d, 0);
}
// Grows a control to the left while its right edge stays put: the resize adds d on the right and
// the move takes the whole control back by d. With d = 40 the left edge ends 40 pixels further
// left. Use it where another control stands close on the right.
void WidenLeftwards(M& m, int id, int d) {
  m.Resize(id, d, 0);
  m.Move(id, -d, 0);
}
// The mirror of WidenLeftwards: the control loses d of its width and then shifts right by d, so
// the space is freed on its left side and the right edge stays where it was.
void NarrowFromLeft(M& m, int id, int d) {
  m.Resize(id, -d, 0);
  m.Move(id, d, 0);
}

// Shared by the rows 832 and 974 of the table, so a width changed here changes both dialogs. For 7
// the window and control 1808 gain 60 pixels and the two buttons move right by 60. A language
// without a case leaves before the first step and keeps the template's layout.
void RunStaple(M& m) {
  int d;
  switch (m.Language()) {
    case 2: d = 100; break;
    case 7: case 12: case 22: d = 60; break;
    case 10: d = 40; break;
    case 39: d = 20; break;
    default: return;
  }
  WidenWithButtons(m, d);
  m.Resize(1808, d, 0);
}

// Picks one width per group of languages and applies it to control 1193 alone. The window is not
// widened here, so a larger d has to fit into the room the template already leaves. The cases are
// the same values that row 219 lists; keep the two in step.
void RunVersionInformation(M& m) {
  int d;
  switch (m.Language()) {
    case 1: case 13: case 192: case 193: d = 20; break;
    case 2: case 5: case 6: case 8: case 11: case 14: case 18: case 19: case 20: case 21: case 29: case 31: d = 40; break;
    case 7: case 25: d = 70; break;
    default: return;
  }
  m.Resize(1193, d, 0);
}

void RunModuleList(M& m) {
  // Both conditions must hold: on an older Windows the same language gets no correction.
  if (m.Language() == 7 && m.m_bVistaOrLater) m.Resize(10, 5, 0);
}

// The window and the three controls with text or lists gain the same 20 pixels, and the bottom
// group 1, 2 and 3 follows the border. WidenWithButtons is no substitute, as it would leave
// control 3 behind.
void RunFontSubstitution(M& m) {
  if (m.Language() != 18) return;
  m.Window(20, 0);
  m.Resize(1555, 20, 0);
  m.Resize(1192, 20, 0);
  m.Move(1, 20, 0);
  m.Move(2, 20, 0);
  m.Move(3, 20, 0);
  m.Resize(4125, 20, 0);
}

void RunStatusMonitor(M& m) {
  if (m.Language() == 8) m.Resize(1016, 40, 0);
}

// A single step for a single language. The window keeps its size, so the 100 pixels come out of
// the free space beside control 1042.
void RunUserBoxList(M& m) {
  if (m.Language() == 7) m.Resize(1042, 100, 0);
}

// Two kinds of correction. For 7, 12 and 17 control 3 grows by 10 and nothing else changes, hence
// the early return. The other languages choose a width d that is shared out over two columns
// further down.
void RunEditQuickPrint(M& m) {
  int d;
  switch (m.Language()) {
    case 7: case 12: case 17: m.Resize(3, 10, 0); return;
    case 8: case 25: d = 100; break;
    case 18: d = 80; break;
    case 31: d = 20; break;
    default: return;
  }
  // The extra width is split evenly between two columns. With d = 100, h is 50: control 1192 grows
  // by 50 and its neighbours 1016, 1017 and 5123 make way by 50. The values of d in the switch are
  // even; an odd one would lose a pixel in the integer division.
  const int h = d / 2;
  m.Window(d, 0);
  m.Resize(1192, h, 0);
  m.Move(1016, h, 0);
  m.Move(1017, h, 0);
  m.Move(5123, h, 0);
  // Control 1117 both grows and moves by h, so its right edge travels the full d, 100 pixels for d
  // = 100. What stands to its right, 1018 and 1019, therefore moves by d and not by h.
  m.Resize(1117, h, 0);
  m.Move(1117, h, 0);
  m.Move(1018, d, 0);
  m.Move(1019, d, 0);
  m.Move(1, d, 0);
  m.Move(2, d, 0);
}

// The switch works as a filter: the listed languages share one set of steps and the rest return
// untouched. To give one of them another width, turn the fixed 50 into a value chosen per case, as
// RunStaple does, because window, controls and buttons must change together.
void RunLeanTone(M& m) {
  switch (m.Language()) {
    case 2: case 7: case 8: case 10: case 12: case 14: case 16: case 25: case 29: break;
    default: return;
  }
  m.Window(50, 0);
  for (int id : {4125, 4126, 4110, 1705, 1706}) m.Resize(id, 50, 0);
  m.Move(1, 50, 0);
  m.Move(2, 50, 0);
}

// Most languages need a step or two of their own, so the cases call the manager directly; only 8
// and 25 share a full widening through the local lambda.
void RunHardDiskSettings2(M& m) {
  // Widens the window, stretches the wide controls and moves what stands at the right border,
  // buttons 1 and 2 included. The flag withCaption adds controls 4111 and 4135. Note that 4111
  // grows by a fixed 20 whatever d is, while 4135 follows d: for language 8 they gain 20 and 25,
  // for 25 they stay as they are.
  auto widenAll = [&m](int d, bool withCaption) {
    m.Window(d, 0);
    if (withCaption) m.Resize(4111, 20, 0);
    for (int id : {1060, 4136, 4132, 1508, 1059, 1509, 1061}) m.Resize(id, d, 0);
    if (withCaption) m.Resize(4135, d, 0);
    for (int id : {4128, 4129, 1, 2}) m.Move(id, d, 0);
  };
  switch (m.Language()) {
    case 1: NarrowFromLeft(m, 4111, 50); break;
    case 41: NarrowFromLeft(m, 4111, 45); break;
    case 2:
      // The one case here that makes the dialog narrower. The buttons go back by 32 while the
      // window loses 30, which leaves them 2 pixels further from the right border than before.
      m.Window(-30, 0);
      m.Move(1, -32, 0);
      m.Move(2, -32, 0);
      break;
    case 7: m.Resize(4111, -6, 0); break;
    case 30: m.Resize(4111, -10, 0); break;
    // The sign depends on the Windows version: control 4111 grows by 5 on Windows Vista or later
    // and shrinks by 5 before it.
    case 12: m.Resize(4111, m.m_bVistaOrLater ? 5 : -5, 0); break;
    case 8: widenAll(25, true); break;
    case 25: widenAll(50, false); break;
    case 18: case 192: case 193:
      // Control 4130 grows by 15 and pushes 4131, which moves by 15 and grows by 15 itself. The
      // right edge of 4131 thus ends 30 pixels further right, the same amount by which 1059 grows.
      m.Resize(1059, 30, 0);
      m.Resize(4130, 15, 0);
      m.Move(4131, 15, 0);
      m.Resize(4131, 15, 0);
      break;
    default: break;
  }
}

void RunPaperSizes(M& m) {
  if (m.Language() == 7) {
    // Control 1059 gives up 100 pixels on its left side, and 2026 then grows by 85 or 70, less
    // than what was freed. Raising either number beyond 100 would use more room than this step
    // makes.
    NarrowFromLeft(m, 1059, 100);
    m.Resize(2026, m.m_bVistaOrLater ? 85 : 70, 0);
  }
}

void RunJobStorageOptions(M& m) {
  if (m.Language() != 12) return;
  // Whole value 3084 is 0x0C0C, whose low ten bits are 12, so it can be told apart only after the
  // test for 12. This variant needs a narrower control 1487 and nothing more; the return keeps it
  // from the widening meant for the other variants of the language.
  if (m.WholeLanguage() == 3084) {
    m.Resize(1487, -5, 0);
    return;
  }
  m.Window(30, 0);
  m.Resize(1338, 35, 0);
  for (int id : {1479, 1128, 1337}) m.Resize(id, 30, 0);
  m.Move(1, 30, 0);
  m.Move(2, 30, 0);
}

// Besides the language, this routine asks for the system's own default language, which may differ
// from it. The same translation can therefore get different steps on two machines.
void RunDeviceSettingsTab(M& m) {
  switch (m.Language()) {
    case 30:
      m.Resize(1306, 20, 0);
      // 1054 is 0x041E, the Thai value whose low ten bits are 30. Where the system itself has that
      // default, control 1326 grows by 16; on other systems it shrinks by 20.
      m.Resize(1326, GetSystemDefaultLangID() == 1054 ? 16 : -20, 0);
      break;
    case 17:
      // Control 1418 goes left by 50 and grows by 60, so its right edge ends 10 pixels further
      // right. On a system with the default 1041, control 1326 then moves by those same 10 pixels.
      m.Move(1016, -50, 0);
      m.Move(1418, -50, 0);
      m.Resize(1418, 60, 0);
      if (GetSystemDefaultLangID() == 1041) {
        m.Move(1326, 10, 0);
      } else {
        // On the other systems 1327 takes its extra 40 pixels from the left and keeps its right
        // edge, while 1326 grows by 30 to the right without being moved.
        WidenLeftwards(m, 1327, 40);
        m.Resize(1326, 30, 0);
      }
      break;
    default: break;
  }
}

void RunAdministratorSettings3(M& m) {
  // Language 22 covers more than one whole value; 1046 is 0x0416, with 22 in its low ten bits.
  // That variant gets by with 30 pixels, the others receive 50.
  if (m.Language() == 22) m.Resize(5127, m.WholeLanguage() == 1046 ? 30 : 50, 0);
}

void RunFontSettings(M& m) {
  switch (m.Language()) {
    case 18:
      m.Resize(1835, 30, 0);
      // On a system whose default is 1042 this takes back the 30 pixels just added, so the two
      // steps cancel out. Change both amounts together.
      if (GetSystemDefaultLangID() == 1042) m.Resize(1835, -30, 0);
      break;
    case 30:
      if (GetSystemDefaultLangID() == 1054) m.Resize(1835, 10, 0);
      break;
    case 10:
      // The window grows by 45 and loses 3 in height. The controls follow with amounts of their
      // own, 47, 35 or 48, so this case cannot go through WidenWithButtons, which uses one width
      // throughout.
      m.Window(45, -3);
      m.Resize(4124, 47, 0);
      m.Resize(4125, 47, 0);
      m.Resize(1043, 35, 0);
      m.Move(3015, 50, 0);
      m.Resize(1836, 10, 0);
      m.Move(1, 48, 0);
      m.Move(2, 48, 0);
      // These steps add to the 10 pixels given above and do not exclude each other. Control 1836
      // gains 10 in the plain case, 20 on Windows Vista or later, 50 for whole value 3082, and 60
      // when both apply.
      if (m.WholeLanguage() == 3082) m.Resize(1836, 40, 0);
      if (m.m_bVistaOrLater) m.Resize(1836, 10, 0);
      break;
    default: break;
  }
}

void RunCorrectionSettings(M& m) {
  const WORD v = m.Language();
  // The model's value is asked only for languages 1 and 13, since the test stops early for the
  // others. Growing to the left keeps the right edge of control 1685 in place.
  if ((v == 1 || v == 13) && m.ModelValue("ColorUIType") == 2) WidenLeftwards(m, 1685, 20);
}

void RunBasicTab(M& m) {
  // A model value other than 0 switches this on. It matters twice: it moves a control for any
  // language, and it changes which languages get the steps further down.
  const bool manualDuplex = m.ModelValue("ManualDuplexSupport") != 0;
  // Done before any test of the language, so the returns below do not skip it.
  if (manualDuplex) m.Move(5124, 0, 5);
  const WORD v = m.Language();
  // With the key set, 6, 11 and 20 leave here, and so does 24 on Windows Vista or later; without
  // it they reach the default of the second switch. For language 6 that means control 1340 becomes
  // 5 pixels taller without the key, while with it only 5124 moves down by 5.
  if (manualDuplex) {
    // Entries of their own, or other steps than without the key.
    switch (v) {
      case 1: case 6: case 11: case 20: case 7: case 8: case 10: case 12: case 13: case 19: case 21: case 22: case 25:
        return;
      case 24:
        if (m.m_bVistaOrLater) return;
        break;
      default: break;
    }
  }
  switch (v) {
    case 1:
    case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 16: case 17: case 18: case 19: case 21: case 22:
    case 25: case 192: case 193:
      return;
    default:
      // Reached by the values no case above names, so a new language gets this step unless it is
      // added to the list. Language 29 also gets 30 pixels of width on Windows Vista or later.
      m.Resize(1340, 0, 5);
      if (v == 29 && m.m_bVistaOrLater) m.Resize(1340, 30, 0);
      break;
  }
}

// Works the other way round from most routines here: the named languages are left alone and the
// unnamed ones, such as 9 or 14, get the step. Of the named values, 17 is the one that row 269
// does not list.
void RunCustomFinishingEdge(M& m) {
  switch (m.Language()) {
    case 1: case 2: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 13: case 16: case 18: case 19:
    case 20: case 21: case 22: case 24: case 25: case 31: case 192: case 193:
    case 17:
      return;
    default:
      // Controls 1070 and 1071 grow by the same 10 pixels, and only on Windows Vista or later; an
      // older Windows keeps the template's widths.
      if (m.m_bVistaOrLater) {
        m.Resize(1070, 10, 0);
        m.Resize(1071, 10, 0);
      }
      break;
  }
}

// Tests neither language nor Windows version: control 4116 becomes 2 pixels taller whenever this
// runs.
void RunUserBox(M& m) { m.Resize(4116, 0, 2); }

// Its only step names a control the side panel does not have, and so changes nothing.
void RunSidePanel(M& m) { m.Resize(11080, 0, -100); }

// One row per dialog, in ascending order of id: the id, the language values, a note in words, and
// the routine or nullptr. The routines do not read the language list or the note; their own
// switches decide what happens, so a change in a routine has to be carried over to its row by
// hand.
constexpr LAYOUT_ROUTINE kRoutines[] = {
    {164, {1, 2, 7, 8, 10, 12, 13, 16, 17, 18, 22, 25, 31, 39}, "newer Windows: 10, 12, 16; \"ColorUIType\" for 1 and 13", RunCorrectionSettings},  // Correction Settings
    {168, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 7, 9, 10, 12, 16, 19; whole value 1046 (for 22); whole value 3084 (for 12); system language 1041 for 17, 1042 for 18, 1054 for 30", nullptr},  // Custom Color Adjustment
    {199, {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 192, 193}, "newer Windows: 5, 7, 10, 12, 14, 16, 19, 20, 22, 31; whole value 1046 (for 22); system language 1041 for 17, 1042 for 18, 1054 for 30", RunDeviceSettingsTab},  // Device Settings tab page
    {203, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 192, 193}, "newer Windows: 7, 9, 10, 12, 16, 19; whole value 3082 (for 10); whole value 3084 (for 12); system language 1041 for 17", nullptr},  // User Settings
    {204, {10, 12, 22}, "", nullptr},  // Administrator Settings
    {205, {18, 19, 30}, "", nullptr},  // Compatibility Settings
    {206, {2, 7, 8, 11, 12, 14, 16, 19, 22, 24, 25, 29}, "newer Windows: 12", nullptr},  // Punch Unit Settings
    {211, {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 192, 193}, "newer Windows: 7; NewColorReproduct: 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21, 22, 29, 31, 192, 193; whole value 3084 (for 12)", nullptr},  // Color Reproduction Settings
    {219, {1, 2, 5, 6, 7, 8, 11, 13, 14, 18, 19, 20, 21, 25, 29, 31, 192, 193}, "", RunVersionInformation},  // Version Information
    {220, {7}, "newer Windows: 7 (the only step: ResizeControlBy(10, 5, 0), the Add button, on Windows Vista or later)", RunModuleList},  // feature-module list with Add, Remove and Properties buttons (title set at run time)
    {253, {7, 8, 10, 19, 22, 25}, "", nullptr},  // Set Password
    {254, {5, 6, 7, 8, 10, 12, 16, 19, 20, 21, 22, 25, 29, 31}, "", nullptr},  // Enter Password
    {260, {2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 30, 31, 39}, "newer Windows: 7, 9, 10, 12, 16, 22; whole value 3084 (for 12)", nullptr},  // Virtual Mailbox Selection
    {269, {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 16, 18, 19, 20, 21, 22, 24, 25, 31, 192, 193}, "newer Windows: 7, 10, 12, 16, 19, 22, and a step for the values without an entry", RunCustomFinishingEdge},  // Custom Finishing Edge Settings
    {276, {2, 5, 7, 8, 10, 11, 12, 13, 14, 16, 18, 19, 21, 22, 25, 29, 31, 192}, "", nullptr},  // Auto-Configure
    {311, {6, 7, 11, 12, 16, 21, 24, 31}, "whole value 3084 (for 12)", nullptr},  // User Settings (second template)
    {312, {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 31, 192, 193}, "whole value 1046 (for 22)", nullptr},  // Administrator Settings (second template)
    {365, {1, 8, 10, 12, 17, 18, 19, 21, 22, 24, 25, 41, 192, 193}, "whole value 3084 (for 12)", RunJobStorageOptions},  // Job Storage Options
    {374, {18}, "- (the entry: ResizeWindowBy(20, 0); ResizeControlBy 1555 and 1192 by (20, 0); MoveControlBy 1, 2 and 3 by (20, 0); ResizeControlBy(4125, 20, 0))", RunFontSubstitution},  // Font Substitution
    {400, {8}, "- (the entry: ResizeControlBy(1016, 40, 0))", RunStatusMonitor},  // Status Monitor
    {438, {2, 5, 8, 9, 10, 11, 12, 16, 17, 18, 19, 21, 22, 24, 25, 31, 39, 193}, "newer Windows: 9, 10, 12, 16, 19, 22", nullptr},  // Color Correction
    {601, {2, 5, 7, 8, 10, 12, 14, 16, 17, 19, 21, 22, 25, 39, 192, 193}, "newer Windows: 12, 19", nullptr},  // Compatibility Settings (second template)
    {665, {8, 18, 25}, "", nullptr},  // Code List
    {666, {2, 25}, "", nullptr},  // Add Code
    {832, {2, 7, 10, 12, 22, 39}, "same routine as 974", RunStaple},  // Staple Position Setting
    {868, {2, 5, 6, 7, 8, 10, 11, 12, 16, 17, 18, 19, 21, 22, 25, 29, 30, 31}, "newer Windows: 7, 10, 19; whole value 1046 (for 22)", nullptr},  // ICM Settings
    {919, {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 18, 19, 22, 24, 25, 30, 39, 192, 193}, "newer Windows: 10", nullptr},  // Screen Settings
    {947, {2, 5, 6, 7, 8, 9, 10, 12, 14, 16, 17, 19, 20, 21, 22, 24, 25, 29, 30, 39}, "newer Windows: 5, 6, 7, 9, 10, 12, 19; whole value 1046 (for 22)", nullptr},  // ICM Settings (second template)
    {974, {2, 7, 10, 12, 22, 39}, "same routine as 832", RunStaple},  // Staple Settings
    {989, {2, 6, 8, 10, 11, 12, 13, 14, 19, 21, 22, 24, 25, 192, 193}, "newer Windows: 6, 10, 19, 22; whole value 2058 (for 10)", nullptr},  // Gutter
    {1034, {2, 11, 18, 25}, "", nullptr},  // Hard Disk Settings
    {1067, {2, 8, 18, 25}, "", nullptr},  // User ID List
    {1068, {2, 5, 7, 8, 10, 11, 12, 14, 16, 19, 21, 22, 24, 25, 29, 31, 39}, "newer Windows: 10, 12, 16, 19", nullptr},  // Add User ID
    {1071, {0xFFFF}, "\"ManualDuplexSupport\"; newer Windows: 24 (with \"ManualDuplexSupport\"), 29", RunBasicTab},  // Basic tab page
    {1072, {8, 10, 12, 14, 19, 22, 25}, "newer Windows: 10, 12, 14, 19", nullptr},  // Layout tab page
    {1073, {5, 8, 12, 14, 16, 24, 31}, "newer Windows: 16; same routine as 11152", nullptr},  // Finishing tab page
    {1074, {6, 7, 8, 10, 12, 13, 16, 19, 20, 21, 22, 24, 25}, "newer Windows: 10, 12, 16, 19, 20, 22, 24", nullptr},  // Imaging tab page
    {1075, {7, 8, 10, 13, 16, 18, 19, 21, 22, 25}, "newer Windows: 7, 10, 19", nullptr},  // Publishing tab page
    {1076, {7, 8, 10, 11, 12, 13, 16, 18, 19, 21, 22, 24, 25}, "newer Windows: 7, 10, 11, 12, 16, 19, 22", nullptr},  // Job tab page
    {1077, {18}, "", nullptr},  // Advanced tab page
    {1078, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 6, 7, 9, 10, 12, 16, 19, 22", RunPaperSizes},  // Paper Sizes
    {1079, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 192, 193}, "newer Windows: 7, 10, 19, 22; whole value 1046 (for 22); whole value 2058 (for 10); whole value 3084 (for 12)", nullptr},  // Poster Settings
    {1080, {1, 2, 5, 6, 7, 8, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 25, 30, 192}, "newer Windows: 6, 10, 12", nullptr},  // Graphics Settings
    {1081, {8, 25}, "", nullptr},  // Adjustment
    {1084, {1, 13, 18, 19, 39, 41}, "", nullptr},  // Mailbox
    {1143, {2, 8, 10, 12, 16, 18, 22, 25, 192, 193}, "whole value 3084 (for 12)", nullptr},  // About
    {1157, {1, 2, 5, 6, 7, 8, 9, 10, 13, 14, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 6, 7, 10, 19; whole value 3082 (for 10); system language 1041 for 17, 1042 for 18, 1054 for 30", nullptr},  // Custom Print Quality
    {1159, {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 18, 19, 20, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 6, 7, 10, 16, 19, 22, 29; whole value 3082 (for 10); system language 1042 for 18, 1054 for 30", RunFontSettings},  // Font Settings
    {4332, {0xFFFF}, "", RunUserBox},  // User Box
    {4400, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 7, 9, 10, 12, 14, 19; whole value 1046 (for 22); whole value 3084 (for 12)", nullptr},  // prologue and epilogue page of the feature-module tab
    {4503, {2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 22, 24, 25, 29, 30, 31, 39, 192, 193}, "newer Windows: 10, 16, 19; whole value 1046 (for 22); whole value 3082 (for 10)", nullptr},  // watermark page of the feature-module tab
    {4504, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 30, 31, 39, 41, 192, 193}, "newer Windows: 6, 7, 9, 10, 11, 12, 16, 19, 22; whole value 1046 (for 22); whole value 2058 (for 10); whole value 3084 (for 12); system language 1041 for 17, 1042 for 18, 1054 for 30", nullptr},  // Watermark Properties
    {11080, {}, "- (its routine names only a control that the template lacks)", RunSidePanel},  // side panel beside the tabs
    {11091, {1, 2, 7, 8, 12, 18, 25, 30, 41, 192, 193}, "newer Windows: 12", RunHardDiskSettings2},  // Hard Disk Settings (second template)
    {11092, {7}, "- (the entry: ResizeControlBy(1042, 100, 0), the list caption)", RunUserBoxList},  // User Box List
    {11113, {2, 7, 8, 10, 12, 14, 16, 25, 29}, "", RunLeanTone},  // LeanTone
    {11125, {7, 8, 16, 25}, "", nullptr},  // Profile
    {11138, {7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 22, 25, 29, 31, 192, 193}, "newer Windows: 29, 31", nullptr},  // Quick Print settings page
    {11152, {5, 8, 12, 14, 16, 24, 31}, "newer Windows: 16; same routine as 1073", nullptr},  // Finishing tab page, newer design
    {11182, {7, 8, 12, 17, 18, 25, 31}, "", RunEditQuickPrint},  // Edit Quick Print
    {11192, {5, 6, 7, 8, 10, 12, 14, 17, 18, 20, 22, 24, 31, 192, 193}, "whole value 1046", RunAdministratorSettings3},  // Administrator Settings (third template)
    {11198, {5, 7, 8, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29, 31, 192, 193}, "whole value 1046 (for 22)", nullptr},  // Administrator Settings (fourth template)
};

}  // namespace

// Returns the first row with this id, so a second row for the same dialog would never be found.
// The pointer leads into the constant table and stays valid for the whole run; the caller must not
// free it. A row that is found can still hold nullptr as its routine, which is different from the
// nullptr returned for an unknown id.
const LAYOUT_ROUTINE* FindLayoutRoutine(int dialogId) {
  for (const LAYOUT_ROUTINE& r : kRoutines) {
    if (r.dialogId == dialogId) return &r;
  }
  return nullptr;
}

// Hands out the whole table for walking through it, with the number of rows in *pCount. The count
// is written without a test, so pCount must point to an int.
const LAYOUT_ROUTINE* LayoutRoutines(int* pCount) {
  *pCount = static_cast<int>(std::size(kRoutines));
  return kRoutines;
}
