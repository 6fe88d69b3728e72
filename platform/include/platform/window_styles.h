// Window, dialog and control style bits as Windows defines them, for dialog templates and the
// windows made from them.
#pragma once

#include "platform/types.h"

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of the DWORD, so style values have to stay unsigned; in a signed 32-bit
// integer a popup's style would be negative. A window is a popup or a child, not both.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). A plain nonzero test also accepts a
// window with just a thin border, so compare (style & WS_CAPTION) == WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// Same bit as WS_MINIMIZEBOX. On a control it starts a new group for arrow-key movement; on a
// window with a caption and system menu it gives the minimize box. The value alone does not tell
// which is meant.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
// Shares its bit with WS_TABSTOP in the same way: 0x00010000 on a control makes it a Tab stop, on
// a captioned window it is the maximize box.
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

// Extended window styles.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000;
inline constexpr DWORD WS_EX_RTLREADING = 0x00002000;
inline constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
// Lets dialog keyboard navigation descend into this window's children. Without it on a nested
// page, Tab does not reach the controls inside the page.
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// A window created with this bit is not shown until SetLayeredWindowAttributes or
// UpdateLayeredWindow has been called for it.
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
// Mirrors the window: its horizontal origin moves to the right edge and x grows to the left, which
// matters to code that converts between screen and client coordinates.
inline constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
inline constexpr DWORD WS_EX_COMPOSITED = 0x02000000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x00000001;
// Dialog styles lie in the low 16 bits, which each window class defines for itself. The same
// number means different things by class: 0x00000002 is this style on a dialog, BS_CHECKBOX on a
// button and ES_RIGHT on an edit control.
inline constexpr DWORD DS_SYSMODAL = 0x00000002;
inline constexpr DWORD DS_3DLOOK = 0x00000004;
inline constexpr DWORD DS_FIXEDSYS = 0x00000008;
inline constexpr DWORD DS_NOFAILCREATE = 0x00000010;
inline constexpr DWORD DS_LOCALEDIT = 0x00000020;
// Also describes the template's layout: when set, font data follows the title in the header. A
// reader that ignores the bit would take the font data for the first control.
inline constexpr DWORD DS_SETFONT = 0x00000040;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
inline constexpr DWORD DS_NOIDLEMSG = 0x00000100;
inline constexpr DWORD DS_SETFOREGROUND = 0x00000200;
inline constexpr DWORD DS_CONTROL = 0x00000400;
inline constexpr DWORD DS_CENTER = 0x00000800;
inline constexpr DWORD DS_CENTERMOUSE = 0x00001000;
inline constexpr DWORD DS_CONTEXTHELP = 0x00002000;
// A combination, DS_SETFONT | DS_FIXEDSYS (0x40 | 0x08). Test it by comparing both bits, since
// DS_SETFONT alone already gives a nonzero result.
inline constexpr DWORD DS_SHELLFONT = 0x00000048;

// Buttons (the low four bits are the kind).
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
// The kinds from here to BS_OWNERDRAW are numbers, not flags to be combined or tested singly:
// BS_AUTOCHECKBOX (3) and BS_GROUPBOX (7) both contain the bit of BS_CHECKBOX (2).
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr DWORD BS_CHECKBOX = 0x00000002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
inline constexpr DWORD BS_RADIOBUTTON = 0x00000004;
inline constexpr DWORD BS_3STATE = 0x00000005;
inline constexpr DWORD BS_AUTO3STATE = 0x00000006;
inline constexpr DWORD BS_GROUPBOX = 0x00000007;
inline constexpr DWORD BS_USERBUTTON = 0x00000008;
// The automatic kind does not directly follow its manual one here as it does for check boxes (2,
// 3) and three-state boxes (5, 6): BS_RADIOBUTTON is 4 and this is 9.
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
inline constexpr DWORD BS_PUSHBOX = 0x0000000A;
inline constexpr DWORD BS_OWNERDRAW = 0x0000000B;
// Mask first, then compare. For a visible child check box with a Tab stop, 0x50010003 & 0x0F gives
// 3, BS_AUTOCHECKBOX.
inline constexpr DWORD BS_TYPEMASK = 0x0000000F;
inline constexpr DWORD BS_LEFTTEXT = 0x00000020;
// Zero, so it cannot be tested with &; a button shows text when neither BS_ICON nor BS_BITMAP is
// set.
inline constexpr DWORD BS_TEXT = 0x00000000;
inline constexpr DWORD BS_ICON = 0x00000040;
inline constexpr DWORD BS_BITMAP = 0x00000080;
inline constexpr DWORD BS_LEFT = 0x00000100;
inline constexpr DWORD BS_RIGHT = 0x00000200;
// Horizontal alignment is a two-bit field: BS_LEFT | BS_RIGHT means centred, so a test for BS_LEFT
// alone is also true for a centred button. Zero leaves the default of the button's kind.
inline constexpr DWORD BS_CENTER = 0x00000300;
inline constexpr DWORD BS_TOP = 0x00000400;
inline constexpr DWORD BS_BOTTOM = 0x00000800;
// Built like BS_CENTER, from BS_TOP | BS_BOTTOM (0x400 | 0x800).
inline constexpr DWORD BS_VCENTER = 0x00000C00;
inline constexpr DWORD BS_PUSHLIKE = 0x00001000;
inline constexpr DWORD BS_MULTILINE = 0x00002000;
inline constexpr DWORD BS_NOTIFY = 0x00004000;
inline constexpr DWORD BS_FLAT = 0x00008000;

