// QWRP31RT: recording module classes for the print-job tests and the print road.
//   CRecPdl          output module: writes "<REC doc>", "<REC page N>", "</REC page N>" ...
//                    through CApiPrintJob::WritePrinterData, one line per event or drawing call.
//   CRecFeatureSet   a main-like feature set (priorities of the main feature set) that forwards
//                    every hook of phase 1 to the job's output module, as the main set does.
//   CRecPlainSet     a feature set without priorities (never called).
//   CRecWrapSet      a feature set with the plug-in wrapper's priorities.
//   CRecRender       a render module that only keeps its index; also answers "CRenderGdi2".
// Its install command (601) makes it a printer's whole print road: "FeatureSet1" names
// CRecFeatureSet and "PDL1" names CRecPdl for the setup block's output language 0; 602 removes
// both records' load flags.
// Every call is logged as "<class>#<index>:<hook>:<phase>;" into a process-wide text that
// tests read with RecLog and clear with RecClearLog.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CApiModuleMgr.h"
#include "module_registry.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "testing/stubs.h"

// Records which hooks a print job calls on its modules, and in what order. GetClass creates the
// recording objects by name; each notes its calls in one text shared by the whole process. A
// forwarding CRecSet also fetches the job's output module and passes the call on, and CRecPdl
// answers by writing a marker line to the job's printer data, so a test can check both the log and
// the output. RunQVModuleCmd registers or disables the feature set and output module as a pair.
// Tests should clear the log before a run, since it otherwise keeps growing.
#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

// The string is built on first use and shared by the objects of this module, so entries of
// different classes interleave in call order.
std::string& Log() {
  static std::string log;
  return log;
}

// Index 0 and phase 1 give, for instance, "CRecPdl#0:StartDoc:1;". Calls that have no phase are
// noted with phase 0.
void Note(const char* cls, int index, const char* hook, int phase) {
  char text[96];
  std::snprintf(text, sizeof text, "%s#%d:%s:%d;", cls, index, hook, phase);
  Log() += text;
}

// Output module whose hooks all end in Line, which both notes the call and writes the marker text.
// Parameter records may be null here: the hooks that read one test it first.
class CRecPdl final : public qv::testing::PDLStubs {
 public:
  void SetPrintJob(CApiPrintJob* job) override { job_ = job; }
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  int EmitStartDoc(int phase) override { return Line("StartDoc", phase, "<REC doc>\n"); }
  int EmitStartPage(int phase, int value, UINT flags) override {
    // Counted here alone, so EmitEndPage prints the number of the page opened last. The count
    // starts at 1 and is not reset for a new document; it runs on for the life of the object.
    ++page_;
    char text[64];
    std::snprintf(text, sizeof text, "<REC page %d entry %d flags 0x%x>\n", page_, value, flags);
    return Line("StartPage", phase, text);
  }
  int EmitEndPage(int phase, BYTE flag) override {
    char text[48];
    std::snprintf(text, sizeof text, "</REC page %d%s>\n", page_, flag ? " blank" : "");
    return Line("EndPage", phase, text);
  }
  int EmitEndDoc(int phase) override { return Line("EndDoc", phase, "</REC doc>\n"); }
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override {
    char text[48];
    // A null record is written as -1 characters, which tells it apart from an empty text with 0.
    std::snprintf(text, sizeof text, "text %d chars\n", p ? static_cast<int>(p->cChars) : -1);
    return Line("TextOut", phase, text);
  }
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT*) override { return Line("StretchBlt", phase, "stretchblt\n"); }
  int EmitBitBlt(int phase, DRAW_BITBLT*) override { return Line("BitBlt", phase, "bitblt\n"); }
  int EmitPatBlt(int phase, DRAW_PATBLT* p) override {
    char text[96];
    if (p == nullptr) return Line("PatBlt", phase, "patblt\n");
    // The casts to long match %ld whatever integer type LONG is on the platform.
    std::snprintf(text, sizeof text, "patblt %ld,%ld,%ld,%ld\n", static_cast<long>(p->rcBounds.left),
                  static_cast<long>(p->rcBounds.top), static_cast<long>(p->rcBounds.right),
                  static_cast<long>(p->rcBounds.bottom));
    return Line("PatBlt", phase, text);
  }
  int EmitLineTo(int phase, DRAW_LINETO*) override { return Line("LineTo", phase, "lineto\n"); }
  int EmitFillRect(int phase, DRAW_FILLRECT*) override { return Line("FillRect", phase, "fillrect\n"); }
  int EmitFillPath(int phase, DRAW_FILLPATH*) override { return Line("FillPath", phase, "fillpath\n"); }
  int EmitStrokePath(int phase, DRAW_STROKEPATH*) override { return Line("StrokePath", phase, "strokepath\n"); }
  int EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH*) override {
    return Line("StrokeAndFillPath", phase, "strokeandfillpath\n");
  }
  int EmitPassThrough(int phase, DRAW_PASSTHROUGH* p) override {
    char text[96];
    // Writes just the size and place of the chunk; its bytes don't reach the output.
    std::snprintf(text, sizeof text, "passthrough flags 0x%x chunk %u offset %u\n",
                  p ? p->dwFlags : 0u, p ? p->cbChunk : 0u, p ? p->dwChunkOffset : 0u);
    return Line("PassThrough", phase, text);
  }
  int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD*) override { return Line("DownloadVpdlFont", phase, "font\n"); }
  int EmitScanLines(int phase, DRAW_SCANLINES*) override { return Line("ScanLines", phase, "scanlines\n"); }
  // Deletion is noted too, so tests can check that the host releases its modules, and in which
  // order.
  ~CRecPdl() override { Note("CRecPdl", index_, "Delete", 0); }

 private:
  // Notes the call before writing, so it is in the log even when no job is set and the write is
  // skipped. The result of WritePrinterData is ignored, and the hook reports 1 in either case.
  int Line(const char* hook, int phase, const char* text) {
    Note("CRecPdl", index_, hook, phase);
    if (job_ != nullptr) job_->WritePrinterData(text, static_cast<DWORD>(std::strlen(text)));
    return 1;
  }
  CApiPrintJob* job_ = nullptr;
  int index_ = 0;
  int page_ = 0;
};

