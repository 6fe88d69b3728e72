// The common controls the driver's pages use (tab strip, trackbar, up-down, progress bar, list
// view and its header, tree view, tooltips, ComboBoxEx32), image lists and property sheets, on
// the platform's window system (platform/window.h). The controls are registered with the
// standard ones; InitCommonControls(Ex) only confirms them. "comctl32.dll" is a built-in module
// of the loader that answers these functions by name.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

// ---- initialisation and version ------------------------------------------------------------

struct INITCOMMONCONTROLSEX {
  // The caller stores sizeof(INITCOMMONCONTROLSEX) here before the call; the size check depends on
  // it.
  DWORD dwSize;
  DWORD dwICC;
};
inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
// A mask of eight bits that includes each of the six single flags above, which together make 0x3F.
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
void InitCommonControls();
// FALSE (ERROR_INVALID_PARAMETER) for a missing record or a wrong dwSize.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

struct DLLVERSIONINFO {
  // The caller sets this to sizeof(DLLVERSIONINFO) before DllGetVersion; the remaining fields are
  // the answer.
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
inline constexpr DWORD DLLVER_PLATFORM_NT = 2;
// The common controls' version: 6.0.
HRESULT DllGetVersion(DLLVERSIONINFO* info);

// These names are what window creation and dialog templates use to find a control, so their
// spelling is part of the interface with every template that mentions them.
inline constexpr const char16_t* WC_TABCONTROLW = u"SysTabControl32";
inline constexpr const char16_t* TRACKBAR_CLASSW = u"msctls_trackbar32";
inline constexpr const char16_t* UPDOWN_CLASSW = u"msctls_updown32";
inline constexpr const char16_t* PROGRESS_CLASSW = u"msctls_progress32";
inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";
inline constexpr const char16_t* WC_HEADERW = u"SysHeader32";
inline constexpr const char16_t* WC_TREEVIEWW = u"SysTreeView32";
inline constexpr const char16_t* TOOLTIPS_CLASSW = u"tooltips_class32";
inline constexpr const char16_t* WC_COMBOBOXEXW = u"ComboBoxEx32";

// A real COLORREF uses the low 24 bits (white is 0x00FFFFFF), so a non-zero top byte lets these
// two values stand for "no colour" and "the default" without clashing with any RGB colour.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Notifications every common control sends (WM_NOTIFY).
inline constexpr UINT NM_FIRST = 0;
// Codes count down from a base in unsigned arithmetic and wrap: this one is 0xFFFFFFFE. Compare
// them with NMHDR.code as UINT. Each control family below has its own base, which keeps its codes
// apart from these shared ones.
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

// Custom drawing (NM_CUSTOMDRAW): stages, answers and item states.
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
// The item stages carry the prepaint or postpaint bit as well (0x00010001 here). Compare the whole
// stage value; testing CDDS_PREPAINT as a bit would also match the item stage.
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
// Answered after the handler has selected another font into the device context or changed the
// colours, so that the control draws with them.
inline constexpr LRESULT CDRF_NEWFONT = 0x02;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
// Answered at CDDS_PREPAINT to ask for the item stages. Without it the handler hears of the
// control as a whole and not of its items.
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_FOCUS = 0x0010;
inline constexpr UINT CDIS_HOT = 0x0040;
// NMHDR comes first so that the lParam of WM_NOTIFY can be read as NMHDR, then cast to this record
// once the code is known. The list view and tree view records below put this one first for the
// same reason.
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;  // list view: the index; tree view: the HTREEITEM
  // A combination of CDIS_ bits, to be tested with a mask: a selected item that has the focus
  // shows 0x0011.
  UINT uItemState;
  LPARAM lItemlParam;
};

// ---- image lists ---------------------------------------------------------------------------

