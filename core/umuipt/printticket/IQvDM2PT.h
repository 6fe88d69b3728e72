// IQvDM2PT: describes a DEVMODE as a PrintSchema print ticket. It walks the capabilities
// document the provider built for the same printer and DEVMODE and, for every Feature,
// ParameterDef and Property offered at its root, writes the option or value the DEVMODE
// selects into the ticket. What the capabilities do not offer never reaches the ticket.
//
// One object serves one conversion (the selected watermark is loaded once). The DEVMODE is
// read only: the caller hands in a copy it has checked (dmSize and dmDriverExtra inside the
// caller's byte count, the private chain inside dmDriverExtra). Results: S_OK, S_FALSE (1)
// for "not written" or a missing section, or a failure HRESULT passed through from the DOM.
#pragma once

#include <memory>
#include <string>

#include "CApiPrinterData.h"
#include "CPTPCSupport.h"
#include "QvPTXMLHandler.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "watermark_record.h"

class IQvDM2PT;

// What every writer gets: the ticket (T) and capabilities (C) handlers, the element of the
// capabilities being answered, the DEVMODE, the Option chosen (feature writers) and the
// element's name; `arg` tells writers shared by several keywords apart.
struct DM2PT_ARGS {
  QvPTXMLHandler* T = nullptr;
  QvPTXMLHandler* C = nullptr;
  IXMLDOMElement* element = nullptr;
  DEVMODEW* dm = nullptr;
  IXMLDOMElement** out = nullptr;
  const WCHAR* ns = nullptr;
  const WCHAR* name = nullptr;
  int arg = 0;
};

using DM2PT_WRITER = HRESULT (IQvDM2PT::*)(const DM2PT_ARGS&);

struct DM2PT_ROW {
  const WCHAR* keyword;
  DM2PT_WRITER writer;
  int arg;
  bool nested;
  int partner;  // relative place of a row whose mark is set with this one's (the cover pairs), 0 none
};

// Number of mark bits the dispatch tables may use.
inline constexpr int DM2PT_MARK_WORDS = 15;

class IQvDM2PT {
 public:
  explicit IQvDM2PT(CApiPrinterData* pPrinterData);
  virtual ~IQvDM2PT();
  IQvDM2PT(const IQvDM2PT&) = delete;
  IQvDM2PT& operator=(const IQvDM2PT&) = delete;

  // E_INVALIDARG for a zero count or a null argument; otherwise the result of the last root
  // element processed, S_FALSE reported as S_OK.
  HRESULT Convert(ULONG cbDevMode, DEVMODEW* pDevMode, IXMLDOMDocument2* pTicket, IXMLDOMDocument2* pCapabilities);

  HRESULT WriteFeature(IXMLDOMElement* pTicketParent, QvPTXMLHandler* T, QvPTXMLHandler* C,
                       IXMLDOMElement* pCapsFeature, DEVMODEW* pDevMode, BYTE* pNested);
  HRESULT WriteNestedFeatures(IXMLDOMElement* pTicketFeature, QvPTXMLHandler* T, QvPTXMLHandler* C,
                              IXMLDOMElement* pCapsFeature, DEVMODEW* pDevMode, BYTE* pNested);
  HRESULT SelectFeatureOption(QvPTXMLHandler* C, DEVMODEW* pDevMode, IXMLDOMElement* pCapsFeature,
                              const WCHAR* ns, const WCHAR* name, IXMLDOMElement** ppOption, BYTE* pNested,
                              DWORD* pMailboxCounter);
  HRESULT WriteParameterInit(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pDef, DEVMODEW* pDevMode);
  HRESULT WriteDefaultParameterInit(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pDef, const WCHAR* ns,
                                    const WCHAR* name);
  HRESULT WriteProperty(QvPTXMLHandler* T, QvPTXMLHandler* C, IXMLDOMElement* pProperty, DEVMODEW* pDevMode);
  HRESULT WritePageImageableSize(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode);