// One class plays several feature sets: the constructor's name and forward flag, together with
// SetKind and SetRow, decide how it behaves. Each hook notes its call first and then asks Out for
// a target, so phases that are not forwarded still appear in the log. Hooks return 0 and drop the
// output module's result.
class CRecSet : public qv::testing::FeatureSetStubs {
 public:
  // The name is kept as a bare pointer, so it must outlive the object, because the destructor
  // still uses it. Pass string literals.
  CRecSet(const char* cls, bool forward) : cls_(cls), forward_(forward) {}
  ~CRecSet() override { Note(cls_, index_, "Delete", 0); }
  void SetPrintJob(CApiPrintJob* job) override {
    job_ = job;
    // The entry carries the index known at this moment. SetIndex has to come first, or the log
    // shows 0.
    Note(cls_, index_, "SetPrintJob", 0);
  }
  void ResetJob() override { Note(cls_, index_, "ResetJob", 0); }
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  // The table counts as present once SetRow has been called. Without that the answer is null,
  // which is how a set without priorities is made.
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return table_ ? &priorities_ : nullptr; }
  bool IsKind(int kind) override { return kind == kind_; }
  int StartDoc(int phase) override {
    Note(cls_, index_, "StartDoc", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitStartDoc(phase);
    return 0;
  }
  int StartPage(int phase, int value, UINT flags) override {
    Note(cls_, index_, "StartPage", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitStartPage(phase, value, flags);
    return 0;
  }
  int EndPage(int phase, BYTE blank) override {
    Note(cls_, index_, "EndPage", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitEndPage(phase, blank);
    return 0;
  }
  int EndDoc(int phase) override {
    Note(cls_, index_, "EndDoc", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitEndDoc(phase);
    return 0;
  }
  int TextOut(int phase, DRAW_TEXTOUT* p) override {
    Note(cls_, index_, "TextOut", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitTextOut(phase, p);
    return 0;
  }
  int FillRect(int phase, DRAW_FILLRECT* p) override {
    Note(cls_, index_, "FillRect", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitFillRect(phase, p);
    return 0;
  }
  int LineTo(int phase, DRAW_LINETO* p) override {
    Note(cls_, index_, "LineTo", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitLineTo(phase, p);
    return 0;
  }
  int StretchBlt(int phase, DRAW_STRETCHBLT* p) override {
    Note(cls_, index_, "StretchBlt", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitStretchBlt(phase, p);
    return 0;
  }
  int BitBlt(int phase, DRAW_BITBLT* p) override {
    Note(cls_, index_, "BitBlt", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitBitBlt(phase, p);
    return 0;
  }
  int PatBlt(int phase, DRAW_PATBLT* p) override {
    Note(cls_, index_, "PatBlt", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitPatBlt(phase, p);
    return 0;
  }
  int FillPath(int phase, DRAW_FILLPATH* p) override {
    Note(cls_, index_, "FillPath", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitFillPath(phase, p);
    return 0;
  }
  int StrokePath(int phase, DRAW_STROKEPATH* p) override {
    Note(cls_, index_, "StrokePath", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitStrokePath(phase, p);
    return 0;
  }
  int StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) override {
    Note(cls_, index_, "StrokeAndFillPath", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitStrokeAndFillPath(phase, p);
    return 0;
  }
  int ScanLines(int phase, DRAW_SCANLINES* p) override {
    Note(cls_, index_, "ScanLines", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitScanLines(phase, p);
    return 0;
  }
  int PassThrough(int phase, DRAW_PASSTHROUGH* p) override {
    Note(cls_, index_, "PassThrough", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->EmitPassThrough(phase, p);
    return 0;
  }
  int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) override {
    Note(cls_, index_, "DownloadVpdlFont", phase);
    if (CApiPDL* pdl = Out(phase)) pdl->DownloadVpdlFont(phase, p);
    return 0;
  }

  // Also switches the table on. Rows that are not set stay 0, 0, 0. The hook number is used
  // directly as an index, so it must be one of the FEATURESET_HOOK_ values.
  void SetRow(int hook, LONG p0, LONG p1, LONG p2) {
    table_ = true;
    priorities_.priority[hook][0] = p0;
    priorities_.priority[hook][1] = p1;
    priorities_.priority[hook][2] = p2;
  }
  void SetKind(int kind) { kind_ = kind; }

 private:
  // Gives the forwarding target, or null when this set doesn't forward, no job is set, or the
  // phase isn't 1. A hook called in several phases thus reaches the output module once. The job
  // may have no output module either, so callers test the result.
  CApiPDL* Out(int phase) { return forward_ && phase == 1 && job_ ? job_->GetPDL() : nullptr; }

  const char* cls_;
  bool forward_;
  bool table_ = false;
  // Stays -1 until SetKind is called, so an ordinary kind number doesn't match a set without a
  // kind.
  int kind_ = -1;
  int index_ = 0;
  CApiPrintJob* job_ = nullptr;
  FEATURESET_CALL_PRIORITIES priorities_{};
};

// Keeps no job and draws nothing; SetPrintJob just notes the call and returns null. The name
// pointer must outlive the object, as in CRecSet.
class CRecRender final : public qv::testing::RenderStubs {
 public:
  explicit CRecRender(const char* cls) : cls_(cls) {}
  ~CRecRender() override { Note(cls_, index_, "Delete", 0); }
  const BYTE* SetPrintJob(CApiPrintJob*) override {
    Note(cls_, index_, "SetPrintJob", 0);
    return nullptr;
  }
  void ResetJob() override { Note(cls_, index_, "ResetJob", 0); }
  CApiRender* SetIndex(int n) override {
    index_ = n;
    // Returns the object itself, so the call can be chained.
    return this;
  }
  int GetIndex() override { return index_; }

 private:
  const char* cls_;
  int index_ = 0;
};

// Builds the forwarding set. The middle column is 1000 in each row, while the page hooks and
// EndDoc also get 5000 in the first column, which StartDoc and the drawing hooks leave at 0.
CRecSet* MainLike(const char* cls) {
  auto* set = new CRecSet(cls, true);
  set->SetKind(FEATURESET_KIND_MAIN);
  set->SetRow(FEATURESET_HOOK_STARTDOC, 0, 1000, 0);
  for (int h : {FEATURESET_HOOK_STARTPAGE, FEATURESET_HOOK_ENDPAGE, FEATURESET_HOOK_ENDDOC}) {
    set->SetRow(h, 5000, 1000, 0);
  }
  // Covers the drawing hooks as one range, so it depends on their numbers running from TEXTOUT up
  // to COUNT. A hook added inside that range gets its row without a change here.
  for (int h = FEATURESET_HOOK_TEXTOUT; h < FEATURESET_HOOK_COUNT; ++h) set->SetRow(h, 0, 1000, 0);
  return set;
}

}  // namespace

QV_EXPORT void* GetClass(const char* name, int version) {
  try {
    if (version != MODULE_INTERFACE_VERSION || name == nullptr) return nullptr;
    const std::string cls = name;
    if (cls == "CRecPdl") return static_cast<CApiPDL*>(new CRecPdl());
    if (cls == "CRecFeatureSet") return static_cast<CApiFeatureSet*>(MainLike("CRecFeatureSet"));
    if (cls == "CRecPlainSet") return static_cast<CApiFeatureSet*>(new CRecSet("CRecPlainSet", false));
    if (cls == "CRecPosterSet") {
      // Has a kind but no row, so its GetCallPriorities returns null.
      auto* set = new CRecSet("CRecPosterSet", false);
      set->SetKind(FEATURESET_KIND_POSTER);
      return static_cast<CApiFeatureSet*>(set);
    }
    if (cls == "CRecWrapSet") {
      auto* set = new CRecSet("CRecWrapSet", false);
      set->SetKind(FEATURESET_KIND_PLUGIN_WRAPPER);
      for (int h : {FEATURESET_HOOK_STARTDOC, FEATURESET_HOOK_STARTPAGE, FEATURESET_HOOK_ENDPAGE,
                    FEATURESET_HOOK_ENDDOC}) {
        // Just the four document and page hooks get a row; the drawing hooks keep 0, 0, 0.
        set->SetRow(h, 9999, 1000, 1);
      }
      return static_cast<CApiFeatureSet*>(set);
    }
    if (cls == "CRecRender" || cls == "CRenderGdi2") {
      // The literals are chosen again instead of passing cls.c_str(), because cls dies on return
      // while the object keeps the pointer.
      return static_cast<CApiRender*>(new CRecRender(cls == "CRecRender" ? "CRecRender" : "CRenderGdi2"));
    }
    return nullptr;
  } catch (...) {
    // An exception must not cross the C interface, so a failed allocation is reported as null.
    return nullptr;
  }
}

namespace {

// Uses this function's own address to find the library it lies in; a null module would give the
// host program's path instead.
std::u16string SelfPath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&SelfPath), &self);
  WCHAR path[260] = {};
  GetModuleFileNameW(self, path, 260);
  return path;
}

// Both records share the id 5901 and the file names; they differ in class and flags.
MODULE_REGISTRY_ENTRY Record(const char* cls, DWORD flags, ULONGLONG version) {
  MODULE_REGISTRY_ENTRY r{};
  r.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  std::strcpy(r.szEngineFile, "QWRP31RT.dll");
  std::strcpy(r.szEngineClass, cls);
  std::strcpy(r.szUIFile, "QWRP31RT.dll");
  std::strcpy(r.szUIClass, "CRecControlSets");
  r.dwModuleId = 5901;
  r.dwFlags = flags;
  r.qwFileVersion = version;
  return r;
}

}  // namespace

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* mgr, int, ...) {
  try {
    if (mgr == nullptr) return MODULE_RESULT_INVALID;
    const ULONGLONG version = mgr->GetFileVersion(SelfPath().c_str());
    switch (command) {
      case MODULE_CMD_INSTALL: {
        const MODULE_REGISTRY_ENTRY set = Record("CRecFeatureSet", MODULE_FLAG_LOAD, version);
        const MODULE_REGISTRY_ENTRY pdl = Record("CRecPdl", MODULE_FLAG_LOAD | 0, version);
        // The second record is written only if the first succeeded, so a failure can leave
        // FeatureSet1 changed and PDL1 as it was.
        return mgr->SetModuleRegistryEntry("FeatureSet1", &set) && mgr->SetModuleRegistryEntry("PDL1", &pdl)
                   ? MODULE_RESULT_OK
                   : MODULE_RESULT_WRITE_FAILED;
      }
      case MODULE_CMD_UNINSTALL: {
        // Values of the module registry are never deleted; an unloaded record stays.
        const MODULE_REGISTRY_ENTRY set = Record("CRecFeatureSet", 0, version);
        const MODULE_REGISTRY_ENTRY pdl = Record("CRecPdl", 0, version);
        return mgr->SetModuleRegistryEntry("FeatureSet1", &set) && mgr->SetModuleRegistryEntry("PDL1", &pdl)
                   ? MODULE_RESULT_OK
                   : MODULE_RESULT_WRITE_FAILED;
      }
      default:
        return MODULE_RESULT_UNKNOWN_COMMAND;
    }
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

// The pointer leads into the shared string. The next noted call or RecClearLog can make it
// invalid, so callers copy the text before going on.
QV_EXPORT const char* RecLog() { return Log().c_str(); }
QV_EXPORT void RecClearLog() { Log().clear(); }
