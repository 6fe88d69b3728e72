// The ticket's ParameterInits: the dispatch (each parameter once; the three copy counts
// multiply; of the cover sources the wider scope wins) and the readers, which take the text of
// the element's Value and write it, converted and checked, into the DEVMODE. A value that does
// not convert or lies out of range leaves its field as it was and is reported.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "DM2PTWriters.h"
#include "IQvDM2PT.h"
#include "PT2DMReaders.h"
#include "WatermarkFont.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/text.h"

using namespace qv::pt2dm;

namespace {

using D = IQvPT2DM;

// How ReadParameterInit treats a repeated element. A plain row is read once, whether or not the
// read succeeded. A copies row is closed by its bit only after a successful read. A cover row also
// has to beat the scope level that last wrote the cover source.
enum ParamSpecial { P_PLAIN, P_COPIES, P_COVER_FRONT, P_COVER_BACK };

// One keyword of a namespace. The name is matched exactly, the reader is called through its member
// pointer with arg, and the row's index in its table becomes its read mark.
struct ParamRow {
  const WCHAR* name;
  PT2DM_PARAM_READER reader;
  int arg;
  ParamSpecial special;
};

// Which of the values that share ReadColorValue.
enum ColorItem : int {
  // The order of these values matters: ReadColorValue sorts items into groups by comparing them
  // (up to C_GAMMA, below C_HLS, from C_MONO_BRIGHTNESS on), so a new item must go inside the
  // group whose conditions and range it shares.
  C_TEMPERATURE,
  C_CHROMATICITY,  // + 0 to 5
  // Each base leaves room for the run before it: gamma is 7, the adjustment ID 8, the levels 9 to
  // 11, the hue group 12 to 21 and the two monochrome values 22 and 23.
  C_GAMMA = C_CHROMATICITY + 6,
  C_ADJUSTMENT_ID,
  C_LEVEL,  // + 0 to 2: red, green, blue
  C_HLS = C_LEVEL + 3,  // + 0 master hue, 1-6 red green blue cyan magenta yellow, 7 saturation, 8 lightness, 9 contrast
  C_MONO_BRIGHTNESS = C_HLS + 10,
  C_MONO_CONTRAST,
};

// Which of the watermark values that share ReadWatermarkValue.
enum WatermarkItem : int { W_COLOR, W_SIZE, W_TEXT, W_ANGLE, W_FACE, W_STYLE, W_COUNT, W_COUNT_SIZE };

// A row's position fixes its read mark, 160 for the first and 179 for the last of these twenty.
// EnsureWatermarkTextRead searches the same table, so both ways of reaching a reader share one
// mark.
const ParamRow kPskParams[] = {
    {u"JobCopiesAllDocuments", &D::ReadCopies, 0, P_COPIES},
    {u"DocumentCopiesAllPages", &D::ReadCopies, 1, P_COPIES},
    {u"PageCopies", &D::ReadCopies, 2, P_COPIES},
    {u"PageMediaSizeMediaSizeWidth", &D::ReadMediaSizeExtent, 0, P_PLAIN},
    {u"PageMediaSizeMediaSizeHeight", &D::ReadMediaSizeExtent, 1, P_PLAIN},
    {u"PageScalingOffsetWidth", &D::ReadNoEffect, 1, P_PLAIN},
    {u"PageScalingOffsetHeight", &D::ReadNoEffect, 1, P_PLAIN},
    {u"PageScalingScaleWidth", &D::ReadNoEffect, 1, P_PLAIN},
    {u"PageScalingScaleHeight", &D::ReadNoEffect, 1, P_PLAIN},
    {u"PageWatermarkOriginWidth", &D::ReadWatermarkOrigin, 0, P_PLAIN},
    {u"PageWatermarkOriginHeight", &D::ReadWatermarkOrigin, 1, P_PLAIN},
    {u"PageWatermarkTextColor", &D::ReadWatermarkValue, W_COLOR, P_PLAIN},
    {u"PageWatermarkTextFontSize", &D::ReadWatermarkValue, W_SIZE, P_PLAIN},
    {u"PageWatermarkTextText", &D::ReadWatermarkValue, W_TEXT, P_PLAIN},
    {u"PageWatermarkTextAngle", &D::ReadWatermarkValue, W_ANGLE, P_PLAIN},
    {u"JobBindAllDocumentsGutter", &D::ReadGutter, 0, P_PLAIN},
    {u"DocumentCoverFrontSource", &D::ReadCoverSource, 0, P_COVER_FRONT},
    {u"JobPrimaryCoverFrontSource", &D::ReadCoverSource, 0, P_COVER_FRONT},
    {u"DocumentCoverBackSource", &D::ReadCoverSource, 1, P_COVER_BACK},
    {u"JobPrimaryCoverBackSource", &D::ReadCoverSource, 1, P_COVER_BACK},
};

// Rows that share a reader and an arg still have separate marks. JobStorageAccessCode and
// JobStorageTPBSelection can therefore both be read, and the later one that is accepted sets the
// code field.
const ParamRow kOwnParams[] = {
    {u"PageDevmodeSnapshot", &D::ReadDevmodeSnapshot, 0, P_PLAIN},
    {u"JobStapleCount", &D::ReadStapleCount, 0, P_PLAIN},
    {u"PagePosterOverlapEdgesSize", &D::ReadPosterOverlap, 0, P_PLAIN},
    {u"PageWatermarkTextFontName", &D::ReadWatermarkValue, W_FACE, P_PLAIN},
    {u"PageWatermarkTextFontStyle", &D::ReadWatermarkValue, W_STYLE, P_PLAIN},
    {u"PageWatermarkTextCount", &D::ReadWatermarkValue, W_COUNT, P_PLAIN},
    {u"PageWatermarkTextCountSize", &D::ReadWatermarkValue, W_COUNT_SIZE, P_PLAIN},
    {u"JobBindAllDocumentsBookletBinding", &D::ReadBookletBinding, 0, P_PLAIN},
    {u"JobBindAllDocumentsGutterY", &D::ReadGutter, 1, P_PLAIN},
    {u"PageScalingValue", &D::ReadScalingValue, 0, P_PLAIN},
    {u"JobScaleToFit", &D::ReadScaleToFit, 0, P_PLAIN},
    {u"JobNameNoApplicationName", &D::ReadJobNameValue, 0, P_PLAIN},
    {u"JobNameCustomName", &D::ReadJobNameValue, 1, P_PLAIN},
    {u"JobNameOverwriteMode", &D::ReadJobNameValue, 2, P_PLAIN},
    {u"JobPageInsertMedia", &D::ReadInsertMedia, 0, P_PLAIN},
    {u"JobPageInsertPageDescription", &D::ReadPageInsertPages, 0, P_PLAIN},
    {u"JobTransparencyInterleavingMedia", &D::ReadInsertMedia, 1, P_PLAIN},
    {u"JobStorageAccessCode", &D::ReadJobStorageValue, 0, P_PLAIN},
    {u"JobStorageTPBSelection", &D::ReadJobStorageValue, 0, P_PLAIN},  // the same code field
    {u"JobStorageUseAccessCode", &D::ReadJobStorageValue, 1, P_PLAIN},
    {u"JobUserBoxNumber", &D::ReadJobStorageValue, 2, P_PLAIN},
    {u"JobUserBoxPassword", &D::ReadJobStorageValue, 3, P_PLAIN},
    {u"JobColorTemperature", &D::ReadColorValue, C_TEMPERATURE, P_PLAIN},
    {u"JobCIEChromaticityRedX", &D::ReadColorValue, C_CHROMATICITY + 0, P_PLAIN},
    {u"JobCIEChromatocityRedY", &D::ReadColorValue, C_CHROMATICITY + 1, P_PLAIN},  // the keyword's own spelling
    {u"JobCIEChromaticityGreenX", &D::ReadColorValue, C_CHROMATICITY + 2, P_PLAIN},
    {u"JobCIEChromaticityGreenY", &D::ReadColorValue, C_CHROMATICITY + 3, P_PLAIN},
    {u"JobCIEChromaticityBlueX", &D::ReadColorValue, C_CHROMATICITY + 4, P_PLAIN},
    {u"JobCIEChromaticityBlueY", &D::ReadColorValue, C_CHROMATICITY + 5, P_PLAIN},
    {u"JobGammaAdjustment", &D::ReadColorValue, C_GAMMA, P_PLAIN},
    {u"JobColorAdjustmentID", &D::ReadColorValue, C_ADJUSTMENT_ID, P_PLAIN},
    {u"JobRedLevel", &D::ReadColorValue, C_LEVEL + 0, P_PLAIN},
    {u"JobGreenLevel", &D::ReadColorValue, C_LEVEL + 1, P_PLAIN},
    {u"JobBlueLevel", &D::ReadColorValue, C_LEVEL + 2, P_PLAIN},
    {u"JobHueMaster", &D::ReadColorValue, C_HLS + 0, P_PLAIN},
    {u"JobHueRed", &D::ReadColorValue, C_HLS + 1, P_PLAIN},
    {u"JobHueGreen", &D::ReadColorValue, C_HLS + 2, P_PLAIN},
    {u"JobHueBlue", &D::ReadColorValue, C_HLS + 3, P_PLAIN},
    {u"JobHueCyan", &D::ReadColorValue, C_HLS + 4, P_PLAIN},
    {u"JobHueMagenta", &D::ReadColorValue, C_HLS + 5, P_PLAIN},
    {u"JobHueYellow", &D::ReadColorValue, C_HLS + 6, P_PLAIN},
    {u"JobSaturation", &D::ReadColorValue, C_HLS + 7, P_PLAIN},
    {u"JobLightness", &D::ReadColorValue, C_HLS + 8, P_PLAIN},
    {u"JobContrast", &D::ReadColorValue, C_HLS + 9, P_PLAIN},
    {u"JobMonochromeBrightness", &D::ReadColorValue, C_MONO_BRIGHTNESS, P_PLAIN},
    {u"JobMonochromeContrast", &D::ReadColorValue, C_MONO_CONTRAST, P_PLAIN},
    {u"PageColorTrappingLevel", &D::ReadTrappingLevel, 0, P_PLAIN},
};

// Read marks of the parameters, after those of the features.
constexpr int kPskParamMarks = 160;
// The standard keywords' marks start at 160, so their table may grow to 40 rows before it would
// reach this block.
constexpr int kOwnParamMarks = 200;
// Marks count bits in words of 32, so the last own row must still fall inside the mark array.
// Adding rows past its end stops the build here.
static_assert(kOwnParamMarks + std::size(kOwnParams) <= PT2DM_MARK_WORDS * 32);

// Buffer sizes of the value texts, the terminator included.
constexpr size_t kIntegerText = 8;
// Room for 31 characters, enough for the keyword values and for reals with all their digits.
constexpr size_t kValueText = 32;

// Where each hue, lightness, saturation and level item lies among the colour-adjustment values
// (from offset 560 of the main section, four bytes each).
constexpr int kHlsSlot[] = {0, 1, 3, 5, 4, 6, 2, 9, 7, 8};
// Together with the ten slots above, this uses slots 0 to 12 once each. The hue slots are not in
// item order: green, item 2, lies in slot 3, and yellow, item 6, in slot 2.
constexpr int kLevelSlot[] = {10, 11, 12};

HRESULT ValueText(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, WCHAR* pBuffer, size_t capacity) {
  return pDoc->GetValueText(pElement, pBuffer, capacity);
}

// Stores the bits of a float in a DWORD slot without converting the number: 1.5 becomes
// 0x3FC00000, where a plain assignment would store 1. The copy also avoids reading the slot
// through a pointer of the wrong type.
void PutFloat(DWORD* pSlot, float v) { std::memcpy(pSlot, &v, sizeof v); }

}  // namespace