  // --- converter services ---
  void LoadSelectedWatermark(DEVMODEW* pDevMode);
  const WATERMARK_RECORD* SelectedWatermark() const { return m_pSelectedWatermark.get(); }
  // Takes this record as the selected one, in place of the list's (whose repairs it skips).
  void SetSelectedWatermark(const WATERMARK_RECORD& record);
  bool IsUniversalDriver();
  void ClearState();
  DWORD MediaTypeToOptionIndex(DWORD mediaType, BYTE* pPrivate);

  // The watermark's text is measured with the platform's GDI unless told to take the extent
  // the main section caches (the same number a measurement gave last time).
  void UseCachedTextExtent(bool cached) { m_cachedExtentOnly = cached; }
  // Origin of the watermark text on one axis, in microns: the page centre moved by the
  // position (percent of the printable length) less half the text's extent (1/960 inch).
  static LONG WatermarkOrigin(LONG printable, LONG positionPercent, LONG textExtent);
  // The snapshot text of a DEVMODE: its dmSize + dmDriverExtra bytes in base64 on one line,
  // with the box password and the storage access code blanked. Empty when it cannot be made.
  static std::string DevmodeSnapshot(const DEVMODEW* pDevMode);

  // --- media and page ---
  HRESULT WriteMediaSize(const DM2PT_ARGS& a);
  HRESULT WriteMediaSizeWidth(const DM2PT_ARGS& a);
  HRESULT WriteOrientation(const DM2PT_ARGS& a);
  HRESULT WriteInputBin(const DM2PT_ARGS& a);
  HRESULT WriteMediaType(const DM2PT_ARGS& a);
  HRESULT WriteOutputBin(const DM2PT_ARGS& a);
  HRESULT WriteScaling(const DM2PT_ARGS& a);
  HRESULT WriteScalingOffset(const DM2PT_ARGS& a);
  HRESULT WriteScale(const DM2PT_ARGS& a);
  HRESULT WritePageOrder(const DM2PT_ARGS& a);
  HRESULT WriteMirrorImage(const DM2PT_ARGS& a);
  HRESULT WriteNegativeImage(const DM2PT_ARGS& a);
  static int GetNUpColumns(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pMain);
  static int GetNUpRows(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pMain);

  // --- colour and quality ---
  HRESULT WriteOutputColor(const DM2PT_ARGS& a);
  HRESULT WriteOutputColorMode(const DM2PT_ARGS& a);
  HRESULT WriteICMIntent(const DM2PT_ARGS& a);
  HRESULT WriteColorManagement(const DM2PT_ARGS& a);
  HRESULT WriteResolution(const DM2PT_ARGS& a);
  HRESULT WriteTrueTypeMode(const DM2PT_ARGS& a);
  HRESULT WriteDeviceFontSubstitution(const DM2PT_ARGS& a);
  HRESULT WriteColorProfile(const DM2PT_ARGS& a);

  // --- finishing and binding ---
  HRESULT WriteDuplex(const DM2PT_ARGS& a);
  HRESULT WriteNUp(const DM2PT_ARGS& a);
  HRESULT WritePresentationDirection(const DM2PT_ARGS& a);
  HRESULT WriteBorderStyle(const DM2PT_ARGS& a);
  HRESULT WriteStaple(const DM2PT_ARGS& a);
  HRESULT WriteStapleCount(const DM2PT_ARGS& a);
  HRESULT WriteHolePunch(const DM2PT_ARGS& a);
  HRESULT WriteHoleCount(const DM2PT_ARGS& a);
  HRESULT WriteBinding(const DM2PT_ARGS& a);
  HRESULT WriteFeedingEdge(const DM2PT_ARGS& a);
  HRESULT WriteGutter(const DM2PT_ARGS& a);
  HRESULT WriteGutterY(const DM2PT_ARGS& a);
  HRESULT WriteBindingEdge(const DM2PT_ARGS& a);
  HRESULT WriteBookletBinding(const DM2PT_ARGS& a);
  HRESULT WriteBaseOrientation(const DM2PT_ARGS& a);
  HRESULT WriteCoverFront(const DM2PT_ARGS& a);
  HRESULT WriteCoverBack(const DM2PT_ARGS& a);
  HRESULT WriteCoverSource(const DM2PT_ARGS& a);
  // The finisher class of the installed options: 3, 2, 1 or 0 (the last installed match).
  int FinisherClass();

