// libxml2, opened on first use. Only the XML facade's parsing and XPath need it, and no print
// job parses XML; linked, the library and ICU beneath it (libicuuc, its 30 MB data library,
// liblzma) would be mapped and relocated in every process (some 9,000 relocations).
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace qv::platform::xml {

#define QV_LIBXML2_FUNCTIONS(X)                                                              \
  X(xmlInitParser) X(xmlNewParserCtxt) X(xmlCtxtReadIO) X(xmlFreeParserCtxt) X(xmlStopParser) \
  X(xmlFreeDoc) X(xmlFreeNs) X(xmlStrdup) X(xmlNewDoc) X(xmlNewDocNode) X(xmlNewDocText)      \
  X(xmlNewCDataBlock) X(xmlNewDocComment) X(xmlNewDocPI) X(xmlXPathOrderDocElems)             \
  X(xmlXPathNewContext) X(xmlXPathRegisterNs) X(xmlXPathEvalExpression) X(xmlXPathFreeObject) \
  X(xmlXPathFreeContext)

struct LibXml2 {
#define QV_LIBXML2_MEMBER(name) decltype(&::name) name = nullptr;
  QV_LIBXML2_FUNCTIONS(QV_LIBXML2_MEMBER)
#undef QV_LIBXML2_MEMBER
  // The library's allocator, which whatever it frees must come from.
  xmlMallocFunc* malloc = nullptr;

  void* Malloc(size_t size) const { return (*malloc)(size); }
};

// The library's functions, all of them found; null when it cannot be opened or lacks one (the
// parse or selection that asked then fails). Thread-safe.
const LibXml2* Xml2();

}  // namespace qv::platform::xml