// Finds the table for the element's namespace, then the row for its name, and lets the row's
// special kind decide whether the reader runs. The reader's result is passed back to the caller.
// An element whose namespace or name is in neither table ends with S_OK and changes nothing in the
// tables' fields.
HRESULT IQvPT2DM::ReadParameterInit(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode) {
  std::u16string ns, name;
  HRESULT result = BeginElement(pDoc, pElement, pDevMode, &ns, &name);
  // Anything but S_OK from BeginElement ends the element here, before a mark is looked at or set.
  if (result != S_OK) return result;
  const ParamRow* rows = nullptr;
  size_t count = 0;
  int marks = 0;
  if (IsPsk(ns)) {
    rows = kPskParams;
    count = std::size(kPskParams);
    marks = kPskParamMarks;
  } else if (IsOwn(ns)) {
    rows = kOwnParams;
    count = std::size(kOwnParams);
    marks = kOwnParamMarks;
  } else {
    return result;
  }
  for (size_t r = 0; r < count; ++r) {
    const ParamRow& row = rows[r];
    if (name != row.name) continue;
    const int mark = marks + static_cast<int>(r);
    switch (row.special) {
      case P_PLAIN:
        // The first element of a name counts. The mark is set after the reader whatever it
        // returned, so a second element of the same name is not tried when the first was refused.
        if (Marked(mark)) return result;
        result = (this->*row.reader)(pDoc, pElement, pDevMode, row.arg);
        Mark(mark);
        return result;
      case P_COPIES: {
        // One bit for each scope: 1 for the job, 2 for the document, 4 for the page. Without it a
        // repeated element would multiply the count a second time.
        const BYTE bit = static_cast<BYTE>(1u << row.arg);
        if (m_pScopeRecord[SLOT_COPIES] & bit) return result;
        result = (this->*row.reader)(pDoc, pElement, pDevMode, row.arg);
        // Only a successful read sets the bit, so a later element of the same scope can still
        // supply the count when this one failed.
        if (result == S_OK) m_pScopeRecord[SLOT_COPIES] |= bit;
        return result;
      }
      case P_COVER_FRONT:
      case P_COVER_BACK: {
        if (Marked(mark)) return result;
        BYTE& slot = m_pScopeRecord[row.special == P_COVER_FRONT ? SLOT_COVER_FRONT_SOURCE : SLOT_COVER_BACK_SOURCE];
        const BYTE level = GetScopeLevel(row.name);
        // A source is read only if its scope ranks strictly above the one recorded for that side.
        // With a recorded level of 1, an element of level 2 replaces the source and another of
        // level 1 does not.
        if (level > slot) {
          // The level is recorded before the reader runs, so a wider scope keeps the slot even
          // when its value could not be read.
          slot = level;
          result = (this->*row.reader)(pDoc, pElement, pDevMode, row.arg);
        }
        // The losing element is marked too, so each cover keyword is judged once.
        Mark(mark);
        return result;
      }
    }
  }
  return result;
}

