// The printer-data lists as capabilities options.
#include "PrintCapsLists.h"

#include <cstdio>
#include <cstring>

#include "CPTPCSupport.h"
#include "IQvPrintCapabilities.h"
#include "PTKeywords.h"
#include "platform/com_ptr.h"
#include "PrintCapsWriter.h"

namespace qv::printcaps {

namespace {

const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// An 8-bit text of at most `limit` bytes, each byte one character (no code page is applied).
std::u16string Widen(const char* text, size_t limit) {
  std::u16string out;
  for (size_t i = 0; i < limit && text[i]; ++i) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
  return out;
}
std::u16string Widen(const std::string& text) { return Widen(text.c_str(), text.size()); }

// A UTF-16 text of at most `limit` characters; a field read in place, never past its end.
std::u16string Field(const WCHAR* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return std::u16string(text, n);
}

std::u16string Numbered(const char* stem, unsigned value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%.*X", stem, digits, value);
  return std::u16string(buffer, buffer + std::strlen(buffer));
}

// A list sub-feature (PickMany) inside the parent, replacing one of that name.
HRESULT NewListFeature(QvPTXMLHandler* doc, IXMLDOMElement* parent, const WCHAR* name, const std::u16string& title,
                       ComPtr<IXMLDOMElement>* feature) {
  HRESULT hr = doc->SetFeatureOption(parent, PT_NS_PRIVATE, name, nullptr, nullptr, feature->Put());
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  const std::u16string selection = doc->RootPrefixOr(PT_NS_PSK, u"psk") + u":" + K(PTK_PICKMANY);
  hr = doc->SetProperty(feature->Get(), PT_NS_PSF, K(PTK_SELECTIONTYPE), PT_NS_XSD, K(PTK_QNAME), selection.c_str(),
                        nullptr);
  if (hr == S_OK)
    hr = doc->SetProperty(feature->Get(), PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING), title.c_str(),
                          nullptr);
  return hr;
}

// One list option: psk None, a display name and string scored properties.
HRESULT ListOption(QvPTXMLHandler* doc, IXMLDOMElement* feature, const std::u16string& name,
                   const std::u16string& display, std::initializer_list<std::pair<const WCHAR*, std::u16string>> scored,
                   const WCHAR* nameNs = PT_NS_PRIVATE) {
  ComPtr<IXMLDOMElement> option;
  HRESULT hr = doc->AddOption(feature, nameNs, name.c_str(), option.Put());
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  hr = doc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
  if (hr == S_OK)
    hr = doc->SetProperty(option.Get(), PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING), display.c_str(),
                          nullptr);
  for (const auto& [property, text] : scored) {
    if (hr != S_OK) break;
    hr = doc->AddScoredProperty(option.Get(), PT_NS_PRIVATE, property, PT_NS_XSD, K(PTK_STRING), text.c_str());
  }
  return hr;
}

}  // namespace

std::vector<CustomPaper> ReadCustomPapers(qv::lists::ListValueStore& store) {
  std::vector<CustomPaper> papers;
  DWORD count = 0;
  if (!qv::lists::ReadCountValue(store, kCustomPaperCountValue, &count) || count == 0) return papers;
  std::vector<BYTE> data;
  if (!store.Get(kCustomPaperDataValue, data) || data.empty()) return papers;
  const size_t whole = data.size() / kCustomPaperRecordSize;
  const size_t n = whole < count ? whole : count;
  papers.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const BYTE* record = data.data() + i * kCustomPaperRecordSize;
    CustomPaper paper;
    paper.name = std::string(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 31));
    std::memcpy(&paper.width, record + 32, 4);
    std::memcpy(&paper.height, record + 36, 4);
    DWORD unit = 0;
    std::memcpy(&unit, record + 40, 4);
    paper.metric = unit != 0;
    papers.push_back(std::move(paper));
  }
  return papers;
}

long long CustomPaperMicrons(DWORD value, bool metric) {
  if (metric) return static_cast<long long>(value) * 100;
  // The inch factor is the single-precision 25.4 widened, as the stored sizes were always
  // converted; the result is rounded by adding a half and cutting.
  const double factor = static_cast<double>(25.4f);
  return static_cast<long long>(static_cast<double>(value) * factor + 0.5);
}

