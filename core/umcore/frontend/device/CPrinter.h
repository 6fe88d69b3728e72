// CPrinter: the device object (PDEV) of the printer-graphics library. GDI creates one per printer
// device context with DrvEnablePDEV and hands it back as dhpdev (directly or through the dhpdev
// of a SURFOBJ) to every DDI call. Used by one thread at a time; no lock.
//
// The journal (CJournal), the device fonts (CDevFonts) and the job controller (CUserDriver) are
// classes of their own components. The device owns them; the component of each class defines its
// deleter below and the accessor that creates the object on first use (GetJournal, GetDevFonts);
// the device defines GetUserDriver.
//
// State that a single-device design would keep once per process (the PostScript injection queue
// with its document-started and page-started flags, the counters of unnamed clip ids and of
// realised brush ids) lives here, per device, so that two devices in one process cannot mix.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddi.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "printer_setup.h"

class CJournal;
class CDevFonts;
class CUserDriver;
class CApiPrintJob;
class CPrinterData;
struct MAIN_PRIVATE_DATA;

struct CJournalDelete {
  void operator()(CJournal* p) const noexcept;  // defined with CJournal
};
struct CDevFontsDelete {
  void operator()(CDevFonts* p) const noexcept;  // defined with CDevFonts
};
struct CUserDriverDelete {
  void operator()(CUserDriver* p) const noexcept;  // defined with the device
};
struct CPrinterDataDelete {
  void operator()(CPrinterData* p) const noexcept;  // defined with the device
};

class CPrinter {
 public:
  // Bits of the device's state word.
  enum DeviceState : DWORD {
    kDrawingSuppressed = 0x1,  // POSTSCRIPT_IGNORE on: drawing calls answer TRUE, write nothing
    kPostScriptDataSent = 0x2,  // the first PostScript data has handed the buffer on
    kDocumentStarted = 0x4,     // buffers go to the job, not to the pending blocks
  };

  // One queued PostScript injection (POSTSCRIPT_INJECTION before the document or between pages).
  struct Injection {
    LONG point = 0;               // PSINJECT point, any value accepted
    std::vector<BYTE> data;       // the input from its PageNumber word on
  };

  // A face name the device has asked the system about, with the answer.
  struct KnownFont {
    std::u16string faceName;
    bool available = false;
  };

  static constexpr DWORD kSetupSize = 2188;

  // Output languages (the setup's byte at 193).
  static constexpr BYTE kLanguagePclXl = 0;
  static constexpr BYTE kLanguagePcl5c = 1;
  static constexpr BYTE kLanguagePcl5e = 2;
  static constexpr BYTE kLanguageVpdl = 3;
  static constexpr BYTE kLanguagePdf = 7;
  // Setup block bits.
  static constexpr DWORD kSetupJpegPassThroughOff = 0x20;  // lockFlags (16)
  static constexpr DWORD kSetupRasterOnly = 0x1;           // pdlFlags (48)
  // Escape capabilities (dword92, at 92).
  static constexpr DWORD kCapComplexClipPaths = 0x1;
  static constexpr DWORD kCapPassThrough = 0x2;
  static constexpr DWORD kCapPsPassThrough = 0x4;
  static constexpr DWORD kCapPsData = 0x8;
  static constexpr DWORD kCapPsIgnore = 0x10;
  static constexpr DWORD kCapDownloadHeader = 0x20;
  // Main private section flag bits (flags, at 16).
  static constexpr DWORD kMainDeviceFontRestriction = 0x40000;  // bit 18
  static constexpr DWORD kMainVirtualMailbox = 1u << 26;
  static constexpr DWORD kMainEmfRule = 1u << 27;
  static constexpr DWORD kMainPoster = 1u << 28;
  // BASE_FEATURES fields and bits, by offset from the record start.
  static constexpr size_t kBaseRefResolutionAt = 48;
  static constexpr size_t kBaseColorInfoAt = 54;
  static constexpr size_t kBaseMaxCopyAt = 176;
  static constexpr size_t kBaseColorFlagsAt = 190;
  static constexpr DWORD kBaseColorPrinter = 0x1;
  static constexpr size_t kBaseRegionFlagsAt = 194;
  static constexpr DWORD kBaseJWJapanese = 1u << 20;
  static constexpr size_t kBaseEmfFlagsAt = 206;
  static constexpr DWORD kBaseEMFSupport = 1u << 12;
  static constexpr DWORD kBaseEMFcheckBox = 1u << 24;
  static constexpr DWORD kBaseZADARidiv = 1u << 31;
  static constexpr DWORD kBaseFeaturesMinSize = 210;   // through the flags at 206
  static constexpr size_t kResolutionColorFormatAt = 28;
  static constexpr DWORD kResolutionMinSize = 29;
  static constexpr size_t kLogAddressChars = 32;  // 31 characters and the NUL
  static constexpr size_t kDocNameChars = 260;    // 259 characters and the NUL

