// Doubles of the job-controller tests and benchmarks: a small journal writer that follows the
// record layouts and the framing rules (independent of the front end's writer), a print-job
// double with the controller's side (object tables, page buffer, dispatch into a text log and
// into feature sets), and an in-memory printer data with a base-features record.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CApiFeatureSet.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "controller/ControllerJob.h"
#include "draw_records.h"
#include "job/ObjectStore.h"
#include "journal_records.h"
#include "objects/ObjBrush.h"
#include "objects/ObjPath.h"
#include "objects/ObjPen.h"
#include "objects/ObjRegion.h"
#include "pagefile/CPageBuffer.h"
#include "platform/registry.h"
#include "players/RectClipRing.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace ctltest {

// A journal font that keeps the arguments of the font player's size preparation.
class RecordingFont : public qv::testing::FakeObjFont {
 public:
  // The preparation is not computed, just noted. The starting kind of -1 lets a test tell a font
  // that was not prepared from one prepared with kind 0.
  struct XForm {
    LONG resolution = 0;
    FLOAT factor = 0;
    bool rotate = false;
    int kind = -1;
  };
  void CalculateXForm(LONG resolution, FLOAT factor, bool rotate, int kind) override {
    xform = {resolution, factor, rotate, kind};
  }
  XForm xform;
};

// ---------------------------------------------------------------- journal writer ----------

class JournalWriter {
 public:
  using Bytes = std::vector<BYTE>;

  // The size in the header counts the header itself, so a body of 8 bytes gives
  // sizeof(JOURNAL_RECORD_HEADER) + 8. An empty body is left out of the copy and yields a bare
  // header.
  static Bytes Record(BYTE type, BYTE flags, const Bytes& body) {
    Bytes r(sizeof(JOURNAL_RECORD_HEADER) + body.size());
    JOURNAL_RECORD_HEADER h{JOURNAL_RECORD_TAG, static_cast<DWORD>(r.size()), type, flags, 0};
    std::memcpy(r.data(), &h, sizeof h);
    if (!body.empty()) std::memcpy(r.data() + sizeof h, body.data(), body.size());
    return r;
  }
  template <typename T>
  static void Put(Bytes& b, size_t at, const T& v) {
    // Grows the buffer when the value does not fit and overwrites in place otherwise, so passing
    // b.size() as the position appends. The byte copy needs no alignment of the position, but T
    // has to be trivially copyable.
    if (b.size() < at + sizeof v) b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
  }
  // Whole record bytes from a fixed struct (its header filled here) and a tail.
  template <typename T>
  static Bytes Fixed(T rec, BYTE type, const Bytes& tail = {}, BYTE flags = 0) {
    // The record comes in by value, so filling its header leaves the caller's copy alone. The tail
    // starts right after the struct, which is why the builders below compute their offsets as
    // sizeof r plus the tail bytes written so far.
    rec.hdr = JOURNAL_RECORD_HEADER{JOURNAL_RECORD_TAG, static_cast<DWORD>(sizeof rec + tail.size()), type, flags, 0};
    Bytes r(sizeof rec);
    std::memcpy(r.data(), &rec, sizeof rec);
    r.insert(r.end(), tail.begin(), tail.end());
    return r;
  }

