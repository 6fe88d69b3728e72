/*
 * Converts style words to symbolic names and back. Printing runs a style through a fixed series of
 * tables, and every name found takes its bits out of the word, so later entries and tables see
 * what is left. Bits that no table claimed end the text in hexadecimal, so the text still accounts
 * for each set bit. Reading a name goes the other way, through one map built from all the tables
 * plus some names that are accepted but not printed. Because bits are used up on the way, the
 * order of entries matters as much as their values.
 */
#include "StyleNames.h"

#include <cstdio>
#include <map>
#include <span>
#include <vector>

#include "platform/text.h"
#include "platform/window_styles.h"

namespace rctool {
namespace {

// mask 0: a flag, printed when all its bits are set. Otherwise a field of the style: printed
// when the field holds value (a zero value only when always is set: the kind of a control).
struct StyleName {
  const char* name;
  DWORD value;
  // With a mask the whole field is compared, so a kind with value 3 is not taken for kinds 1 and 2
  // together.
  DWORD mask = 0;
  // A zero value matches whenever its field is empty, also after an earlier entry has cleared it.
  // A zero entry with this mark must therefore stand first among the entries of its mask.
  bool always = false;
};

// The # operator leaves its argument unexpanded, so the text is the symbol itself while the second
// use gives its number.
#define FLAG(n) StyleName{#n, n}
#define FIELD(n, m) StyleName{#n, n, m}
#define KIND(n, m) StyleName{#n, n, m, true}

// WS_CAPTION (0x00C00000) is WS_BORDER and WS_DLGFRAME together and stands before both. With both
// bits set it prints alone; with one of them it does not match and the single name prints.
const std::vector<StyleName> kWindow = {
    FLAG(WS_POPUP),        FLAG(WS_CHILD),       FLAG(WS_MINIMIZE),     FLAG(WS_VISIBLE),     FLAG(WS_DISABLED),
    FLAG(WS_CLIPSIBLINGS), FLAG(WS_CLIPCHILDREN), FLAG(WS_MAXIMIZE),    FLAG(WS_CAPTION),     FLAG(WS_BORDER),
    FLAG(WS_DLGFRAME),     FLAG(WS_VSCROLL),     FLAG(WS_HSCROLL),      FLAG(WS_SYSMENU),     FLAG(WS_THICKFRAME)};
// These share their bits with WS_GROUP (0x00020000) and WS_TABSTOP (0x00010000). Separate tables
// let a dialog and a control each print the meaning that applies to it.
const std::vector<StyleName> kDialogBoxes = {FLAG(WS_MINIMIZEBOX), FLAG(WS_MAXIMIZEBOX)};
const std::vector<StyleName> kControlFlags = {FLAG(WS_GROUP), FLAG(WS_TABSTOP)};

// DS_SHELLFONT is 0x48, the bits of DS_SETFONT (0x40) and DS_FIXEDSYS (0x08), so it has to come
// before them or it would never print.
const std::vector<StyleName> kDialog = {
    FLAG(DS_SHELLFONT),    FLAG(DS_ABSALIGN),  FLAG(DS_SYSMODAL),    FLAG(DS_3DLOOK),      FLAG(DS_FIXEDSYS),
    FLAG(DS_NOFAILCREATE), FLAG(DS_LOCALEDIT), FLAG(DS_SETFONT),     FLAG(DS_MODALFRAME),  FLAG(DS_NOIDLEMSG),
    FLAG(DS_SETFOREGROUND), FLAG(DS_CONTROL),  FLAG(DS_CENTER),      FLAG(DS_CENTERMOUSE), FLAG(DS_CONTEXTHELP)};

// The low four bits hold one kind, not separate flags. BS_PUSHBUTTON is zero and opens the table:
// placed after BS_DEFPUSHBUTTON it would match the field that entry had just cleared, and both
// would print. A kind without an entry stays in the word and comes out in hexadecimal.
const std::vector<StyleName> kButton = {
    KIND(BS_PUSHBUTTON, 0xF),   KIND(BS_DEFPUSHBUTTON, 0xF),    KIND(BS_CHECKBOX, 0xF),
    KIND(BS_AUTOCHECKBOX, 0xF), KIND(BS_RADIOBUTTON, 0xF),      KIND(BS_3STATE, 0xF),
    KIND(BS_AUTO3STATE, 0xF),   KIND(BS_GROUPBOX, 0xF),         KIND(BS_USERBUTTON, 0xF),
    KIND(BS_AUTORADIOBUTTON, 0xF), KIND(BS_PUSHBOX, 0xF),       KIND(BS_OWNERDRAW, 0xF),
    FLAG(BS_LEFTTEXT),          FLAG(BS_ICON),                  FLAG(BS_BITMAP),
    FIELD(BS_CENTER, 0x300),    FIELD(BS_LEFT, 0x300),          FIELD(BS_RIGHT, 0x300),
    FIELD(BS_VCENTER, 0xC00),   FIELD(BS_TOP, 0xC00),           FIELD(BS_BOTTOM, 0xC00),
    FLAG(BS_PUSHLIKE),          FLAG(BS_MULTILINE),             FLAG(BS_NOTIFY),
    FLAG(BS_FLAT)};

// Left alignment is zero and prints nothing; ES_LEFT is still accepted on input through
// kInputOnly.
const std::vector<StyleName> kEdit = {
    FIELD(ES_CENTER, 0x3), FIELD(ES_RIGHT, 0x3),   FLAG(ES_MULTILINE), FLAG(ES_UPPERCASE),  FLAG(ES_LOWERCASE),
    FLAG(ES_PASSWORD),     FLAG(ES_AUTOVSCROLL),   FLAG(ES_AUTOHSCROLL), FLAG(ES_NOHIDESEL), FLAG(ES_OEMCONVERT),
    FLAG(ES_READONLY),     FLAG(ES_WANTRETURN),    FLAG(ES_NUMBER)};

// SS_WORDELLIPSIS (0xC000) has the bits of SS_ENDELLIPSIS (0x4000) and SS_PATHELLIPSIS (0x8000)
// together, so the three are values of one field. As flags, 0xC000 would print as the other two.
const std::vector<StyleName> kStatic = {
    KIND(SS_LEFT, 0x1F),          KIND(SS_CENTER, 0x1F),       KIND(SS_RIGHT, 0x1F),
    KIND(SS_ICON, 0x1F),          KIND(SS_BLACKRECT, 0x1F),    KIND(SS_GRAYRECT, 0x1F),
    KIND(SS_WHITERECT, 0x1F),     KIND(SS_BLACKFRAME, 0x1F),   KIND(SS_GRAYFRAME, 0x1F),
    KIND(SS_WHITEFRAME, 0x1F),    KIND(SS_USERITEM, 0x1F),     KIND(SS_SIMPLE, 0x1F),
    KIND(SS_LEFTNOWORDWRAP, 0x1F), KIND(SS_OWNERDRAW, 0x1F),   KIND(SS_BITMAP, 0x1F),
    KIND(SS_ENHMETAFILE, 0x1F),   KIND(SS_ETCHEDHORZ, 0x1F),   KIND(SS_ETCHEDVERT, 0x1F),
    KIND(SS_ETCHEDFRAME, 0x1F),   FLAG(SS_REALSIZECONTROL),    FLAG(SS_NOPREFIX),
    FLAG(SS_NOTIFY),              FLAG(SS_CENTERIMAGE),        FLAG(SS_RIGHTJUST),
    FLAG(SS_REALSIZEIMAGE),       FLAG(SS_SUNKEN),             FLAG(SS_EDITCONTROL),
    FIELD(SS_ENDELLIPSIS, 0xC000), FIELD(SS_PATHELLIPSIS, 0xC000), FIELD(SS_WORDELLIPSIS, 0xC000)};

const std::vector<StyleName> kListBox = {
    FLAG(LBS_NOTIFY),        FLAG(LBS_SORT),        FLAG(LBS_NOREDRAW),          FLAG(LBS_MULTIPLESEL),
    FLAG(LBS_OWNERDRAWFIXED), FLAG(LBS_OWNERDRAWVARIABLE), FLAG(LBS_HASSTRINGS), FLAG(LBS_USETABSTOPS),
    FLAG(LBS_NOINTEGRALHEIGHT), FLAG(LBS_MULTICOLUMN), FLAG(LBS_WANTKEYBOARDINPUT), FLAG(LBS_EXTENDEDSEL),
    FLAG(LBS_DISABLENOSCROLL), FLAG(LBS_NODATA),    FLAG(LBS_NOSEL),             FLAG(LBS_COMBOBOX)};

// The kinds are 1, 2 and 3 with none at zero, so a combo box whose two low bits are clear prints
// no kind.
const std::vector<StyleName> kComboBox = {
    KIND(CBS_SIMPLE, 0x3),     KIND(CBS_DROPDOWN, 0x3),     KIND(CBS_DROPDOWNLIST, 0x3), FLAG(CBS_OWNERDRAWFIXED),
    FLAG(CBS_OWNERDRAWVARIABLE), FLAG(CBS_AUTOHSCROLL),     FLAG(CBS_OEMCONVERT),        FLAG(CBS_SORT),
    FLAG(CBS_HASSTRINGS),      FLAG(CBS_NOINTEGRALHEIGHT),  FLAG(CBS_DISABLENOSCROLL),   FLAG(CBS_UPPERCASE),
    FLAG(CBS_LOWERCASE)};

const std::vector<StyleName> kScrollBar = {FLAG(SBS_VERT), FLAG(SBS_TOPALIGN), FLAG(SBS_BOTTOMALIGN),
                                           FLAG(SBS_SIZEBOX), FLAG(SBS_SIZEGRIP)};

const std::vector<StyleName> kTrackbar = {
    FLAG(TBS_AUTOTICKS),  FLAG(TBS_VERT),        FLAG(TBS_TOP),       FLAG(TBS_BOTH),     FLAG(TBS_NOTICKS),
    FLAG(TBS_ENABLESELRANGE), FLAG(TBS_FIXEDLENGTH), FLAG(TBS_NOTHUMB), FLAG(TBS_TOOLTIPS), FLAG(TBS_REVERSED),
    FLAG(TBS_DOWNISLEFT)};

const std::vector<StyleName> kUpDown = {FLAG(UDS_WRAP),      FLAG(UDS_SETBUDDYINT), FLAG(UDS_ALIGNRIGHT),
                                        FLAG(UDS_ALIGNLEFT), FLAG(UDS_AUTOBUDDY),   FLAG(UDS_ARROWKEYS),
                                        FLAG(UDS_HORZ),      FLAG(UDS_NOTHOUSANDS), FLAG(UDS_HOTTRACK)};

// LVS_ICON is the zero view and must stay first, like the zero kinds of buttons and static
// controls.
const std::vector<StyleName> kListView = {
    KIND(LVS_ICON, 0x3),      KIND(LVS_REPORT, 0x3),     KIND(LVS_SMALLICON, 0x3),  KIND(LVS_LIST, 0x3),
    FLAG(LVS_SINGLESEL),      FLAG(LVS_SHOWSELALWAYS),   FLAG(LVS_SORTASCENDING),   FLAG(LVS_SORTDESCENDING),
    FLAG(LVS_SHAREIMAGELISTS), FLAG(LVS_NOLABELWRAP),    FLAG(LVS_AUTOARRANGE),     FLAG(LVS_EDITLABELS),
    FLAG(LVS_OWNERDRAWFIXED), FLAG(LVS_ALIGNLEFT),       FLAG(LVS_OWNERDATA),       FLAG(LVS_NOSCROLL),
    FLAG(LVS_NOCOLUMNHEADER), FLAG(LVS_NOSORTHEADER)};

const std::vector<StyleName> kTreeView = {
    FLAG(TVS_HASBUTTONS),     FLAG(TVS_HASLINES),     FLAG(TVS_LINESATROOT),  FLAG(TVS_EDITLABELS),
    FLAG(TVS_DISABLEDRAGDROP), FLAG(TVS_SHOWSELALWAYS), FLAG(TVS_RTLREADING), FLAG(TVS_NOTOOLTIPS),
    FLAG(TVS_CHECKBOXES),     FLAG(TVS_TRACKSELECT),  FLAG(TVS_SINGLEEXPAND), FLAG(TVS_INFOTIP),
    FLAG(TVS_FULLROWSELECT),  FLAG(TVS_NOSCROLL),     FLAG(TVS_NONEVENHEIGHT), FLAG(TVS_NOHSCROLL)};

const std::vector<StyleName> kTab = {
    FLAG(TCS_SCROLLOPPOSITE), FLAG(TCS_BOTTOM),      FLAG(TCS_MULTISELECT),  FLAG(TCS_FLATBUTTONS),
    FLAG(TCS_FORCEICONLEFT),  FLAG(TCS_FORCELABELLEFT), FLAG(TCS_HOTTRACK),  FLAG(TCS_VERTICAL),
    FLAG(TCS_BUTTONS),        FLAG(TCS_MULTILINE),   FLAG(TCS_FIXEDWIDTH),   FLAG(TCS_RAGGEDRIGHT),
    FLAG(TCS_FOCUSONBUTTONDOWN), FLAG(TCS_OWNERDRAWFIXED), FLAG(TCS_TOOLTIPS), FLAG(TCS_FOCUSNEVER)};

const std::vector<StyleName> kProgress = {FLAG(PBS_SMOOTH), FLAG(PBS_VERTICAL), FLAG(PBS_MARQUEE)};

const std::vector<StyleName> kExStyle = {
    FLAG(WS_EX_DLGMODALFRAME), FLAG(WS_EX_NOPARENTNOTIFY), FLAG(WS_EX_TOPMOST),      FLAG(WS_EX_ACCEPTFILES),
    FLAG(WS_EX_TRANSPARENT),   FLAG(WS_EX_MDICHILD),       FLAG(WS_EX_TOOLWINDOW),   FLAG(WS_EX_WINDOWEDGE),
    FLAG(WS_EX_CLIENTEDGE),    FLAG(WS_EX_CONTEXTHELP),    FLAG(WS_EX_RIGHT),        FLAG(WS_EX_RTLREADING),
    FLAG(WS_EX_LEFTSCROLLBAR), FLAG(WS_EX_CONTROLPARENT),  FLAG(WS_EX_STATICEDGE),   FLAG(WS_EX_APPWINDOW),
    FLAG(WS_EX_LAYERED),       FLAG(WS_EX_NOINHERITLAYOUT), FLAG(WS_EX_LAYOUTRTL),   FLAG(WS_EX_COMPOSITED),
    FLAG(WS_EX_NOACTIVATE)};

#undef FLAG
#undef FIELD
#undef KIND

// Names a source may use beyond those printed: kinds that are zero, and the other names of
// shared bits.
const std::vector<StyleName> kInputOnly = {
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"BS_TEXT", BS_TEXT}, {"ES_LEFT", ES_LEFT},
    {"SBS_HORZ", SBS_HORZ},           {"SBS_LEFTALIGN", SBS_LEFTALIGN}, {"SBS_RIGHTALIGN", SBS_RIGHTALIGN},
    {"TBS_HORZ", TBS_HORZ},           {"TBS_BOTTOM", TBS_BOTTOM}, {"TBS_LEFT", TBS_LEFT},
    {"TBS_RIGHT", TBS_RIGHT},         {"TCS_TABS", TCS_TABS}, {"TCS_SINGLELINE", TCS_SINGLELINE},
    {"TCS_RIGHT", TCS_RIGHT},         {"TCS_RIGHTJUSTIFY", TCS_RIGHTJUSTIFY}, {"LBS_STANDARD", LBS_STANDARD}};

// Standard classes are told by ordinal, common controls by name. A class found in neither way gets
// the empty table, so its own bits print in hexadecimal. The function returns a reference, which
// is why that empty table is static.
const std::vector<StyleName>& ControlTable(const qv::platform::DialogField& cls) {
  static const std::vector<StyleName> none;
  if (cls.isOrdinal) {
    switch (cls.ordinal) {
      case kDialogClassButton: return kButton;
      case kDialogClassEdit: return kEdit;
      case kDialogClassStatic: return kStatic;
      case kDialogClassListBox: return kListBox;
      case kDialogClassScrollBar: return kScrollBar;
      case kDialogClassComboBox: return kComboBox;
      default: return none;
    }
  }
  // The keys are upper case because the class text is folded to upper case for the lookup; a key
  // in mixed case would never be found.
  static const std::map<std::u16string, const std::vector<StyleName>*> byName = {
      {u"MSCTLS_TRACKBAR32", &kTrackbar}, {u"MSCTLS_UPDOWN32", &kUpDown},   {u"SYSLISTVIEW32", &kListView},
      {u"SYSTREEVIEW32", &kTreeView},     {u"SYSTABCONTROL32", &kTab},      {u"MSCTLS_PROGRESS32", &kProgress}};
  auto it = byName.find(qv::ToUpper(cls.text));
  return it == byName.end() ? none : *it->second;
}

// Appends the matching names and removes their bits from rest, which the caller hands to the next
// table. For 0x80C80048 in DialogStyleText, kDialog takes 0x48 as DS_SHELLFONT, then kWindow takes
// WS_POPUP, WS_CAPTION and WS_SYSMENU, leaving 0.
void Name(DWORD& rest, std::span<const StyleName> table, std::string& out) {
  for (const StyleName& n : table) {
    // A flag of value 0 would match every word, hence the test against 0.
    const bool hit = n.mask ? (rest & n.mask) == n.value && (n.value != 0 || n.always)
                            : n.value != 0 && (rest & n.value) == n.value;
    if (!hit) continue;
    if (!out.empty()) out += " | ";
    out += n.name;
    rest &= ~(n.mask ? n.mask : n.value);
  }
}

std::string Finish(DWORD rest, std::string out) {
  if (rest) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", rest);
    if (!out.empty()) out += " | ";
    out += hex;
  }
  // Reached with an empty text when no bit is set and no zero kind was printed; a button with
  // style 0 gives BS_PUSHBUTTON instead.
  return out.empty() ? "0" : out;
}

}  // namespace