  // --- watermark and poster ---
  HRESULT WriteWatermark(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkLayering(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkOnCovers(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkPageSelection(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkValue(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkPageRange(const DM2PT_ARGS& a);
  HRESULT WriteWatermarkOrigin(const DM2PT_ARGS& a);
  HRESULT WritePoster(const DM2PT_ARGS& a);
  HRESULT WritePosterPrintFormat(const DM2PT_ARGS& a);
  HRESULT WritePosterFlag(const DM2PT_ARGS& a);
  HRESULT WritePosterOverlapSize(const DM2PT_ARGS& a);

  // --- job values and properties ---
  HRESULT WriteCollate(const DM2PT_ARGS& a);
  HRESULT WriteCopies(const DM2PT_ARGS& a);
  HRESULT WriteDevmodeSnapshot(const DM2PT_ARGS& a);
  HRESULT WritePagesPerSheetProperty(const DM2PT_ARGS& a);
  HRESULT WriteDiskSupport(const DM2PT_ARGS& a);
  HRESULT WriteUserName(const DM2PT_ARGS& a);
  HRESULT WriteJobNameSizeProperty(const DM2PT_ARGS& a);

  // --- job, imaging and colour features ---
  HRESULT WriteJobFeature(const DM2PT_ARGS& a);
  HRESULT WriteMailboxList(const DM2PT_ARGS& a);
  HRESULT WriteColorCorrection(const DM2PT_ARGS& a);
  HRESULT WriteColorAdjustment(const DM2PT_ARGS& a);
  HRESULT WriteAccounting(const DM2PT_ARGS& a);
  HRESULT WriteUserLogin(const DM2PT_ARGS& a);
  HRESULT WriteUserBox(const DM2PT_ARGS& a);

  // --- job and colour parameters ---
  HRESULT WriteJobParameter(const DM2PT_ARGS& a);
  HRESULT WriteNeverWritten(const DM2PT_ARGS& a);
  HRESULT WriteInsertMedia(const DM2PT_ARGS& a);
  HRESULT WriteInsertPages(const DM2PT_ARGS& a);
  HRESULT WriteColorValue(const DM2PT_ARGS& a);
  HRESULT WriteAccountID(const DM2PT_ARGS& a);
  HRESULT WriteUserLoginID(const DM2PT_ARGS& a);
  HRESULT WriteUserBoxNumber(const DM2PT_ARGS& a);

  // Colour is impossible for the job: no colour model, a monochrome-only printer, or the
  // black-and-white lock without the DEVMODE's permission.
  bool ColorImpossible(const MAIN_PRIVATE_DATA* pMain);

 private:
  HRESULT Dispatch(const DM2PT_ROW* rows, size_t count, int firstMark, const DM2PT_ARGS& a, bool* pTaken,
                   BYTE* pNested, bool mailboxRepeat);
  bool Marked(int bit) const { return bit >= 0 && (m_dwWrittenMarks[bit / 32] >> (bit % 32)) & 1u; }
  void Mark(int bit) {
    if (bit >= 0) m_dwWrittenMarks[bit / 32] |= 1u << (bit % 32);
  }

  std::unique_ptr<CPTPCSupport> m_pSupport;
  CApiPrinterData* m_pPrinterData;
  DWORD m_dwWrittenMarks[DM2PT_MARK_WORDS] = {};
  std::unique_ptr<WATERMARK_RECORD> m_pSelectedWatermark;
  bool m_watermarkLoaded = false;
  DWORD* m_pMailboxCounter = nullptr;
  bool m_cachedExtentOnly = false;
};

// The finisher class of the printer's installed options: 3, 2, 1 or 0 (the last installed
// match decides).
int FinisherClassOf(CApiPrinterData* pPrinterData);

// Checks a DEVMODE handed in from outside: the count must cover dmSize + dmDriverExtra, the
// public part must be whole, and the private chain must lie inside dmDriverExtra. S_OK or
// E_INVALIDARG.
HRESULT CheckOutsideDevMode(ULONG cbDevMode, const DEVMODEW* pDevMode);
