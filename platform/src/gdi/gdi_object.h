// GDI objects and their handle table. GDI objects are not kernel objects: they live in this
// table of their own, one handle space for pens, brushes, fonts, bitmaps, regions, palettes
// and DCs. The table owns every object; a handle stays valid until DeleteObject/DeleteDC.
//
// An object selected into a DC is not destroyed by DeleteObject: it is marked and goes when
// the last DC lets it go, so a DC never holds a dangling object.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi.h"

namespace qv::platform::gdi {

struct GdiObject {
  explicit GdiObject(DWORD objType) : type(objType) {}
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  // GetObject: copies the object's description (LOGPEN, LOGBRUSH, BITMAP or DIBSECTION,
  // LOGFONTW/A, palette entry count ...) into out when it is not null. Returns the bytes
  // written, or the bytes needed when out is null; 0 on error. wide: GetObjectW vs GetObjectA.
  virtual int Describe(int cb, void* out, bool wide) const;

  // UnrealizeObject: brushes reset their origin binding; others do nothing.
  virtual BOOL Unrealize() { return TRUE; }

  const DWORD type;            // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL, OBJ_DC, OBJ_MEMDC
  HGDIOBJ handle = nullptr;    // set by GdiRegister
  bool stock = false;          // stock objects ignore DeleteObject
  int selectCount = 0;         // DCs that hold it selected (a bitmap: at most one)
  bool deletePending = false;  // DeleteObject came while selected
};

// Takes ownership and returns the new handle (null when obj is null).
HGDIOBJ GdiRegister(std::unique_ptr<GdiObject> obj);

// The object behind a handle, or null for an unknown or deleted handle.
GdiObject* GdiLookup(HGDIOBJ h);

// Like GdiLookup, but also finds an object whose deletion is pending (for DCs that still
// hold it).
GdiObject* GdiLookupHeld(HGDIOBJ h);

// Typed lookup: null when the handle is unknown or of another type.
template <typename T>
T* GdiLookupAs(HGDIOBJ h, DWORD type) {
  GdiObject* o = GdiLookup(h);
  return (o && o->type == type) ? static_cast<T*>(o) : nullptr;
}

// Removes the object from the table and destroys it, unless it is stock or selected
// (then it is destroyed on its last release). Returns false for an unknown handle.
bool GdiDestroy(HGDIOBJ h);

// Selection bookkeeping for DCs: GdiAddRef on select, GdiRelease on deselect (the latter
// destroys an object whose deletion was pending).
void GdiAddRef(GdiObject* o);
void GdiRelease(GdiObject* o);

// Stock objects are created on first use. Fonts come from the text layer through this
// factory (index SYSTEM_FONT, DEFAULT_GUI_FONT, ...); its default, a weak definition,
// answers null until the text layer provides one.
std::unique_ptr<GdiObject> GdiCreateStockFont(int index);

// Number of live objects (for tests that look for leaks).
std::size_t GdiObjectCount();

}  // namespace qv::platform::gdi
