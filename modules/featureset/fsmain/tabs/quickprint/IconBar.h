// The Quick Print icon bar: which of the eight groups of the layout the model offers, the
// user's stored choice and order of them, and the columns the shown groups stand in.
#pragma once

#include <vector>

#include "GuiLayout.h"
#include "main_private_data.h"

namespace quickprint {

inline constexpr int kIconBarColumns = 5;
inline constexpr int kOrderEntries = 20;
// An entry of the stored order after the Edit Quick Print dialog: no group.
inline constexpr WORD kNoGroup = 0xFFFF;

// What the model and its options offer, worked out by the page.
struct GroupOffer {
  bool colour = true;
  bool leanTone = true;
  bool stapleAvailable = false;
  bool stapleInstalled = false;
  bool punchAvailable = false;
  bool punchInstalled = false;
  bool duplexAvailable = true;
  bool duplexInstalled = true;
};

// The stored order of the main section: the text ids of the chosen groups in bar order; entry
// 0 equal to 0 when no choice is stored.
void ReadQuickPrintOrder(const MAIN_PRIVATE_DATA* main, WORD order[kOrderEntries]);
void WriteQuickPrintOrder(MAIN_PRIVATE_DATA* main, const WORD order[kOrderEntries]);

// Marks availability on every record, then the shown groups and their slots: the layout's
// first five shown and available groups when no choice is stored (the others moved behind
// them), else the stored groups that are available, in the stored order.
void ArrangeGroups(GuiLayoutTree* tree, const WORD order[kOrderEntries], const GroupOffer& offer);

// Only the first five shown top-level records stay shown; the others are marked hidden and
// their controls (the children's too) hidden.
void KeepFirstFiveShown(GuiLayoutTree* tree);

// The left edges of the five columns on a page `pageWidth` wide with the margin `margin` (both
// in pixels). In a right-to-left language the first column starts after the remainder of the
// division, and the later ones move by the column width less the first group's width.
std::vector<LONG> IconBarColumnLefts(LONG pageWidth, LONG margin, bool rightToLeft, LONG firstGroupWidth);

// Places the shown groups of the tree in the columns of `page` (at most five; later shown
// groups are hidden): each picture and label keeps its size and its offset inside its group.
void LayoutIconBar(GuiLayoutTree* tree, HWND page, bool rightToLeft);

// The icons' rectangles in the page and whether the mouse is over each.
struct IconHover {
  RECT rect[8] = {};
  BYTE over[8] = {};
  // The flags for the point (strictly inside a rectangle is over it); each change invalidates
  // that rectangle in `window` (when given). The number of flags that changed.
  int Track(HWND window, POINT point);
};
// The hover highlight over the whole of an icon's window: a light rounded rectangle.
bool DrawIconHighlight(HWND icon, HDC dc);

// The slots of the eight groups by name, -1 for another name.
int GroupSlot(const WCHAR* name);

// The control id of a picture or label of the bar by its name; 0 for another name.
int LayoutControlId(const WCHAR* name);
// The slot whose picture has that name, -1 for another name.
int PictureSlot(const WCHAR* name);
// Gives every control of the tree the id of its name (the children of groups included).
void AssignControlIds(GuiLayoutTree* tree);
// The names of the pictures' window procedures in a layout, by slot.
extern const WCHAR* const kIconProcedureNames[8];

// One flag per slot: the top-level record of that group is shown.
void GetShownGroups(const GuiLayoutTree& tree, BYTE shown[8]);
// True when no top-level record is shown (a missing record ends the search).
bool IsIconBarEmpty(const GuiLayoutTree& tree);

}  // namespace quickprint
