// Node lists and the attribute map. The children and attributes lists follow the tree as it
// changes; the list of a selection holds the nodes it found.
#pragma once

#include <vector>

#include "xml/node.h"

namespace qv::platform::xml {

HRESULT NewChildList(Node* parent, IXMLDOMNodeList** out);
HRESULT NewStaticList(const std::vector<Node*>& nodes, IXMLDOMNodeList** out);
HRESULT NewAttributeMap(Node* element, IXMLDOMNamedNodeMap** out);

}  // namespace qv::platform::xml