// The common start of readers that need the main section and the value's text. The result 1 equals
// S_FALSE, which SUCCEEDED would accept, so callers must compare with S_OK. On failure *ppMain may
// be unset and the text must not be used.
HRESULT IQvPT2DM::MainValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode,
                            MAIN_PRIVATE_DATA** ppMain, WCHAR* pText, size_t capacity) {
  if (!pDoc || !pElement || !pDevMode || !m_pMainPrivate) return 1;
  *ppMain = m_pMainPrivate;
  return ValueText(pDoc, pElement, pText, capacity);
}

// Multiplies this scope's count into dmCopies, which must hold 1 before the first scope is read.
// From 1, a job count of 2, a document count of 3 and a page count of 4 give 2, 6 and 24.
HRESULT IQvPT2DM::ReadCopies(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  // The restored DEVMODE already carries its own dmCopies, and multiplying the ticket's counts
  // onto it would change that number.
  if (m_bSnapshotApplied) return S_OK;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (hr != S_OK) return hr;
  // The product of the scopes' counts stays within what the model prints.
  const auto* base = reinterpret_cast<const MD_BASE*>(m_pBaseFeatures);
  // Without a record or a limit in it the bound is 32767, the largest value dmCopies can hold as a
  // SHORT.
  const double most = base && base->MaxCopy > 0 ? base->MaxCopy : 0x7FFF;
  // Computed as a double, so a very large factor cannot overflow before the bound is applied. The
  // bound works at each step: with a limit of 99, 50 times 3 becomes 99, and a further factor of 2
  // leaves it at 99.
  double copies = std::trunc(pDevMode->dmCopies * PTTextToDouble(text));
  // NaN makes both comparisons false, so it needs its own test; otherwise it would reach the cast
  // to SHORT, which is undefined for it.
  if (std::isnan(copies) || copies < 1) copies = 1;
  if (copies > most) copies = most;
  pDevMode->dmCopies = static_cast<SHORT>(copies);
  return S_OK;
}

