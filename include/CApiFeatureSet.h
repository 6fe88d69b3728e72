// The feature-set interfaces: the hooks a print job calls in three phases for each document,
// page and drawing call. CApiCommonFeatureSet <- CApiFeatureSet <- CApiMainFeatureSet.
// The job owns its sets and deletes them through the virtual destructor in load order.
#pragma once

#include "draw_records.h"
#include "platform/types.h"

class CApiPrintJob;
class CApiUserDriver;

inline constexpr int FEATURESET_PHASE_BEFORE = 0;
inline constexpr int FEATURESET_PHASE_OUTPUT = 1;
inline constexpr int FEATURESET_PHASE_AFTER = 2;
inline constexpr int FEATURESET_PHASE_COUNT = 3;

inline constexpr int FEATURESET_KIND_MAIN = 0;
inline constexpr int FEATURESET_KIND_PROLOGEPILOG = 1;
inline constexpr int FEATURESET_KIND_WATERMARK = 2;
inline constexpr int FEATURESET_KIND_PROFIL = 4;
inline constexpr int FEATURESET_KIND_ACCOUNTING = 5;
inline constexpr int FEATURESET_KIND_POSTER = 6;
inline constexpr int FEATURESET_KIND_SECURITYWMARK = 8;
inline constexpr int FEATURESET_KIND_SECURITYPKG = 9;
inline constexpr int FEATURESET_KIND_PLUGIN_WRAPPER = 10;

// Hook indexes: the rows of the call-priority table.
enum FEATURESET_HOOK : int {
  FEATURESET_HOOK_STARTDOC = 0,
  FEATURESET_HOOK_STARTPAGE,
  FEATURESET_HOOK_ENDPAGE,
  FEATURESET_HOOK_ENDDOC,
  FEATURESET_HOOK_TEXTOUT,
  FEATURESET_HOOK_STRETCHBLT,
  FEATURESET_HOOK_BITBLT,
  FEATURESET_HOOK_PATBLT,
  FEATURESET_HOOK_LINETO,
  FEATURESET_HOOK_FILLRECT,
  FEATURESET_HOOK_FILLPATH,
  FEATURESET_HOOK_STROKEPATH,
  FEATURESET_HOOK_STROKEANDFILLPATH,
  FEATURESET_HOOK_PASSTHROUGH,
  FEATURESET_HOOK_DOWNLOADVPDLFONT,
  FEATURESET_HOOK_SCANLINES,
  FEATURESET_HOOK_COUNT
};

// 16 rows (one per hook) of three priorities (phases 0, 1, 2). 0: not called; otherwise higher
// values are called earlier. The set owns it; the job copies it once after loading.
struct FEATURESET_CALL_PRIORITIES {
  LONG priority[FEATURESET_HOOK_COUNT][FEATURESET_PHASE_COUNT];
};
static_assert(sizeof(FEATURESET_CALL_PRIORITIES) == 48 * 4);

class CApiCommonFeatureSet {
 public:
  virtual ~CApiCommonFeatureSet() = default;
  virtual void SetPrintJob(CApiPrintJob* pJob) = 0;  // null unbinds
  virtual void ResetJob() = 0;
  virtual void SetIndex(int n) = 0;  // number of the "FeatureSet%d" record
  virtual int GetIndex() = 0;
  virtual FEATURESET_CALL_PRIORITIES* GetCallPriorities() = 0;  // null: never called
  virtual bool IsKind(int kind) = 0;
};

// Every hook takes the phase first; the job ignores the results.
class CApiFeatureSet : public CApiCommonFeatureSet {
 public:
  virtual int StartDoc(int phase) = 0;
  virtual int StartPage(int phase, int value, UINT flags) = 0;
  virtual int EndPage(int phase, BYTE insertedBlank) = 0;
  virtual int EndDoc(int phase) = 0;
  virtual int TextOut(int phase, DRAW_TEXTOUT* p) = 0;
  virtual int StretchBlt(int phase, DRAW_STRETCHBLT* p) = 0;
  virtual int BitBlt(int phase, DRAW_BITBLT* p) = 0;
  virtual int PatBlt(int phase, DRAW_PATBLT* p) = 0;
  virtual int LineTo(int phase, DRAW_LINETO* p) = 0;
  virtual int FillRect(int phase, DRAW_FILLRECT* p) = 0;
  virtual int FillPath(int phase, DRAW_FILLPATH* p) = 0;
  virtual int StrokePath(int phase, DRAW_STROKEPATH* p) = 0;
  virtual int StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) = 0;
  virtual int PassThrough(int phase, DRAW_PASSTHROUGH* p) = 0;
  virtual int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) = 0;
  virtual int ScanLines(int phase, DRAW_SCANLINES* p) = 0;
  virtual bool RunPrintPreview(CApiPrintJob* /*pJob*/, CApiUserDriver* /*pUserDriver*/) {
    return false;
  }
  virtual bool IsPreviewOpen() { return false; }
};

// Where the current page lies on the sheet (four ints).
struct LAYOUT_POSITION {
  LONG value[4];
};

class CApiMainFeatureSet : public CApiFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_MAIN; }
  virtual int GetPageCount() = 0;  // number the next page gets, from 1
  virtual LAYOUT_POSITION* GetLayoutPosition() = 0;
  virtual FLOAT GetScale() = 0;
  virtual bool FlushSheet(bool bFlush) = 0;
};
