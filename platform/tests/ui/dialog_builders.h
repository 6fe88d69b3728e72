// Dialog templates for the window-system tests: a control item and a captioned popup in a
// chosen face, written into the bytes the dialog manager reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"

namespace qv::platform::uitest {

inline DialogItem Item(WORD cls, std::u16string text, DWORD id, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  DialogItem i;
  i.windowClass = DialogField::Ordinal(cls);
  i.text = DialogField::Text(std::move(text));
  i.id = id;
  i.style = style | WS_CHILD | WS_VISIBLE;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  return i;
}

// A template without a size gets 200 × 120 dialog units.
inline std::vector<BYTE> Bytes(DialogTemplate t, const std::u16string& face = u"MS Sans Serif", WORD points = 8) {
  t.style |= DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.pointSize = points;
  t.typeface = face;
  if (!t.cx) t.cx = 200;
  if (!t.cy) t.cy = 120;
  t.title = u"Driver";
  return WriteDialogTemplate(t);
}

}  // namespace qv::platform::uitest