// Turns the snapshot's text into a block of exactly dmSize + dmDriverExtra bytes. It checks the
// length of the text, the decoded length, the sizes named in the block's own header and finally
// the block as a whole. Only a result of true makes *pBytes usable; on false it may hold a partial
// block.
bool IQvPT2DM::DecodeSnapshot(const WCHAR* text, size_t length, WORD dmSize, WORD dmDriverExtra,
                              std::vector<BYTE>* pBytes) {
  const DWORD size = static_cast<DWORD>(dmSize) + dmDriverExtra;
  // The lower bound on the size guarantees a complete DEVMODEW header, which is read from the
  // decoded bytes further down.
  if (!text || !pBytes || !m_pSupport || size < sizeof(DEVMODEW)) return false;
  std::vector<char> narrow;
  try {
    narrow.reserve(length + 1);
    // Only the alphabet and the padding count; blanks and line breaks a mailer or an editor
    // put inside are dropped before the text is measured.
    for (size_t i = 0; i < length && text[i]; ++i) {
      const WCHAR c = text[i];
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') continue;
      narrow.push_back(static_cast<char>(c & 0xFF));
    }
    narrow.push_back(0);
    // Three bytes more than needed leave room for a last Base64 group, and let a text that decodes
    // to more than the expected size show itself by its count.
    pBytes->assign(static_cast<size_t>(size) + 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A whole snapshot is exactly the encoding of `size` bytes: no more, no less.
  if (narrow.size() - 1 != m_pSupport->Base64EncodedLength(size, PT_BASE64_NOCRLF)) return false;
  // Goes in as the room in the buffer and is compared with the expected size afterwards, so a
  // short decode is refused too.
  DWORD decoded = static_cast<DWORD>(pBytes->size());
  if (!m_pSupport->Base64Decode(narrow.data(), static_cast<DWORD>(narrow.size() - 1), pBytes->data(), &decoded) ||
      decoded != size)
    return false;
  pBytes->resize(size);
  const auto* snapshot = reinterpret_cast<const DEVMODEW*>(pBytes->data());
  // An equal total is not enough: 220 + 1000 and 200 + 1020 both make 1220 bytes but put the
  // private part at different offsets. Both sizes must match the DEVMODE being built.
  if (snapshot->dmSize != dmSize || snapshot->dmDriverExtra != dmDriverExtra) return false;
  return CheckOutsideDevMode(size, snapshot) == S_OK;
}

// Prepares the result in a copy and writes the DEVMODE with one final copy, so a return of false
// leaves it untouched.
bool IQvPT2DM::RestoreSnapshot(const std::vector<BYTE>& snapshot, DEVMODEW* pDevMode) {
  // Equal sizes are what keeps the final copy inside the DEVMODE's own memory.
  if (!pDevMode || snapshot.size() != static_cast<size_t>(pDevMode->dmSize) + pDevMode->dmDriverExtra) return false;
  std::vector<BYTE> bytes(snapshot);
  auto* taken = reinterpret_cast<DEVMODEW*>(bytes.data());
  // One pointer looks into the DEVMODE being built and the other into the copy. The fields to be
  // kept must go from the first to the second before the final copy overwrites their source.
  MAIN_PRIVATE_DATA* now = qv::dm2pt::Main(pDevMode);
  MAIN_PRIVATE_DATA* next = qv::dm2pt::Main(taken);
  if (!now || !next) return false;
  // A ticket brings no secret and grants no unlock: the box password, the storage code and
  // the lock-release bytes stay those of the DEVMODE being built.
  constexpr size_t kPassword = 17;
  // Seventeen bytes are the sixteen characters of the password and its terminator.
  std::memcpy(next->text854, now->text854, kPassword);
  std::memcpy(next->accessCode, now->accessCode, sizeof next->accessCode);
  next->lockOpened = now->lockOpened;
  next->unlocked = now->unlocked;
  next->unlockProof = now->unlockProof;
  std::memcpy(pDevMode, bytes.data(), bytes.size());
  return true;
}

// Replaces the whole DEVMODE with the one encoded in the ticket, provided that it has the same
// sizes. A snapshot overwrites what earlier readers wrote, while readers that follow still change
// the restored values.
HRESULT IQvPT2DM::ReadDevmodeSnapshot(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  const DWORD size = static_cast<DWORD>(pDevMode->dmSize) + pDevMode->dmDriverExtra;
  const DWORD length = m_pSupport->Base64EncodedLength(size, PT_BASE64_NOCRLF);
  if (length == 0) return E_INVALIDARG;
  // Room for the encoding and as many blanks again.
  std::vector<WCHAR> text;
  try {
    // The vector's last element allows for the terminator. It is zero-filled, and DecodeSnapshot
    // stops at the first zero, so passing the whole capacity as the length is correct.
    text.assign(static_cast<size_t>(length) * 2 + 1, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = ValueText(pDoc, pElement, text.data(), text.size());
  if (hr != S_OK) return hr;
  std::vector<BYTE> bytes;
  // A snapshot that is not taken is reported; the conversion goes on without it.
  if (!DecodeSnapshot(text.data(), text.size(), pDevMode->dmSize, pDevMode->dmDriverExtra, &bytes)) return E_INVALIDARG;
  if (!RestoreSnapshot(bytes, pDevMode)) return E_INVALIDARG;
  // Set only once the DEVMODE has really been replaced; ReadCopies relies on it to leave the
  // restored count alone.
  m_bSnapshotApplied = true;
  // The readers after it write into the snapshot's own sections.
  m_pMainPrivate = Main(pDevMode);
  return S_OK;
}

// Stores one side of a custom sheet, width for arg 0 and length for any other. The text is in
// microns and the field in the unit that customUnit selects.
HRESULT IQvPT2DM::ReadMediaSizeExtent(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  // The size keyword may come later in the ticket than its extents, so it is settled first; the
  // test below depends on its result.
  ReadMediaSizeFirst(pDoc, pDevMode);
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE);
  // A size from the model's own list has its dimensions already, so the extents are accepted and
  // ignored. They count only for the user size, 256, or when the index lies outside the list.
  if (pDevMode->dmPaperSize != 256 && m->printSizeIndex < n) return S_OK;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (hr != S_OK) return hr;
  const LONG microns = TextToTrunc(text);
  // A sheet of no width or a negative one is no paper: the custom size keeps its last value.
  if (microns <= 0) return E_INVALIDARG;
  // Unit 2 counts in 100 microns, the others in thousandths of an inch: 210000 microns become 2100
  // or 8267. The float constant widens to slightly less than 25.4, so an exact multiple such as
  // 215900 lands just above 8500 and survives the truncation.
  const double divisor = (m->customUnit & 0xFu) == 2 ? 100.0 : static_cast<double>(25.4f);
  const DWORD value = static_cast<DWORD>(Trunc(microns / divisor));
  if (arg == 0) {
    m->customWidth = value;
  } else {
    m->customLength = value;
  }
  return S_OK;
}

// Accepts a known keyword that the DEVMODE has no use for, so that it is not reported as an error.
// With needsMain set it still returns 1 when there is no main section.
HRESULT IQvPT2DM::ReadNoEffect(QvPTXMLHandler*, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int needsMain) {
  if (!pElement || !pDevMode) return 1;
  return needsMain && !m_pMainPrivate ? 1 : S_OK;
}

// Stores a gutter in inches, the left one for arg 0 and the top one otherwise.
HRESULT IQvPT2DM::ReadGutter(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[kValueText];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  const double v = PTTextToDouble(text);
  // Infinity and NaN would pass through the arithmetic into the field, so they are refused while
  // the old gutter still stands.
  if (!std::isfinite(v)) return E_INVALIDARG;
  // Takes off a fixed 5080 microns and converts to inches: 5080 gives 0.0 and 30480 gives 1.0.
  const double inches = (v - 5080.0) / 25400.0;
  if (arg == 0) {
    m->leftGutter = inches;
  } else {
    m->topGutter = inches;
  }
  return S_OK;
}

// Records a medium either as a paper source or as a paper type, in two words that each carry an
// enable flag. Setting one clears the other's flag, so the pair names one choice at a time. A name
// found in none of the tables still ends in a default, so the words are always written.
void IQvPT2DM::ApplyMediaValue(const WCHAR* text, WORD* pTypeWord, WORD* pSourceWord, bool allowManual,
                               bool typeShifted) {
  static const NamedValue kBins[] = {
      {u"Manual", 4},           {u"Cassette", 14},          {u"Cassette6", 259},        {u"Envelope", 5},
      {u"LargeCapacityTray", 11}, {u"LargeCapacityFeeder", 263}, {u"BulkFeeder", 262}, {u"SideDeck", 261},
      {u"LargeCapacity1", 264}, {u"LargeCapacity2", 265},   {u"LargeCapacity3", 266},   {u"UniversalFeeder2", 268},
      {u"UniversalFeeder3", 269}, {u"UniversalFeeder4", 270}, {u"UniversalFeeder5", 271},
  };
  static const NamedValue kTypes[] = {
      {u"Plain", 1},       {u"Transparency", 2}, {u"Bond", 257},       {u"Recycled", 258},  {u"Vellum", 259},
      {u"Rough", 260},     {u"Letterhead", 261}, {u"Color", 262},      {u"PrePunched", 263}, {u"EnvelopePlain", 264},
      {u"CardStock", 265}, {u"Custom1", 266},    {u"Custom2", 267},    {u"Custom3", 268},   {u"Custom4", 269},
      {u"Custom5", 270},   {u"Custom6", 271},    {u"Custom7", 272},    {u"Custom8", 273},   {u"Label", 276},
      {u"PrePrinted", 277}, {u"Coated", 286},    {u"SecondSide", 287}, {u"Thick", 288},     {u"FinePaper", 289},
      {u"Unspecified", 290},
  };
  // Cassettes whose code depends on the printer: the first number is stored if that source is
  // enabled, the second otherwise. Cassette3 gives 269 or 2.
  static const struct {
    const WCHAR* name;
    WORD enabled, fallback;
  } kCassettes[] = {{u"Cassette2", 268, 3}, {u"Cassette3", 269, 2}, {u"Cassette4", 270, 257}, {u"Cassette5", 271, 258}};

  // The bin sits above the flag in bit 0: bin 14 is stored as 29. Only the flag of the type word
  // is cleared, and its type number stays behind unused.
  auto setSource = [&](WORD bin) {
    *pSourceWord = static_cast<WORD>((bin << 1) | 1u);
    *pTypeWord &= static_cast<WORD>(typeShifted ? ~2u : ~1u);
  };
  // In the plain layout the flag is bit 0, and type 288 is stored as 577. In the shifted layout
  // the flag is bit 1 and the type starts at bit 2, giving 1154, while bit 0 belongs to another
  // setting and is kept.
  auto setType = [&](WORD type) {
    if (typeShifted) {
      *pTypeWord = static_cast<WORD>((*pTypeWord & 1u) | 2u | (type << 2));
    } else {
      *pTypeWord = static_cast<WORD>((type << 1) | 1u);
    }
    *pSourceWord &= static_cast<WORD>(~1u);
  };
  // Callers pass null when the value could not be read, and a string must not be constructed from
  // a null pointer.
  const std::u16string value = text ? text : u"";
  WORD v = 0;
  // Where manual feed is not allowed, the name Manual is passed over here, matches no later table
  // and ends in the defaults below.
  if (Lookup(kBins, value, &v) && (allowManual || v != 4)) return setSource(v);
  for (const auto& c : kCassettes) {
    if (value == c.name) return setSource(IsSourceEnabledByEntryCode(c.enabled) ? c.enabled : c.fallback);
  }
  if (Lookup(kTypes, value, &v)) return setType(v);
  // The defaults in order: source 14 on models without media types, type 290 if both the model and
  // its page language know an unspecified type, and otherwise type 1, plain paper.
  if (!Has(m_pBaseFeatures, "MediaTypeSupport")) return setSource(14);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (Has(m_pBaseFeatures, "UnspecifiedMTSupport") && setup && UnspecifiedLanguage(setup->pdlCode)) return setType(290);
  setType(1);
}

// Front and back cover write the same pair of words, so arg is not used and the one read later
// decides.
HRESULT IQvPT2DM::ReadCoverSource(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  // A failed read still sets the default medium, and the error is returned afterwards so that it
  // is reported.
  ApplyMediaValue(hr == S_OK ? text : nullptr, &m->coverSourceA, &m->coverSourceB, true, false);
  return hr;
}

// The two media use different layouts. The insert's type word is the shifted one, whose bit 0 must
// survive, and it allows manual feed; the interleaving sheet uses the plain layout and refuses it.
HRESULT IQvPT2DM::ReadInsertMedia(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (arg == 0) {
    ApplyMediaValue(hr == S_OK ? text : nullptr, &m->insertSourceA, &m->insertSourceB, true, true);
  } else {
    ApplyMediaValue(hr == S_OK ? text : nullptr, &m->interleaveSourceA, &m->interleaveSourceB, false, false);
  }
  return hr;
}

HRESULT IQvPT2DM::ReadStapleCount(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[kValueText];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  // The count occupies bits 10 to 15, above ten bits of other staple settings that are kept. A
  // count of 2 adds 2048 to the word.
  const DWORD count = static_cast<DWORD>(TextToTrunc(text)) & 0x3Fu;
  m->staple = static_cast<WORD>((m->staple & 0x3FFu) | (count << 10));
  return S_OK;
}

// Stores the overlap width of poster tiles in the poster section, which is separate from the main
// private section the other readers use.
HRESULT IQvPT2DM::ReadPosterOverlap(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  POSTER_SETTINGS* poster = Poster(pDevMode);
  if (!poster) return 1;
  // With overlapping switched off the width has no meaning, so it is accepted without being read.
  if (!poster->bOverlapEdges) return S_OK;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (hr != S_OK) return hr;
  const LONG width = TextToTrunc(text);
  // Held to the overlap the poster page and its tiling accept (POSTER_MAX_OVERLAP).
  if (width < 0 || width > 1200) return E_INVALIDARG;
  poster->dwOverlapWidth = static_cast<DWORD>(width);
  return S_OK;
}

HRESULT IQvPT2DM::ReadBookletBinding(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[kValueText];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  // Clears bits 2 and 3 together, then sets bit 2 for any text other than BindLeft.
  m->bookletFlags = static_cast<WORD>((m->bookletFlags & ~0xCu) | (Equals(text, u"BindLeft") ? 0u : 4u));
  return S_OK;
}

// Accepts whole percentages from 20 to 500, both ends included; anything else is refused and the
// old scaling stays.
HRESULT IQvPT2DM::ReadScalingValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[kIntegerText];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  const LONG v = TextToLong(text);
  if (v < 20 || v > 500) return E_INVALIDARG;
  m->layoutScaling = static_cast<WORD>(v);
  return S_OK;
}

HRESULT IQvPT2DM::ReadScaleToFit(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[kValueText];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  // The flag works in reverse: the bit set means that the job is not scaled to fit. Any text other
  // than True sets it.
  m->flags = Equals(text, u"True") ? (m->flags & ~0x20000u) : (m->flags | 0x20000u);
  return S_OK;
}

// Stores one of three job name settings, chosen by arg: 0 for the application name switch, 1 for
// the custom name, 2 for the overwrite mode.
HRESULT IQvPT2DM::ReadJobNameValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  const bool custom = m->jobNameFlags & 1u;
  // Bit 0 of jobNameFlags selects a custom name. The application switch counts only without one
  // and the name text only with one, so the flag must be settled before these elements arrive; the
  // overwrite mode is read in both cases.
  if (arg == 0 && custom) return S_OK;
  if (arg == 1 && !custom) return S_OK;
  // Eighty characters and a terminator for the custom name; the other two values are given only
  // the usual 32.
  WCHAR text[81];
  const HRESULT hr = ValueText(pDoc, pElement, text, arg == 1 ? std::size(text) : kValueText);
  if (hr != S_OK) return hr;
  if (arg == 0) {
    m->jobNameAppFlags = Equals(text, u"Off") ? (m->jobNameAppFlags & ~1u) : (m->jobNameAppFlags | 1u);
  } else if (arg == 1) {
    std::vector<char> narrow;
    try {
      // ToNarrow is told no buffer size, so the buffer is given the full PT_NARROW_BUFFER length
      // rather than the length of the field.
      narrow.assign(PT_NARROW_BUFFER, 0);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    m_pSupport->ToNarrow(narrow.data(), text, true, -1);
    // Cut to the field on a character of the code page's own: a double-byte character that does
    // not fit whole is left out.
    size_t length = 0;
    while (length < sizeof m->customJobName - 1 && narrow[length]) {
      const bool lead = IsDBCSLeadByteEx(m_pSupport->GetCodePageForLanguage(m_pSupport->GetUserUILanguage(true)),
                                         static_cast<BYTE>(narrow[length]));
      // Stops before a pair whose second byte would fall on the field's last byte, which is kept
      // for the terminator, and before a lead byte that ends the text.
      if (lead && (length + 2 > sizeof m->customJobName - 1 || !narrow[length + 1])) break;
      length += lead ? 2 : 1;
    }
    // Clearing the whole field first removes the rest of a longer earlier name and supplies the
    // terminator that the copy leaves out.
    std::memset(m->customJobName, 0, sizeof m->customJobName);
    std::memcpy(m->customJobName, narrow.data(), length);
  } else {
    m->jobNameOverwrite = Equals(text, u"AllowOverwrite") ? 1 : 0;
  }
  return S_OK;
}

namespace {

// A page number read as the C library's atoi reads one: leading blanks and a plus sign, then
// the digits up to the first other character; text without digits reads as 0. Long runs of
// digits stop growing past every valid page, so that they stay invalid.
LONG ReadPageNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  LONG n = 0;
  // The cap is applied after each digit, so the largest intermediate value is 100000 * 10 + 9,
  // which a LONG holds easily. "12a" reads as 12.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min<LONG>(n * 10 + (text[i] - '0'), 100000);
  return n;
}

// The pieces of `text` between any of `separators`, empty pieces left out.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view separators) {
  // The pieces are views into the caller's text and are valid only as long as that text is.
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at <= text.size()) {
    // After the last separator the search finds nothing, and the end of the text is used instead.
    // The step past it then ends the loop. "3,,5" gives "3" and "5".
    const size_t end = std::min(text.find_first_of(separators, at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

// Expands a list such as "4,8-10" into up to ten distinct pages in the order written, here 4, 8,
// 9, 10. On false *pPages may hold the pages found before the bad entry, so the caller has to
// discard them.
bool IQvPT2DM::ParsePageList(const char* text, bool bothCovers, std::vector<WORD>* pPages) {
  pPages->clear();
  if (!text || !*text) return false;
  // An insert cannot come before page 2, or before page 3 when both cover bits are set.
  const LONG lowest = bothCovers ? 3 : 2;
  const std::string_view list(text, std::min<size_t>(std::strlen(text), 255));
  const std::vector<std::string_view> entries = Pieces(list, ",\t\n");
  if (entries.size() > 10) return false;
  auto taken = [&](LONG page) { return std::find(pPages->begin(), pPages->end(), page) != pPages->end(); };
  for (std::string_view entry : entries) {
    // Only the first nine characters of an entry count.
    entry = entry.substr(0, 9);
    // Pieces drops empty parts, so "-5" would otherwise pass as page 5. Entries are never empty
    // here, which makes front() valid, and one that does not begin with a dash always yields at
    // least one number.
    if (entry.front() == '-') return false;
    const std::vector<std::string_view> numbers = Pieces(entry, "-\t\n");
    if (numbers.size() > 2) return false;
    LONG low = ReadPageNumber(numbers[0]);
    LONG high = numbers.size() == 2 ? ReadPageNumber(numbers[1]) : low;
    // The upper limit is what the nine bits stored for each page can hold. Text without digits
    // reads as 0 and is refused by the lower limit.
    if (low < lowest || low > 511 || high < lowest || high > 511) return false;
    if (numbers.size() == 1) {
      // A page named twice is skipped before the count is tested, so a repetition is harmless even
      // when all ten places are filled.
      if (taken(low)) continue;
      if (pPages->size() == 10) return false;
      pPages->push_back(static_cast<WORD>(low));
      continue;
    }
    // A range may be written backwards: "7-4" means the same as "4-7".
    if (low > high) std::swap(low, high);
    // A range counts whole against the free entries, pages already taken included.
    if (high - low + 1 > static_cast<LONG>(10 - pPages->size())) return false;
    for (LONG page = low; page <= high; ++page) {
      if (!taken(page)) pPages->push_back(static_cast<WORD>(page));
    }
  }
  return !pPages->empty();
}

// Packs ten page numbers of nine bits each into the flag word and three further words. Unused
// places are written as 0.
HRESULT IQvPT2DM::ReadPageInsertPages(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  MAIN_PRIVATE_DATA* m = nullptr;
  WCHAR text[256];
  const HRESULT hr = MainValue(pDoc, pElement, pDevMode, &m, text, std::size(text));
  if (hr != S_OK) return hr;
  char narrow[256];
  size_t i = 0;
  for (; i + 1 < sizeof narrow && text[i]; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
  narrow[i] = 0;
  std::vector<WORD> pages;
  // Both cover bits must be set for the stricter lowest page, so the result depends on the cover
  // options held when this element is read.
  const bool bothCovers = (m->coverOptions & 0xCu) == 0xCu;
  const bool ok = ParsePageList(narrow, bothCovers, &pages);
  // A bad list clears all ten pages instead of keeping the earlier ones, and is then reported.
  if (!ok) pages.clear();
  pages.resize(10, 0);
  // Pages 1 to 3 occupy bits 3 to 29; bits 0 to 2 and the top two belong to other settings and are
  // kept.
  DWORD head = m->pageInsertFlags & ~0x3FFFFFF8u;
  // The shifts are 3, 12 and 21: pages 4, 5 and 9 add 32, 20480 and 18874368.
  for (int k = 0; k < 3; ++k) head |= static_cast<DWORD>(pages[k] & 0x1FF) << (3 + 9 * k);
  m->pageInsertFlags = head;
  // Pages 4-6 and 7-9 fill bits 0-26 of their words, page 10 bits 0-8 of the last; the bits
  // above belong to no page and stay.
  for (int w = 0; w < 3; ++w) {
    DWORD word = 0;
    // The second condition ends the last word after one page, since index 9 is the last of the
    // ten.
    for (int k = 0; k < 3 && 3 + w * 3 + k < 10; ++k) word |= static_cast<DWORD>(pages[3 + w * 3 + k] & 0x1FF) << (9 * k);
    const DWORD mask = w < 2 ? 0x07FFFFFFu : 0x1FFu;
    m->pageInsertPages[w] = (m->pageInsertPages[w] & ~mask) | word;
  }
  return ok ? S_OK : E_INVALIDARG;
}

// Stores the access code or box selection, the switch for using the code, the user box number or
// the box password. Each is taken only in the storage modes that use it, so the storage feature
// must be settled before these elements arrive.
HRESULT IQvPT2DM::ReadJobStorageValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  const bool on = qv::dm2pt::JobStorageOn(m_pBaseFeatures, m);
  const DWORD mode = qv::dm2pt::JobStorageMode(m);
  if (!on) return S_OK;
  // A value that the current mode does not use is ignored with S_OK rather than reported: the code
  // belongs to modes 2, 3 and 8, its switch to mode 2, and the box number and password to mode 10.
  if (arg == 0 && mode != 2 && mode != 3 && mode != 8) return S_OK;
  if (arg == 1 && mode != 2) return S_OK;
  if (arg >= 2 && mode != 10) return S_OK;
  WCHAR text[kValueText];
  // The password gets the larger buffer so that one longer than sixteen characters is seen at its
  // real length and can be refused below.
  const HRESULT hr = ValueText(pDoc, pElement, text, arg == 3 ? kValueText : kIntegerText);
  if (hr != S_OK) return hr;
  const size_t length = std::u16string_view(text).size();
  if (arg == 0) {
    // Four digits of an access code, three of a print box, leading zeros kept.
    if (length != (mode == 8 ? 3u : 4u)) return E_INVALIDARG;
    for (size_t i = 0; i < length; ++i) {
      if (text[i] < u'0' || text[i] > u'9') return E_INVALIDARG;
    }
    // An access code keeps one digit value 0-9 per byte, as the Job tab and the job's PJL read
    // it; a print box keeps its selection as text.
    std::memset(m->accessCode, 0, sizeof m->accessCode);
    for (size_t i = 0; i < length; ++i) {
      // In mode 2 "0427" is stored as the bytes 0, 4, 2, 7, so a zero byte there is a digit and
      // not an end. In mode 8 "042" is stored as the characters themselves.
      m->accessCode[i] = static_cast<CHAR>(mode == 8 ? text[i] : text[i] - u'0');
    }
  } else if (arg == 1) {
    // Bit 21 is the switch; any text other than On clears it.
    m->jobStorage = Equals(text, u"On") ? (m->jobStorage | (1u << 21)) : (m->jobStorage & ~(1u << 21));
  } else if (arg == 2) {
    m->word852 = static_cast<WORD>(TextToLong(text));
  } else {
    // The field holds sixteen characters and its terminator; a password that would lose
    // characters, to the cut or to narrowing, is refused rather than stored changed.
    constexpr size_t kPassword = 17;
    if (length > kPassword - 1) return E_INVALIDARG;
    for (size_t i = 0; i < length; ++i) {
      if (text[i] > 0x7F) return E_INVALIDARG;
    }
    std::memset(m->text854, 0, kPassword);
    for (size_t i = 0; i < length; ++i) m->text854[i] = static_cast<CHAR>(text[i]);
  }
  return S_OK;
}

// Fills the watermark scratch record, not the DEVMODE, which is only checked for null here. Values
// for the text, its font and its colour collect there, and ReadWatermarkOrigin later measures with
// them.
HRESULT IQvPT2DM::ReadWatermarkValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int item) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  WATERMARK_RECORD* w = m_pWatermark.get();
  if (!w) return 1;
  WCHAR text[256];
  const size_t capacity = item == W_FACE ? 256 : item == W_TEXT ? 64 : kValueText;
  const HRESULT hr = ValueText(pDoc, pElement, text, capacity);
  if (hr != S_OK) return hr;
  switch (static_cast<WatermarkItem>(item)) {
    case W_TEXT: {
      // Cut to the field's forty characters; the record is scratch and is never read as a
      // terminated text.
      std::memset(w->szText, 0, sizeof w->szText);
      for (size_t i = 0; i < std::size(w->szText) && text[i]; ++i) w->szText[i] = text[i];
      break;
    }
    case W_FACE: {
      // A face name longer than the font system's 31 characters names no font.
      constexpr size_t kFaceName = 31;
      std::memset(w->szFaceName, 0, sizeof w->szFaceName);
      for (size_t i = 0; i < kFaceName && text[i]; ++i) w->szFaceName[i] = static_cast<CHAR>(text[i] & 0xFF);
      break;
    }
    case W_STYLE: {
      static const NamedValue kStyles[] = {{u"Regular", 0}, {u"Italic", 2}, {u"Bold", 4}, {u"BoldItalic", 6}};
      WORD style = 0;
      // An unknown style name counts as Regular. Italic is bit 1 and bold is bit 2, so BoldItalic
      // is 6.
      if (!Lookup(kStyles, text, &style)) style = 0;
      w->dwStyle = style;
      break;
    }
    case W_COLOR: {
      // "#AARRGGBB": the first character is not looked at, the alpha is dropped.
      DWORD argb = 0;
      // At least one character must follow the first; testing text[0] first keeps text[1] from
      // being read past the terminator.
      bool hex = text[0] != 0 && text[1] != 0;
      for (size_t i = 1; hex && text[i]; ++i) {
        DWORD digit = 0;
        if (!HexDigit(text[i], &digit)) {
          hex = false;
          break;
        }
        argb = (argb << 4) | digit;
      }
      if (!hex) argb = 0;
      // Turns ARGB into the order of a COLORREF, red lowest: "#FF112233" becomes 0x00332211. A
      // text with a character that is not a hex digit has already been set to 0, black.
      w->crColor = ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
      break;
    }
    case W_SIZE:
      w->dwSize = static_cast<DWORD>(TextToTrunc(text));
      break;
    case W_ANGLE:
      w->dwAngle = static_cast<DWORD>(TextToTrunc(text));
      break;
    case W_COUNT:
      w->dwCount = static_cast<DWORD>(TextToTrunc(text));
      break;
    case W_COUNT_SIZE:
      w->dwSpacing = static_cast<DWORD>(TextToTrunc(text));
      break;
  }
  return S_OK;
}

// Makes sure that the size, text, face and style of the watermark are in the scratch record before
// it is measured. It finds each row in the dispatch tables, fetches the element from the ticket
// and runs the row's reader. A missing element or a failed read returns 1.
HRESULT IQvPT2DM::EnsureWatermarkTextRead(QvPTXMLHandler* pDoc, DEVMODEW* pDevMode) {
  static const struct {
    bool psk;
    const WCHAR* name;
  } kText[] = {{true, u"PageWatermarkTextFontSize"},
               {true, u"PageWatermarkTextText"},
               {false, u"PageWatermarkTextFontName"},
               {false, u"PageWatermarkTextFontStyle"}};
  if (!pDoc || !pDevMode) return 1;
  for (const auto& t : kText) {
    const ParamRow* rows = t.psk ? kPskParams : kOwnParams;
    const size_t count = t.psk ? std::size(kPskParams) : std::size(kOwnParams);
    int mark = -1;
    const ParamRow* row = nullptr;
    for (size_t r = 0; r < count; ++r) {
      if (!Equals(rows[r].name, t.name)) continue;
      mark = (t.psk ? kPskParamMarks : kOwnParamMarks) + static_cast<int>(r);
      row = &rows[r];
    }
    // Already read by the dispatch or by an earlier call, so it is not read again.
    if (!row || Marked(mark)) continue;
    ComPtr<IXMLDOMElement> init;
    if (pDoc->FindParameterInit(nullptr, t.psk ? PT_NS_PSK : PT_NS_PRIVATE, t.name, init.Put()) != S_OK || !init) return 1;
    const HRESULT hr = (this->*row->reader)(pDoc, init.Get(), pDevMode, row->arg);
    // Uses the same mark as ReadParameterInit, so the dispatch skips this element when the
    // ticket's order reaches it.
    Mark(mark);
    if (hr != S_OK) return 1;
  }
  return S_OK;
}

// Converts the text's origin, measured in microns from the edge, into the record's position, a
// percentage of the printable extent counted from its centre. If the inputs needed for that are
// not available, the position is left as it was and S_OK is returned.
HRESULT IQvPT2DM::ReadWatermarkOrigin(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int arg) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  // The origin is measured against the text and the paper, whatever their order in the
  // ticket; the paper read here is the one the DEVMODE keeps.
  if (EnsureWatermarkTextRead(pDoc, pDevMode) != S_OK) return S_OK;
  if (ReadMediaSizeFirst(pDoc, pDevMode)) return S_OK;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (hr != S_OK) return hr;
  WATERMARK_RECORD* w = m_pWatermark.get();
  const MAIN_PRIVATE_DATA* m = Main(pDevMode);
  if (!w || !m) return S_OK;
  const bool across = arg == 0;
  // The printable extent in microns, as the ticket writer measures it (the orientation is not
  // applied): a user size less its margins, else the paper record's size less its offsets.
  LONG printable = 0;
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE);
  // The same test as in ReadMediaSizeExtent decides between the custom dimensions and the model's
  // record, so both readers agree on what counts as a custom sheet.
  if (pDevMode->dmPaperSize == 256 || m->printSizeIndex >= n) {
    printable = qv::dm2pt::CustomMicrons(across ? m->customWidth : m->customLength, m->customUnit) - 8400;
  } else if (const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(
                 m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, m->printSizeIndex))) {
    const int k = across ? 0 : 1;
    // The record counts in units of 100 microns and its offset applies at both edges: a size of
    // 2100 with an offset of 42 gives 201600 microns.
    printable = (static_cast<LONG>(r->PageSize[k]) - 2 * static_cast<LONG>(r->PageOffsetPort[k])) * 100;
  }
  // A printable extent of nothing gives no position; the scratch keeps what it had.
  if (printable <= 0) return S_OK;
  // The text's extent on the display in its font, in microns.
  LONG extent = 0;
  // A memory device context compatible with the screen is enough for measuring. If it, the font or
  // the measurement fails, the extent stays 0 and the origin is treated as the text's centre.
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    const LOGFONTA lf = WatermarkLogFont(*w);
    if (HFONT font = CreateFontIndirectA(&lf)) {
      HGDIOBJ old = SelectObject(dc, font);
      // The text field has no terminator when all forty characters are used, so the count must
      // stop at 40 by itself.
      int length = 0;
      while (length < 40 && w->szText[length]) ++length;
      SIZE size{};
      if (GetTextExtentPoint32W(dc, w->szText, length, &size)) extent = across ? size.cx : size.cy;
      // The font must be taken out of the device context before it is deleted, so the old object
      // is put back first.
      SelectObject(dc, old);
      DeleteObject(font);
    }
    DeleteDC(dc);
  }
  // The offset of the text's centre from the printable area's centre, in percent of the extent;
  // an origin no page has is refused rather than wrapped.
  const double origin = PTTextToDouble(text);
  // With a printable extent of 200000, an origin of 50000 and a text extent of 1000, the centre is
  // 50000 - 100000 + 13229, rounded to -36771, and the percentage becomes -18.
  const double centre = std::round(origin - static_cast<double>(printable / 2) + extent * 26.458334 / 2.0);
  const double percent = std::round(centre * 100.0 / static_cast<double>(printable));
  // Written as a negated comparison so that NaN is refused as well; both NaN and a value beyond a
  // LONG would make the cast undefined.
  if (!(std::fabs(percent) < 2147483647.0)) return E_INVALIDARG;
  (across ? w->nPosX : w->nPosY) = static_cast<LONG>(percent);
  return S_OK;
}

