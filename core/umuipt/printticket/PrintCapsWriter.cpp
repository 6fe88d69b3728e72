// The shape every capabilities feature writer shares.
#include "PrintCapsWriter.h"

#include <cstdio>

namespace qv::printcaps {

namespace {
const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// A level outside the three cases maps to PTK_NONE, which Option writes like the others.
int LevelKeyword(WORD level) {
  switch (level) {
    case PT_CONSTRAINT_TICKET:
      return PTK_PRINTTICKETSETTINGS;
    case PT_CONSTRAINT_ADMIN:
      return PTK_ADMINSETTINGS;
    case PT_CONSTRAINT_DEVICE:
      return PTK_DEVICESETTINGS;
    default:
      return PTK_NONE;
  }
}
}  // namespace

std::u16string ResourceText(CApiPrinterData* pPrinterData, WORD textId, bool strip) {
  WCHAR text[260] = {};
  if (pPrinterData) pPrinterData->GetString(textId, text, 260, nullptr, false, 0);
  // The last slot is forced to zero, so the conversion below ends inside the buffer however the
  // text was filled in. Without printer data the result is an empty string.
  text[259] = 0;
  if (strip) IQvPrintCapabilities::StripHotKeyMarker(text);
  return std::u16string(text);
}

std::u16string Number(long long value) {
  // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 are
  // enough.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", value);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

bool FeatureWriter::Begin(IXMLDOMElement* parent, const WCHAR* ns, const WCHAR* name) {
  parent_ = parent;
  feature_.Reset();
  // With no option named, SetFeatureOption hands back the feature itself. It answers S_OK without
  // an element when name is null, which the next line turns into a failure.
  status_ = doc_->SetFeatureOption(parent, ns, name, nullptr, nullptr, feature_.Put());
  if (status_ == S_OK && !feature_) status_ = E_FAIL;
  return status_ == S_OK;
}

void FeatureWriter::Head(WORD textId, bool strip, int selection) {
  if (!feature_ || status_ != S_OK) return;
  // Selection type and display name both depend on status_, so the first failure stops the rest
  // and End then removes the feature.
  status_ = caps_->AddSelectionType(doc_, feature_.Get(), K(selection));
  if (status_ == S_OK) status_ = caps_->AddDisplayName(doc_, pd_, feature_.Get(), textId, strip);
}

void FeatureWriter::HeadText(const std::u16string& text, int selection) {
  if (!feature_ || status_ != S_OK) return;
  status_ = caps_->AddSelectionType(doc_, feature_.Get(), K(selection));
  if (status_ == S_OK)
    status_ = doc_->SetProperty(feature_.Get(), PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING),
                                text.c_str(), nullptr);
}

bool FeatureWriter::Option(const WCHAR* ns, const WCHAR* name, WORD textId, bool strip, WORD level,
                           bool constrained) {
  // The previous option is let go first. If the new one can't be made, later steps find no option
  // and do nothing instead of writing to the old one.
  option_.Reset();
  optionOk_ = false;
  if (!feature_) return false;
  status_ = doc_->AddOption(feature_.Get(), ns, name, option_.Put());
  if (status_ != S_OK || !option_) {
    if (status_ == S_OK) status_ = E_FAIL;
    return false;
  }
  optionOk_ = true;
  // The attribute depends on constrained alone: with true, a level of no special kind still writes
  // PTK_NONE, and false leaves the attribute out.
  if (constrained)
    Step(doc_->SetQualifiedAttribute(option_.Get(), PT_NS_PSF, K(PTK_CONSTRAINED), PT_NS_PSK,
                                     K(LevelKeyword(level))));
  if (OptionOk() && textId) Step(caps_->AddDisplayName(doc_, pd_, option_.Get(), textId, strip));
  return OptionOk();
}

void FeatureWriter::OptionText(const std::u16string& text) {
  if (!OptionOk()) return;
  Step(doc_->SetProperty(option_.Get(), PT_NS_PSK, K(PTK_DISPLAYNAME), PT_NS_XSD, K(PTK_STRING), text.c_str(),
                         nullptr));
}

void FeatureWriter::Scored(const WCHAR* ns, const WCHAR* name, int typeId, const WCHAR* text) {
  if (!OptionOk()) return;
  Step(doc_->AddScoredProperty(option_.Get(), ns, name, PT_NS_XSD, K(typeId), text));
}

void FeatureWriter::ScoredRef(const WCHAR* ns, const WCHAR* name, const WCHAR* parameter) {
  if (!OptionOk()) return;
  Step(doc_->AddScoredPropertyRef(option_.Get(), ns, name, parameter));
}

void FeatureWriter::Property(const WCHAR* ns, const WCHAR* name, const WCHAR* text) {
  if (!OptionOk()) return;
  Step(doc_->SetProperty(option_.Get(), ns, name, PT_NS_XSD, K(PTK_STRING), text, nullptr));
}

void FeatureWriter::OnOff() {
  // On is added only after every step on Off succeeded. Afterwards On is the current option, so
  // further steps apply to it.
  if (Option(PT_NS_PSK, K(PTK_OFF), 562, true)) {
    Option(PT_NS_PSK, K(PTK_ON), 561, true);
  }
}

HRESULT FeatureWriter::End() {
  if (status_ != S_OK && feature_) {
    IXMLDOMElement* parent = parent_;
    // Removal needs the parent kept by Begin, where null stands for the root. The status survives
    // the removal, so the caller still sees the original failure.
    doc_->RemoveChild(parent, feature_.Get());
    feature_.Reset();
  }
  option_.Reset();
  return status_;
}

HRESULT StringParameter(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, const WCHAR* defaultValue,
                        const WCHAR* maxLength, const WCHAR* minLength, const WCHAR* unit) {
  // The null parent puts the definition at the root, and the three nulls are maximum, minimum and
  // multiple, which AddParameterDef doesn't use for strings.
  return doc->AddParameterDef(nullptr, ns, name, K(PTK_STRING), defaultValue, nullptr, nullptr, nullptr, maxLength,
                              minLength, K(PTK_CONDITIONAL), unit);
}

HRESULT NumberParameter(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, int typeId,
                        const WCHAR* defaultValue, const WCHAR* maxValue, const WCHAR* minValue,
                        const WCHAR* multiple, const WCHAR* unit) {
  // The type's keyword must not contain the string keyword, or AddParameterDef writes the null
  // lengths in place of the range and multiple.
  return doc->AddParameterDef(nullptr, ns, name, K(typeId), defaultValue, maxValue, minValue, multiple, nullptr,
                              nullptr, K(PTK_CONDITIONAL), unit);
}

HRESULT RootProperty(QvPTXMLHandler* doc, const WCHAR* ns, const WCHAR* name, int typeId, const WCHAR* text) {
  return doc->SetProperty(nullptr, ns, name, PT_NS_XSD, K(typeId), text, nullptr);
}

}  // namespace qv::printcaps
