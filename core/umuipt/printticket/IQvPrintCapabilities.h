// IQvPrintCapabilities: the builder of a printer's PrintCapabilities document. This part holds
// what its feature writers and constraint passes share: node writers, the constraint marks
// (a level is raised, never lowered) and the model's lists, loaded once per object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "QvPTXMLHandler.h"
#include "devmode/CPrinterCommonData.h"

class IQvDM2PT;

// Levels of the `constrained` attribute.
inline constexpr WORD PT_CONSTRAINT_NONE = 0;
inline constexpr WORD PT_CONSTRAINT_TICKET = 1;
inline constexpr WORD PT_CONSTRAINT_ADMIN = 2;
inline constexpr WORD PT_CONSTRAINT_DEVICE = 3;

class IQvPrintCapabilities {
 public:
  IQvPrintCapabilities() = default;
  virtual ~IQvPrintCapabilities();
  IQvPrintCapabilities(const IQvPrintCapabilities&) = delete;
  IQvPrintCapabilities& operator=(const IQvPrintCapabilities&) = delete;

  // --- the document (0 success, 1 failure, or a failure HRESULT) ---
  // Where the base file of a driver lies: beside its data file, "QVBASE.xml" when the file
  // name of its configuration file begins with "QV", else "QWBASE.xml".
  static std::u16string BaseDocumentPath(std::u16string_view dataFile, std::u16string_view configFile);
  // 0 and the path when the printer's base file exists, 1 otherwise.
  HRESULT GetPrintCapabilitiesFileName(HANDLE hPrinter, std::u16string* pPath);
  // A new document read from the base file: E_NOTIMPL without one, 1 when it does not parse.
  HRESULT LoadBaseDocument(HANDLE hPrinter, IXMLDOMDocument2** ppDocument);
  // A copy of the printer's capabilities document, built on the first call and kept while the
  // printer's setup (and with it its installed options) stays as it was. Only a document that
  // was prepared in full is kept: a failure is answered and the next call tries again.
  HRESULT BuildPrintCapabilities(HANDLE hPrinter, CApiPrinterData* pPrinterData, IXMLDOMDocument2** ppCapabilities);
  bool HasCachedDocument() const { return m_baseDocument.Get() != nullptr; }

