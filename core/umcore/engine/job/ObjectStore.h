// The print job's object store: factories for the drawing objects handed to modules, the
// per-page lists of kept objects, the journal bitmaps and fonts, and the two most-recently-used
// caches (256 brushes, 128 clip regions) that bound the GDI objects of a long document.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "CApiObjects.h"
#include "objects/BitmapBrushSource.h"
#include "objects/ObjBitmap.h"
#include "objects/ObjBrush.h"
#include "objects/ObjFont.h"
#include "objects/ObjPath.h"
#include "objects/ObjPen.h"
#include "objects/ObjRegion.h"

class CApiPrintJob;
class CFontDC;

class CObjectStore final : public CBitmapBrushSource {
 public:
  static constexpr size_t kBrushCacheSize = 256;
  static constexpr size_t kClipCacheSize = 128;

  // job: bound to new brushes and pens (may be null in tests); fonts: the font DC of the job's
  // printer data. hasRender: whether a render module is loaded (asked on every brush look-up).
  CObjectStore(CApiPrintJob* job, CFontDC* fonts);
  ~CObjectStore() override;
  CObjectStore(const CObjectStore&) = delete;
  CObjectStore& operator=(const CObjectStore&) = delete;

  // Factories: keep false gives an object the caller owns; keep true one the store keeps until
  // the end of the whole page (the caller must not delete it).
  CApiObjBitmap* NewBitmap(bool keep);
  CApiObjBrush* NewBrush(bool keep);
  CApiObjFont* NewFont(bool keep);
  CApiObjPath* NewPath(bool keep);
  CApiObjPen* NewPen(bool keep);
  CApiObjRegion* NewRegion(bool keep);

  // kind 0: null; -1: a new page bitmap (replacing the old one); other: a new journal bitmap.
  CObjBitmap* NewJobBitmap(int kind);
  bool RemoveJobBitmap(CApiObjBitmap* bitmap);
  CObjBitmap* GetPageBitmap() const { return pageBitmap_.get(); }
  void DeletePageBitmap();
  CObjBitmap* FindJobBitmap(DWORD journalId) const;

  // With a font the list takes it over; with null a new font gets its position as journal id.
  CApiObjFont* AddFont(CApiObjFont* font);
  bool RemoveFont(DWORD journalId);
  CApiObjFont* FindFont(DWORD journalId) const;

  CObjRegion* NewCachedRegion();
  // Moves a region of the clip cache to the front (a clip look-up found it).
  void TouchRegion(CObjRegion* region);
  CObjBrush* NewCachedBrush();
  CApiObjBrush* GetBitmapBrush(DWORD colorKey, CApiObjBitmap* target) override;
  bool RemoveBitmapBrush(DWORD colorKey, CApiObjBitmap* target);

  // End of a whole page: kept objects and journal bitmaps go (but those carried); fonts named
  // in keepFonts stay.
  void EndWholePage(const std::vector<DWORD>& keepFonts = {});
  // The journal bitmaps of the ending page that later pages name again (by journal id): a page
  // end keeps them. Each call replaces the list; empty carries none.
  void SetCarriedBitmaps(const std::vector<LONG>& ids) { carried_ = ids; }
  // A page end: the journal bitmaps go, but those carried.
  void EndPageBitmaps();
  // All journal bitmaps go, those carried too (the end of the document).
  void ClearJobBitmaps();
  void ClearBrushCache();

  size_t BrushCacheCount() const { return brushes_.size(); }
  size_t ClipCacheCount() const { return regions_.size(); }
  size_t FontCount() const { return fonts_.size(); }
  size_t JobBitmapCount() const { return jobBitmaps_.size(); }
  size_t KeptCount() const;
  const std::list<std::unique_ptr<CObjBrush>>& Brushes() const { return brushes_; }
  const std::list<std::unique_ptr<CObjRegion>>& Regions() const { return regions_; }

  // Test seam and job hook: whether a render module is loaded.
  void SetRenderLoaded(bool loaded) { renderLoaded_ = loaded; }

 private:
  bool RenderLoaded() const;
  // A brush of the cache stands for (key, target): it goes with its target bitmap.
  void ForgetBrushesOf(const CObjBitmap* bitmap);
  template <typename T>
  void ForgetBrushesOf(const std::vector<std::unique_ptr<T>>& bitmaps);

  CApiPrintJob* job_;
  CFontDC* fontDc_;
  bool renderLoaded_ = false;
  std::unique_ptr<CObjBitmap> pageBitmap_;
  std::vector<std::unique_ptr<CObjBitmap>> jobBitmaps_;
  std::vector<LONG> carried_;  // journal ids of the bitmaps a page end keeps
  std::vector<std::unique_ptr<CApiObjFont>> fonts_;
  std::list<std::unique_ptr<CObjBrush>> brushes_;    // most recently used first
  std::list<std::unique_ptr<CObjRegion>> regions_;  // most recently used first
  std::vector<std::unique_ptr<CApiObjBitmap>> keptBitmaps_;
  std::vector<std::unique_ptr<CApiObjFont>> keptFonts_;
  std::vector<std::unique_ptr<CApiObjBrush>> keptBrushes_;
  std::vector<std::unique_ptr<CApiObjPen>> keptPens_;
  std::vector<std::unique_ptr<CApiObjRegion>> keptRegions_;
  std::vector<std::unique_ptr<CApiObjPath>> keptPaths_;
};
