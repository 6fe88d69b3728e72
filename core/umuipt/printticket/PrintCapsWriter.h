// What the capabilities' feature writers share: one writer's running status over a feature it
// writes (a feature that ends in failure is taken out again), options with their constraint
// level, display names and scored properties, and the parameter definitions.
#pragma once

#include <initializer_list>
#include <string>

#include "IQvPrintCapabilities.h"
#include "PTKeywords.h"
#include "devmode/BaseFeatures.h"
#include "platform/com_ptr.h"
#include "printer_setup.h"

namespace qv::printcaps {

inline const WCHAR* Psk() { return PT_NS_PSK; }
inline const WCHAR* Own() { return PT_NS_PRIVATE; }

// The resource text of an id in the printer's interface language, at most 259 characters,
// with the hot-key marker removed when asked.
std::u16string ResourceText(CApiPrinterData* pPrinterData, WORD textId, bool strip);

// A decimal number as text.
std::u16string Number(long long value);

class FeatureWriter {
 public:
  FeatureWriter(IQvPrintCapabilities* caps, QvPTXMLHandler* doc, CApiPrinterData* printerData)
      : caps_(caps), doc_(doc), pd_(printerData) {}

  // Replaces any feature of the name under the parent (null: the root) with a new, empty one.
  bool Begin(IXMLDOMElement* parent, const WCHAR* ns, const WCHAR* name);
  // Selection type (PickOne unless told) and the feature's display name.
  void Head(WORD textId, bool strip = true, int selection = PTK_PICKONE);
  // The feature's display name from a text.
  void HeadText(const std::u16string& text, int selection = PTK_PICKONE);

  // Appends an option; the steps on it are skipped once one of them fails. `textId` 0 writes
  // no display name; `level` is the `constrained` value (none: no attribute at all).
  bool Option(const WCHAR* ns, const WCHAR* name, WORD textId, bool strip = false,
              WORD level = PT_CONSTRAINT_NONE, bool constrained = true);
  void OptionText(const std::u16string& text);
  void Scored(const WCHAR* ns, const WCHAR* name, int typeId, const WCHAR* text);
  void ScoredRef(const WCHAR* ns, const WCHAR* name, const WCHAR* parameter);
  void Property(const WCHAR* ns, const WCHAR* name, const WCHAR* text);
  // The psk Off and On pair.
  void OnOff();

  // Ends the writer: a feature whose last step failed is removed. Answers the status.
  HRESULT End();

  bool Ok() const { return !FAILED(status_) && status_ == S_OK; }
  HRESULT Status() const { return status_; }
  void SetStatus(HRESULT hr) { status_ = hr; }
  IXMLDOMElement* Feature() const { return feature_.Get(); }
  IXMLDOMElement* CurrentOption() const { return option_.Get(); }
  QvPTXMLHandler* Doc() const { return doc_; }

 private:
  bool OptionOk() const { return option_ && optionOk_; }
  void Step(HRESULT hr) {
    status_ = hr;
    if (hr != S_OK) optionOk_ = false;
  }

  IQvPrintCapabilities* caps_;
  QvPTXMLHandler* doc_;
  CApiPrinterData* pd_;
  IXMLDOMElement* parent_ = nullptr;
  ComPtr<IXMLDOMElement> feature_;
  ComPtr<IXMLDOMElement> option_;
  bool optionOk_ = false;
  HRESULT status_ = S_OK;
};

// A root parameter definition of a string or a number; mandatory Conditional.
HRESULT StringParameter(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, const WCHAR* defaultValue,
                        const WCHAR* maxLength, const WCHAR* minLength, const WCHAR* unit);
HRESULT NumberParameter(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, int typeId,
                        const WCHAR* defaultValue, const WCHAR* maxValue, const WCHAR* minValue,
                        const WCHAR* multiple, const WCHAR* unit);
// Sets a root property with one value (a property of that name is replaced).
HRESULT RootProperty(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, int typeId, const WCHAR* text);

inline bool Has(const BYTE* base, std::string_view key) { return qv::devmode::HasBaseFeature(base, key); }
inline LONG Value(const BYTE* base, std::string_view key) { return qv::devmode::BaseFeature(base, key); }

}  // namespace qv::printcaps