QV_DECLARE_HANDLE(HIMAGELIST);
// Combined with one ILC_COLOR value. The depth constants equal their bits per pixel (0x18 is 24),
// which leaves bit 0 free for this flag.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;  // the 16 standard colours
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_FOCUS = 0x0002;
inline constexpr UINT ILD_BLEND50 = 0x0004;
// The same bit as ILD_BLEND50, so the two styles cannot be told apart.
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_MASK = 0x0010;
// NULL (ERROR_INVALID_PARAMETER) for a size outside 1..256.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// The lists made by ImageList_Create, ImageList_Merge and ImageList_Duplicate are separate
// objects, and each needs its own destruction when its owner has finished with it.
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The bitmap's width holds one or more images side by side; the monochrome mask (may be NULL)
// has 1 where the image is transparent. The index of the first image added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask is made from the pixels of the given colour.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Answers the previous colour. With CLR_NONE the images are drawn through their mask; with a real
// colour the transparent parts are filled with it.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// A new list of one image: the second drawn over the first at (dx, dy), the size covering both.
HIMAGELIST ImageList_Merge(HIMAGELIST list1, int index1, HIMAGELIST list2, int index2, int dx, int dy);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
// Dragging: one drag at a time, drawn over the lock window (or the screen) where it moves.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot);
// A drag runs in this order: BeginDrag, DragEnter, DragMove for each mouse move, DragLeave,
// EndDrag. The coordinates are relative to the lock window's upper left corner, not to its client
// area, so client positions must be shifted by the border and caption.
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragLeave(HWND lock);
// Hides the drag image while the window underneath is repainted and shows it again afterwards;
// otherwise the repaint and the image spoil each other's pixels.
BOOL ImageList_DragShowNolock(BOOL show);
void ImageList_EndDrag();
// The drag's image list (NULL when no drag), its position and hotspot.
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot);

// ---- tab control ---------------------------------------------------------------------------

inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
// Setting the selection by message sends no TCN_SELCHANGING or TCN_SELCHANGE, so the caller has to
// switch the visible page itself.
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
// Converts between two rectangles in place: wParam TRUE turns a display area into the window size
// needed for it, FALSE turns a window rectangle into the area left below the tabs.
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
inline constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
inline constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
// The mask tells which fields count; the others are ignored on a set and left alone on a get. To
// read the text, pszText must point at a buffer and cchTextMax give its size in characters.
struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
// The caller fills pt in client coordinates; the control fills flags and answers the tab index, or
// -1 when the point is on no tab.
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
inline constexpr UINT TCHT_NOWHERE = 0x0001;
// Two bits, one for the icon and one for the label. Test it with a mask, since a hit may report
// either bit alone.
inline constexpr UINT TCHT_ONITEM = 0x0006;

inline constexpr UINT TCN_FIRST = 0u - 550u;
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// An answer of TRUE keeps the current tab.
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// ---- trackbar ------------------------------------------------------------------------------

inline constexpr UINT TBM_GETPOS = WM_USER;
// Numbers from WM_USER up are private to a window class: WM_USER + 1 is also PBM_SETRANGE and
// TTM_ACTIVATE. A message sent to the wrong control is therefore accepted as a different request
// and not rejected.
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
// Packs both ends into lParam, minimum in the low word and maximum in the high word, so each has
// 16 bits. Wider ranges need the two separate messages below.
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// WM_HSCROLL (WM_VSCROLL with TBS_VERT) codes; each move by key ends with TB_ENDTRACK.
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
// Sent when the thumb is released, while TB_THUMBTRACK comes repeatedly during the drag. For these
// two codes the position is in the high word of wParam; for the others, ask with TBM_GETPOS.
inline constexpr WORD TB_THUMBPOSITION = 4;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_TOP = 6;
inline constexpr WORD TB_BOTTOM = 7;
inline constexpr WORD TB_ENDTRACK = 8;

// ---- up-down -------------------------------------------------------------------------------

