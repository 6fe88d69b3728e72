// The media features of the capabilities: paper sizes with the custom-size parameters, input
// bins, media types and orientation, and the user's stored custom paper sizes.
#include <cstring>

#include "CPTPCSupport.h"
#include "PTValueMaps.h"
#include "PrintCapsLists.h"
#include "PrintCapsWriter.h"

using namespace qv::printcaps;

namespace {

const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

struct SourceKind {
  const WCHAR* name;
  bool isPrivate;
  bool sheetFeed;
  bool high;
};

SourceKind SourceFor(WORD valueId) {
  switch (valueId) {
    case 1:
    case 14:
      return {u"Cassette", false, true, false};
    case 3:
      return {u"Cassette2", true, true, false};
    case 2:
      return {u"Cassette3", true, true, false};
    case 257:
      return {u"Cassette4", true, true, false};
    case 258:
      return {u"Cassette5", true, true, false};
    case 259:
      return {u"Cassette6", true, true, false};
    case 11:
      return {u"LargeCapacityTray", true, true, false};
    case 263:
      return {u"LargeCapacityFeeder", true, true, true};
    case 261:
    case 267:
      return {u"SideDeck", true, true, true};
    case 264:
      return {u"LargeCapacity1", true, true, true};
    case 265:
      return {u"LargeCapacity2", true, true, true};
    case 266:
      return {u"LargeCapacity3", true, true, true};
    case 268:
      return {u"Cassette2", true, false, false};
    case 269:
      return {u"Cassette3", true, false, false};
    case 270:
      return {u"Cassette4", true, false, false};
    case 271:
      return {u"Cassette5", true, false, false};
    case 4:
      return {u"Manual", false, false, false};
    case 5:
      return {u"Envelope", true, false, false};
    case 262:
      return {u"BulkFeeder", true, false, false};
    default:
      return {u"AutoSelect", false, false, false};
  }
}

}  // namespace

HRESULT IQvPrintCapabilities::WritePageInputBin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), u"PageInputBin")) return w.End();
  if (m_sourceCount <= 0 || !m_sources) return w.End();
  w.Head(6102);
  const WCHAR* undefined = K(PTK_UNDEFINED);
  for (int i = 0; i < m_sourceCount; ++i) {
    if (!m_sources[i].pRecord) continue;
    MD_MEDIA_SOURCE source;
    std::memcpy(&source, m_sources[i].pRecord, sizeof source);
    const SourceKind kind = SourceFor(source.ValueID);
    if (!w.Option(kind.isPrivate ? Own() : Psk(), kind.name, source.StringID, false,
                  m_sources[i].bFlag ? PT_CONSTRAINT_NONE : PT_CONSTRAINT_DEVICE))
      continue;
    w.Scored(Psk(), u"BinType", PTK_STRING, kind.sheetFeed ? u"SheetFeed" : undefined);
    w.Scored(Psk(), u"FeedType", PTK_STRING, kind.sheetFeed ? u"Automatic" : undefined);
    w.Scored(Psk(), u"MediaCapacity", PTK_STRING, kind.high ? u"High" : u"Standard");
    w.Scored(Psk(), u"MediaSizeAutoSense", PTK_STRING, kind.sheetFeed ? u"Supported" : undefined);
    w.Scored(Psk(), u"MediaTypeAutoSense", PTK_STRING, kind.sheetFeed ? u"Supported" : undefined);
    w.Scored(Psk(), u"MediaSheetCapacity", PTK_INTEGER, u"1000");
    w.Scored(Psk(), u"MediaPath", PTK_STRING, undefined);
    w.Property(Psk(), u"FeedFace", undefined);
    w.Property(Psk(), u"FeedDirection", undefined);
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::WritePageMediaSize(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), K(PTK_PAGEMEDIASIZE))) return w.End();
  if (m_sizeCount <= 0 || !m_sizes) return w.End();
  w.Head(6160);
  const LANGID lang = CPTPCSupport().GetUserUILanguage(true);
  int letter = -1, a4 = -1, first = -1;
  for (int i = 0; i < m_sizeCount; ++i) {
    if (!m_sizes[i].pRecord) continue;
    MD_MEDIA_SIZE size;
    std::memcpy(&size, m_sizes[i].pRecord, sizeof size);
    if (first < 0) first = i;
    if (size.ValueID == 1) letter = i;
    if (size.ValueID == 9) a4 = i;
    BYTE isPrivate = 0;
    const DWORD index = PaperSizeToOptionIndex(size.ValueID, &isPrivate, lang);
    const WCHAR* name = PTKeyword(PTK_MEDIASIZE_RUN + static_cast<int>(index));
    if (!name || !w.Option(isPrivate ? Own() : Psk(), name, size.StringID)) continue;
    w.Scored(Psk(), u"MediaSizeWidth", PTK_INTEGER, Number(size.PageSize[0] * 100LL).c_str());
    w.Scored(Psk(), u"MediaSizeHeight", PTK_INTEGER, Number(size.PageSize[1] * 100LL).c_str());
  }
  if (w.Option(Psk(), u"CustomMediaSize", 1606)) {
    w.ScoredRef(Psk(), u"MediaSizeWidth", u"PageMediaSizeMediaSizeWidth");
    w.ScoredRef(Psk(), u"MediaSizeHeight", u"PageMediaSizeMediaSizeHeight");
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;

  const bool usesLetter = lang == 1033 || lang == 4105 || lang == 3084;
  int chosen = usesLetter ? letter : a4;
  if (chosen < 0) chosen = first;
  if (chosen < 0) return S_OK;
  MD_MEDIA_SIZE size;
  std::memcpy(&size, m_sizes[chosen].pRecord, sizeof size);
  long long maxW = 0, minW = 0, maxH = 0, minH = 0;
  if (m_sourceCount > 0 && m_sources && m_sources[0].pRecord) {
    MD_MEDIA_SOURCE source;
    std::memcpy(&source, m_sources[0].pRecord, sizeof source);
    maxW = source.MaxPageWidth * 100LL;
    minW = source.MinPageWidth * 100LL;
    maxH = source.MaxPageLength * 100LL;
    minH = source.MinPageLength * 100LL;
  }
  HRESULT p = NumberParameter(pDoc, Psk(), u"PageMediaSizeMediaSizeWidth", PTK_INTEGER,
                              Number(size.PageSize[0] * 100LL).c_str(), Number(maxW).c_str(), Number(minW).c_str(),
                              u"1", u"microns");
  if (p == S_OK)
    p = NumberParameter(pDoc, Psk(), u"PageMediaSizeMediaSizeHeight", PTK_INTEGER,
                        Number(size.PageSize[1] * 100LL).c_str(), Number(maxH).c_str(), Number(minH).c_str(), u"1",
                        u"microns");
  return p;
}

