// Reading markup into a document with libxml2: no DTD, no external entity, no network.
#pragma once

#include <string>

#include "xml/document.h"

namespace qv::platform::xml {

// Parses the bytes of text into doc, which has no children; text is emptied once read, before
// the tree is built. unicodeText: UTF-8 made from a UTF-16 string, whose declared encoding does
// not apply. Returns the parse error (code 0 when the document was read); the document stays
// empty on failure.
ParseErrorInfo ParseInto(Document* doc, std::string&& text, bool unicodeText);

}  // namespace qv::platform::xml
