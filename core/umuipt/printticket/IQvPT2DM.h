// IQvPT2DM: turns a PrintSchema print ticket into the DEVMODE it means. It copies the caller's
// DEVMODE, walks the children of the ticket's root (Features, ParameterInits, Properties) and
// overwrites what each says, then reconciles the result with the model and the installed
// options (CDMConstraint::ResolveDevMode).
//
// A ticket is outside input: names are compared exactly, a value that cannot be read or lies
// out of range leaves its field as the input had it, and no failure of one setting stops the
// walk. A setting given twice is applied once (the first occurrence); where a setting may be
// given at several scopes, the more specific scope wins whatever the order (job 1 < document 2
// < page 4).
//
// One object serves one conversion: the scope record, the snapshot flag and the cached main
// section live as long as the object. Readers answer 0, 1 (an argument or the section they
// need is missing) or the status of the document lookup that failed.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "CApiPrinterData.h"
#include "CPTPCSupport.h"
#include "QvPTXMLHandler.h"
#include "constraint/CDMConstraint.h"
#include "main_private_data.h"
#include "poster_settings.h"
#include "platform/devmode.h"
#include "watermark_record.h"

// Scope levels of a keyword, by its first letter.
inline constexpr BYTE PRINT_SCOPE_JOB = 1;
inline constexpr BYTE PRINT_SCOPE_DOCUMENT = 2;
inline constexpr BYTE PRINT_SCOPE_PAGE = 4;
// A one-shot setting that was read.
inline constexpr BYTE SCOPE_DONE = 8;

// Slots of the scope record.
enum PT2DM_SCOPE_SLOT : int {
  SLOT_COLLATE = 0,
  SLOT_DUPLEX = 1,
  SLOT_INPUT_BIN = 2,
  SLOT_OUTPUT_BIN = 3,
  SLOT_NUP = 4,
  SLOT_STAPLE = 5,
  SLOT_PUNCH = 6,
  SLOT_BINDING = 7,
  SLOT_COPIES = 8,
  SLOT_COVER_BACK = 9,
  SLOT_COVER_FRONT = 10,
  SLOT_PATTERN_SCALING = 11,
  SLOT_COVER_BACK_SOURCE = 12,
  SLOT_COVER_FRONT_SOURCE = 13,
  PT2DM_SCOPE_SLOTS = 14,
};

inline constexpr int PT2DM_MARK_WORDS = 15;

class IQvPT2DM;
using PT2DM_READER = HRESULT (IQvPT2DM::*)(QvPTXMLHandler*, IXMLDOMElement*, DEVMODEW*);
using PT2DM_PARAM_READER = HRESULT (IQvPT2DM::*)(QvPTXMLHandler*, IXMLDOMElement*, DEVMODEW*, int);

class IQvPT2DM {
 public:
  explicit IQvPT2DM(CApiPrinterData* pPrinterData);
  virtual ~IQvPT2DM();
  IQvPT2DM(const IQvPT2DM&) = delete;
  IQvPT2DM& operator=(const IQvPT2DM&) = delete;

  // cbIn must cover the input's dmSize + dmDriverExtra and the input must be a whole DEVMODE
  // with its private chain inside dmDriverExtra, else E_INVALIDARG and nothing is written.
  // *ppOut non-null: the caller's buffer of *pcbOut bytes, used only when it holds the result
  // (E_INVALIDARG otherwise); null: a GlobalAlloc buffer of exactly the result's size is
  // returned (the caller frees it with GlobalFree). The input may be the output buffer; the
  // caller's input is never changed. S_OK once the walk is done, or the failure of the attach.
  HRESULT Convert(IXMLDOMDocument2* pTicket, ULONG cbIn, DEVMODEW* pIn, ULONG* pcbOut, DEVMODEW** ppOut);

