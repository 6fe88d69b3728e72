// CApiPrintJob: the print job as modules see it: output writing, job identity, modules,
// object factories, page transform and the preview pipe. Slot order is binding.
// Objects from the New* factories with keep = false belong to the caller, who deletes them;
// with keep = true the job keeps and frees them.
#pragma once

#include "page_order.h"
#include "platform/spooler.h"
#include "platform/types.h"

class CApiPDL;
class CApiRender;
class CApiPrinterData;
class CApiCommonFeatureSet;
class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
struct PAGE_TRANSFORM;


// The job's identity, filled from the printer driver information (level 2) at creation.
struct JOB_IDENTITY {
  HANDLE hPrinter;
  DWORD dwJobId;
  DWORD dwReserved;            // 0
  WCHAR szDriverName[260];     // DRIVER_INFO_2 pName, cut at its first comma
  WCHAR szText[128];           // empty
  WCHAR szDriverPath[260];     // its directory is where the job loads modules from
  WCHAR szDataFile[260];
  WCHAR szConfigFile[260];
  WCHAR szText2[260];          // empty
};

// The loaded feature sets in load order.
struct FEATURESET_LIST {
  CApiCommonFeatureSet** ppSets;
  DWORD count;
};

// Bits of the job options word (GetJobOptions).
inline constexpr DWORD JOB_OPTION_WHOLE_PAGE = 0x1;
inline constexpr DWORD JOB_OPTION_NEW_SHEET = 0x2;
inline constexpr DWORD JOB_OPTION_END_PAGE_FIRST = 0x4;
inline constexpr DWORD JOB_OPTION_ORIENTATION_MASK = 0xF0;  // orientation value, 1 at creation
// The same bits as the main feature set's imposition keeps them for N-up sheets: the current
// cell completes its sheet, starts a sheet (the page bitmap is cleared before it), or leaves
// the sheet pending.
inline constexpr DWORD JOB_OPTION_SHEET_COMPLETE = JOB_OPTION_WHOLE_PAGE;
inline constexpr DWORD JOB_OPTION_SHEET_START = JOB_OPTION_NEW_SHEET;
inline constexpr DWORD JOB_OPTION_SHEET_PENDING = JOB_OPTION_END_PAGE_FIRST;

class CApiPrintJob {
 public:
  virtual ~CApiPrintJob() = default;                                          // 1
  virtual BOOL WritePrinterData(const void* pData, DWORD cb) = 0;             // 2
  virtual JOB_IDENTITY* GetJobIdentity() = 0;                                 // 3
  virtual JOB_INFO_1W* GetJobInfo1() = 0;                                     // 4
  virtual JOB_INFO_2W* GetJobInfo2() = 0;                                     // 5
  virtual const WCHAR* GetDocumentName() = 0;                                 // 6: WCHAR[128]
  virtual LONG GetJobValue1() = 0;                                            // 7: page counter
  virtual void SetEpsMode(BOOL bEps) = 0;                                     // 8
  virtual BOOL GetEpsMode() = 0;                                              // 9
  virtual bool IsPageTransformed() = 0;                                       // 10
  virtual PAGE_TRANSFORM* GetPageTransform() = 0;                             // 11
  virtual DWORD GetPlatform() = 0;                                            // 12
  virtual DWORD* GetJobOptions() = 0;                                         // 13
  // Module value: the page order stores the first pass of a manual-duplex job here.
  virtual DWORD GetJobValue2() = 0;                                           // 14
  virtual void SetJobValue2(DWORD value) = 0;                                 // 15
  virtual CApiPDL* GetPDL() = 0;                                              // 16
  virtual CApiRender* GetRender() = 0;                                        // 17
  virtual CApiPrinterData* GetPrinterData() = 0;                              // 18
  virtual FEATURESET_LIST* GetFeatureSets() = 0;                              // 19
  virtual CApiCommonFeatureSet* GetPosterFeatureSet() = 0;                    // 20
  virtual CApiCommonFeatureSet* GetSecurityFeatureSet() = 0;                  // 21
  virtual CApiObjBitmap* GetPageBitmap() = 0;                                 // 22
  virtual CApiObjBitmap* GetTargetBitmap() = 0;                               // 23
  virtual CApiObjBitmap* GetCurrentBitmap() = 0;                              // 24
  virtual void SetTargetBitmap(CApiObjBitmap* pBitmap) = 0;                   // 25
  virtual void BeginPageBuffer() = 0;                                         // 26
  virtual BOOL IsPageBuffering() = 0;                                         // 27
  virtual void PlayPageBuffer(LONG top, LONG bottom, LONG offset, DWORD kindMask) = 0;  // 28
  virtual const int* GetCallOrder() = 0;                                      // 29
  virtual CApiObjBitmap* NewBitmap(bool bKeep) = 0;                           // 30
  virtual CApiObjBrush* NewBrush(bool bKeep) = 0;                             // 31
  virtual CApiObjFont* NewFont(bool bKeep) = 0;                               // 32
  virtual CApiObjPath* NewPath(bool bKeep) = 0;                               // 33
  virtual CApiObjPen* NewPen(bool bKeep) = 0;                                 // 34
  virtual CApiObjRegion* NewRegion(bool bKeep) = 0;                           // 35
  virtual bool ReadRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue,
                             void* pBuffer, DWORD* pcb) = 0;                  // 36
  virtual bool WriteRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue,
                              DWORD dwType, const void* pData, DWORD cb,
                              bool bCreate) = 0;                              // 37
  virtual bool TakeUserValue(const char* pszSubKey, const char* pszValue, void* pBuffer,
                             DWORD* pcb) = 0;                                 // 38
  virtual bool TakeUserValue2(const char* pszSubKey, const char* pszValue, void* pBuffer,
                              DWORD* pcb) = 0;                                // 39
  virtual void DevModeChanged() = 0;                                          // 40
  virtual void FlushQueuedData() = 0;                                         // 41
  virtual void BeginTempOutput() = 0;                                         // 42
  virtual void EndTempOutput() = 0;                                           // 43
  virtual WORD GetJobWord() = 0;                                              // 44
  virtual PAGE_INFO_PAIR* GetPageList() = 0;                                  // 45
  // Whether the output paper size is of the A4/Letter class of the model's size masks.
  virtual bool TestPageMask() = 0;                                            // 46
  virtual BOOL FlushPrinterData() = 0;                                        // 47
  virtual void SetDryRun(bool bDryRun) = 0;                                   // 48
  virtual bool IsDryRun() = 0;                                                // 49
  virtual void SetJobValue1(LONG value) = 0;                                  // 50
  virtual void SetJobFlag(BOOL bFlag) = 0;                                    // 51
  virtual void SetOutputSuppressed(BYTE bSuppressed) = 0;                     // 52
  virtual BYTE IsOutputSuppressed() = 0;                                      // 53
  virtual DWORD OpenPreviewPipe() = 0;                                        // 54: 0 or 8
  virtual void StopPreviewPipe() = 0;                                         // 55
  virtual HANDLE GetPreviewPipe() = 0;                                        // 56
};