  static Bytes StartDoc(const std::u16string& name, const BYTE* devmode, size_t cb) {
    JREC_START_DOC_RECORD r{};
    // A longer name is cut to leave one character free; the record starts zeroed, so the stored
    // name is terminated either way.
    const size_t n = std::min<size_t>(name.size(), JREC_START_DOC_NAME_CHARS - 1);
    std::memcpy(r.JREC_START_DOC_NAME, name.data(), n * 2);
    return Fixed(r, JREC_START_DOC, Bytes(devmode, devmode + cb));
  }
  static Bytes Clip(LONG id, RECT bounds, const std::vector<RECT>& rects = {}) {
    JREC_CLIP_RECORD r{};
    r.lClipId = id;
    r.rclBounds = bounds;
    // Each RECT takes 16 bytes, four 32-bit values, so three rectangles give cbData 48. With no
    // rectangles the record carries its bounds, a count of 0 and no tail.
    r.cbData = static_cast<DWORD>(rects.size() * 16);
    r.dwPathFormat = JPATHFMT_FIXED;
    r.dwKind = JCLIP_KIND_RECTANGLES;
    Bytes tail(rects.size() * 16);
    if (!rects.empty()) std::memcpy(tail.data(), rects.data(), tail.size());
    return Fixed(r, JREC_CLIP, tail);
  }
  static Bytes Font(DWORD id, const std::u16string& face, DWORD weight = 400, DWORD flags = 0) {
    JREC_FONT_RECORD r{};
    r.dwFontId = id;
    r.eM11 = r.eM22 = 1.0f;
    r.fwdUnitsPerEm = 2048;
    r.usWinWeight = weight;
    r.flFont = flags;
    // One zero character more than the name, so the face is terminated in the tail: "Arial" takes
    // 12 bytes. Its offset is sizeof r because nothing precedes it there.
    Bytes tail((face.size() + 1) * 2, 0);
    std::memcpy(tail.data(), face.data(), face.size() * 2);
    r.dpNames[JFONT_NAME_FACE] = sizeof r;
    return Fixed(r, JREC_FONT, tail);
  }
  // Arguments of TextOut with defaults for a plain run, so a test names just what it is about. The
  // glyph count is taken from positions, not from text, and the two may differ in length.
  struct Text {
    std::u16string text;
    std::vector<POINT> positions;
    RECT box{0, 0, 0, 0};
    DWORD font = 1;
    LONG clip = 0;
    DWORD fore = 0;
    DWORD opaque = JOURNAL_BRUSH_NONE;
    std::vector<RECT> extra;
    bool hasOpaque = false;
    RECT opaqueRect{0, 0, 0, 0};
    DWORD mix = 0x0D0D;
  };
  // The tail is laid out as characters, positions, extra rectangles, opaque rectangle. Each offset
  // is taken from the tail's size just before its part is appended, so moving an append without
  // its offset line would point the reader at the wrong bytes. Three characters take 6 bytes and
  // put the positions at sizeof r + 6. Absent rectangles keep offset 0.
  static Bytes TextOut(const Text& t) {
    JREC_TEXTOUT_RECORD r{};
    r.rclTextBox = t.box;
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.dwFontId = t.font;
    r.lClipId = t.clip;
    r.cGlyphs = static_cast<DWORD>(t.positions.size());
    r.dwForeBrush = t.fore;
    r.dwOpaqueBrush = t.opaque;
    r.mix = t.mix;
    r.cExtraRects = static_cast<DWORD>(t.extra.size());
    Bytes tail;
    // Written low byte first, which makes the tail little-endian UTF-16 whatever the host's byte
    // order.
    for (char16_t c : t.text) {
      tail.push_back(static_cast<BYTE>(c & 0xFF));
      tail.push_back(static_cast<BYTE>(c >> 8));
    }
    r.dpPositions = static_cast<DWORD>(sizeof r + tail.size());
    for (const POINT& p : t.positions) Put(tail, tail.size(), p);
    if (!t.extra.empty()) {
      r.dpExtraRects = static_cast<DWORD>(sizeof r + tail.size());
      for (const RECT& e : t.extra) Put(tail, tail.size(), e);
    }
    if (t.hasOpaque) {
      r.dpOpaqueRect = static_cast<DWORD>(sizeof r + tail.size());
      Put(tail, tail.size(), t.opaqueRect);
    }
    return Fixed(r, JREC_TEXTOUT, tail);
  }
  static Bytes Paint(RECT bounds, DWORD brush, LONG clip = JOURNAL_CLIP_BOUNDS, DWORD mix = 0x0D0D) {
    JREC_PAINT_RECORD r{};
    r.rclBounds = bounds;
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lClipId = clip;
    r.dwBrush = brush;
    r.mix = mix;
    return Fixed(r, JREC_PAINT);
  }
  static Bytes LineTo(POINT a, POINT b, DWORD brush, LONG clip = JOURNAL_CLIP_NONE) {
    JREC_LINETO_RECORD r{};
    // The right and bottom edges of a RECT are exclusive, so 1 is added to take in the end points.
    // A line from (10, 5) to (2, 5) gets the bounds 2, 5, 11, 6; without the addition a horizontal
    // or vertical line would have empty bounds.
    r.rclBounds = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lClipId = clip;
    r.dwBrush = brush;
    r.x1 = a.x;
    r.y1 = a.y;
    r.x2 = b.x;
    r.y2 = b.y;
    r.mix = 0x0D0D;
    return Fixed(r, JREC_LINETO);
  }
  // The destination serves both as bounds and as target, and no clip is named, so the whole
  // rectangle is drawn. With the default source of 0 the call describes a blit by brush and raster
  // operation alone.
  static Bytes BitBlt(RECT dst, DWORD brush, DWORD rop4, LONG source = 0, POINT src = {0, 0}, BYTE flags = 0) {
    JREC_BITBLT_RECORD r{};
    r.rclBounds = dst;
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lSourceId = source;
    r.dwBrush = brush;
    r.lClipId = JOURNAL_CLIP_NONE;
    r.rclTarget = dst;
    r.ptlSource = src;
    r.rop4 = rop4;
    return Fixed(r, JREC_BITBLT, {}, flags);
  }
  static Bytes Bitmap(DWORD id, LONG cx, LONG cy, DWORD format = 6) {
    JREC_BITMAP_RECORD r{};
    r.dwBitmapId = id;
    r.cx = cx;
    r.cy = cy;
    r.dwFormat = format;
    return Fixed(r, JREC_BITMAP);
  }
  // The rows are taken as they are, without checking them against the size given to Bitmap; the
  // two records are tied together by the id alone.
  static Bytes Bits(DWORD id, const Bytes& rows) {
    JREC_BITMAP_BITS_RECORD r{};
    r.dwBitmapId = id;
    r.cbBits = static_cast<DWORD>(rows.size());
    return Fixed(r, JREC_BITMAP_BITS, rows);
  }
  static Bytes FillPath(const std::vector<POINT>& pts, DWORD brush, RECT bounds) {
    JREC_FILLPATH_RECORD r{};
    r.rclBounds = bounds;
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lClipId = JOURNAL_CLIP_NONE;
    r.dwBrush = brush;
    r.cCurves = 1;
    r.dwPathFormat = JPATHFMT_ALTERNATE;
    r.mix = 0x0D0D;
    Bytes tail;
    // One block holds the whole figure, hence both the begin and the last-block flag and a curve
    // count of 1. The block header goes in at position 0, ahead of the points it counts.
    Put(tail, 0, JPATH_BLOCK{JPATH_BEGINSUBPATH | JPATH_CLOSEFIGURE | JPATH_LAST_BLOCK,
                             static_cast<DWORD>(pts.size())});
    for (const POINT& p : pts) Put(tail, tail.size(), p);
    return Fixed(r, JREC_FILLPATH, tail);
  }
  static Bytes StrokePath(const std::vector<POINT>& pts, DWORD brush, RECT bounds, FLOAT width = 1.0f) {
    JREC_STROKEPATH_RECORD r{};
    r.rclBounds = bounds;
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lClipId = JOURNAL_CLIP_NONE;
    r.dwBrush = brush;
    r.cCurves = 1;
    r.eWidth = width;
    r.eWidthScale = 1.0f;
    r.dwPathFormat = JPATHFMT_ALTERNATE;
    r.mix = 0x0D0D;
    Bytes tail;
    // Unlike the block of FillPath this one lacks the close flag, so the stroke does not join the
    // last point back to the first.
    Put(tail, 0, JPATH_BLOCK{JPATH_BEGINSUBPATH | JPATH_LAST_BLOCK, static_cast<DWORD>(pts.size())});
    for (const POINT& p : pts) Put(tail, tail.size(), p);
    return Fixed(r, JREC_STROKEPATH, tail);
  }
  static Bytes Escape(DWORD flags, const std::string& data) {
    ESCAPE_RECORD r{};
    // The data travels in a single chunk, which is therefore first and last at once and has equal
    // total and chunk sizes.
    r.dwFlags = flags | ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST;
    r.cbTotal = r.cbChunk = static_cast<DWORD>(data.size());
    return Fixed(r, JREC_ESCAPE, Bytes(data.begin(), data.end()));
  }