inline constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam: MAKELONG(upper, lower)
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;  // HIWORD non-zero when the buddy holds no number
// The buddy is the window, usually an edit control, that shows the position and supplies the
// number read back by UDM_GETPOS.
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETACCEL = WM_USER + 107;
inline constexpr UINT UDM_GETACCEL = WM_USER + 108;
// The 32-bit forms exist because UDM_SETRANGE and UDM_SETPOS carry 16-bit values; a limit such as
// 100000 fits only here. Note that the two range messages also take their limits in a different
// order.
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// One entry of the array given to UDM_SETACCEL: after nSec seconds of holding the arrow, each step
// is nInc. Entries go by rising nSec: {0, 1} and {2, 5} step by 1 and, after two seconds, by 5.
struct UDACCEL {
  UINT nSec;
  UINT nInc;
};
inline constexpr UINT UDN_FIRST = 0u - 721u;
// A non-zero answer refuses the step.
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
// Sent before the position changes: iPos is the present value and iDelta the proposed step, so 10
// and 1 announce 11. The handler may alter iDelta to change the step.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

// Scroll codes: the up-down's WM_VSCROLL (WM_HSCROLL with UDS_HORZ) after a step, and what the
// list boxes, list views and tree views take from their scroll bars.
inline constexpr WORD SB_LINEUP = 0;
// These codes have the same numbers as the TB_ codes, 0 to 8. A handler that serves both trackbars
// and up-downs must tell them apart by the window in lParam.
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
// One notch of the mouse wheel (WM_MOUSEWHEEL's high word of wParam).
inline constexpr int WHEEL_DELTA = 120;

// ---- progress bar --------------------------------------------------------------------------

inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
// The position is read against the current range, so set the range first.
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
// Advances by the amount last given with PBM_SETSTEP, whereas PBM_DELTAPOS takes its amount in the
// message.
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
// Takes the low limit in wParam and the high one in lParam, for ranges beyond the 16-bit halves
// that PBM_SETRANGE packs into lParam.
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
// wParam chooses the end that is answered (TRUE the low one); lParam may point at a PBRANGE that
// receives both.
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
// wParam on or off, lParam the step time in ms (0: 30); the block moves on the platform clock.
inline constexpr UINT PBM_SETMARQUEE = WM_USER + 10;
struct PBRANGE {
  int iLow;
  int iHigh;
};

// ---- header --------------------------------------------------------------------------------

inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
inline constexpr UINT HDM_GETITEMW = HDM_FIRST + 11;
inline constexpr UINT HDM_SETITEMW = HDM_FIRST + 12;
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;
inline constexpr UINT HDI_BITMAP = 0x0010;
// Left is the absence of both alignment bits, so it cannot be tested with a mask; isolate the low
// two bits and compare.
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
// The two arrows are separate bits. When the order changes, read fmt, clear both, set one and
// write it back, because a set replaces the whole format, including alignment and HDF_STRING.
inline constexpr int HDF_SORTDOWN = 0x0200;
inline constexpr int HDF_SORTUP = 0x0400;
inline constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
inline constexpr int HDF_BITMAP = 0x2000;
inline constexpr int HDF_STRING = 0x4000;
// The HDI_ bits in mask say which fields are read or written. To change only the sort arrow, ask
// for HDI_FORMAT and the caption and width stay as they are.
struct HDITEMW {
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
inline constexpr UINT HDN_FIRST = 0u - 300u;
inline constexpr UINT HDN_ITEMCLICKW = HDN_FIRST - 22;
// iItem is the column clicked and iButton the mouse button, 0 for the left. pitem may be NULL, so
// check it before reading.
struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};

// ---- list view -----------------------------------------------------------------------------

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
// The A and W forms are separate messages, and the number decides how pszText is read. As the
// record travels through lParam, the compiler cannot catch an LVITEMW sent with an A message.
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// The search begins after the index in wParam, so -1 includes item 0. Pass each answer back in to
// walk the matches until -1 comes; if items are deleted on the way, start again from -1, since the
// indexes have moved.
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_GETSTRINGWIDTHA = LVM_FIRST + 17;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_CREATEDRAGIMAGE = LVM_FIRST + 33;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
// wParam is the index, or -1 for all items. Only the bits set in stateMask change, so state 0 with
// LVIS_SELECTED in the mask deselects and leaves the focus alone.
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
// The comparison callback receives the lParam values of two items and the caller's own value, not
// indexes. Items must therefore have a meaningful lParam, and indexes kept from before the sort no
// longer point at the same items.
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETICONSPACING = LVM_FIRST + 53;  // lParam MAKELONG(cx, cy); the old one back
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;  // wParam mask (0: all), lParam styles
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
// Also fills iSubItem, which makes it the message to use when the clicked column matters.
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
inline constexpr UINT LVM_SETHOTITEM = LVM_FIRST + 60;
inline constexpr UINT LVM_GETHOTITEM = LVM_FIRST + 61;
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
inline constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
inline constexpr UINT LVM_FINDITEMW = LVM_FIRST + 83;
inline constexpr UINT LVM_GETSTRINGWIDTHW = LVM_FIRST + 87;
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
inline constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
inline constexpr UINT LVM_SETINSERTMARK = LVM_FIRST + 166;
inline constexpr UINT LVM_GETINSERTMARK = LVM_FIRST + 167;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;  // state images 1 (clear) and 2 (checked)
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
inline constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

