// The fuzz targets' XML parse: the text through the platform's DOM, or nothing when it is not
// well-formed XML.
#pragma once

#include <string>

#include "platform/com_ptr.h"
#include "platform/xml.h"
#include "xml/ComText.h"

inline ComPtr<IXMLDOMDocument2> LoadXml(const std::u16string& text) {
  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(doc.Put()))))
    return doc;
  OwnedBstr bstr(text);
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (doc->loadXML(bstr.Get(), &ok) != S_OK || ok != VARIANT_TRUE) doc.Reset();
  return doc;
}
