/*
 * Owns the drawing objects of a print job and decides how long each lives. Objects made with keep
 * set, and the journal's bitmaps and fonts, sit in lists that the page-end methods empty or thin
 * out; objects made without keep belong to the caller. Regions and bitmap brushes live in bounded
 * lists ordered by last use, where a full list recycles its last entry. Cached brushes are matched
 * to bitmaps by key, so the methods that free a bitmap first drop the brushes made for it.
 */
#include "job/ObjectStore.h"

#include <algorithm>
#include <new>

#include "CApiPrintJob.h"

// The job and the font context are borrowed; the store does not delete them.
CObjectStore::CObjectStore(CApiPrintJob* job, CFontDC* fonts) : job_(job), fontDc_(fonts) {}

CObjectStore::~CObjectStore() = default;

bool CObjectStore::RenderLoaded() const {
  return renderLoaded_ || (job_ && job_->GetRender() != nullptr);
}

// With keep false the caller must delete the result. With keep true the list owns it and the
// pointer holds until EndWholePage clears the list. Null comes back when the allocation fails.
template <typename T, typename Make>
static T* MakeObject(bool keep, std::vector<std::unique_ptr<T>>& kept, Make make) {
  std::unique_ptr<T> object(make());
  if (!object) return nullptr;
  if (!keep) return object.release();
  kept.push_back(std::move(object));
  return kept.back().get();
}

CApiObjBitmap* CObjectStore::NewBitmap(bool keep) {
  return MakeObject<CApiObjBitmap>(keep, keptBitmaps_, [] { return new (std::nothrow) CObjBitmap(); });
}

CApiObjBrush* CObjectStore::NewBrush(bool keep) {
  // A kept brush is made without a job.
  CApiPrintJob* job = keep ? nullptr : job_;
  return MakeObject<CApiObjBrush>(keep, keptBrushes_,
                                  [job] { return new (std::nothrow) CObjBrush(job); });
}

CApiObjFont* CObjectStore::NewFont(bool keep) {
  CFontDC* dc = fontDc_;
  return MakeObject<CApiObjFont>(keep, keptFonts_, [dc] { return new (std::nothrow) CObjFont(dc); });
}

CApiObjPath* CObjectStore::NewPath(bool keep) {
  return MakeObject<CApiObjPath>(keep, keptPaths_, [] { return new (std::nothrow) CObjPath(); });
}

CApiObjPen* CObjectStore::NewPen(bool keep) {
  CApiPrintJob* job = job_;
  return MakeObject<CApiObjPen>(keep, keptPens_, [job] {
    auto* pen = new (std::nothrow) CObjPen();
    if (pen) pen->SetJob(job);
    return pen;
  });
}

CApiObjRegion* CObjectStore::NewRegion(bool keep) {
  return MakeObject<CApiObjRegion>(keep, keptRegions_, [] { return new (std::nothrow) CObjRegion(); });
}

// The key is read from the bitmap itself, so this must run while the bitmap still exists.
void CObjectStore::ForgetBrushesOf(const CObjBitmap* bitmap) {
  if (!bitmap) return;
  const uint64_t key = bitmap->GetGeneration();
  brushes_.remove_if([key](const auto& b) { return b->GetTargetKey() == key; });
}

template <typename T>
void CObjectStore::ForgetBrushesOf(const std::vector<std::unique_ptr<T>>& bitmaps) {
  if (bitmaps.empty() || brushes_.empty()) return;
  std::vector<uint64_t> keys;
  keys.reserve(bitmaps.size());
  for (const auto& b : bitmaps) keys.push_back(CObjBrush::TargetKeyOf(b.get()));
  // Sorted for the binary search below, which looks up each cached brush in one pass over the
  // cache.
  std::sort(keys.begin(), keys.end());
  brushes_.remove_if([&keys](const auto& b) { return std::binary_search(keys.begin(), keys.end(), b->GetTargetKey()); });
}

void CObjectStore::DeletePageBitmap() {
  ForgetBrushesOf(pageBitmap_.get());
  pageBitmap_.reset();
}

