// Markup of the tree: what `xml` answers, and the UTF-8 form of a document's stream.
#pragma once

#include <string>

#include "xml/node.h"

namespace qv::platform::xml {

// forStream: a document's XML declaration names encoding="UTF-8".
std::u16string Serialize(const Node* node, bool forStream);

}  // namespace qv::platform::xml
