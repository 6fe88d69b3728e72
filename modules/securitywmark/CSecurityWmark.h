// CSecurityWmark: the security watermark's print-time feature set. The job calls none of its
// drawing hooks (no call priorities); the PCL XL module asks it at document start (BeginJob)
// and at every page start and end (PrepareSelected, then DrawOnPage). It puts a pattern page
// from the pattern library (QWPLSWOP, or QWPLSWO1 for the models of shading method 1) in front
// of each selected page, or draws the library's one-bit bitmap over it (overprint), and it
// prints the calibration sample as a raw spooler job of its own.
//
// One object per job, used on the job's thread only. The printer data, job and output module
// are borrowed; the pattern library, the built page, the overprint bitmap, the text tables and
// the calibration content are owned and released by the destructor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiSecurityWmark.h"
#include "CSWLineText.h"
#include "CSecWmarkPJL.h"
#include "ModelRecords.h"
#include "SWTexts.h"
#include "SwmPatternRecords.h"
#include "main_private_data.h"
#include "security_wmark_record.h"
#include "wmark_selection.h"

// Why a calibration sample did or did not print.
enum class SWM_CALIBRATION_RESULT {
  Printed,
  NoPrinterData,       // no printer data or no setup block
  OpenFailed,          // the printer could not be opened
  Cancelled,           // the user cancelled the manager-code prompt
  PromptUnavailable,   // accounting needs a code and the prompt library cannot be had
  LibraryMissing,      // the pattern library could not be loaded
  StartFailed,         // the spooler job or its page could not be started
  BuildFailed,         // the pattern page could not be built
  WriteFailed,         // the spooler took fewer bytes than written
  EndFailed,           // the page or the job could not be ended
};

class CSecurityWmark : public CApiSecurityWmark, public CSecWmarkPJL {
 public:
  CSecurityWmark();
  ~CSecurityWmark() override;
  CSecurityWmark(const CSecurityWmark&) = delete;
  CSecurityWmark& operator=(const CSecurityWmark&) = delete;

  void SetPrintJob(CApiPrintJob* pJob) override { m_pJob = pJob; }
  void ResetJob() override {}
  void SetIndex(int n) override { m_index = n; }
  int GetIndex() override { return m_index; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_SECURITYWMARK; }

  int StartDoc(int) override { return 0; }
  int StartPage(int, int, UINT) override { return 0; }
  int EndPage(int, BYTE) override { return 0; }
  int EndDoc(int) override { return 0; }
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

  // Forgets what was prepared for the previous job.
  bool BeginJob() override;
  // Loads the selected definition; answers whether it overprints (false when none loads).
  bool PrepareSelected(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event) override;
  // Event 0 page start, 1 page end. False only when the job's settings carry no selection.
  bool DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top, LONG right,
                  LONG bottom, FLOAT scale, LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) override;

  // 1 when a pattern page was built (with or without bytes), 0 when the library is missing or
  // the build failed.
  int EmitPatternPage(int pdlKind);
  bool LoadPatternLibrary();
  void FreePatternLibrary();
  // 1 Windows NT 4, Vista and later; 2 Windows 2000 and XP; 3 Windows 9x.
  static int GetOsFamily();

  // False only when the pattern library is not loaded. The bytes belong to the object and stay
  // valid until the next build; null and 0 for a bitmap page or an empty one.
  bool BuildBackground(int pdlKind, BYTE** ppBytes, DWORD* pCount, bool calibration);
  // False when the block stays incomplete (no main section, no model, no definition).
  bool SetupBackgroundParams(int pdlKind, bool calibration);
  int EmitPatternBitmap(const BYTE* pBits, DWORD count, DWORD width, DWORD height, DWORD color, bool newBits);

  // The calibration sample as a raw job on the printer of pPrinterData; contrast 0-8, shading
  // 0-2. True when the job was written and closed; LastCalibrationResult says why not.
  bool PrintCalibrationSample(CApiPrinterData* pPrinterData, const SECURITY_WMARK_RECORD* pDefinition,
                              DWORD contrast, DWORD shading);
  SWM_CALIBRATION_RESULT LastCalibrationResult() const { return m_calibrationResult; }
  void BuildCalibrationPage(const MD_MEDIA_SIZE& media);

  const SWM_BACKGROUND_PARAMS& Params() const { return m_params; }
  const CALIBRATION_PAGE* CalibrationPage() const { return m_calibrationPage.get(); }

  // Test seam: answers CreateBackGround in place of a library (an empty function restores the
  // library); with it set, LoadPatternLibrary loads nothing and succeeds.
  using PatternSource = std::function<void(SWM_BACKGROUND_PARAMS*)>;
  static void SetPatternSource(PatternSource source);

  // The largest page the library may report; a larger answer builds nothing.
  static constexpr DWORD kMaxPatternBytes = 64u << 20;

 private:
  struct Resolved {
    SECURITY_WMARK_RECORD record;
    std::u16string name;  // what a change of definition is told by
  };
  WMARK_SELECTION* Selection(CApiPrinterData* pd);
  bool LoadDefinitions();
  bool Resolve(Resolved* pOut);
  void CreateTexts(bool narrow);
  void LogOnce(const char* what);
  void CallLibrary();
  void FreeCalibrationPage();
  const WCHAR* KeepText(std::u16string text);
  std::u16string Text(CSWTextSource* pTexts, WORD id);

  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  WMARK_SELECTION m_selection{};
  bool m_hasSelection = false;
  CApiPrintJob* m_pJob = nullptr;
  CApiPDL* m_pPdl = nullptr;
  int m_index = 0;
  SECURITY_WMARK_RECORD* m_pSelected = nullptr;
  SECURITY_WMARK_RECORD m_working{};
  SECURITY_WMARK_RECORD m_calibration{};
  WCHAR m_lastName[40] = {};
  CApiPrinterData* m_pPrinterData = nullptr;
  bool m_ansiSystem = false;
  DWORD m_pageValue = 0;
  DWORD m_pageFlags = 0;
  CSWLineText m_lineText{nullptr, nullptr};
  HMODULE m_hPatternLib = nullptr;
  bool m_seamLoaded = false;
  SWM_BACKGROUND_PARAMS m_params{};
  std::vector<BYTE> m_output;  // the built page; m_params.pOutput points into it
  DWORD m_baseDensity = 0;
  bool m_rebuildNext = false;
  LONG m_orientation = 0;
  LONG m_cachedCx = 0;
  LONG m_cachedCy = 0;
  bool m_prepared = false;
  std::unique_ptr<CApiObjBitmap> m_overprint;
  std::unique_ptr<CSWTextSource> m_texts;
  // The list of definitions, read once per job.
  std::vector<SECURITY_WMARK_RECORD> m_definitions;
  bool m_definitionsLoaded = false;
  bool m_missingLogged = false;
  std::unique_ptr<CALIBRATION_PAGE> m_calibrationPage;
  std::vector<std::unique_ptr<std::u16string>> m_calibrationTexts;
  std::string m_calibrationFace;
  SWM_CALIBRATION_RESULT m_calibrationResult = SWM_CALIBRATION_RESULT::Printed;
};