// Reads every colour value through one path: decide from the current settings whether the item
// counts, read the text, then convert, check and store it by group. An item that does not count is
// accepted with S_OK and its field stays unchanged.
HRESULT IQvPT2DM::ReadColorValue(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int item) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  const bool monochrome = (m->colorMode & 7u) == 2;
  const bool correction = (m->colorAdjustOptions & 1u) && (m->word424 & 0xFu) == 6 && !monochrome;
  const bool adjusting = m->colorAdjustSelection != 0;
  const DWORD adjustMode = m->colorAdjustment & 3u;
  // The chromaticity values, temperature, gamma, adjustment ID, master hue and both monochrome
  // values are whole numbers; the levels and the other hue-group items are reals.
  const bool integer = item <= C_ADJUSTMENT_ID || item == C_HLS || item >= C_MONO_BRIGHTNESS;
  if (item <= C_GAMMA && !correction) return S_OK;
  // Levels need adjustment mode 1 and the hue group mode 3, each with a nonzero selection already
  // stored. The adjustment ID itself passes all four tests, since it is what sets that selection.
  if (item >= C_LEVEL && item < C_HLS && !(adjusting && adjustMode == 1)) return S_OK;
  if (item >= C_HLS && item < C_MONO_BRIGHTNESS && !(adjusting && adjustMode == 3)) return S_OK;
  if (item >= C_MONO_BRIGHTNESS && !monochrome) return S_OK;
  WCHAR text[kValueText];
  // A real keeps every digit it was written with; only the integers are read in seven
  // characters.
  const HRESULT hr = ValueText(pDoc, pElement, text, integer ? kIntegerText : kValueText);
  if (hr != S_OK) return hr;
  const LONG n = TextToLong(text);
  const double d = PTTextToDouble(text);
  if (item == C_TEMPERATURE) {
    // Any temperature not listed, 6500 for example, gets code 3. The code goes into bits 4 to 7,
    // so 7500 stores 0x40 and the word's other bits stay.
    WORD code = 3;
    if (n == 5000) code = 0;
    if (n == 5500) code = 1;
    if (n == 6000) code = 2;
    if (n == 7500) code = 4;
    if (n == 9300) code = 5;
    m->word616 = static_cast<WORD>((m->word616 & ~0xF0u) | (code << 4));
  } else if (item < C_GAMMA) {
    if (n < 0 || n > 1000) return E_INVALIDARG;
    // Red X goes to slot 0 and blue Y to slot 5; slot 6 of the same array holds the gamma.
    m->dword620[item - C_CHROMATICITY] = static_cast<DWORD>(n);
  } else if (item == C_GAMMA) {
    // The division drops the remainder, so 2250 is stored as 22, and texts from 1000 to 3099 pass
    // the range test.
    const LONG gamma = n / 100;
    if (gamma < 10 || gamma > 30) return E_INVALIDARG;
    m->dword620[6] = static_cast<DWORD>(gamma);
  } else if (item == C_ADJUSTMENT_ID) {
    if (n < 0 || n > 3) return E_INVALIDARG;
    m->colorAdjustSelection = static_cast<DWORD>(n);
  } else if (item < C_HLS) {
    // The negated form also refuses NaN, which a test for values outside the range would let
    // through.
    if (!(d >= -10.0 && d <= 10.0)) return E_INVALIDARG;
    PutFloat(&m->colorAdjustParams[kLevelSlot[item - C_LEVEL]], static_cast<float>(d));
  } else if (item == C_HLS) {
    if (n < -180 || n > 180) return E_INVALIDARG;
    // The master hue is stored as an integer, unlike the other slots filled here, which hold the
    // bits of a float.
    m->colorAdjustParams[0] = static_cast<DWORD>(n);
    // A nonzero master hue also clears bits 2 to 4 of colorAdjustment; a hue of 0 leaves them as
    // they are.
    if (n != 0) m->colorAdjustment &= ~0x1Cu;
  } else if (item < C_MONO_BRIGHTNESS) {
    if (!(d >= -10.0 && d <= 10.0)) return E_INVALIDARG;
    // The master hue was handled above, so this runs from 1 to 9. A blue hue of 3.5 is item 3: on
    // a model without ColorSynk it is stored as -3.5 in slot 5, while saturation, lightness and
    // contrast keep their sign.
    const int hls = item - C_HLS;
    // The six hues run the other way round on models that do not keep the device's own sense.
    const double v = hls <= 6 && !Has(m_pBaseFeatures, "ColorSynk") ? -d : d;
    PutFloat(&m->colorAdjustParams[kHlsSlot[hls]], static_cast<float>(v));
  } else {
    if (n < -100 || n > 100) return E_INVALIDARG;
    if (item == C_MONO_BRIGHTNESS) {
      m->grayscaleAdjust1 = static_cast<SHORT>(n);
    } else {
      m->grayscaleAdjust2 = static_cast<SHORT>(n);
    }
  }
  return S_OK;
}

// Stores a trapping level from 0 to 4. Models without trapping accept the element and ignore it,
// and a level outside the range is refused with the old one kept.
HRESULT IQvPT2DM::ReadTrappingLevel(QvPTXMLHandler* pDoc, IXMLDOMElement* pElement, DEVMODEW* pDevMode, int) {
  if (!pDoc || !pElement || !pDevMode) return 1;
  MAIN_PRIVATE_DATA* m = m_pMainPrivate;
  if (!m) return 1;
  if (!Has(m_pBaseFeatures, "SupportTrapping")) return S_OK;
  WCHAR text[kValueText];
  const HRESULT hr = ValueText(pDoc, pElement, text, std::size(text));
  if (hr != S_OK) return hr;
  const LONG level = TextToTrunc(text);
  if (level < 0 || level > 4) return E_INVALIDARG;
  m->trapping = static_cast<WORD>(level);
  return S_OK;
}