// Chooses the valid fields of LVITEM. A get with a bit missing leaves that field untouched, so its
// old contents must not be taken for an answer.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_INDENT = 0x0010;
inline constexpr UINT LVIF_DI_SETITEM = 0x1000;  // in a display-info answer: keep the text
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
inline constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
// Bits 12 to 15 hold a one-based state image index, and 0 means no state image.
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Moves an index into the state image bits: 2 becomes 0x2000, the checked box of
// LVS_EX_CHECKBOXES. Indexes run to 15; 16 would give 0x10000, outside the mask.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
// A marker and not an address: compare pszText with it before reading through the pointer. An item
// holding it gets its text through a display-info notification. It is const and not constexpr
// because a constant expression cannot contain reinterpret_cast.
inline const LPWSTR LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<INT_PTR>(-1));
inline const LPSTR LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1));
// The image counterpart of the text marker: the control asks for the index with a display-info
// notification when it needs to draw the item.
inline constexpr int I_IMAGECALLBACK = -1;

struct LVITEMW {
  UINT mask;
  int iItem;
  // Zero is the item itself, and columns to its right start at 1. Insert the item with 0 first;
  // further columns are then set on the existing item.
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  // Counted in characters including the NUL, not in bytes, and used when text is read. On a set
  // the text simply ends at its NUL.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  // Links the column to the item text with this iSubItem, so what a column shows depends on this
  // number and not just on its place on screen.
  int iSubItem;
  int iImage;
  int iOrder;
};
struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
// Negative widths are requests to LVM_SETCOLUMNWIDTH and not pixel counts: this one fits the
// column to its longest item text.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;  // the last column fills the rest

inline constexpr UINT LVNI_ALL = 0x0000;
// The four state filters have the same values as the matching LVIS_ bits, and can be combined with
// a direction such as LVNI_BELOW.
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_CUT = 0x0004;
inline constexpr UINT LVNI_DROPHILITED = 0x0008;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;

// For LVM_GETITEMRECT the code is put in the left member of the RECT before sending, and the
// answer overwrites it. Set it again before each call when a loop reuses the record.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Shares 0x0008 with LVHT_ONITEMSTATEICON, so a point above the items also passes a test against
// LVHT_ONITEM. Check that iItem is not -1 as well.
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};

inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;
// Matches items whose text begins with psz. LVFI_WRAP lets a search that started in the middle
// continue from the first item.
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;
// flags decides whether psz or lParam is compared. The starting index goes in wParam and is itself
// left out, so -1 searches from the first item.
struct LVFINDINFOW {
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
struct LVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};

inline constexpr DWORD LVIM_AFTER = 0x00000001;
struct LVINSERTMARK {
  // Set to sizeof(LVINSERTMARK) by the caller, for the get message as well as the set.
  UINT cbSize;
  DWORD dwFlags;
  int iItem;  // -1: none
  DWORD dwReserved;
};

// Sort callback: negative when the first item goes first.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// The control type in an owner-draw or measure record, by which a parent recognises that a list
// view is asking.
inline constexpr UINT ODT_LISTVIEW = 102;

inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;  // a non-zero answer refuses the change
// One user action can send several of these. Look for LVIF_STATE in uChanged, then compare the two
// states: old 0 and new 3 differ in LVIS_SELECTED, so the item has just been selected. A check box
// click shows as 0x1000 against 0x2000.
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;  // TRUE: no LVN_DELETEITEM for each
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
inline constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
inline constexpr UINT LVN_GETDISPINFOA = LVN_FIRST - 50;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
inline constexpr UINT LVN_GETDISPINFOW = LVN_FIRST - 77;
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
// Starts with the same fields as NMLISTVIEW and adds the modifier keys. It comes with click
// notifications, where iItem is -1 for a click beside the items.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
// item.mask says what the control needs at this moment; fill in those fields and leave the rest.
// Text goes into the buffer at pszText within cchTextMax characters, or pszText is pointed at text
// that stays valid after the handler returns.
struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};
struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  // Set by the handler in the item prepaint stage to recolour that item; the control reads both
  // colours after the handler returns.
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
};

// ---- tree view -----------------------------------------------------------------------------

struct TreeItem;
using HTREEITEM = TreeItem*;
// Reserved values at the top of the address space, never to be dereferenced. The negative number
// is sign-extended to pointer width, ending in FFFF0000. This one names the invisible parent of
// the top-level items.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000));
// This and the next two go into hInsertAfter, where a real sibling handle may stand instead.
// TVI_SORT places the new item by its text, at the price of comparing it with its siblings.
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD));

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;  // *(HTREEITEM*)lParam in, wParam TRUE: the label only
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
// wParam is a TVGN_ relation and lParam the item it starts from. A whole branch is visited by
// taking TVGN_CHILD once and then TVGN_NEXT until NULL, repeating this for each child.
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
// wParam decides the effect: TVGN_CARET selects the item, TVGN_DROPHILITE only marks it as a drop
// target, and TVGN_FIRSTVISIBLE scrolls it to the top.
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
inline constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
// The edit window exists only while a label is being edited, so the answer is NULL at other times
// and must not be kept.
inline constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_CREATEDRAGIMAGE = TV_FIRST + 18;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;  // wParam TRUE: cancel
inline constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
inline constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
inline constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
inline constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEMW = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEMW = TV_FIRST + 63;
inline constexpr UINT TVM_EDITLABELW = TV_FIRST + 65;

inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;

// The TVIF_ values are not interchangeable with LVIF_: 0x0010 is the handle here and the indent in
// a list view.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
inline constexpr UINT TVIF_DI_SETITEM = 0x1000;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
// Remains set after the item is collapsed, unlike TVIS_EXPANDED, so it shows that a branch has
// been opened before.
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
// The same four bits as in the list view, so INDEXTOSTATEIMAGEMASK serves tree items too.
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  // Shown while the item is selected. Set it along with iImage, even when both are the same
  // picture, or the icon changes on selection.
  int iSelectedImage;
  // A non-zero value gives the item an expand button even before it has children, which lets a
  // branch be filled when TVN_ITEMEXPANDINGW arrives.
  int cChildren;
  LPARAM lParam;
};
struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
// The new item's place comes from hParent and hInsertAfter, not from item.hItem. The insert
// message answers the new handle, which later calls need.
struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
struct TVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;
};

inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Numerically both other codes together, so compare the action as a whole value and not bit by
// bit.
inline constexpr UINT TVE_TOGGLE = 0x0003;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Works out as 0x0046. The expand button, the indent and the space to the right are left out, so
// clicks there do not count as hits on the item.
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

// The cause reported in the action field of a selection change. Handlers can use it to tell a
// change made by the program from one made by mouse or keyboard.
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;

