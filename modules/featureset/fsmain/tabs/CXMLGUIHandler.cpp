/*
 * Loads a GUI layout document, from a module resource or a file, and reads typed values out of its
 * elements. Both loaders return early once a document is held and otherwise meet in Load, which
 * sets up the parser, parses and attaches the result to the handler. The number, boolean and
 * string readers share ReadChildText, so they treat a missing child alike. Two static helpers need
 * no document: they turn a user-interface language into a resource id or into the path of a layout
 * file beside the printer driver.
 */
#include "CXMLGUIHandler.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "platform/stream.h"
#include "xml/ComText.h"

namespace {

constexpr size_t kPathChars = 260;
constexpr size_t kValueChars = 32;  // 31 characters and the terminator

// The parser classes in the order of preference: the newest first.
constexpr const CLSID* kDocumentClasses[] = {&CLSID_DOMDocument60, &CLSID_DOMDocument30, &CLSID_DOMDocument};

// Only the low byte of the language id is compared, so the region part does not matter: 0x040D
// gives 13 and counts as right-to-left.
bool IsRightToLeftLanguage(DWORD language) {
  const DWORD primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

// Decimal text as the C library's atoi reads it (blanks, a sign, digits up to the first other
// character), held within the range of a LONG instead of overflowing.
LONG DecimalValue(const WCHAR* text) {
  // For example, "12px" gives 12, "-5" gives -5 and text without leading digits gives 0.
  size_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\v' ||
         text[i] == u'\f')
    ++i;
  bool negative = false;
  if (text[i] == u'+' || text[i] == u'-') negative = text[i++] == u'-';
  constexpr long long kMax = std::numeric_limits<LONG>::max();
  long long value = 0;
  // The cap applies after every digit, so the multiplication cannot overflow however long the text
  // is. It sits one above the largest LONG because the smallest LONG has that magnitude:
  // "-2147483648" must survive the negation, while "3000000000" is brought down to 2147483647 at
  // the end.
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) value = std::min(value * 10 + (text[i] - u'0'), kMax + 1);
  if (negative) value = -value;
  return static_cast<LONG>(std::min(value, kMax));
}

}  // namespace

CXMLGUIHandler::CXMLGUIHandler() : m_hrCoInit(CoInitialize(nullptr)) {}

CXMLGUIHandler::~CXMLGUIHandler() {
  // Every interface must be released here, before CoUninitialize; the base class destructor runs
  // only after this body and would be too late.
  ReleaseRoot();
  if (IXMLDOMDocument* doc = GetDocument()) doc->Release();
  m_pDocument = nullptr;
  m_pDocument1 = nullptr;
  m_namespaces.Reset();
  // S_FALSE, returned when the thread already had COM initialised, also counts as success and
  // needs its matching CoUninitialize.
  if (SUCCEEDED(m_hrCoInit)) CoUninitialize();
}

WORD CXMLGUIHandler::LayoutIdForLanguage(DWORD uiLanguage) {
  const DWORD primary = uiLanguage & 0xFF;
  if (primary == 18) return kLayoutKorean;
  if (IsRightToLeftLanguage(uiLanguage)) return kLayoutRightToLeft;
  return kLayoutStandard;
}