// Edit controls.
inline constexpr DWORD ES_LEFT = 0x00000000;
inline constexpr DWORD ES_CENTER = 0x00000001;
inline constexpr DWORD ES_RIGHT = 0x00000002;
inline constexpr DWORD ES_MULTILINE = 0x00000004;
inline constexpr DWORD ES_UPPERCASE = 0x00000008;
inline constexpr DWORD ES_LOWERCASE = 0x00000010;
inline constexpr DWORD ES_PASSWORD = 0x00000020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x00000040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x00000080;
inline constexpr DWORD ES_NOHIDESEL = 0x00000100;
inline constexpr DWORD ES_OEMCONVERT = 0x00000400;
inline constexpr DWORD ES_READONLY = 0x00000800;
// Matters only together with ES_MULTILINE. Without it, Enter in a multiline edit control of a
// dialog presses the default button instead of starting a new line.
inline constexpr DWORD ES_WANTRETURN = 0x00001000;
// Restricts typing to digits, but text can still arrive by pasting or from the program, so the
// content must be checked when it is read.
inline constexpr DWORD ES_NUMBER = 0x00002000;

// Static controls (the low five bits are the kind).
inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD SS_RIGHT = 0x00000002;
inline constexpr DWORD SS_ICON = 0x00000003;
inline constexpr DWORD SS_BLACKRECT = 0x00000004;
inline constexpr DWORD SS_GRAYRECT = 0x00000005;
inline constexpr DWORD SS_WHITERECT = 0x00000006;
inline constexpr DWORD SS_BLACKFRAME = 0x00000007;
inline constexpr DWORD SS_GRAYFRAME = 0x00000008;
inline constexpr DWORD SS_WHITEFRAME = 0x00000009;
inline constexpr DWORD SS_USERITEM = 0x0000000A;
inline constexpr DWORD SS_SIMPLE = 0x0000000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
inline constexpr DWORD SS_OWNERDRAW = 0x0000000D;
inline constexpr DWORD SS_BITMAP = 0x0000000E;
inline constexpr DWORD SS_ENHMETAFILE = 0x0000000F;
inline constexpr DWORD SS_ETCHEDHORZ = 0x00000010;
inline constexpr DWORD SS_ETCHEDVERT = 0x00000011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x00000012;
// One bit wider than BS_TYPEMASK because the etched kinds go past 0x0F: SS_ETCHEDFRAME (0x12)
// masked with 0x0F would come out as 2, SS_RIGHT.
inline constexpr DWORD SS_TYPEMASK = 0x0000001F;
inline constexpr DWORD SS_REALSIZECONTROL = 0x00000040;
// Without this bit an ampersand in the text is taken as a mnemonic prefix and not drawn, which
// spoils names that contain one.
inline constexpr DWORD SS_NOPREFIX = 0x00000080;
inline constexpr DWORD SS_NOTIFY = 0x00000100;
inline constexpr DWORD SS_CENTERIMAGE = 0x00000200;
inline constexpr DWORD SS_RIGHTJUST = 0x00000400;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x00000800;
inline constexpr DWORD SS_SUNKEN = 0x00001000;
inline constexpr DWORD SS_EDITCONTROL = 0x00002000;
inline constexpr DWORD SS_ENDELLIPSIS = 0x00004000;
inline constexpr DWORD SS_PATHELLIPSIS = 0x00008000;
inline constexpr DWORD SS_WORDELLIPSIS = 0x0000C000;
// Equal to SS_WORDELLIPSIS, because that is both bits of the field. Compare the masked value:
// 0x4000 is end, 0x8000 path and 0xC000 word ellipsis.
inline constexpr DWORD SS_ELLIPSISMASK = 0x0000C000;

// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x00000001;
inline constexpr DWORD LBS_SORT = 0x00000002;
inline constexpr DWORD LBS_NOREDRAW = 0x00000004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x00000008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x00000010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x00000020;
// Matters for owner-drawn lists: without it the box keeps the caller's item value rather than a
// copy of a string. Combo boxes use another bit for this, CBS_HASSTRINGS (0x200).
inline constexpr DWORD LBS_HASSTRINGS = 0x00000040;
inline constexpr DWORD LBS_USETABSTOPS = 0x00000080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x00000100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x00000200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x00000400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x00000800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x00001000;
inline constexpr DWORD LBS_NODATA = 0x00002000;
inline constexpr DWORD LBS_NOSEL = 0x00004000;
inline constexpr DWORD LBS_COMBOBOX = 0x00008000;
// Not purely a list box style: LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, that is 0x1 | 0x2 |
// 0x00200000 | 0x00800000. It therefore also sets bits in the general window part.
inline constexpr DWORD LBS_STANDARD = 0x00A00003;

// Combo boxes (the low two bits are the kind).
inline constexpr DWORD CBS_SIMPLE = 0x00000001;
inline constexpr DWORD CBS_DROPDOWN = 0x00000002;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so mask with 3 and compare; testing for CBS_DROPDOWN alone
// also matches this kind, which has no edit field.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x00000003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x00000010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x00000020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x00000040;
inline constexpr DWORD CBS_OEMCONVERT = 0x00000080;
inline constexpr DWORD CBS_SORT = 0x00000100;
inline constexpr DWORD CBS_HASSTRINGS = 0x00000200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x00000400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x00000800;
inline constexpr DWORD CBS_UPPERCASE = 0x00002000;
inline constexpr DWORD CBS_LOWERCASE = 0x00004000;

// Scroll bars.
inline constexpr DWORD SBS_HORZ = 0x00000000;
inline constexpr DWORD SBS_VERT = 0x00000001;
inline constexpr DWORD SBS_TOPALIGN = 0x00000002;
// Same value as SBS_TOPALIGN: the orientation decides, top for a horizontal bar and left for one
// with SBS_VERT. The bottom and right pair shares 0x4 likewise.
inline constexpr DWORD SBS_LEFTALIGN = 0x00000002;
inline constexpr DWORD SBS_BOTTOMALIGN = 0x00000004;
inline constexpr DWORD SBS_RIGHTALIGN = 0x00000004;
inline constexpr DWORD SBS_SIZEBOXTOPLEFTALIGN = 0x00000002;
inline constexpr DWORD SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x00000004;
inline constexpr DWORD SBS_SIZEBOX = 0x00000008;
inline constexpr DWORD SBS_SIZEGRIP = 0x00000010;

// Trackbars.
inline constexpr DWORD TBS_AUTOTICKS = 0x00000001;
inline constexpr DWORD TBS_VERT = 0x00000002;
inline constexpr DWORD TBS_HORZ = 0x00000000;
inline constexpr DWORD TBS_TOP = 0x00000004;
inline constexpr DWORD TBS_BOTTOM = 0x00000000;
// Same bit as TBS_TOP; TBS_VERT decides which is meant. TBS_BOTTOM and TBS_RIGHT are the zero
// defaults.
inline constexpr DWORD TBS_LEFT = 0x00000004;
inline constexpr DWORD TBS_RIGHT = 0x00000000;
inline constexpr DWORD TBS_BOTH = 0x00000008;
inline constexpr DWORD TBS_NOTICKS = 0x00000010;
inline constexpr DWORD TBS_ENABLESELRANGE = 0x00000020;
inline constexpr DWORD TBS_FIXEDLENGTH = 0x00000040;
inline constexpr DWORD TBS_NOTHUMB = 0x00000080;
inline constexpr DWORD TBS_TOOLTIPS = 0x00000100;
inline constexpr DWORD TBS_REVERSED = 0x00000200;
inline constexpr DWORD TBS_DOWNISLEFT = 0x00000400;

// Up-down controls.
inline constexpr DWORD UDS_WRAP = 0x00000001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x00000002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x00000004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x00000008;
// The buddy is the previous window in z-order, so in a dialog template the up-down control has to
// come right after its edit field.
inline constexpr DWORD UDS_AUTOBUDDY = 0x00000010;
inline constexpr DWORD UDS_ARROWKEYS = 0x00000020;
inline constexpr DWORD UDS_HORZ = 0x00000040;
// Without it the buddy's text gets a separator between each three digits, which code that parses
// the text as a number has to expect.
inline constexpr DWORD UDS_NOTHOUSANDS = 0x00000080;
inline constexpr DWORD UDS_HOTTRACK = 0x00000100;