inline constexpr UINT TVN_FIRST = 0u - 400u;
// The A and W codes lie apart (-401 and -450 as signed numbers), so a handler for one form does
// not see the other.
inline constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
inline constexpr UINT TVN_GETDISPINFOA = TVN_FIRST - 3;
inline constexpr UINT TVN_BEGINDRAGA = TVN_FIRST - 7;
inline constexpr UINT TVN_BEGINLABELEDITA = TVN_FIRST - 10;
inline constexpr UINT TVN_ENDLABELEDITA = TVN_FIRST - 11;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
inline constexpr UINT TVN_SELCHANGINGW = TVN_FIRST - 50;  // a non-zero answer refuses
inline constexpr UINT TVN_SELCHANGEDW = TVN_FIRST - 51;
inline constexpr UINT TVN_GETDISPINFOW = TVN_FIRST - 52;
inline constexpr UINT TVN_ITEMEXPANDINGW = TVN_FIRST - 54;
inline constexpr UINT TVN_ITEMEXPANDEDW = TVN_FIRST - 55;
inline constexpr UINT TVN_BEGINDRAGW = TVN_FIRST - 56;
inline constexpr UINT TVN_DELETEITEMW = TVN_FIRST - 58;
inline constexpr UINT TVN_BEGINLABELEDITW = TVN_FIRST - 59;  // a non-zero answer refuses
inline constexpr UINT TVN_ENDLABELEDITW = TVN_FIRST - 60;    // TRUE keeps the new text
// Which item is filled depends on the code: a selection change uses both, a deletion itemOld, and
// an expansion or drag itemNew. Only fields named in that item's mask hold data.
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};
// Used for display requests and for label editing. At the end of an edit pszText is NULL if the
// user cancelled, so test it before reading the new label.
struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};
struct NMTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
};
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  // Depth of the item being drawn, 0 for a top-level item.
  int iLevel;
};

// ---- tooltips ------------------------------------------------------------------------------

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;  // also while the owner is inactive
// Leaves ampersands in the text as they are; without it they are treated as accelerator prefixes
// and disappear.
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTF_IDISHWND = 0x0001;  // uId is the tool's window
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;  // the tooltip watches the tool's mouse messages
// The program shows and places the tip itself instead of letting it follow the hover timing.
inline constexpr UINT TTF_TRACK = 0x0020;
inline constexpr UINT TTF_TRANSPARENT = 0x0100;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;  // wParam TTDT_x, lParam ms (-1: default)
// For tools without TTF_SUBCLASS the owner must pass on the mouse messages this way, or the
// tooltip never learns that the pointer is over the tool.
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
// Setting a width also makes line breaks in the text take effect; -1 goes back to a single line of
// any length.
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
inline constexpr UINT TTM_DELTOOLW = WM_USER + 51;
inline constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;
struct TTTOOLINFOW {
  // sizeof(TTTOOLINFOW), set before each message that passes the record.
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  // Together with hwnd this identifies the tool, so deletion and text updates must give the same
  // pair, and the same TTF_IDISHWND flag, as the registration did.
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;  // LPSTR_TEXTCALLBACKW: asked through TTN_GETDISPINFOW
  LPARAM lParam;
  void* lpReserved;
};
inline constexpr UINT TTN_FIRST = 0u - 520u;
inline constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
inline constexpr UINT TTN_SHOW = TTN_FIRST - 1;
inline constexpr UINT TTN_POP = TTN_FIRST - 2;
inline constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
struct NMTTDISPINFOW {
  NMHDR hdr;  // idFrom: the tool's uId
  LPWSTR lpszText;
  // Room for 79 characters and the NUL. For longer text, point lpszText at a buffer that outlives
  // the notification, not at a local array.
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};

// ---- ComboBoxEx32 --------------------------------------------------------------------------

inline constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
inline constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
// The control is a wrapper around an ordinary combo box; this answers that inner window.
inline constexpr UINT CBEM_GETCOMBOCONTROL = WM_USER + 6;
inline constexpr UINT CBEM_INSERTITEMW = WM_USER + 11;
inline constexpr UINT CBEM_SETITEMW = WM_USER + 12;
inline constexpr UINT CBEM_GETITEMW = WM_USER + 13;
inline constexpr UINT CBEIF_TEXT = 0x0001;
inline constexpr UINT CBEIF_IMAGE = 0x0002;
inline constexpr UINT CBEIF_SELECTEDIMAGE = 0x0004;
inline constexpr UINT CBEIF_OVERLAY = 0x0008;
inline constexpr UINT CBEIF_INDENT = 0x0010;
inline constexpr UINT CBEIF_LPARAM = 0x0020;
// As elsewhere, mask selects the fields. Set iSelectedImage together with iImage, as the closed
// box and the selected row use the former.
struct COMBOBOXEXITEMW {
  UINT mask;
  INT_PTR iItem;  // -1: at the end
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int iOverlay;
  int iIndent;
  LPARAM lParam;
};