// Knows names alone, in their exact case: a number such as 0x00000005 gives nothing. A found value
// may itself be 0, as for BS_PUSHBUTTON, so callers have to test the optional and not the number.
std::optional<DWORD> StyleValue(std::string_view name) {
  // Built once, on the first call. The std::less<> comparison lets find take the string_view
  // without making a string.
  static const std::map<std::string, DWORD, std::less<>> all = [] {
    std::map<std::string, DWORD, std::less<>> m;
    for (const auto* t : {&kWindow, &kDialogBoxes, &kControlFlags, &kDialog, &kButton, &kEdit, &kStatic, &kListBox,
                          &kComboBox, &kScrollBar, &kTrackbar, &kUpDown, &kListView, &kTreeView, &kTab, &kProgress,
                          &kExStyle, &kInputOnly})
      for (const StyleName& n : *t) m.emplace(n.name, n.value);
    return m;
  }();
  auto it = all.find(name);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

std::string DialogStyleText(DWORD style) {
  std::string out;
  Name(style, kDialog, out);
  Name(style, kWindow, out);
  Name(style, kDialogBoxes, out);
  return Finish(style, std::move(out));
}

std::string ControlStyleText(DWORD style, const qv::platform::DialogField& windowClass) {
  std::string out;
  // The low half belongs to the control's class, the high half to windows in general. A button
  // with 0x50010001 splits into 0x0001 (BS_DEFPUSHBUTTON) and 0x50010000 (WS_CHILD, WS_VISIBLE and
  // WS_TABSTOP).
  DWORD low = style & 0xFFFF;
  DWORD high = style & 0xFFFF0000u;
  Name(low, ControlTable(windowClass), out);
  Name(high, kWindow, out);
  Name(high, kControlFlags, out);
  // The two remainders are joined again, so unnamed bits of both halves appear as one number in
  // their true positions.
  return Finish(low | high, std::move(out));
}

std::string ExStyleText(DWORD exStyle) {
  std::string out;
  Name(exStyle, kExStyle, out);
  return Finish(exStyle, std::move(out));
}

}  // namespace rctool
