// CPlugInWrapFS: a user plug-in's "CApiPlugInFeatureSet" object run inside the print job as a
// feature set; CPlugInFSHelper is the service object handed to the plug-in; its text and bitmap
// requests (DrawText, DrawBitmap) become drawing records for the output or render module.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CApiPlugIn.h"
#include "CApiPlugInWrapFS.h"
#include "PlugInUtil.h"

class CPlugInWrapFS;

class CPlugInFSHelper : public CApiPlugInFSHelper_121 {
 public:
  explicit CPlugInFSHelper(CPlugInWrapFS* wrapper) : m_pWrapper(wrapper) {}
  virtual ~CPlugInFSHelper() = default;
  CApiPlugInUtil_110* GetPlugInUtil() override;
  const char* GetDocumentNameA() override;
  void ReloadSettings() override;
  bool StartExtraPage(BOOL bFlag, SHORT paperSize) override;
  bool EndExtraPage() override;
  ULONGLONG* GetPageNumber() override;
  void TransformRect(const PLUGIN_PLACEMENT* pIn, PLUGIN_PLACEMENT* pOut) override;
  void TransformText(const PLUGIN_TEXT* pIn, PLUGIN_TEXT* pOut) override;
  void TransformPoints(const POINT* pIn, POINT* pOut, DWORD count) override;
  bool DrawText(const PLUGIN_TEXT* pText) override;
  bool DrawBitmap(const PLUGIN_PLACEMENT* pPlacement) override;
  bool WritePrinterData(const void* pData, DWORD cb) override;
  DWORD GetInfo(DWORD type, DWORD* pValue) override;
  int Reserved13(int, int) override { return 0; }

 private:
  CPlugInWrapFS* m_pWrapper;
};

class CPlugInWrapFS : public CApiPlugInWrapFS {
 public:
  CPlugInWrapFS();
  ~CPlugInWrapFS() override;
  CPlugInWrapFS(const CPlugInWrapFS&) = delete;
  CPlugInWrapFS& operator=(const CPlugInWrapFS&) = delete;

  // Takes the plug-in object (destroyed through its free routine); answers SetHelper's result.
  int AttachPlugIn(CApiPlugInFeatureSet* pPlugIn);

  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override;
  void SetIndex(int n) override { m_index = n; }
  int GetIndex() override { return m_index; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return &m_priorities; }
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_PLUGIN_WRAPPER; }
  int StartDoc(int phase) override;
  int StartPage(int phase, int value, UINT flags) override;
  int EndPage(int phase, BYTE insertedBlank) override;
  int EndDoc(int phase) override;
  int TextOut(int, DRAW_TEXTOUT*) override { return 0; }
  int StretchBlt(int, DRAW_STRETCHBLT*) override { return 0; }
  int BitBlt(int, DRAW_BITBLT*) override { return 0; }
  int PatBlt(int, DRAW_PATBLT*) override { return 0; }
  int LineTo(int, DRAW_LINETO*) override { return 0; }
  int FillRect(int, DRAW_FILLRECT*) override { return 0; }
  int FillPath(int, DRAW_FILLPATH*) override { return 0; }
  int StrokePath(int, DRAW_STROKEPATH*) override { return 0; }
  int StrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return 0; }
  int PassThrough(int, DRAW_PASSTHROUGH*) override { return 0; }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int ScanLines(int, DRAW_SCANLINES*) override { return 0; }
  bool NotifyPlugIn(int event, void* pUnused, int value1, int value2) override;

 private:
  friend class CPlugInFSHelper;
  std::vector<BYTE> Snapshot();
  void Restore(const std::vector<BYTE>& snapshot);
  bool StartExtra(BOOL flag, SHORT paperSize);
  bool EndExtra();
  bool IsRasterMode();
  void TransformPoint(POINT* p);
  LONG TurnedAngle(LONG angle);

  FEATURESET_CALL_PRIORITIES m_priorities{};
  CApiPrintJob* m_pJob = nullptr;
  CApiPlugInFeatureSet* m_pPlugIn = nullptr;
  std::unique_ptr<CPlugInFSHelper> m_pHelper;
  std::unique_ptr<CPlugInUtil> m_pUtil;
  std::string m_documentName;
  bool m_bHaveDocumentName = false;
  std::vector<BYTE> m_extraSnapshot;
  bool m_bExtraOpen = false;
  bool m_bPageGap = false;
  bool m_bDrawReady = false;
  ULONGLONG m_pageCounter = 0;
  int m_index = 0;
};
