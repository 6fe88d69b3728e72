// The rules of the Add/Edit Security Watermark and Adjust Calibration dialogs that need no
// window: the vocabularies of their lists, the bitmaps and colours of their swatches, the
// calibration labels, the check of a definition on OK, the colour and overprint facts of the
// printer, the font list and the per-language layout corrections.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"
#include "printer_setup.h"
#include "security_wmark_record.h"

namespace qv::swm {

// One entry of a text list: the module text that names it and the value stored for it.
struct SwmListItem {
  WORD textId;
  DWORD value;
};
struct SwmColourItem {
  WORD textId;
  COLORREF color;
};

std::span<const SwmListItem> LineItemList();
std::span<const SwmListItem> StyleList();
std::span<const SwmListItem> SizeList();
std::span<const SwmListItem> AngleList();
std::span<const SwmListItem> FooterPositionList();
std::span<const SwmListItem> PatternList();
std::span<const SwmListItem> ShadingList();
std::span<const SwmListItem> ContrastList();
// Black, Cyan, Magenta; Black alone without colour.
std::span<const SwmColourItem> ColourList(bool colourAvailable);

// The first entry holding the value, or -1.
int FindItemByValue(std::span<const SwmListItem> items, DWORD value);
// The first of the 16-bit item data equal to the value (compared in 16 bits), else 0.
int SelectIndexByItemData(std::span<const DWORD> itemData, WORD value);

// The GDI character set of a code page.
BYTE CharsetFromCodePage(UINT codePage);

// The text of the shading (0 Light, 1 Normal, 2 Dark) and of the contrast (0-8); 0: empty.
WORD ShadingTextId(DWORD shading);
WORD ContrastTextId(DWORD contrast);

// The colour family a swatch is drawn in: Black whenever the printer is locked to black and
// white, else the definition's colour name id.
DWORD SwatchFamily(DWORD colorNameId, const PRINTER_SETUP_BLOCK* setup);
// The 16 x 16 swatch colour of the calibration lists.
COLORREF CalibrationSwatchColour(DWORD family, DWORD shading);
// The contrast picture drawn over a swatch; a level outside 0-8 uses level 4's.
WORD ContrastBitmapId(DWORD family, DWORD level);
// The picture of a background pattern item; a pattern above 7 uses Wave's.
WORD PatternBitmapId(DWORD family, DWORD pattern);
// The picture of a colour item by its item data.
WORD ColourBitmapId(DWORD itemData);

// The printer is set up for black and white: bit 7 of the lock word, whether the black-and-white
// group lock or the monochrome lockdown set it (the print road prints black and white on it).
bool BlackAndWhiteLocked(const PRINTER_SETUP_BLOCK* setup);
// The setup makes every definition overprint.
bool OverprintForced(const PRINTER_SETUP_BLOCK* setup);

// Colour facts of the printer; the section is the main private section, header included.
struct SwmColourFacts {
  bool colorPrinter = false;
  bool monochromeOnly = false;
  LONG colorUIType = 0;
};
enum class SwmColour { kAvailable, kUnavailable, kForceBlackAndWhite };
SwmColour DecideColour(const SwmColourFacts& facts, const PRINTER_SETUP_BLOCK* setup, const BYTE* pMain,
                       size_t cbMain);
// Turns the section's colour settings to black and white (colour mode, ICM, monitor
// simulation, colour table, gloss bits). Nothing when the section is too short.
void ForceBlackAndWhite(BYTE* pMain, size_t cbMain, LONG colorUIType);

// The check on OK: 0 when the definition may be kept, else the message (8029 name, 8033 no
// item, 8030 no text). For a line message the first user-defined line (1-3) gets the focus,
// 0 when there is none.
struct SwmValidation {
  WORD message = 0;
  int focusLine = 0;
};
SwmValidation ValidateDefinition(const SECURITY_WMARK_RECORD& r);

// The face list: TrueType faces only, one of each name ignoring case (the first kept), sorted
// in byte order.
struct SwmFace {
  std::string name;
  DWORD fontType = 0;
};
std::vector<std::string> BuildFaceList(const std::vector<SwmFace>& reported);
// The index of the stored face ignoring case; else, for the East Asian UI types whose default
// face is stored, the index of its localized name (exact); else 0.
int SelectFaceIndex(const std::vector<std::string>& faces, const char* stored, BYTE uiType,
                    const std::string& localizedDefault);
// The default face of an East Asian UI type and the text of its localized name; null and 0
// for the others.
const char* DefaultFaceOf(BYTE uiType, WORD* localizedTextId);

// Per-language corrections of the properties dialog, in client pixels: W widens, S moves,
// T moves the left edge only.
struct SwmLayoutOp {
  char op;  // 'W', 'S', 'T'
  int id;
  int n;
};
std::vector<SwmLayoutOp> PropertiesLayout(BYTE uiType, WORD language, bool vista);
// The drop-down width of the three line lists, 0 to keep the template's.
int LineListDropWidth(BYTE uiType);
// The user-interface language types that read right to left.
bool RightToLeftUiType(BYTE uiType);

}  // namespace qv::swm