  CPrinter(HANDLE hPrinter, HDEV hdev, const WCHAR* pszLogAddress);
  virtual ~CPrinter();
  CPrinter(const CPrinter&) = delete;
  CPrinter& operator=(const CPrinter&) = delete;

  // The device object of a dhpdev or of a surface's dhpdev; NULL for NULL.
  static CPrinter* FromPdev(DHPDEV dhpdev) { return reinterpret_cast<CPrinter*>(dhpdev); }
  static CPrinter* FromSurface(SURFOBJ* pso) { return pso ? FromPdev(pso->dhpdev) : nullptr; }
  DHPDEV AsPdev() { return reinterpret_cast<DHPDEV>(this); }

  // --- Set-up (DrvEnablePDEV) ---
  // Reads the "Setup" value into the setup copy; false when the value is missing.
  bool ReadSetup();
  // Takes GDI's DEVMODE (or keeps the old private part); loads the model description.
  bool SetupDevMode(const DEVMODEW* pdm);
  bool LoadModelData();
  bool SetupGDIInfo(GDIINFO* pGdiInfo, ULONG cjGdiInfo);
  bool SetupDevInfo(DEVINFO* pDevInfo, ULONG cjDevInfo);
  // First model record of that type and index, or NULL.
  BYTE* FindModelRecord(WORD type, WORD index);

  // --- Handles ---
  HANDLE GetPrinterHandle() const { return m_hPrinter; }
  HDEV GetEnableHdev() const { return m_hdevEnable; }      // as given to DrvEnablePDEV
  HDEV GetHdev() const { return m_hdevComplete; }          // as given to DrvCompletePDEV
  void SetHdev(HDEV hdev) { m_hdevComplete = hdev; }
  HSURF GetSurface() const { return m_hSurface; }
  void SetSurface(HSURF hsurf) { m_hSurface = hsurf; }

  // --- Settings ---
  // The device's DEVMODE copy: public part of dmSize bytes and dmDriverExtra bytes of sections.
  DEVMODEW* GetDevMode() { return m_devMode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(m_devMode.data()); }
  DWORD GetDevModeSize() const { return static_cast<DWORD>(m_devMode.size()); }
  // The main private section (id 1) inside the DEVMODE copy, or NULL.
  MAIN_PRIVATE_DATA* GetMainPrivateData() { return m_pMain; }
  BYTE* GetMainSectionBytes() { return reinterpret_cast<BYTE*>(m_pMain); }
  PRINTER_SETUP_BLOCK* GetSetup() { return &m_setup; }
  const BYTE* GetSetupBytes() const { return reinterpret_cast<const BYTE*>(&m_setup); }
  BYTE* GetBaseFeatures() { return m_pBaseFeatures; }
  BYTE* GetResolutionRecord() { return m_pResolution; }
  const GDIINFO& GetGdiInfo() const { return m_gdiInfo; }
  const DEVINFO& GetDevInfo() const { return m_devInfo; }
  // Page size in device pixels (GDIINFO ulHorzRes and ulVertRes).
  ULONG GetPageWidth() const { return m_cxPage; }
  ULONG GetPageHeight() const { return m_cyPage; }
  // Device resolution in dots per inch, after the orientation (GDIINFO ulAspectX/Y).
  ULONG GetXdpi() const { return m_gdiInfo.ulAspectX; }
  ULONG GetYdpi() const { return m_gdiInfo.ulAspectY; }
  // The setup's output language (0 PCL XL, 1 PCL5c, 2 PCL5e, 3 VPDL, 7 PDF).
  BYTE GetOutputLanguage() const;
  bool IsRasterOnly() const;
  DWORD GetEscapeCaps() const;
  bool IsColorModel() const;       // BASE_FEATURES "ColorPrinter"
  bool IsJapaneseModel() const;    // BASE_FEATURES "JWJapanese"
  WORD GetMaxCopy() const;         // BASE_FEATURES "MaxCopy"; 0 without the record
  // The printer-data object bound to this printer, created on first use (NULL when it cannot be).
  CPrinterData* GetPrinterData();

  // --- Names ---
  const WCHAR* GetLogAddress() const { return m_logAddress; }
  void SetLogAddress(const WCHAR* psz);
  const WCHAR* GetDocName() const { return m_docName; }
  // Keeps a document name as DrvStartDoc does: last character dropped, at most 259 kept.
  void SetDocName(const WCHAR* psz);
  // The device-font metric file chosen at model load (model directory + name), or empty.
  const std::u16string& GetFontFileName() const { return m_fontFileName; }

