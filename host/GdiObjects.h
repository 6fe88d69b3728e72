// Description state as platform GDI objects: shared by the reference pages and by the DDI
// calls the driver is handed, so that both draw the same pixels and the same glyphs.
#pragma once

#include <memory>
#include <type_traits>

#include "Document.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace qv::host {

struct RegionDeleter {
  void operator()(HRGN r) const { DeleteObject(r); }
};
using RegionPtr = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

// Adds the path's figures to the DC's open path (between BeginPath and EndPath).
void AddPath(HDC dc, const Path& path);

// The LOGFONT of a description font (its height is the character height).
LOGFONTW LogFontFor(const Font& font);

// The clip's region within a page of width x height pixels; null when GDI cannot make it.
RegionPtr MakeClipRegion(const Clip& clip, LONG width, LONG height);

}  // namespace qv::host