// List views (the low two bits are the view).
inline constexpr DWORD LVS_ICON = 0x00000000;
inline constexpr DWORD LVS_REPORT = 0x00000001;
inline constexpr DWORD LVS_SMALLICON = 0x00000002;
inline constexpr DWORD LVS_LIST = 0x00000003;
// The views are numbers 0 to 3: LVS_LIST (3) contains the bits of both LVS_REPORT and
// LVS_SMALLICON, so compare after masking.
inline constexpr DWORD LVS_TYPEMASK = 0x00000003;
inline constexpr DWORD LVS_SINGLESEL = 0x00000004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x00000008;
inline constexpr DWORD LVS_SORTASCENDING = 0x00000010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x00000020;
// Decides ownership: without it the list view destroys its image lists when it is destroyed, so
// lists used elsewhere need this bit.
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x00000040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x00000080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x00000100;
inline constexpr DWORD LVS_EDITLABELS = 0x00000200;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x00000400;
inline constexpr DWORD LVS_ALIGNLEFT = 0x00000800;
// The control keeps no item data beyond selection and focus; the parent sets a count and supplies
// texts on request through LVN_GETDISPINFO.
inline constexpr DWORD LVS_OWNERDATA = 0x00001000;
inline constexpr DWORD LVS_NOSCROLL = 0x00002000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x00004000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x00008000;

// Tree views.
inline constexpr DWORD TVS_HASBUTTONS = 0x00000001;
inline constexpr DWORD TVS_HASLINES = 0x00000002;
inline constexpr DWORD TVS_LINESATROOT = 0x00000004;
inline constexpr DWORD TVS_EDITLABELS = 0x00000008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x00000010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x00000020;
inline constexpr DWORD TVS_RTLREADING = 0x00000040;
inline constexpr DWORD TVS_NOTOOLTIPS = 0x00000080;
// Cannot be taken off again once the tree view has it; the control has to be recreated.
inline constexpr DWORD TVS_CHECKBOXES = 0x00000100;
inline constexpr DWORD TVS_TRACKSELECT = 0x00000200;
inline constexpr DWORD TVS_SINGLEEXPAND = 0x00000400;
inline constexpr DWORD TVS_INFOTIP = 0x00000800;
inline constexpr DWORD TVS_FULLROWSELECT = 0x00001000;
inline constexpr DWORD TVS_NOSCROLL = 0x00002000;
inline constexpr DWORD TVS_NONEVENHEIGHT = 0x00004000;
inline constexpr DWORD TVS_NOHSCROLL = 0x00008000;

// Tab controls.
inline constexpr DWORD TCS_SCROLLOPPOSITE = 0x00000001;
inline constexpr DWORD TCS_BOTTOM = 0x00000002;
// Same bit as TCS_BOTTOM; with TCS_VERTICAL it puts the tabs on the right, otherwise at the
// bottom.
inline constexpr DWORD TCS_RIGHT = 0x00000002;
inline constexpr DWORD TCS_MULTISELECT = 0x00000004;
inline constexpr DWORD TCS_FLATBUTTONS = 0x00000008;
inline constexpr DWORD TCS_FORCEICONLEFT = 0x00000010;
inline constexpr DWORD TCS_FORCELABELLEFT = 0x00000020;
inline constexpr DWORD TCS_HOTTRACK = 0x00000040;
inline constexpr DWORD TCS_VERTICAL = 0x00000080;
inline constexpr DWORD TCS_TABS = 0x00000000;
inline constexpr DWORD TCS_BUTTONS = 0x00000100;
inline constexpr DWORD TCS_SINGLELINE = 0x00000000;
inline constexpr DWORD TCS_MULTILINE = 0x00000200;
inline constexpr DWORD TCS_RIGHTJUSTIFY = 0x00000000;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x00000400;
inline constexpr DWORD TCS_RAGGEDRIGHT = 0x00000800;
inline constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x00001000;
inline constexpr DWORD TCS_OWNERDRAWFIXED = 0x00002000;
inline constexpr DWORD TCS_TOOLTIPS = 0x00004000;
inline constexpr DWORD TCS_FOCUSNEVER = 0x00008000;

// Progress bars.
inline constexpr DWORD PBS_SMOOTH = 0x00000001;
inline constexpr DWORD PBS_VERTICAL = 0x00000004;
inline constexpr DWORD PBS_MARQUEE = 0x00000008;

// Show commands of ShowWindow and of a process's first window.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// The show commands are numbers, not bits, so pass exactly one. This repeats SW_SHOWNORMAL, as
// SW_MAXIMIZE repeats SW_SHOWMAXIMIZED; a switch with both names of a pair does not compile.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// Takes the command from the STARTUPINFO the process was started with, so the result depends on
// the launching program.
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int SW_FORCEMINIMIZE = 11;