HRESULT CXMLGUIHandler::GetLayoutFileName(HANDLE hPrinter, WCHAR* pPath, DWORD uiLanguage) {
  if (pPath == nullptr) return 1;
  pPath[0] = 0;
  WCHAR environment[] = u"Windows NT x86";
  DWORD needed = 0;
  // The first call has no buffer and is expected to fail; it only reports the size needed.
  GetPrinterDriverW(hPrinter, environment, 2, nullptr, 0, &needed);
  if (needed == 0) return 1;
  std::vector<BYTE> info(needed);
  if (!GetPrinterDriverW(hPrinter, environment, 2, info.data(), needed, &needed)) return 1;
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  if (driver->pConfigFile == nullptr) return 1;
  std::u16string path(driver->pConfigFile);
  const size_t slash = path.rfind(u'\\');
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  // The layout file is named after the configuration library: its third and fourth letters
  // become "DG".
  if (slash != std::u16string::npos && path.size() >= nameStart + 4) {
    path[nameStart + 2] = u'D';
    path[nameStart + 3] = u'G';
  }
  const char16_t* suffix = IsRightToLeftLanguage(uiLanguage) ? u"_RTL.xml"
                           : (uiLanguage & 0xFF) == 18     ? u"_K.xml"
                                                           : u".xml";
  const size_t dot = path.rfind(u'.');
  // A dot before the file name belongs to a directory and must not cut the path there.
  if (dot != std::u16string::npos && dot >= nameStart) path.erase(dot);
  path += suffix;
  // A name that does not fit names no file.
  if (path.size() >= kPathChars) return 1;
  std::copy(path.begin(), path.end(), pPath);
  pPath[path.size()] = 0;
  // Opening the file is the existence test. When it fails, pPath still holds the name that was
  // tried.
  HANDLE file = CreateFileW(pPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}

// A null path selects the bytes; otherwise bytes and size are ignored.
HRESULT CXMLGUIHandler::Load(const void* bytes, DWORD size, const WCHAR* path) {
  ComPtr<IXMLDOMDocument> doc;
  HRESULT hr = E_FAIL;
  for (const CLSID* clsid : kDocumentClasses) {
    hr = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                          reinterpret_cast<void**>(doc.Put()));
    if (SUCCEEDED(hr)) break;
  }
  if (FAILED(hr) || !doc) return FAILED(hr) ? hr : E_FAIL;
  // Parsing must be finished when load returns, because the result is examined straight away.
  doc->put_async(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  // Values are read as written: " True" is not "True".
  doc->put_preserveWhiteSpace(VARIANT_TRUE);
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (path != nullptr) {
    OwnedBstr name(path);
    hr = doc->load(BorrowedTextVariant(name.Get()), &ok);
  } else {
    ComPtr<IStream> stream;
    hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    if (FAILED(hr)) return hr;
    LARGE_INTEGER start{};
    ULARGE_INTEGER empty{};
    ULONG written = 0;
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    stream->SetSize(empty);
    hr = stream->Write(bytes, size, &written);
    if (FAILED(hr) || written != size) return 1;
    // Writing left the position at the end; without this seek the parser would find nothing to
    // read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    // The variant borrows the stream pointer without adding a reference, so it must not be
    // cleared; the ComPtr keeps the stream alive during the load.
    source.punkVal = stream.Get();
    hr = doc->load(source, &ok);
  }
  // A document that does not parse can come back as S_FALSE, which SUCCEEDED would accept, hence
  // the exact comparison.
  if (hr != S_OK || ok != VARIANT_TRUE) {
    // The reason is read, as a caller with a log would, and not shown.
    ComPtr<IXMLDOMParseError> error;
    if (SUCCEEDED(doc->get_parseError(error.Put())) && error) {
      OwnedBstr reason;
      error->get_reason(reason.Put());
    }
    return 1;
  }
  hr = AttachDocument(doc.Get());
  return hr == S_OK ? S_OK : 1;
}

HRESULT CXMLGUIHandler::LoadLayout(HMODULE module, WORD resourceId) {
  if (GetDocument() != nullptr) return 0;
  if (module == nullptr) return 1;
  const void* data = nullptr;
  DWORD size = 0;
  if (!LoadResourceData(module, MAKEINTRESOURCEA(resourceId), "XML", &data, &size)) return 1;
  return Load(data, size, nullptr);
}

HRESULT CXMLGUIHandler::LoadFromFile(const WCHAR* path) {
  if (GetDocument() != nullptr) return 0;
  // Load would take a null path as a request to parse bytes, so it is turned away here.
  if (path == nullptr) return 1;
  return Load(nullptr, 0, path);
}

HRESULT CXMLGUIHandler::ReadChildText(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name,
                                      WCHAR* pBuffer, size_t capacity) {
  // Written first, so that a missing child or a failure leaves empty text. The buffer and a
  // capacity of at least 1 are the caller's duty; GetString checks them for its own callers.
  pBuffer[0] = 0;
  ComPtr<IXMLDOMElement> child;
  HRESULT hr = FindChild(pParent, namespaceUri, name, child.Put(), 0);
  if (FAILED(hr)) return hr;
  if (!child) return 0;
  OwnedBstr text;
  hr = child->get_text(text.Put());
  if (FAILED(hr)) return hr;
  BSTR b = text.Get();
  CopyBstrToBuffer(&b, pBuffer, capacity);
  return 0;
}

HRESULT CXMLGUIHandler::GetNumber(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name,
                                  LONG* pValue) {
  if (pValue == nullptr) return 1;
  *pValue = 0;
  WCHAR text[kValueChars];
  const HRESULT hr = ReadChildText(pParent, namespaceUri, name, text, kValueChars);
  if (hr == 0) *pValue = DecimalValue(text);
  return hr;
}

HRESULT CXMLGUIHandler::GetBool(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name,
                                LONG* pValue) {
  if (pValue == nullptr) return 1;
  *pValue = 0;
  WCHAR text[kValueChars];
  const HRESULT hr = ReadChildText(pParent, namespaceUri, name, text, kValueChars);
  // The comparison is exact: "true" and "1" both read as 0.
  if (hr == 0) *pValue = std::u16string_view(text) == u"True" ? 1 : 0;
  return hr;
}

HRESULT CXMLGUIHandler::GetString(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name,
                                  WCHAR* pBuffer, size_t capacity) {
  if (pBuffer == nullptr || capacity == 0) return 1;
  return ReadChildText(pParent, namespaceUri, name, pBuffer, capacity);
}

DWORD CXMLGUIHandler::ParseStyle(const WCHAR* text) {
  struct Token {
    std::u16string_view name;
    DWORD bits;
  };
  static constexpr Token kTokens[] = {
      {u"BS_AUTOCHECKBOX", 0x3}, {u"WS_TABSTOP", 0x10000}, {u"SS_SIMPLE", 0xB}, {u"SS_CENTERIMAGE", 0x200}};
  DWORD style = 0;
  if (text == nullptr) return style;
  const std::u16string_view all(text);
  size_t at = 0;
  while (at < all.size()) {
    // Adjacent separators, as in "A | B", yield empty tokens that match no name.
    // "BS_AUTOCHECKBOX|WS_TABSTOP" gives 0x3 | 0x10000 = 0x10003.
    const size_t end = all.find_first_of(u"| \t\n", at);
    const std::u16string_view token = all.substr(at, end == all.npos ? all.npos : end - at);
    for (const Token& t : kTokens) {
      if (token == t.name) style |= t.bits;
    }
    // The last token has no separator after it; going on would wrap npos + 1 to 0 and scan the
    // text again without end.
    if (end == all.npos) break;
    at = end + 1;
  }
  return style;
}