HRESULT WriteCustomPapers(QvPTXMLHandler* doc, const std::vector<CustomPaper>& papers, UINT codePage) {
  if (!doc) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = doc->FindFeature(nullptr, PT_NS_PSK, K(PTK_PAGEMEDIASIZE), feature.Put());
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  CPTPCSupport support;
  for (size_t n = 0; n < papers.size(); ++n) {
    const CustomPaper& paper = papers[n];
    ComPtr<IXMLDOMElement> option;
    hr = doc->AddOption(feature.Get(), PT_NS_PRIVATE, Numbered("CustomPaper", static_cast<unsigned>(n), 3).c_str(),
                        option.Put());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    hr = doc->SetQualifiedAttribute(option.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK, K(PTK_NONE));
    WCHAR name[PT_WIDE_BUFFER];
    support.ToWide(name, paper.name.c_str(), true, static_cast<int>(codePage));
    if (hr == S_OK)
      hr = doc->SetProperty(option.Get(), PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING), name, nullptr);
    if (hr == S_OK)
      hr = doc->AddScoredProperty(option.Get(), PT_NS_PSK, u"MediaSizeWidth", PT_NS_XSD, K(PTK_INTEGER),
                                  Number(CustomPaperMicrons(paper.width, paper.metric)).c_str());
    if (hr == S_OK)
      hr = doc->AddScoredProperty(option.Get(), PT_NS_PSK, u"MediaSizeHeight", PT_NS_XSD, K(PTK_INTEGER),
                                  Number(CustomPaperMicrons(paper.height, paper.metric)).c_str());
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT WriteMailboxList(QvPTXMLHandler* doc, IXMLDOMElement* storage, const qv::lists::VMBList& list,
                         const std::u16string& title) {
  if (!doc || !storage) return E_INVALIDARG;
  if (list.empty()) return S_OK;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = NewListFeature(doc, storage, u"JobStorageVMBList", title, &feature);
  for (size_t i = 0; hr == S_OK && i < list.size(); ++i) {
    const qv::lists::VmbEntry& box = list[i];
    hr = ListOption(doc, feature.Get(), Numbered("VMB", static_cast<unsigned>(i), 4), Field(box.Name.c_str(), 31),
                    {{u"VirtualOutputTray", Widen(box.TrayList)}});
  }
  return hr;
}

HRESULT WriteUserBoxList(QvPTXMLHandler* doc, IXMLDOMElement* userBox,
                         const std::vector<qv::lists::USER_BOX_RECORD>& records, const std::u16string& title) {
  if (!doc || !userBox) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = NewListFeature(doc, userBox, u"JobUserBoxList", title, &feature);
  size_t registered = 0;
  for (size_t i = 0; hr == S_OK && i < records.size() && i < kMaxUserBoxOptions; ++i) {
    const qv::lists::USER_BOX_RECORD& r = records[i];
    if (!r.bShared) continue;  // the registered mark
    ++registered;
    const std::u16string name = Field(r.szBoxName, 64);
    hr = ListOption(doc, feature.Get(), Numbered("UserBox", static_cast<unsigned>(i + 1), 4), name,
                    {{u"BoxName", name},
                     {u"BoxNumber", Widen(r.szBoxNumber, sizeof r.szBoxNumber - 1)},
                     {u"UserName", Field(r.szUserName, 128)},
                     {u"VerifyPassword", r.bPasswordRequired ? K(PTK_TRUE) : K(PTK_FALSE)}});
  }
  if (hr != S_OK || registered == 0) {
    if (feature) doc->RemoveChild(userBox, feature.Get());
    return hr != S_OK ? hr : S_FALSE;
  }
  return S_OK;
}

HRESULT WriteAccountList(QvPTXMLHandler* doc, IXMLDOMElement* accounting, const qv::lists::ManageCodeList& list,
                         const std::u16string& title) {
  if (!doc || !accounting) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = NewListFeature(doc, accounting, u"JobAccountIDList", title, &feature);
  for (size_t i = 0; hr == S_OK && i < list.size() && i < kMaxAccountOptions; ++i) {
    const std::u16string description = Widen(list[i].description);
    hr = ListOption(doc, feature.Get(), Numbered("AccountID", static_cast<unsigned>(i), 4), description,
                    {{u"Description", description}, {u"AccountID", Widen(list[i].code)}});
  }
  return hr;
}

HRESULT WriteUserIdList(QvPTXMLHandler* doc, IXMLDOMElement* login, const qv::lists::CUserIdList& list,
                        const std::u16string& title) {
  if (!doc || !login) return E_INVALIDARG;
  ComPtr<IXMLDOMElement> feature;
  HRESULT hr = NewListFeature(doc, login, u"JobUserIDList", title, &feature);
  const auto& entries = list.Entries();
  for (size_t i = 0; hr == S_OK && i < entries.size(); ++i) {
    const std::u16string id = Widen(entries[i].userId);
    hr = ListOption(doc, feature.Get(), Numbered("UserID", static_cast<unsigned>(i), 4), id,
                    {{u"UserID", id}, {u"UserName", Widen(entries[i].userName)}});
  }
  return hr;
}

}  // namespace qv::printcaps
