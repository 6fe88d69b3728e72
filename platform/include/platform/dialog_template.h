// Dialog templates (RT_DIALOG resources) in the two layouts Windows documents: the extended
// one (DLGTEMPLATEEX, DLGITEMTEMPLATEEX; dlgVer 1, signature 0xFFFF) and the plain one
// (DLGTEMPLATE, DLGITEMTEMPLATE). After each fixed head come variable-length fields: menu,
// window class and title for the dialog (then the font when the style has DS_SETFONT), class,
// title and creation data for an item. A field that names a menu, class or text is a WORD
// 0x0000 (none), a WORD 0xFFFF and an ordinal, or a NUL-terminated UTF-16 string; variable
// fields start at 2-byte boundaries and every item at a 4-byte boundary from the template's
// start.
//
// Templates come from module files, so they are outside input: ParseDialogTemplate checks
// every field against the size it is given and hands back a description the dialog manager
// can trust, with the offset of every item's fixed head for callers that change a copy of the
// template in place (move a button, grow the dialog).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window_styles.h"

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  WORD id;
};
// The fixed head of the extended layout.
struct DLGTEMPLATEEX {
  WORD dlgVer;
  WORD signature;
  DWORD helpID;
  DWORD exStyle;
  DWORD style;
  WORD cDlgItems;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
};
#pragma pack(pop)
struct DLGITEMTEMPLATEEX {
  DWORD helpID;
  DWORD exStyle;
  DWORD style;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  DWORD id;
};
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(offsetof(DLGTEMPLATE, cdit) == 8);
static_assert(offsetof(DLGTEMPLATE, cx) == 14);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);
static_assert(offsetof(DLGITEMTEMPLATE, id) == 16);
static_assert(sizeof(DLGTEMPLATEEX) == 26);
static_assert(offsetof(DLGTEMPLATEEX, style) == 12);
static_assert(offsetof(DLGTEMPLATEEX, cDlgItems) == 16);
static_assert(offsetof(DLGTEMPLATEEX, cx) == 22);
static_assert(sizeof(DLGITEMTEMPLATEEX) == 24);
static_assert(offsetof(DLGITEMTEMPLATEEX, x) == 12);
static_assert(offsetof(DLGITEMTEMPLATEEX, id) == 20);

// Atoms of the predefined control classes, as item templates name them.
inline constexpr WORD kDialogClassButton = 0x0080;
inline constexpr WORD kDialogClassEdit = 0x0081;
inline constexpr WORD kDialogClassStatic = 0x0082;
inline constexpr WORD kDialogClassListBox = 0x0083;
inline constexpr WORD kDialogClassScrollBar = 0x0084;
inline constexpr WORD kDialogClassComboBox = 0x0085;

namespace qv::platform {

// A menu, class or text field: an ordinal, a string, or nothing (ordinal 0, empty string).
struct DialogField {
  WORD ordinal = 0;
  bool isOrdinal = false;
  std::u16string text;

  static DialogField Ordinal(WORD n) { return DialogField{n, true, {}}; }
  static DialogField Text(std::u16string s) { return DialogField{0, false, std::move(s)}; }
  bool Empty() const { return !isOrdinal && text.empty(); }
  friend bool operator==(const DialogField&, const DialogField&) = default;
};

// What the fixed heads of a dialog and of an item share.
struct DialogHead {
  DWORD helpId = 0;  // extended layout only
  DWORD exStyle = 0;
  DWORD style = 0;
  SHORT x = 0;
  SHORT y = 0;
  SHORT cx = 0;
  SHORT cy = 0;
  friend bool operator==(const DialogHead&, const DialogHead&) = default;
};

struct DialogItem : DialogHead {
  DWORD id = 0;  // the plain layout's WORD id, widened (0xFFFF stays 0xFFFF)
  DialogField windowClass;
  DialogField text;
  std::vector<BYTE> creationData;
  std::size_t offset = 0;  // of the item's fixed head in the template
  friend bool operator==(const DialogItem&, const DialogItem&) = default;
};

struct DialogTemplate : DialogHead {
  bool extended = true;
  DialogField menu;
  DialogField windowClass;
  std::u16string title;
  // With DS_SETFONT in style. weight, italic and charset belong to the extended layout.
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string typeface;
  std::vector<DialogItem> items;
  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

// Reads a template of either layout. False, with a reason naming the field or item at fault,
// when a field runs past size, a string lacks its NUL, an item has no class, or a width or
// height is negative. Bytes after the last item are ignored.
bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate& out, std::string* why = nullptr);

// The bytes of a template (items' offsets and the font fields of the other layout are not
// read). ParseDialogTemplate gives the same description back, offsets set.
std::vector<BYTE> WriteDialogTemplate(const DialogTemplate& dialog);

}  // namespace qv::platform