  // The records framed into journal buffers of bufferSize bytes: padding to 4 before every
  // header, a header (20 bytes of a bits record) never straddling, escapes never straddling.
  static std::vector<Bytes> Frame(const std::vector<Bytes>& records, size_t bufferSize = JOURNAL_BUFFER_SIZE) {
    std::vector<Bytes> pieces;
    Bytes cur;
    // Skipping an empty buffer matters at the end: when the last record filled its buffer exactly,
    // the loop has already stored it and the final flush must not add an empty piece.
    auto flush = [&] {
      if (!cur.empty()) pieces.push_back(cur);
      cur.clear();
    };
    for (const Bytes& r : records) {
      const BYTE type = r[8];
      // The least part of a record that has to fit in the current buffer. The type is read from
      // byte 8, after the tag and the size. An escape asks for its full length, so callers keep
      // escapes within bufferSize.
      const size_t minimum = type == JREC_BITMAP_BITS ? 20 : (type == JREC_ESCAPE ? r.size() : 12);
      size_t padded = (cur.size() + 3) & ~size_t{3};
      // With 64-byte buffers and 50 bytes used, padding leads to 52. A 12-byte header still fits,
      // as 52 + 12 is 64, and the body goes on in the next buffer; a bits record needs 72 and
      // starts a new one. A buffer closed here keeps its 50 bytes, without the padding.
      if (padded + minimum > bufferSize) {
        flush();
        padded = 0;
      }
      cur.resize(padded, 0);
      size_t at = 0;
      while (at < r.size()) {
        // Following the same example, a plain record of 30 bytes puts 12 into the remaining room,
        // the full buffer is stored, and the other 18 open the next buffer. No padding is inserted
        // at such a break.
        const size_t room = bufferSize - cur.size();
        const size_t take = std::min(room, r.size() - at);
        cur.insert(cur.end(), r.begin() + static_cast<std::ptrdiff_t>(at),
                   r.begin() + static_cast<std::ptrdiff_t>(at + take));
        at += take;
        if (cur.size() == bufferSize) flush();
      }
    }
    flush();
    return pieces;
  }
};

