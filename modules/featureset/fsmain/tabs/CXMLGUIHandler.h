// CXMLGUIHandler: the GUI layout document of the Quick Print icon bar (a group per setting, its
// icon and label, their positions, styles, texts and window procedures), loaded once from the
// resource library (type "XML") or from a file beside the driver, and three readers of the
// values below an element.
//
// The document is outside input when it comes from a file: it goes through the platform's XML
// parser, which refuses DTDs, expands no entity and loads no URL.
//
// Lifetime: the constructor initialises COM for the calling thread and the destructor undoes
// that when it succeeded; a handler is used on the thread that made it.
//
// Results: 0 on success, 1 for the failures the operations name, or a failing HRESULT.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "xml/QvXMLHandler.h"

// The namespace of every element of a layout document.
inline constexpr WCHAR kGuiLayoutNamespace[] = u"urn:qvdriver:quickprint-layout";

// Resource ids of the stored layouts.
inline constexpr WORD kLayoutStandard = 2528;
inline constexpr WORD kLayoutKorean = 2529;
inline constexpr WORD kLayoutRightToLeft = 2530;

class CXMLGUIHandler : public QvXMLHandler {
 public:
  CXMLGUIHandler();
  ~CXMLGUIHandler() override;

  // The layout resource of that id in the module; a handler that holds a document keeps it.
  HRESULT LoadLayout(HMODULE module, WORD resourceId);
  HRESULT LoadFromFile(const WCHAR* path);
  // The layout file of the printer's driver for the language (at most 259 characters and the
  // terminator in pPath); 0 when that file exists, 1 otherwise (pPath may then be empty).
  static HRESULT GetLayoutFileName(HANDLE hPrinter, WCHAR* pPath, DWORD uiLanguage);
  // The stored layout for a user-interface language.
  static WORD LayoutIdForLanguage(DWORD uiLanguage);

  // Readers of the first child element of that namespace and name: 1 for a null output,
  // otherwise 0 (a missing child leaves 0, false or the empty text) or the failing HRESULT.
  HRESULT GetNumber(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name, LONG* pValue);
  HRESULT GetBool(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name, LONG* pValue);
  HRESULT GetString(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name, WCHAR* pBuffer,
                    size_t capacity);
  // The window styles a Style text names; tokens the layout format does not know add nothing.
  static DWORD ParseStyle(const WCHAR* text);

 private:
  HRESULT ReadChildText(IXMLDOMElement* pParent, const WCHAR* namespaceUri, const WCHAR* name, WCHAR* pBuffer,
                        size_t capacity);
  HRESULT Load(const void* bytes, DWORD size, const WCHAR* path);

  HRESULT m_hrCoInit;
};