  // --- State ---
  DWORD GetState() const { return m_state; }
  bool TestState(DWORD bits) const { return (m_state & bits) != 0; }
  void SetState(DWORD bits) { m_state |= bits; }
  void ClearState(DWORD bits) { m_state &= ~bits; }
  DWORD GetDownloadedFontCount() const { return m_downloadedFonts; }
  void SetDownloadedFontCount(DWORD n) { m_downloadedFonts = n; }

  // Per-device replacements of process-wide state.
  std::deque<Injection>& GetInjectionQueue() { return m_injections; }
  bool m_injectDocStarted = false;   // decides with the next flag whether an injection is written
  bool m_injectPageStarted = false;
  LONG m_unnamedClipId = -1;         // the last negative id given to a clip without iUniq
  DWORD m_brushId = 0;               // counter of realised brush ids

  // --- Owned parts ---
  CJournal* GetJournal();      // defined with CJournal; created on first use
  // Defined with CDevFonts; created on first use and loaded from GetFontFileName() (the model
  // load asks for it when a file was chosen).
  CDevFonts* GetDevFonts();
  // The job controller, created (not yet bound to a job) on first use; NULL when it cannot be.
  CUserDriver* GetUserDriver();
  CUserDriver* PeekUserDriver() { return m_userDriver.get(); }
  // The print job the job controller returned at DrvStartDoc (not owned).
  CApiPrintJob* GetJob() const { return m_pJob; }
  void SetJob(CApiPrintJob* pJob) { m_pJob = pJob; }

  // The device's side of the document calls: start the job when the device holds none, then
  // forward to the job controller. EndDoc forgets the job.
  bool StartDoc(DWORD jobId);
  bool StartPage();
  bool SendPage();
  bool EndDoc();

  // --- Queries of the drawing and text code ---
  ULONG GetGlyphMode();
  bool CanUseDeviceFonts();
  bool AllowsFirstFontFile();
  int IsNonJapaneseUse();
  WORD GetUserDefaultLanguage();
  bool IsFontInstalled(const WCHAR* pszFaceName);
  // A device-owned buffer of at least cb bytes, or NULL.
  BYTE* GetScratchBuffer(DWORD cb);
  bool GetPrinterDataValue(const WCHAR* pszValue, void* pBuffer, DWORD* pcb);
  bool GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded);
  bool IsRemotePrinter();

  // DrvResetPDEV's move of the log address and the running job from old to this device.
  bool TakeOverFrom(CPrinter& old);

 private:
  // The model file: the driver's data file or the "UniversalMDXFile" value, ".MDS" read as
  // ".MDX"; empty when it cannot be named. driverPath receives the driver library's path.
  std::u16string ModelFileName(std::u16string* driverPath = nullptr);

  HANDLE m_hPrinter = nullptr;
  HDEV m_hdevEnable = nullptr;
  HDEV m_hdevComplete = nullptr;
  std::unique_ptr<CJournal, CJournalDelete> m_journal;
  std::vector<BYTE> m_devMode;
  GDIINFO m_gdiInfo{};
  DEVINFO m_devInfo{};
  std::vector<BYTE> m_modelData;  // record area of the model description
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  PRINTER_SETUP_BLOCK m_setup{};
  BYTE* m_pBaseFeatures = nullptr;
  BYTE* m_pResolution = nullptr;
  bool m_modelLoaded = false;
  std::unique_ptr<CDevFonts, CDevFontsDelete> m_devFonts;
  std::u16string m_fontFileName;
  HSURF m_hSurface = nullptr;
  ULONG m_cxPage = 0;
  ULONG m_cyPage = 0;
  WCHAR m_logAddress[kLogAddressChars] = {};
  WCHAR m_docName[kDocNameChars] = {};
  std::unique_ptr<BYTE[]> m_scratch;
  LONG m_scratchCapacity = 0;
  DWORD m_state = 0;
  DWORD m_downloadedFonts = 0;
  CApiPrintJob* m_pJob = nullptr;
  std::unique_ptr<CUserDriver, CUserDriverDelete> m_userDriver;
  bool m_fontEnumFailed = false;
  std::vector<KnownFont> m_knownFonts;
  std::deque<Injection> m_injections;
  std::unique_ptr<CPrinterData, CPrinterDataDelete> m_printerData;

 public:
  // Slots for the accessors defined with their classes.
  std::unique_ptr<CJournal, CJournalDelete>& JournalSlot() { return m_journal; }
  std::unique_ptr<CDevFonts, CDevFontsDelete>& DevFontsSlot() { return m_devFonts; }
};