// Kind 0 makes nothing. Kind -1 replaces the single page bitmap, so earlier pointers to it become
// invalid. Other kinds append to the job list, where growth moves the owning pointers but not the
// bitmaps.
CObjBitmap* CObjectStore::NewJobBitmap(int kind) {
  if (kind == 0) return nullptr;
  if (kind == -1) {
    ForgetBrushesOf(pageBitmap_.get());
    pageBitmap_ = std::make_unique<CObjBitmap>();
    pageBitmap_->MarkPageBitmap();
    return pageBitmap_.get();
  }
  jobBitmaps_.push_back(std::make_unique<CObjBitmap>());
  return jobBitmaps_.back().get();
}

// Compares addresses only, so an unknown pointer is not dereferenced. The page bitmap is not in
// this list and gives false.
bool CObjectStore::RemoveJobBitmap(CApiObjBitmap* bitmap) {
  auto it = std::find_if(jobBitmaps_.begin(), jobBitmaps_.end(),
                         [bitmap](const auto& b) { return b.get() == bitmap; });
  if (it == jobBitmaps_.end()) return false;
  ForgetBrushesOf(it->get());
  jobBitmaps_.erase(it);
  return true;
}

CObjBitmap* CObjectStore::FindJobBitmap(DWORD journalId) const {
  for (const auto& b : jobBitmaps_) {
    if (b->GetJournalId() == journalId) return b.get();
  }
  return nullptr;
}

// A font passed in becomes the store's property and keeps its own id. With null a new one is made
// whose id is the current list size, so after two fonts it gets 2.
CApiObjFont* CObjectStore::AddFont(CApiObjFont* font) {
  if (font) {
    fonts_.emplace_back(font);
    return font;
  }
  auto made = std::make_unique<CObjFont>(fontDc_);
  made->SetId(static_cast<DWORD>(fonts_.size()));
  fonts_.push_back(std::move(made));
  return fonts_.back().get();
}

bool CObjectStore::RemoveFont(DWORD journalId) {
  auto it = std::find_if(fonts_.begin(), fonts_.end(),
                         [journalId](const auto& f) { return f->GetId() == journalId; });
  if (it == fonts_.end()) return false;
  fonts_.erase(it);
  return true;
}

CApiObjFont* CObjectStore::FindFont(DWORD journalId) const {
  for (const auto& f : fonts_) {
    if (f->GetId() == journalId) return f.get();
  }
  return nullptr;
}

CObjRegion* CObjectStore::NewCachedRegion() {
  if (regions_.size() < kClipCacheSize) {
    regions_.push_front(std::make_unique<CObjRegion>());
  } else {
    // When the cache is full, the least recently used region is cleared and handed out again; a
    // pointer still held to it now describes the new region.
    regions_.splice(regions_.begin(), regions_, std::prev(regions_.end()));
    regions_.front()->Clear();
  }
  return regions_.front().get();
}

void CObjectStore::TouchRegion(CObjRegion* region) {
  auto it = std::find_if(regions_.begin(), regions_.end(),
                         [region](const auto& r) { return r.get() == region; });
  if (it != regions_.end()) regions_.splice(regions_.begin(), regions_, it);
}

CObjBrush* CObjectStore::NewCachedBrush() {
  if (brushes_.size() >= kBrushCacheSize) {
    brushes_.splice(brushes_.begin(), brushes_, std::prev(brushes_.end()));
    brushes_.front()->Reset();
  } else {
    brushes_.push_front(std::make_unique<CObjBrush>(job_));
  }
  return brushes_.front().get();
}