// ---- property sheets -----------------------------------------------------------------------

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);
// The record is declared ahead of its definition because the callback type above takes a pointer
// to it.
QV_DECLARE_HANDLE(HPROPSHEETPAGE);

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
struct PROPSHEETPAGEW {
  // The caller stores the size of the record it filled; this is how many bytes
  // CreatePropertySheetPageW takes.
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  // Both unions hold one pointer each, and nothing in the record but dwFlags tells which member
  // was stored; reading the other one would misinterpret the pointer.
  union {
    LPCWSTR pszTemplate;
    const DLGTEMPLATE* pResource;  // PSP_DLGINDIRECT
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;  // PSP_USETITLE; else the template's caption
  DLGPROC pfnDlgProc;
  // The page's WM_INITDIALOG receives a pointer to the page record, not this value directly; the
  // dialog procedure reads this field through it.
  LPARAM lParam;
  // Called only with PSP_USECALLBACK. PSPCB_CREATE comes before the page's dialog is made and an
  // answer of 0 prevents it; PSPCB_RELEASE is the place to free what lParam refers to.
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPTITLE = 0x0001;  // the caption gets " Properties"
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;  // ppsp, not phpage
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_HASHELP = 0x0200;
inline constexpr DWORD PSH_MODELESS = 0x0400;
struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  // The number of entries in whichever array PSH_PROPSHEETPAGE selects: page records in ppsp, or
  // handles in phpage.
  UINT nPages;
  union {
    // Zero-based, and used unless PSH_USEPSTARTPAGE is set.
    UINT nStartPage;
    LPCWSTR pStartPage;  // PSH_USEPSTARTPAGE: a page title
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  void* pfnCallback;
};
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;

// The button ids of a sheet.
inline constexpr int IDAPPLY = 0x3021;  // 12321
inline constexpr int IDHELP_SHEET = 9;
inline constexpr int kSheetTabId = 0x3020;

inline constexpr UINT PSN_FIRST = 0u - 200u;
// The PSN_ codes reach the page's dialog procedure through WM_NOTIFY. To answer, it stores the
// result with DWLP_MSGRESULT and returns TRUE; returning the result directly has no effect.
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
// DWLP_MSGRESULT TRUE keeps the page.
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
// PSHNOTIFY.lParam TRUE for OK, FALSE for Apply; DWLP_MSGRESULT PSNRET_x.
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
// The user cancelled, so the page drops its pending edits. Changes already taken by an earlier
// Apply are not undone by this.
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
// Asked before a cancel takes effect; a DWLP_MSGRESULT of TRUE keeps the sheet open.
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1;  // the sheet stays, on that page
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;  // the sheet stays, on its page
// lParam has a meaning that depends on hdr.code, so read the code first.
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam index, lParam page handle
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;  // 0x468, wParam the page's window
// Withdraws the mark set by PSM_CHANGED for one page. Apply stays enabled while another page is
// still marked.
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;  // lParam the MSG
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;  // NULL once a modeless sheet closed
inline constexpr UINT PSM_SETTITLEW = WM_USER + 120;  // wParam PSH_PROPTITLE or 0

// A copy of the page record (dwSize bytes, at most PROPSHEETPAGEW's); NULL for a short one.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
// For a page that was never handed to a sheet. Once PropertySheetW or PSM_ADDPAGE has taken the
// handle, the sheet destroys it, and a second destruction would act on a dead handle.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal: 1 after OK, 0 after Cancel, -1 when the sheet cannot be made (no pages, a page
// template missing or damaged). PSH_MODELESS: the sheet's window (its owner's loop passes
// messages through PSM_ISDIALOGMESSAGE); after OK or Cancel PSM_GETCURRENTPAGEHWND answers
// NULL and the owner destroys the window.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);
