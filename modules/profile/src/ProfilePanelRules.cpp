#include "ProfilePanelRules.h"

namespace qv::profile {

unsigned PanelButtonStates(const PanelButtonInput& in) {
  if (in.greyed) return 0;
  constexpr unsigned kSaveImport = kPanelSave | kPanelImport;
  constexpr unsigned kEditDeleteExport = kPanelEdit | kPanelDelete | kPanelExport;
  const bool full = in.rows >= kPanelRowsMax;
  const bool serverOnly = in.readOnly && in.serverList;
  unsigned on = serverOnly ? (kPanelApply | kPanelExport) : kPanelAll;
  if (in.selected == 0 || in.rows == 1) {
    on &= ~kEditDeleteExport;
    if (full) on &= ~kSaveImport;
    // Apply needs a selected profile, with a full list as well.
    if (in.selected == 0) on &= ~kPanelApply;
  }
  if (in.selected == 0) {
    if (serverOnly || full) on &= ~kSaveImport;
    return on;
  }
  if (in.selected == 1 && in.firstIsFactory) on &= ~kEditDeleteExport;
  if (in.selected > 1) on &= ~(kPanelEdit | kPanelApply);
  if (full) on &= ~kSaveImport;
  if (in.readOnly && (in.sheetKind1 || in.serverList)) {
    on &= ~(kSaveImport | kPanelEdit | kPanelDelete);
  } else if (in.firstIsFactory) {
    on &= ~(kPanelEdit | kPanelDelete);
  } else {
    on = full ? (on & ~kSaveImport) : (on | kSaveImport);
    on |= kPanelEdit | kPanelApply | kPanelDelete | kPanelExport;
  }
  if (in.anyIsFactory) on &= ~kPanelDelete;
  if (in.selected > 1) on &= ~(kPanelApply | kPanelEdit);
  return on;
}

WORD PanelButtonCommand(unsigned bit) {
  switch (bit) {
    case kPanelSave: return 106;
    case kPanelEdit: return 108;
    case kPanelDelete: return 107;
    case kPanelImport: return 109;
    case kPanelApply: return 110;
    case kPanelExport: return 111;
    default: return 0;
  }
}

PanelTemplate ChoosePanelTemplate(DWORD language, DWORD userLanguage, bool ansi, bool vista, bool nt4) {
  const WORD fallback = (ansi || nt4) ? 11125 : 11124;
  PanelTemplate t{fallback, 1252, false};
  switch (language & 0xFFu) {
    case 1:
    case 41: return {11128, 1256, true};
    case 13: return {11128, 1255, true};
    case 2:
    case 25: t.codePage = 1251; return t;
    case 5:
    case 14:
    case 21:
    case 24: t.codePage = 1250; return t;
    case 8: t.codePage = 1253; return t;
    case 9: t.templateId = vista ? 11123 : fallback; return t;
    case 17: return {11126, 932, false};
    case 18: return {11127, 949, false};
    case 30: t.codePage = 874; return t;
    case 31: t.codePage = 1254; return t;
    case 39: t.codePage = 1257; return t;
    case 192: return {11129, 936, false};
    case 193: return {11130, 950, false};
    default: break;
  }
  if (vista) {
    const DWORD primary = userLanguage & 0xFFu;
    const bool western = primary == 7 || primary == 9 || primary == 10 || primary == 16 || primary == 19 ||
                         (primary == 12 && userLanguage != 3084) || (primary == 22 && userLanguage != 2070);
    if (western) t.templateId = 11123;
  }
  return t;
}

PanelFont PanelDialogFont(DWORD language, DWORD userLanguage, bool vista) {
  const DWORD user = userLanguage & 0xFFu;
  const bool western = user == 7 || user == 9 || user == 10 || user == 16 || user == 19 ||
                       (user == 12 && userLanguage != 3084) || (user == 22 && userLanguage != 2070);
  PanelFont f{vista && western ? u"Segoe UI" : u"Microsoft Sans Serif", 8, 1};
  switch (language & 0xFFu) {
    case 1:
    case 41: f.points = 9; f.charSet = 178; break;
    case 8: f.points = 9; f.charSet = 161; break;
    case 13: f.points = 9; f.charSet = 177; break;
    case 17: f = {u"Ms UI Gothic", 9, 128}; break;
    case 18: f = {u"Gulim", 9, 129}; break;
    case 25: f.charSet = 204; break;
    case 30: f.points = 9; f.charSet = 222; break;
    case 192: f = {u"Simsun", 9, 134}; break;
    case 193: f = {u"PMingliu", 9, 136}; break;
    default: break;
  }
  return f;
}

std::vector<PanelHotKey> PanelHotKeys(DWORD primaryLanguage) {
  switch (primaryLanguage & 0xFFu) {
    case 7: return {{106, 'H'}, {108, 'B'}, {107, 'L'}, {110, 'Z'}, {109, 'I'}, {111, 'E'}, {1895, 'N'}, {110, 'R'}};
    // Export shares Edit's letter, so the letter gives Edit.
    case 10: return {{106, 'G'}, {108, 'E'}, {107, 'L'}, {110, 'P'}, {109, 'I'}};
    case 12: return {{106, 'J'}, {108, 'M'}, {107, 'S'}, {110, 'P'}, {109, 'I'}, {111, 'E'}};
    case 29: return {{106, 'L'}, {108, 'R'}, {107, 'T'}, {110, 'V'}, {109, 'I'}, {111, 'E'}};
    default: return {{106, 'A'}, {108, 'E'}, {107, 'D'}, {110, 'U'}, {109, 'I'}, {111, 'X'}, {1895, 'N'}, {110, 'P'}};
  }
}

}  // namespace qv::profile
