// QvPTXMLHandler: the PrintSchema layer over QvXMLHandler through which every print-ticket and
// print-capabilities routine reads and writes its document: element kinds, lookups of named
// elements, one writer per element kind, replace setters that keep one element of a name,
// value readers, clamping to a ParameterDef's range, and copies between documents.
//
// Every PrintSchema element is written in the framework namespace. `name` (and `constrained`)
// are written without a prefix, as PrintSchema documents carry them; readers accept them
// unprefixed or in the framework namespace. A name's value is a QName resolved with the
// declarations in scope at its element: an undeclared prefix matches nothing.
//
// Results: S_OK (found, done), S_FALSE (not found), or a failure HRESULT. A null parent means
// the root; elements handed out carry one reference for the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "xml/QvXMLHandler.h"

enum PT_ELEMENT_KIND : int {
  PT_KIND_OTHER = 0,
  PT_KIND_FEATURE = 1,
  PT_KIND_OPTION = 2,
  PT_KIND_PARAMETERDEF = 3,
  PT_KIND_PARAMETERINIT = 4,
  PT_KIND_PARAMETERREF = 5,
  PT_KIND_PRINTCAPABILITIES = 6,
  PT_KIND_PRINTTICKET = 7,
  PT_KIND_PROPERTY = 8,
  PT_KIND_SCOREDPROPERTY = 9,
  PT_KIND_VALUE = 10,
};

class QvPTXMLHandler : public QvXMLHandler {
 public:
  QvPTXMLHandler();
  ~QvPTXMLHandler() override;