// ------------------------------------------------------------ print-job double ------------

class ControllerJob : public qv::testing::FakePrintJob, public CControllerJob {
 public:
  explicit ControllerJob(CApiPrinterData* pd) : FakePrintJob(pd), store_(this, nullptr) {}
  ~ControllerJob() override {
    // The hook runs before anything is torn down, so it can still read the log and the captured
    // values of a job that the code under test deletes.
    if (onDelete) onDelete(this);
    for (auto* s : sets_) delete s;
  }

  std::vector<std::string> log;
  std::function<void(ControllerJob*)> onDelete;
  bool docStarted = false;
  bool failJobStartDoc = false;

  // The recording feature set (or any feature set) that receives every dispatch, phase 1.
  void AddFeatureSet(CApiFeatureSet* set) {
    // The job takes ownership and deletes the set in its destructor, so sets must come from new.
    // The list is refreshed after each push_back because the vector may have moved its array.
    sets_.push_back(set);
    list_.ppSets = reinterpret_cast<CApiCommonFeatureSet**>(sets_.data());
    list_.count = static_cast<DWORD>(sets_.size());
    set->SetPrintJob(this);
  }
  // Stored without ownership: the destructor does not delete the poster set, and the dispatch
  // loops do not reach it through this pointer.
  void SetPoster(CApiCommonFeatureSet* poster) { poster_ = poster; }

  // ---- CApiPrintJob beyond the double ----
  FEATURESET_LIST* GetFeatureSets() override { return sets_.empty() ? nullptr : &list_; }
  CApiCommonFeatureSet* GetPosterFeatureSet() override { return poster_; }
  // A second call rewinds the existing buffer instead of making a new one, so a pointer from
  // pageBuffer() stays good. Nothing in this class drops the buffer, and IsPageBuffering therefore
  // answers TRUE from the first call on.
  void BeginPageBuffer() override {
    if (pageBuffer_) pageBuffer_->Rewind();
    else pageBuffer_ = std::make_unique<CPageBuffer>();
  }
  BOOL IsPageBuffering() override { return pageBuffer_ ? TRUE : FALSE; }
  void PlayPageBuffer(LONG top, LONG bottom, LONG offset, DWORD mask) override {
    if (pageBuffer_) pageBuffer_->Play(this, top, bottom, offset, mask);
  }
  PAGE_INFO_PAIR* GetPageList() override { return pageList_; }
  // Kept brushes, regions, paths and pens are real drawing objects, freed at the end of the page.
  CApiObjBrush* NewBrush(bool keep) override { return Made(std::make_unique<CObjBrush>(this), keep, keptBrushes_); }
  CApiObjRegion* NewRegion(bool keep) override { return Made(std::make_unique<CObjRegion>(), keep, keptRegions_); }
  CApiObjPath* NewPath(bool keep) override { return Made(std::make_unique<CObjPath>(), keep, keptPaths_); }
  CApiObjPen* NewPen(bool keep) override { return Made(std::make_unique<CObjPen>(), keep, keptPens_); }
  // A new object: kept by the job (and gone with it) when asked, else the caller's.
  template <class T>
  static T* Made(std::unique_ptr<T> made, bool keep, std::vector<std::unique_ptr<T>>& kept) {
    // Releasing hands the object over, and the caller has to delete it. A kept one stays valid
    // until JobEndPage clears its list; further additions move the owning pointers, not the
    // objects.
    if (!keep) return made.release();
    kept.push_back(std::move(made));
    return kept.back().get();
  }
  size_t KeptBrushCount() const { return keptBrushes_.size(); }