// Looks first for a brush with the same colour and target. Once a renderer is loaded, a brush of
// the same colour is enough and is given the new target. Otherwise a solid brush is made. A hit
// moves to the front, away from recycling.
CApiObjBrush* CObjectStore::GetBitmapBrush(DWORD colorKey, CApiObjBitmap* target) {
  if (colorKey == static_cast<DWORD>(-2)) return nullptr;
  // Hatched brushes are skipped unless their key lies above 0xFFFFFF, outside the plain colours.
  auto eligible = [](CObjBrush& b) { return !b.IsHatched() || b.GetColorKey() > 0xFFFFFF; };
  const uint64_t targetKey = CObjBrush::TargetKeyOf(target);
  for (auto it = brushes_.begin(); it != brushes_.end(); ++it) {
    CObjBrush& b = **it;
    if (eligible(b) && b.GetTargetKey() == targetKey && b.GetColorKey() == colorKey) {
      brushes_.splice(brushes_.begin(), brushes_, it);
      return &b;
    }
  }
  if (RenderLoaded()) {
    for (auto it = brushes_.begin(); it != brushes_.end(); ++it) {
      CObjBrush& b = **it;
      if (eligible(b) && b.GetColorKey() == colorKey) {
        b.SetPatternBitmap(target);
        brushes_.splice(brushes_.begin(), brushes_, it);
        return &b;
      }
    }
  }
  // Larger keys can be found above but are not created here: 0x0000FF yields a solid red brush,
  // 0x01000000 yields null.
  if (colorKey > 0xFFFFFF) return nullptr;
  CObjBrush* brush = NewCachedBrush();
  brush->SetPatternBitmap(target);
  brush->SetColorKey(colorKey);
  brush->SetForeColor(colorKey);
  *brush->GetLogBrush() = {BS_SOLID, colorKey, 0};
  return brush;
}

// Hatched brushes match here too, unlike in GetBitmapBrush. The brush is freed, so pointers to it
// end.
bool CObjectStore::RemoveBitmapBrush(DWORD colorKey, CApiObjBitmap* target) {
  const uint64_t targetKey = CObjBrush::TargetKeyOf(target);
  auto it = std::find_if(brushes_.begin(), brushes_.end(), [&](const auto& b) {
    return b->GetTargetKey() == targetKey && b->GetColorKey() == colorKey;
  });
  if (it == brushes_.end()) return false;
  brushes_.erase(it);
  return true;
}

// Frees the kept objects and the journal fonts whose ids are not in keepFonts; an empty list frees
// all those fonts.
void CObjectStore::EndWholePage(const std::vector<DWORD>& keepFonts) {
  // Must precede the clear, because the brush keys are read from the bitmaps.
  ForgetBrushesOf(keptBitmaps_);
  keptBitmaps_.clear();
  keptFonts_.clear();
  keptBrushes_.clear();
  keptPens_.clear();
  keptRegions_.clear();
  keptPaths_.clear();
  EndPageBitmaps();
  std::erase_if(fonts_, [&](const auto& f) {
    return std::find(keepFonts.begin(), keepFonts.end(), f->GetId()) == keepFonts.end();
  });
}

void CObjectStore::EndPageBitmaps() {
  if (carried_.empty()) {
    ForgetBrushesOf(jobBitmaps_);
    jobBitmaps_.clear();
    return;
  }
  std::erase_if(jobBitmaps_, [this](const std::unique_ptr<CObjBitmap>& b) {
    // Bitmaps whose id is carried outlive the page along with their brushes: with 5 carried,
    // bitmap 5 stays and 7 goes.
    if (std::find(carried_.begin(), carried_.end(), static_cast<LONG>(b->GetJournalId())) != carried_.end()) return false;
    ForgetBrushesOf(b.get());
    return true;
  });
}

void CObjectStore::ClearJobBitmaps() {
  // Emptying the carried list first means no id holds a bitmap back at later page ends.
  carried_.clear();
  ForgetBrushesOf(jobBitmaps_);
  jobBitmaps_.clear();
}
// Pointers obtained from GetBitmapBrush are invalid after this.
void CObjectStore::ClearBrushCache() { brushes_.clear(); }

// Counts the six kept lists only, not journal objects, cached entries or objects handed to
// callers.
size_t CObjectStore::KeptCount() const {
  return keptBitmaps_.size() + keptFonts_.size() + keptBrushes_.size() + keptPens_.size() +
         keptRegions_.size() + keptPaths_.size();
}