  HRESULT ReadProperty(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadFeature(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadParameterInit(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // --- services ---
  void ClearReadMarks();
  HRESULT ApplyConstraints(DEVMODEW* pDevMode);
  static BYTE GetScopeLevel(const WCHAR* keyword);
  bool IsSourceEnabledByEntryCode(WORD source);
  WORD FindMediaTypeIndex(WORD mediaType);
  WORD FindMediaSourceIndex(WORD source);
  // Reads the ticket's PageMediaSize first when it was not read yet; true when that read failed.
  bool ReadMediaSizeFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode);
  HRESULT ReadMediaSizeDimensions(QvPTXMLHandler* pDoc, IXMLDOMElement* pOption, LONG* pWidth, LONG* pHeight);
  void SetMonochromeDefaults();
  // Colour is impossible for the job: no colour model, a monochrome-only printer, or the
  // black-and-white lock without the DEVMODE's permission.
  bool ColorImpossible(const MAIN_PRIVATE_DATA* pMain);
  // The media type a ticket falls back to: 290 on models with UnspecifiedMTSupport whose output
  // language is 0-4, 7 or 11, else 284.
  WORD DefaultMediaType();
  bool SnapshotApplied() const { return m_bSnapshotApplied; }
  const BYTE* ScopeRecord() const { return m_pScopeRecord.data(); }

  // --- media (psk PageMediaSize, PageMediaType, the input bins, PageOrientation, PageScaling) ---
  HRESULT ReadMediaSize(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadMediaType(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadInputBin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadOrientation(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadScaling(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadOutputBin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // --- finishing and layout ---
  HRESULT ReadStaple(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadHolePunch(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadHoleCount(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadCollate(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadDuplex(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadNUp(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPresentationDirection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadBorderStyle(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPageOrder(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPoster(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPosterPrintFormat(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPosterOverlapEdges(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPosterCropMarks(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPosterAssemblyMarks(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  // The finisher class of the installed options: 3, 2, 1 or 0 (the last installed match).
  int FinisherClass();

  // --- colour and quality ---
  HRESULT ReadOutputColor(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadICMIntent(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadICMMethod(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadResolution(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadTrueTypeMode(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadMirrorImage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadNegativeImage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // --- watermark (the watermark module's section 20000; without it nothing changes) ---
  HRESULT ReadPageWatermark(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadWatermarkPageSelection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // --- binding, covers, inserts and interleaving ---
  HRESULT ReadBinding(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadBindingFeedingEdge(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  // The base orientation ParameterInit at the ticket's root into bits 10-11 of the edge word.
  HRESULT ReadBindingBaseOrientation(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode);
  HRESULT ReadFrontCover(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadBackCover(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPageInsert(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadTransparencyInterleaving(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // --- job storage, job name and separation ---
  HRESULT ReadJobStorage(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadJobBarcode(QvPTXMLHandler* pDoc, IXMLDOMElement* pStorage);
  HRESULT ReadJobUserBox(QvPTXMLHandler* pDoc, IXMLDOMElement* pUserBox);
  // Tray n of the virtual-mailbox list; a tray above 255 has no bit and is left out.
  void SetMailboxBit(DWORD tray);
  static WORD GetBarcodePlacement(bool vertical, DWORD position);
  HRESULT ReadJobName(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadSeparation(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  // Storage is on by bit 20 of the storage word or bit 30 of the box word.
  static bool StorageOn(const MAIN_PRIVATE_DATA* pMain);

  // --- colour and quality options of the private namespace ---
  HRESULT ReadLeanTone(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadGlossMode(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadBlackText(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadBlackGraphics(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadEdgeSmoothing(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadPatternScaling(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadColorCorrection(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadColorAdjustment(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadOutputOptimization(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);
  HRESULT ReadColorTrapping(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode);

  // psk On of the feature's first option into *pFlag (1 On, 0 any other psk name; another
  // namespace leaves it); the status of the option lookup.
  HRESULT ReadOnOffOption(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DWORD* pFlag);

  // --- parameters (arg tells twins apart) ---
  HRESULT ReadCopies(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadDevmodeSnapshot(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadMediaSizeExtent(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadNoEffect(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadGutter(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadCoverSource(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadStapleCount(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadPosterOverlap(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadBookletBinding(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadScalingValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadScaleToFit(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadJobNameValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadInsertMedia(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadPageInsertPages(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadJobStorageValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadColorValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadTrappingLevel(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  // The watermark's text, font and placement: kept in the scratch record only.
  HRESULT ReadWatermarkValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  HRESULT ReadWatermarkOrigin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg);
  // The four values that describe the watermark's text, read out of order where the ticket has
  // them; 1 when one is missing or cannot be read.
  HRESULT EnsureWatermarkTextRead(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode);
  const WATERMARK_RECORD* WatermarkScratch() const { return m_pWatermark.get(); }

  // The snapshot text of a DEVMODE of `size` bytes decoded into *pBytes: false unless it
  // decodes whole to a DEVMODE of exactly that dmSize and dmDriverExtra with its private chain
  // inside. Blanks and line breaks inside the text are skipped.
  bool DecodeSnapshot(const WCHAR* text, size_t length, WORD dmSize, WORD dmDriverExtra, std::vector<BYTE>* pBytes);
  // Puts a decoded snapshot in place of the DEVMODE, keeping the DEVMODE's own box password,
  // storage code and lock-release bytes; false (nothing changed) when either lacks its main
  // section.
  static bool RestoreSnapshot(const std::vector<BYTE>& snapshot, DEVMODEW* pDevMode);

  // The page list of a page-insert description: up to ten distinct pages from 2 (3 with both
  // covers) to 511, as numbers and ranges separated by commas, tabs or new lines, at most ten
  // entries of which the first nine characters count; numbers read as atoi reads them. A range
  // needs as many free entries as it has pages. false when the list is rejected as a whole or
  // names no page.
  static bool ParsePageList(const char* text, bool bothCovers, std::vector<WORD>* pPages);

 private:
  MAIN_PRIVATE_DATA* Main(DEVMODEW* pDevMode);
  bool Marked(int bit) const { return bit >= 0 && (m_dwReadMarks[bit / 32] >> (bit % 32)) & 1u; }
  void Mark(int bit) {
    if (bit >= 0) m_dwReadMarks[bit / 32] |= 1u << (bit % 32);
  }
  // The first Option of the element and its name; S_OK only when both were read.
  HRESULT OptionName(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, ComPtr<IXMLDOMElement>* pOption,
                     std::u16string* pNs, std::u16string* pName);
  // The main section and the first Option's name: 1 without the section, else OptionName's.
  HRESULT MainOption(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, MAIN_PRIVATE_DATA** ppMain,
                     ComPtr<IXMLDOMElement>* pOption, std::u16string* pNs, std::u16string* pName);
  // The Value text of a scored property of the option; S_OK only when read.
  HRESULT ScoredText(QvPTXMLHandler* pDoc, IXMLDOMElement* pOption, const WCHAR* ns, const WCHAR* name,
                     WCHAR* pBuffer, size_t capacity, bool* pFound = nullptr);
  // The main section and the element's Value text: 1 without them, else the read's status.
  HRESULT MainValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, MAIN_PRIVATE_DATA** ppMain,
                    WCHAR* pText, size_t capacity);
  // The checks, the main section, the watermark record and the element's name that both
  // dispatches begin with; S_OK when the name was read.
  HRESULT BeginElement(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, std::u16string* pNs,
                       std::u16string* pName);
  // One of the poster's on/off sub-features (psk On) into the flag of the poster section.
  HRESULT ReadPosterFlag(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode,
                         LONG POSTER_SETTINGS::*flag);
  CDMConstraint* Constraint();
  HRESULT ReadOutputBinFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode);
  HRESULT ReadBindingFirst(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode, HRESULT running);
  void ApplyMediaValue(const WCHAR* text, WORD* pTypeWord, WORD* pSourceWord, bool allowManual, bool typeShifted);

  std::unique_ptr<CPTPCSupport> m_pSupport;
  CApiPrinterData* m_pPrinterData;
  std::unique_ptr<CDMConstraint> m_pConstraint;
  MAIN_PRIVATE_DATA* m_pMainPrivate = nullptr;
  const BYTE* m_pBaseFeatures = nullptr;
  std::array<BYTE, PT2DM_SCOPE_SLOTS> m_pScopeRecord{};
  bool m_bSnapshotApplied = false;
  std::unique_ptr<WATERMARK_RECORD> m_pWatermark;
  DWORD m_dwReadMarks[PT2DM_MARK_WORDS] = {};
};