  // ---- CControllerJob ----
  BOOL JobStartDoc(bool capture) override {
    // A repeated start succeeds without a second log entry or a second StartDoc to the sets.
    // JobEndDoc resets the flag, so the next document is announced again.
    if (docStarted) return TRUE;
    docStarted = true;
    Log(std::string("JobStartDoc") + (capture ? " capture" : ""));
    for (auto* s : sets_) s->StartDoc(1);
    // The forced failure is reported after the log entry and the StartDoc calls, so a test sees
    // both even when the start is refused.
    return failJobStartDoc ? FALSE : TRUE;
  }
  BOOL JobEndDoc() override {
    docStarted = false;
    Log("JobEndDoc");
    for (auto* s : sets_) s->EndDoc(1);
    return TRUE;
  }
  BOOL JobStartPage(DWORD page, DWORD flags) override {
    Log("JobStartPage " + std::to_string(page) + " " + std::to_string(flags));
    for (auto* s : sets_) s->StartPage(1, static_cast<int>(page), flags);
    return TRUE;
  }
  // The sets get EndPage first, while the page's objects still exist; then the store, the clip
  // ring and the kept objects are emptied. Pointers got from NewBrush(true) and its siblings are
  // dead afterwards. Blank pages add to the sheet count too.
  BOOL JobEndPage(BYTE blank) override {
    Log("JobEndPage " + std::to_string(blank));
    for (auto* s : sets_) s->EndPage(1, blank);
    store_.EndWholePage();
    ring_.Clear();
    keptBrushes_.clear();
    keptRegions_.clear();
    keptPaths_.clear();
    keptPens_.clear();
    ++sheets_;
    return TRUE;
  }
  void FlushPartialSheet(bool nup) override { Log(std::string("FlushPartialSheet ") + (nup ? "1" : "0")); }
  void SetPageList(PAGE_ORDER_ENTRY* list) override { pageList_ = list; }
  JOB_RECORD_CARRY* GetRecordCarry() override { return &carry_; }
  void ResetRecordCarry() override { carry_ = JOB_RECORD_CARRY{}; }
  JOB_BITS_STREAM* GetBitsStream() override { return &bits_; }
  // One block of 1024 bytes is reused and zeroed on each call, so a second call wipes what an
  // earlier pointer shows. GetTagBlock gives null before the first call and after DropTagBlock.
  BYTE* NewTagBlock() override {
    if (!tag_) tag_ = std::make_unique<BYTE[]>(1024);
    std::memset(tag_.get(), 0, 1024);
    return tag_.get();
  }
  BYTE* GetTagBlock() override { return tag_.get(); }
  void DropTagBlock() override { tag_.reset(); }
  // The handle is just remembered, with no write to it and no close. This switch leaves a log
  // entry, whereas SetCaptureFile changes the handle silently.
  bool SwitchCaptureToFile(HANDLE h) override {
    Log("SwitchCaptureToFile");
    capture_ = h;
    return true;
  }
  void SetCaptureFile(HANDLE h) override { capture_ = h; }
  void SetDocumentName(const WCHAR* name) override { documentName = name ? name : u""; }
  DWORD GetRopCode(BYTE rop3) override { return RopCodeOf(rop3); }
  bool DeleteUserValue(const char*, const char* value) override {
    deletedUserValues.push_back(value ? value : "");
    return true;
  }
  // The per-user values asked for, taken or only read, in order; none is there.
  bool TakeUserValue(const char*, const char* value, void*, DWORD*) override {
    userValueReads.push_back(value ? value : "");
    return false;
  }
  bool ReadRegistryA(HKEY root, const char*, const char* value, void*, DWORD*) override {
    // Reads under other roots also answer false but are not noted, which keeps the list to
    // per-user values.
    if (root == HKEY_CURRENT_USER) userValueReads.push_back(value ? value : "");
    return false;
  }
  void SetRerunFlag(bool rerun) override { rerun_ = rerun; }
  LONG GetSheetCount() override { return sheets_; }
  bool IsDrawingApplication() override { return drawingApp; }
  CObjectStore* GetObjectStore() override { return &store_; }
  CApiObjFont* AddJournalFont() override {
    fonts_.push_back(std::make_unique<RecordingFont>());
    // The id is the font's index at the time it is added, so the first font gets 0 and the second
    // 1. Fonts are held by pointer, and a returned font keeps its address as the list grows.
    fonts_.back()->SetId(static_cast<DWORD>(fonts_.size() - 1));
    return fonts_.back().get();
  }
  // Looked up by the font object's id, as the job's object store does.
  CApiObjFont* FindJournalFont(DWORD id) override {
    for (auto& f : fonts_) {
      if (f->GetId() == id) return f.get();
    }
    return nullptr;
  }
  // Erasing the entry destroys the font, so pointers to it end here. An unknown id changes nothing
  // and returns false.
  bool RemoveJournalFont(DWORD id) override {
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
      if ((*it)->GetId() == id) {
        fonts_.erase(it);
        return true;
      }
    }
    return false;
  }
  CRectClipRing* GetRectClipRing() override { return &ring_; }
  CPageBuffer* GetPageBufferObject() override { return pageBuffer_.get(); }
  CApiObjPath* GetScratchPath() override { return &scratchPath_; }
  CApiObjPen* GetScratchPen() override { return &scratchPen_; }

  // The copy in lastText is shallow: its pointers may outlive what they point to. The first
  // position, the colour and the brush are therefore taken out during the call, and tests read
  // those instead of following the pointers.
  BOOL DispatchTextOut(DRAW_TEXTOUT* p) override {
    lastText = *p;
    if (p->pPositions && p->cPositions) firstGlyph = p->pPositions[0];
    // 0xFFFFFFFF records that the call came without a brush; the line, fill and pen colours use
    // the same mark.
    foreColor = p->pForeBrush ? p->pForeBrush->GetForeColor() : 0xFFFFFFFF;
    Keep(textBrush, p->pForeBrush);
    Log("TextOut");
    for (auto* s : sets_) s->TextOut(1, p);
    return TRUE;
  }
  BOOL DispatchFillRect(DRAW_FILLRECT* p) override {
    // The count in the entry tells one call with three rectangles from three calls with one. The
    // brush is not kept here, so the brush member still shows an earlier call.
    Log("FillRect " + std::to_string(p->cRects));
    for (auto* s : sets_) s->FillRect(1, p);
    return TRUE;
  }
  BOOL DispatchStretchBlt(DRAW_STRETCHBLT* p) override {
    // The arguments are copied before the sets run, since they get the same non-const pointer and
    // could change what it holds.
    lastStretch = *p;
    KeepBrush(p->pBrush);
    Log("StretchBlt");
    for (auto* s : sets_) s->StretchBlt(1, p);
    return TRUE;
  }
  BOOL DispatchBitBlt(DRAW_BITBLT* p) override {
    lastBitBlt = *p;
    KeepBrush(p->pBrush);
    Log("BitBlt");
    for (auto* s : sets_) s->BitBlt(1, p);
    return TRUE;
  }
  BOOL DispatchPatBlt(DRAW_PATBLT* p) override {
    lastPatBlt = *p;
    KeepBrush(p->pBrush);
    Log("PatBlt");
    for (auto* s : sets_) s->PatBlt(1, p);
    return TRUE;
  }
  BOOL DispatchLineTo(DRAW_LINETO* p) override {
    lastLine = *p;
    // Lines record the colour alone; the brush member goes on describing the last blit or path
    // fill.
    lineColor = p->pBrush ? p->pBrush->GetForeColor() : 0xFFFFFFFF;
    Log("LineTo");
    for (auto* s : sets_) s->LineTo(1, p);
    return TRUE;
  }
  BOOL DispatchFillPath(DRAW_FILLPATH* p) override {
    fillColor = p->pBrush ? p->pBrush->GetForeColor() : 0xFFFFFFFF;
    KeepBrush(p->pBrush);
    Log("FillPath");
    for (auto* s : sets_) s->FillPath(1, p);
    return TRUE;
  }
  BOOL DispatchStrokePath(DRAW_STROKEPATH* p) override {
    penColor = p->pPen ? p->pPen->GetColor() : 0xFFFFFFFF;
    KeepPenBrush(p->pPen);
    Log("StrokePath");
    for (auto* s : sets_) s->StrokePath(1, p);
    return TRUE;
  }
  // Captures the fill brush and the pen's brush but leaves fillColor and penColor at the values of
  // the last separate fill and stroke.
  BOOL DispatchStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) override {
    KeepBrush(p->pFillBrush);
    KeepPenBrush(p->pPen);
    Log("StrokeAndFillPath");
    for (auto* s : sets_) s->StrokeAndFillPath(1, p);
    return TRUE;
  }
  // Scan lines reach the sets without a log entry, so a test that needs to see them has to add a
  // feature set.
  BOOL DispatchScanLines(DRAW_SCANLINES* p) override {
    for (auto* s : sets_) s->ScanLines(1, p);
    return TRUE;
  }
  BOOL DispatchPassThrough(DRAW_PASSTHROUGH* p, DWORD) override {
    // The chunk is counted, not terminated, so the string is built with its length. The DWORD
    // argument is ignored.
    Log("PassThrough " + std::string(reinterpret_cast<const char*>(PassThroughChunk(p)), p->cbChunk));
    for (auto* s : sets_) s->PassThrough(1, p);
    return TRUE;
  }
  BOOL DispatchDownloadVpdlFont(VPDL_FONT_ITEM* p) override {
    Log("DownloadVpdlFont " + std::to_string(p->cbData));
    return TRUE;
  }

  std::u16string documentName;
  std::vector<std::string> deletedUserValues;  // hand-over values deleted through the job
  std::vector<std::string> userValueReads;     // per-user values taken or read through the job
  bool drawingApp = false;
  bool rerun() const { return rerun_; }
  DRAW_TEXTOUT lastText{};
  POINT firstGlyph{};
  DWORD foreColor = 0, lineColor = 0, fillColor = 0, penColor = 0;
  DRAW_STRETCHBLT lastStretch{};
  DRAW_BITBLT lastBitBlt{};
  DRAW_PATBLT lastPatBlt{};
  DRAW_LINETO lastLine{};
  // The brush the last fill, paint or blit was dispatched with, as it was then (a brush made
  // for the one call is gone after it): its style and hatch, and a pattern's size and pixels.
  struct SeenBrush {
    // Tells a call without a brush from one whose style and colour happen to be 0.
    bool present = false;
    UINT style = 0;
    ULONG_PTR hatch = 0;
    bool ownPattern = false;  // its LOGBRUSH names its own pattern DIB
    DWORD fore = 0;
    LONG width = 0, height = 0;
    std::vector<BYTE> bits;
    POINT origin{};  // where its pattern is laid from
  } brush;
  // The brush of the last text's glyphs, and the one the last stroke's pen gave a module
  // (CreatePatternBrush, asked as the modules ask it, of a pen of a brush's key only).
  SeenBrush textBrush, penBrush;
  CPageBuffer* pageBuffer() { return pageBuffer_.get(); }

 private:
  void Log(const std::string& s) { log.push_back(s); }
  void KeepPenBrush(CApiObjPen* pen) {
    penBrush = SeenBrush{};
    // Solid colours and the no-colour mark are left out, and penBrush then stays cleared with
    // present false. The clearing above comes first, so a solid stroke does not show the pattern
    // of the stroke before it.
    if (pen && pen->GetColor() > JOURNAL_BRUSH_SOLID_MAX && pen->GetColor() != 0xFFFFFFFF) {
      Keep(penBrush, pen->CreatePatternBrush());
    }
  }
  void KeepBrush(CApiObjBrush* b) { Keep(brush, b); }
  // Being static, this works on the record passed in, whose name hides the member brush. It resets
  // the record first, so a null brush or one without a pattern leaves no size or pixels of an
  // earlier one behind.
  static void Keep(SeenBrush& brush, CApiObjBrush* b) {
    brush = SeenBrush{};
    if (!b) return;
    brush.present = true;
    brush.style = b->GetLogBrush()->lbStyle;
    // lbHatch means a hatch number for hatched brushes only; in pattern styles it holds a handle
    // or an address, which would differ from run to run.
    brush.hatch = brush.style == BS_HATCHED ? b->GetLogBrush()->lbHatch : 0;
    brush.fore = b->GetForeColor();
    if (const POINT* o = b->GetOrigin()) brush.origin = *o;
    if (const auto* dib = static_cast<const BYTE*>(b->GetPatternDib())) {
      // Compares addresses, not contents: an equal pattern at another address gives false.
      brush.ownPattern = b->GetLogBrush()->lbHatch == reinterpret_cast<ULONG_PTR>(dib);
      BITMAPINFOHEADER h;
      std::memcpy(&h, dib, sizeof h);
      brush.width = h.biWidth;
      brush.height = h.biHeight;
      const auto* bits = static_cast<const BYTE*>(b->GetPatternBits());
      // The pixels are copied because the brush may be gone once the dispatch returns. Their
      // number comes from biSizeImage, so a header with 0 there leaves bits empty.
      if (bits) brush.bits.assign(bits, bits + h.biSizeImage);
    }
  }

  // Members are destroyed in reverse order, so the store, declared ahead of the other private
  // members, outlives the clip ring, the kept objects, the fonts and the scratch path and pen.
  CObjectStore store_;
  CRectClipRing ring_;
  std::vector<std::unique_ptr<CObjBrush>> keptBrushes_;
  std::vector<std::unique_ptr<CObjRegion>> keptRegions_;
  std::vector<std::unique_ptr<CObjPath>> keptPaths_;
  std::vector<std::unique_ptr<CObjPen>> keptPens_;
  std::unique_ptr<CPageBuffer> pageBuffer_;
  std::vector<std::unique_ptr<RecordingFont>> fonts_;
  JOB_RECORD_CARRY carry_;
  JOB_BITS_STREAM bits_;
  std::unique_ptr<BYTE[]> tag_;
  HANDLE capture_ = nullptr;
  bool rerun_ = false;
  LONG sheets_ = 0;
  PAGE_ORDER_ENTRY* pageList_ = nullptr;
  std::vector<CApiFeatureSet*> sets_;
  FEATURESET_LIST list_{};
  CApiCommonFeatureSet* poster_ = nullptr;
  CObjPath scratchPath_;
  CObjPen scratchPen_;
};