  // A new document, a release or a change through this handler drops the root's index (below).
  HRESULT AttachDocument2(IXMLDOMDocument2* pDocument);
  HRESULT AttachDocument(IXMLDOMDocument* pDocument);
  void ReleaseRoot();
  HRESULT CreateChildElement(IXMLDOMElement* pParent, const WCHAR* localName, const WCHAR* namespaceUri,
                             IXMLDOMElement** ppElement);
  HRESULT SetAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName, const WCHAR* attributeNamespace,
                       const WCHAR* value);
  HRESULT RemoveChild(IXMLDOMElement* pParent, IXMLDOMNode* pChild);
  HRESULT DeclareNamespace(IXMLDOMElement* pElement, const WCHAR* namespaceUri, const WCHAR* wantedPrefix,
                           BSTR* pPrefix);
  HRESULT DeclareRootNamespace(const WCHAR* namespaceUri, const WCHAR* wantedPrefix);
  HRESULT SetQualifiedAttribute(IXMLDOMElement* pElement, const WCHAR* attributeNamespace,
                                const WCHAR* attributeName, const WCHAR* valueNamespace, const WCHAR* value);

  // --- the root's index ---
  // Indexes the root's Feature, ParameterInit, ParameterDef and Property children by their
  // resolved names, the first child of a name kept, so that the finders under the root answer
  // what a walk would without walking. Built for the document as it is: the writers of this
  // handler drop it; a document changed by other means needs DropRootIndex first.
  HRESULT IndexRoot();
  void DropRootIndex();
  bool HasRootIndex() const { return m_rootIndex != nullptr; }

  // Removes the unprefixed attribute of that name and the one in the framework namespace.
  HRESULT RemoveAttribute(IXMLDOMElement* pElement, const WCHAR* attributeName);

  static int GetElementKind(const WCHAR* localName);
  // S_OK when PrintSchema allows the child kind under the parent kind, S_FALSE otherwise.
  static HRESULT CheckChildKind(int parentKind, int childKind);

  // --- writers: each appends one element at the end of the parent's children ---
  HRESULT AddNamedElement(IXMLDOMElement* pParent, const WCHAR* elementNs, const WCHAR* elementName,
                          const WCHAR* nameNs, const WCHAR* name, const WCHAR* attributeNs,
                          const WCHAR* attributeName, IXMLDOMElement** ppElement);
  HRESULT AddFeature(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppFeature);
  HRESULT AddOption(IXMLDOMElement* pFeature, const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppOption);
  HRESULT AddScoredPropertyElement(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                                   IXMLDOMElement** ppElement);
  HRESULT AddValue(IXMLDOMElement* pParent, const WCHAR* typeNs, const WCHAR* type, const WCHAR* text);
  HRESULT AddParameterRef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name);
  HRESULT AddParameterInit(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                           IXMLDOMElement** ppElement);
  HRESULT AddProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppElement);
  // Numbers are given as their texts; null leaves a property out as the rules say.
  HRESULT AddParameterDef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, const WCHAR* dataType,
                          const WCHAR* defaultValue, const WCHAR* maxValue, const WCHAR* minValue,
                          const WCHAR* multiple, const WCHAR* maxLength, const WCHAR* minLength,
                          const WCHAR* mandatory, const WCHAR* unitType);
  HRESULT AddScoredProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, const WCHAR* typeNs,
                            const WCHAR* type, const WCHAR* text);
  HRESULT AddScoredPropertyRef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                               const WCHAR* parameterName);

  // --- replace setters ---
  HRESULT SetFeatureOption(IXMLDOMElement* pParent, const WCHAR* featureNs, const WCHAR* feature,
                           const WCHAR* optionNs, const WCHAR* option, IXMLDOMElement** ppElement);
  HRESULT SetParameterInit(const WCHAR* nameNs, const WCHAR* name, const WCHAR* typeNs, const WCHAR* type,
                           const WCHAR* text);
  HRESULT SetProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, const WCHAR* typeNs,
                      const WCHAR* type, const WCHAR* text, IXMLDOMElement** ppElement);
  HRESULT RemoveProperties(IXMLDOMElement* pParent);

  // --- finders and readers ---
  HRESULT FindNamedElement(IXMLDOMElement* pParent, const WCHAR* elementNs, const WCHAR* elementName,
                           const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppElement);
  HRESULT FindFeature(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppElement);
  HRESULT FindScoredProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                             IXMLDOMElement** ppElement);
  HRESULT FindParameterInit(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                            IXMLDOMElement** ppElement);
  HRESULT FindParameterDef(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name,
                           IXMLDOMElement** ppElement);
  HRESULT FindProperty(IXMLDOMElement* pParent, const WCHAR* nameNs, const WCHAR* name, IXMLDOMElement** ppElement);
  // The index-th Option child: S_OK with it, S_FALSE when there are fewer Options, S_OK and no
  // element when the index is not below the number of child nodes.
  HRESULT GetOption(IXMLDOMElement* pParent, IXMLDOMElement** ppOption, LONG index);
  HRESULT GetParameterRef(IXMLDOMElement* pParent, IXMLDOMElement** ppElement);
  HRESULT GetValueElement(IXMLDOMElement* pParent, IXMLDOMElement** ppElement);
  // The first Value child's text, cut to capacity - 1 characters; the buffer is emptied first.
  HRESULT GetValueText(IXMLDOMElement* pElement, WCHAR* pBuffer, size_t capacity);
  // The attribute (null: "name") resolved to its namespace URI and local part.
  HRESULT GetNameAttribute(IXMLDOMElement* pElement, std::u16string* pNamespace, std::u16string* pLocal,
                           const WCHAR* attributeName = nullptr);
  HRESULT FindOptionByScoredValue(IXMLDOMElement* pFeature, const WCHAR* nameNs, const WCHAR* name, WORD number,
                                  IXMLDOMElement** ppElement);
  HRESULT GetMaxValue(IXMLDOMElement* pParameterDef, DWORD* pValue);
  HRESULT GetMinValue(IXMLDOMElement* pParameterDef, DWORD* pValue);
  // Clamps to the range of the root's ParameterDef of that name; S_OK when clamped or in range.
  HRESULT ClampParameterValue(const WCHAR* nameNs, const WCHAR* name, DWORD* pValue);

  // --- copies into another document ---
  // Copies the element and its element children under pTargetParent of the target's document;
  // only names, typed values and their texts are copied, other attributes are not.
  HRESULT CopyTree(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                   IXMLDOMElement** ppCopy);
  HRESULT CopyNode(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                   IXMLDOMElement** ppCopy);

  // The prefix declared on the root for the URI, at most 15 characters, or the fallback,
  // declared on the root when the URI has no prefix there, so that the texts written with it
  // resolve.
  std::u16string RootPrefixOr(const WCHAR* namespaceUri, const WCHAR* fallback);

 private:
  struct RootIndex;
  // The indexed element of the root for that element name, or none; false when the index
  // cannot answer (no index, or an element kind it does not hold).
  bool LookUpRootIndex(const WCHAR* elementNs, const WCHAR* elementName, const WCHAR* nameNs, const WCHAR* name,
                       IXMLDOMElement** ppElement) const;
  HRESULT ReadNumberProperty(IXMLDOMElement* pParameterDef, const WCHAR* property, DWORD* pValue);
  HRESULT CopyTreeAt(QvPTXMLHandler* pTarget, IXMLDOMElement* pSource, IXMLDOMElement* pTargetParent,
                     IXMLDOMElement** ppCopy, int depth);

  std::unique_ptr<RootIndex> m_rootIndex;
};

// The text as the standard wide-string-to-double conversion reads it (leading blanks, a sign,
// the longest decimal number); 0 when nothing converts.
double PTTextToDouble(const WCHAR* text);
