// XPath 1.0 over the tree: libxml2 evaluates on a copy of the tree (the mirror) whose nodes
// point back at ours. A document keeps its mirror until it changes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/node.h"

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace qv::platform::xml {

struct LibXml2;

class Mirror {
 public:
  // root: a document, or the top of a detached subtree. Made only once libxml2 is open (Xml2).
  explicit Mirror(const Node* root);
  ~Mirror();
  Mirror(const Mirror&) = delete;
  Mirror& operator=(const Mirror&) = delete;

  _xmlDoc* doc() const { return doc_; }
  _xmlNode* Find(const Node* node) const;

 private:
  void Build(const Node* node, _xmlNode* parent);
  _xmlNs* Namespace(const std::u16string& prefix, const std::u16string& uri);

  const LibXml2& x_;
  _xmlDoc* doc_;
  std::unordered_map<const Node*, _xmlNode*> nodes_;
  std::map<std::pair<std::u16string, std::u16string>, _xmlNs*> namespaces_;
};

// The nodes the expression selects from the context node, in document order. E_FAIL when the
// expression does not parse, uses a prefix the document's selection namespaces lack, or does
// not give a node set.
HRESULT Select(Node* context, std::u16string_view expression, std::vector<Node*>* out);

}  // namespace qv::platform::xml
