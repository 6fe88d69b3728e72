// Markup of the tree: what `xml` answers, and the UTF-8 form of a document's stream.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "xml/node.h"

namespace qv::platform::xml {

// forStream: a document's XML declaration names encoding="UTF-8".
std::u16string Serialize(const Node* node, bool forStream);

// The markup Serialize(node, false) gives, in UTF-8, handed to the sink in pieces as it is
// written. False when the sink answered false (the rest is not written).
using MarkupSink = std::function<bool(std::string_view)>;
bool SerializeTo(const Node* node, const MarkupSink& sink);

}  // namespace qv::platform::xml