// ---------------------------------------------------------------- printer data ------------

// The in-memory printer data with a base-features record built from named keys.
class ControllerPrinterData : public qv::testing::FakePrinterData {
 public:
  // The record starts as zeros, so a key that no test sets reads as zero. Its header states the
  // full size including the extra bytes, and it is in place before the first SetKey.
  ControllerPrinterData() : base_(MD_BASE_FIXED_SIZE + 64, 0) {
    MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, static_cast<DWORD>(base_.size()), MODEL_RECORD_TAG};
    std::memcpy(base_.data(), &h, sizeof h);
    SetKey("ColorPrinter", 1);
  }
  // Looks the name up in the model's field table and lets the table entry decide where and how
  // wide the number is stored. An unknown name aborts the program, so a misspelled key cannot pass
  // as a setting without effect.
  void SetKey(const char* key, LONG value) {
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (std::string(f.key) == key) {
        MdStoreNumber(base_.data(), f, value);
        return;
      }
    }
    std::abort();  // a key the model description does not have
  }
  BYTE* GetBaseFeatures() override { return base_.data(); }
  // Gives tests the raw bytes for changes that SetKey does not cover. Resizing the vector can move
  // it and would leave pointers from GetBaseFeatures dangling.
  std::vector<BYTE>& base() { return base_; }

 private:
  std::vector<BYTE> base_;
};

}  // namespace ctltest
