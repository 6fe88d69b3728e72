// Tickets of edited DEVMODEs: a demo printer installed from an edited model text, its default
// DEVMODE copied and changed field by field, converted through the provider (against the
// printer's own capabilities) or through the converter (against a capabilities document of the
// test's own), and read back by XPath. Every ticket is checked against the PrintSchema schema.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "IQvDM2PT.h"
#include "caps_fixture.h"
#include "main_private_data.h"

namespace dm2pttest {

using capstest::ModelText;
using Names = std::vector<std::string>;

// A DEVMODE as bytes: public part, then the private chain.
struct DevMode {
  std::vector<BYTE> bytes;
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  MAIN_PRIVATE_DATA* main() {
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm(), PRIVATE_DATA_ID_MAIN, 0));
  }
  BYTE* section(WORD id) { return reinterpret_cast<BYTE*>(qv::privdata::Find(dm(), id, 0)); }
  // Appends a zeroed section (replacing none); its bytes after the header are the caller's.
  BYTE* add(WORD id, DWORD size) {
    const size_t at = bytes.size();
    bytes.resize(at + size, 0);
    const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(id, 0, size);
    std::memcpy(bytes.data() + at, &h, sizeof h);
    dm()->dmDriverExtra = static_cast<WORD>(dm()->dmDriverExtra + size);
    return bytes.data() + at;
  }
  ULONG size() const { return static_cast<ULONG>(bytes.size()); }
};

inline void Put32(BYTE* p, size_t offset, DWORD v) { std::memcpy(p + offset, &v, sizeof v); }
inline void Put16(BYTE* p, size_t offset, WORD v) { std::memcpy(p + offset, &v, sizeof v); }

class Dm2ptFixture : public capstest::CapsFixture {
 protected:
  // The printer's default DEVMODE, with the watermark and poster sections when it has none.
  DevMode Default() {
    DevMode d;
    DEVMODEW* current = Data()->GetDevModeW();
    const DWORD size = Data()->GetDevModeSizeW();
    EXPECT_NE(current, nullptr);
    if (!current) return d;
    const BYTE* p = reinterpret_cast<const BYTE*>(current);
    d.bytes.assign(p, p + size);
    EXPECT_NE(d.main(), nullptr) << "the default DEVMODE has a main section";
    if (!d.section(PRIVATE_DATA_ID_WATERMARK)) d.add(PRIVATE_DATA_ID_WATERMARK, PRIVATE_DATA_SIZE_WATERMARK);
    if (!d.section(PRIVATE_DATA_ID_POSTER)) {
      BYTE* poster = d.add(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER);
      Put32(poster, 28, 0x00010001);
    }
    return d;
  }

  // The ticket of the DEVMODE through the provider; doc_ holds it afterwards.
  HRESULT Ticket(DevMode& d) {
    doc_ = pttest::Load(PT_EMPTY_TICKET);
    if (!doc_) return E_FAIL;
    const HRESULT hr = provider_->ConvertDevModeToPrintTicket(d.size(), d.dm(), doc_.Get());
    CheckSchema();
    return hr;
  }

  // The ticket of the DEVMODE against a capabilities document with the given content.
  HRESULT TicketFor(const std::u16string& capsContent, DevMode& d, const std::u16string& ticket = PT_EMPTY_TICKET,
                    const std::function<void(IQvDM2PT&)>& prepare = {}) {
    ComPtr<IXMLDOMDocument2> caps = pttest::Capabilities(capsContent);
    doc_ = pttest::Load(ticket);
    if (!caps || !doc_) return E_FAIL;
    IQvDM2PT converter(Data());
    if (prepare) prepare(converter);
    const HRESULT hr = converter.Convert(d.size(), d.dm(), doc_.Get(), caps.Get());
    CheckSchema();
    return hr;
  }

  void CheckSchema() {
    const std::string complaint = pttest::SchemaComplaint(doc_.Get());
    if (complaint != "skip") {
      EXPECT_EQ(complaint, "") << "xmllint --schema refuses the ticket";
    }
  }

  static std::string TFeature(const std::string& qname) {
    return "/psf:PrintTicket/psf:Feature[@name='" + qname + "']";
  }
  // The option chosen for a root feature ("" when the ticket has none).
  std::string Chosen(const std::string& qname) {
    const Names names = Texts(TFeature(qname) + "/psf:Option/@name");
    return names.empty() ? "" : names.front();
  }
  std::string Init(const std::string& qname) {
    return Text("/psf:PrintTicket/psf:ParameterInit[@name='" + qname + "']/psf:Value");
  }
  long Inits(const std::string& qname) { return Count("/psf:PrintTicket/psf:ParameterInit[@name='" + qname + "']"); }
  std::string Scored(const std::string& feature, const std::string& scored) {
    return Text(TFeature(feature) + "/psf:Option/psf:ScoredProperty[@name='" + scored + "']/psf:Value");
  }
};

// A capabilities feature with these options (qualified names), and further content inside it.
inline std::u16string CapsFeature(const std::string& name, const Names& options, const std::string& inner = "") {
  std::string xml = "<psf:Feature name=\"" + name + "\">";
  for (const std::string& o : options) xml += "<psf:Option name=\"" + o + "\"/>";
  xml += inner + "</psf:Feature>";
  return pttest::Wide(xml);
}

// A root ParameterDef of the name, with its Mandatory value and, when given, type and default.
inline std::u16string CapsParameter(const std::string& name, const std::string& mandatory = "psk:Conditional",
                                    const std::string& type = "xsd:integer", const std::string& value = "0") {
  return pttest::Wide("<psf:ParameterDef name=\"" + name +
                      "\"><psf:Property name=\"psf:DataType\"><psf:Value xsi:type=\"xsd:QName\">" + type +
                      "</psf:Value></psf:Property><psf:Property name=\"psf:DefaultValue\"><psf:Value "
                      "xsi:type=\"xsd:integer\">" +
                      value +
                      "</psf:Value></psf:Property><psf:Property name=\"psf:Mandatory\"><psf:Value "
                      "xsi:type=\"xsd:QName\">" +
                      mandatory + "</psf:Value></psf:Property></psf:ParameterDef>");
}

}  // namespace dm2pttest