HRESULT IQvPrintCapabilities::WritePageMediaType(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), u"PageMediaType")) return w.End();
  if (m_typeCount <= 0 || !m_types) return w.End();
  w.Head(115);
  for (int i = 0; i < m_typeCount; ++i) {
    const MD_MEDIA_TYPE& type = m_types[i];
    BYTE isPrivate = 0;
    const DWORD index = MediaTypeToOptionIndex(type.ValueID, &isPrivate, pPrinterData);
    const WCHAR* name = PTKeyword(PTK_MEDIATYPE_RUN + static_cast<int>(index));
    if (!name || !w.Option(isPrivate ? Own() : Psk(), name, type.StringID)) continue;
    const std::u16string option(name);
    if (option == u"AutoSelect" || option == u"Unspecified") continue;
    const WCHAR* none = K(PTK_NONE);
    w.Scored(Psk(), u"BackCoating", PTK_STRING, none);
    w.Scored(Psk(), u"FrontCoating", PTK_STRING, none);
    w.Scored(Psk(), u"Material", PTK_STRING, type.ValueID == 2 ? u"Transparency" : u"Paper");
    w.Scored(Psk(), u"PrePrinted", PTK_STRING,
             type.ValueID == 261 ? u"Letterhead" : type.ValueID == 277 ? u"PrePrinted" : none);
    w.Scored(Psk(), u"PrePunched", PTK_STRING, type.ValueID == 263 ? u"PrePunched" : none);
    w.Scored(Psk(), u"Recycled", PTK_STRING, type.ValueID == 258 ? u"Recycled" : none);
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::WritePageOrientation(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Psk(), K(PTK_PAGEORIENTATION))) return w.End();
  w.Head(6110);
  if (!pPrinterData->GetBaseFeatures()) return w.End();
  const std::u16string rotated = ResourceText(pPrinterData, 6113, true);
  const struct {
    const WCHAR* name;
    std::u16string text;
  } options[] = {
      {u"Landscape", ResourceText(pPrinterData, 6112, true)},
      {u"Portrait", ResourceText(pPrinterData, 6111, true)},
      {K(PTK_REVERSELANDSCAPE), rotated + ResourceText(pPrinterData, 6112, true)},
      {K(PTK_REVERSEPORTRAIT), rotated + ResourceText(pPrinterData, 6111, true)},
  };
  for (const auto& o : options) {
    if (w.Option(Psk(), o.name, 0)) w.OptionText(o.text);
  }
  return w.End();
}

HRESULT IQvPrintCapabilities::AddCustomPaperSizes(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  if (!pDoc || !pPrinterData) return E_INVALIDARG;
  qv::lists::PrinterDataListValues store(pPrinterData);
  const std::vector<CustomPaper> papers = ReadCustomPapers(store);
  if (papers.empty()) return S_OK;
  CPTPCSupport support;
  return WriteCustomPapers(pDoc, papers, support.GetCodePageForLanguage(support.GetUserUILanguage(true)));
}