  // Adds to a copy handed out what depends on the current settings: the stored custom sizes
  // and lists, then the marks of what the installed options and settings rule out. 0, or 1
  // when the DEVMODE (null: the printer data's current one) has no main private section.
  HRESULT AddPrinterFeatures(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  // The constraints a ticket adds to a capabilities document: the ticket is converted onto the
  // printer's current DEVMODE and the rules below mark what the result rules out. Without a
  // ticket nothing changes; a ticket that does not convert is refused with the conversion's
  // failure and the document is left as it was.
  HRESULT GetPrintCapabilitiesForTicket(CApiPrinterData* pPrinterData, IXMLDOMDocument2* pTicket,
                                        IXMLDOMDocument2* pCapabilities);

  // --- the constraints a ticket adds: each rule reads the DEVMODE the ticket converts to and
  // marks, at PrintTicketSettings, the options those settings rule out. Each answers the status
  // of its last document call (0 when it did nothing); the DEVMODE is the converted one. ---
  HRESULT ApplyTicketInputBin(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  HRESULT ApplyTicketMediaSize(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode,
                               IQvDM2PT* pConverter);
  HRESULT ApplyTicketMediaType(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  HRESULT ApplyTicketOrientation(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode, IQvDM2PT* pConverter);
  HRESULT ApplyTicketNUp(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketStaple(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketPoster(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketResolution(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  HRESULT ApplyTicketWatermark(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketBinding(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  HRESULT ApplyTicketDuplex(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketCovers(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketPageInsert(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketInterleaving(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketJobStorage(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  HRESULT ApplyTicketFeedingEdge(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketSeparation(QvPTXMLHandler* C, QvPTXMLHandler* T, DEVMODEW* pDevMode);
  HRESULT ApplyTicketOutputColor(QvPTXMLHandler* C, QvPTXMLHandler* T, CApiPrinterData* pPrinterData,
                                 DEVMODEW* pDevMode);

  // --- feature writers (0, or the status of the step that failed last) ---
  HRESULT WritePageInputBin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageMediaSize(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageMediaType(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageOrientation(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddCustomPaperSizes(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageResolution(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageOutputColor(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageTrueTypeFontMode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobLeanTone(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobGlossMode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobOptimalDestinationColorProfile(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobBlackText(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobBlackGraphics(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobEdgeSmoothing(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePagePatternScaling(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobColorCorrection(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobColorAdjustment(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageColorTrapping(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobColorPageCount(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobOutputOptimization(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WritePageOutputBin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AdjustJobBindAllDocuments(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobPageInsert(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobTransparencyInterleaving(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobSeparation(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobPagesPerSheet(QvPTXMLHandler* pDoc);
  HRESULT AddStapleOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddHolePunchOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobDisableFaceupReverse(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobStorage(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobBarcode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData, IXMLDOMElement* pStorage);
  HRESULT WriteJobUserBox(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData, IXMLDOMElement* pStorage);
  HRESULT WriteJobJobName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddVirtualMailboxList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddUserBoxList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobAccounting(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddAccountIDList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobUserLogin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT AddUserIDList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobHardDiskSupport(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobRamSupport(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobUserName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  HRESULT WriteJobNameSize(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  // The user name sent with jobs, as the JobUserName property carries it; a cut other than 0
  // keeps that many bytes of the name found before it is checked and encoded.
  static std::string JobUserNameText(CApiPrinterData* pPrinterData, size_t cut = 0);

  // --- node writers ---
  HRESULT AddSelectionType(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature, const WCHAR* keyword);
  HRESULT AddDisplayName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData, IXMLDOMElement* pElement,
                         WORD textId, bool bStrip);
  static void StripHotKeyMarker(WCHAR* pText);
  HRESULT AddOnOffOptions(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData, IXMLDOMElement* pFeature);
  HRESULT MarkCollateDeviceSupport(QvPTXMLHandler* pDoc);
  HRESULT AddManualDuplexInstruction(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  static void GetOutputBinFaceText(DWORD direction, WCHAR* pBuffer, size_t capacity);

  // --- constraint marks ---
  HRESULT RaiseConstraint(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, WORD level);
  HRESULT ConstrainOptionsExcept(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature, WORD level, const WCHAR* ns,
                                 const WCHAR* name);
  HRESULT ConstrainDuplex(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainStaple(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainPunch(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainBooklet(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainFeedingEdge(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainScaling(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainCollate(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainMirrorImage(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainNegativeImage(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainCovers(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainPageInsert(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainPageInsertPrinting(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainInterleaving(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainJobStorage(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainJobStorageOption(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns, const WCHAR* name);
  HRESULT ConstrainSeparationOffset(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainSeparationRotate(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainJobNameOptions(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainReverseOrientations(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainEdgeSmoothingOff(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainColorCorrection(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainColor(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainAccounting(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns, const WCHAR* name);
  HRESULT ConstrainUserLogin(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns, const WCHAR* name);
  HRESULT ConstrainColorPageCount(QvPTXMLHandler* pDoc, WORD level, bool bFlag);
  HRESULT ConstrainPosterTiles(QvPTXMLHandler* pDoc, WORD level);
  HRESULT ConstrainNUp(QvPTXMLHandler* pDoc, WORD level, WORD pagesPerSheet);
  HRESULT ConstrainResolutions(QvPTXMLHandler* pDoc, WORD level, CApiPrinterData* pPrinterData);

  // --- model lists (0 success, 1 failure, E_OUTOFMEMORY) ---
  CPrinterCommonData* GetModelLists(CApiPrinterData* pPrinterData);
  HRESULT LoadMediaSourceList(CApiPrinterData* pPrinterData);
  HRESULT LoadMediaSizeList(CApiPrinterData* pPrinterData);
  HRESULT LoadMediaTypeList(CApiPrinterData* pPrinterData);
  HRESULT LoadOutputBinList(CApiPrinterData* pPrinterData);
  HRESULT LoadDefaultResolutions(CApiPrinterData* pPrinterData);
  // The loaders in their order; 1 at the first that fails.
  HRESULT LoadModelLists(CApiPrinterData* pPrinterData);
  DWORD MediaTypeToOptionIndex(DWORD mediaType, BYTE* pPrivate, CApiPrinterData* pPrinterData);
  HRESULT RemovePosterFeature(QvPTXMLHandler* pDoc);
  HRESULT RemoveStapleFeature(QvPTXMLHandler* pDoc);
  HRESULT RemovePunchFeature(QvPTXMLHandler* pDoc);
  HRESULT RemoveFeedingEdgeFeature(QvPTXMLHandler* pDoc);

  // What the lists hold (for the writers and the tests).
  COMMON_ITEM* MediaSources(int* pCount) const { return *pCount = m_sourceCount, m_sources; }
  COMMON_ITEM* MediaSizes(int* pCount) const { return *pCount = m_sizeCount, m_sizes; }
  MD_MEDIA_TYPE* MediaTypes(int* pCount) const { return *pCount = m_typeCount, m_types; }
  COMMON_ITEM* OutputBins(int* pCount) const { return *pCount = m_binCount, m_bins; }
  const std::vector<MD_DEFAULT_RESOLUTION>& DefaultResolutions() const { return m_resolutions; }
  size_t CurrentResolutionIndex() const { return m_currentResolution; }
  WORD CurrentResolutionCount() const { return m_currentResolutionCount; }

 private:
  HRESULT ConstrainFirstFeature(QvPTXMLHandler* pDoc, WORD level, const WCHAR* ns1, const WCHAR* feature1,
                                const WCHAR* ns2, const WCHAR* feature2, const WCHAR* exceptNs,
                                const WCHAR* exceptName);
  HRESULT ConstrainNamedOptions(QvPTXMLHandler* pDoc, WORD level, const WCHAR* featureNs, const WCHAR* feature,
                                std::initializer_list<std::pair<const WCHAR*, const WCHAR*>> options);
  // Raises the named private options of the feature.
  HRESULT ConstrainNamedOptionsIn(QvPTXMLHandler* pDoc, IXMLDOMElement* pFeature, WORD level,
                                  std::initializer_list<const WCHAR*> privateOptions);
  HRESULT RemoveRootElement(QvPTXMLHandler* pDoc, bool bFeature, const WCHAR* ns, const WCHAR* name);

  // The printer's features added to the base document; 0 or 1 when the lists cannot be had.
  HRESULT AddModelFeatures(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);
  // Staple and punch features go when the printer's current setting cannot use them.
  void RemoveUnavailableFinishing(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData);

  ComPtr<IXMLDOMDocument2> m_baseDocument;
  std::vector<BYTE> m_cachedSetup;  // the setup block the cached document was built for
  std::unique_ptr<CPrinterCommonData> m_modelLists;
  COMMON_ITEM* m_sources = nullptr;
  int m_sourceCount = 0;
  COMMON_ITEM* m_sizes = nullptr;
  int m_sizeCount = 0;
  MD_MEDIA_TYPE* m_types = nullptr;
  int m_typeCount = 0;
  bool m_typesLoaded = false;
  COMMON_ITEM* m_bins = nullptr;
  int m_binCount = 0;
  std::vector<MD_DEFAULT_RESOLUTION> m_resolutions;
  size_t m_currentResolution = 0;
  WORD m_currentResolutionCount = 0;
};
