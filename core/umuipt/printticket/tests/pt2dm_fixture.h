// Tickets read into DEVMODEs on an in-memory printer: a model image built record by record with
// the BASE_FEATURES switches a case needs, a setup block, and the default DEVMODE layout. A
// ticket is written as the children of its root; Read runs them through the converter's own
// dispatch without the final reconciliation, Convert runs the whole conversion.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IQvPT2DM.h"
#include "ModelRecords.h"
#include "pt_fixture.h"
#include "poster_settings.h"
#include "testing/fake_printer_data.h"
#include "platform/memory.h"
#include "xml/ComText.h"

namespace pt2dmtest {

// Where the switches the readers test lie in BASE_FEATURES (word offset, bit).
struct Switch {
  const char* key;
  size_t word;
  int bit;
};
inline constexpr Switch kSwitches[] = {
    {"ColorPrinter", 190, 0},       {"CustomPaperSupport", 190, 2},   {"MediaTypeSupport", 190, 3},
    {"JOBRetentionSupport", 190, 9}, {"PunchSupport", 190, 11}, {"HardDiskStandard", 190, 17},   {"QWPageInsertSupport", 190, 19},
    {"A3Machine", 194, 19},         {"SoftBookletSupport", 198, 7},   {"ManualDuplexSupport", 198, 9},
    {"SysJapanese", 198, 21},       {"MonochromeOnly", 198, 22},      {"EnableStapleCount", 202, 23},
    {"DriverPriorityMode", 206, 20}, {"FeedingEdgeSupport", 210, 17}, {"SupportTrapping", 210, 22},
    {"ColorSynk", 210, 26},         {"UnspecifiedMTSupport", 210, 27},
    {"JOBSupport", 190, 4},         {"HideBarcode", 194, 21},         {"NewLeanTone", 202, 22},
    {"SupportUserBox", 206, 30},
};

class ModelImage {
 public:
  ModelImage() : base_(sizeof(MD_BASE), 0) {}
  ModelImage& On(const std::string& key) {
    for (const Switch& s : kSwitches) {
      if (key == s.key) {
        DWORD w = 0;
        std::memcpy(&w, base_.data() + s.word, 4);
        w |= 1u << s.bit;
        std::memcpy(base_.data() + s.word, &w, 4);
        return *this;
      }
    }
    ADD_FAILURE() << "no switch " << key;
    return *this;
  }
  ModelImage& Field(size_t offset, WORD value) {
    std::memcpy(base_.data() + offset, &value, sizeof value);
    return *this;
  }
  // A record of the type with 16-bit fields at the given offsets.
  ModelImage& Add(SHORT type, DWORD size, std::initializer_list<std::pair<size_t, DWORD>> fields, bool wide = false) {
    std::vector<BYTE> r(size, 0);
    const SHORT index = count_[type]++;
    MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
    std::memcpy(r.data(), &h, sizeof h);
    for (const auto& [offset, value] : fields) {
      if (wide) {
        std::memcpy(r.data() + offset, &value, 4);
      } else {
        const WORD v = static_cast<WORD>(value);
        std::memcpy(r.data() + offset, &v, 2);
      }
    }
    last_ = records_.size();
    records_.insert(records_.end(), r.begin(), r.end());
    return *this;
  }
  // A byte of the record added last.
  ModelImage& Patch(size_t offset, BYTE value) {
    records_[last_ + offset] = value;
    return *this;
  }
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> image;
    MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, static_cast<DWORD>(base_.size()), MODEL_RECORD_TAG};
    std::vector<BYTE> base = base_;
    std::memcpy(base.data(), &h, sizeof h);
    image.insert(image.end(), base.begin(), base.end());
    image.insert(image.end(), records_.begin(), records_.end());
    return image;
  }

 private:
  std::vector<BYTE> base_;
  std::vector<BYTE> records_;
  std::map<SHORT, SHORT> count_;
  size_t last_ = 0;
};

// Media sizes: ValueID at 16.
inline ModelImage& AddSize(ModelImage& m, WORD value) { return m.Add(MDT_MEDIA_SIZE, sizeof(MD_MEDIA_SIZE), {{16, value}}); }
// Output bins: ValueID 14, Finisher 16, Sorter byte 20, Mailbox 22.
inline ModelImage& AddBin(ModelImage& m, WORD value, WORD finisher = 0, BYTE sorter = 0, WORD mailbox = 0) {
  return m.Add(MDT_OUTPUT_BIN, sizeof(MD_OUTPUT_BIN), {{14, value}, {16, finisher}, {22, mailbox}}).Patch(20, sorter);
}

inline std::string Ticket(const std::string& body) {
  return "<psf:PrintTicket" + pttest::Utf8(pttest::Declarations()) + " version=\"1\">" + body + "</psf:PrintTicket>";
}
inline std::string Feature(const std::string& name, const std::string& option, const std::string& inner = "") {
  return "<psf:Feature name=\"" + name + "\"><psf:Option name=\"" + option + "\">" + inner + "</psf:Option></psf:Feature>";
}
// A feature whose option has no name, with the scored properties given.
inline std::string Unnamed(const std::string& name, const std::string& inner, const std::string& after = "") {
  return "<psf:Feature name=\"" + name + "\"><psf:Option>" + inner + "</psf:Option>" + after + "</psf:Feature>";
}
inline std::string Scored(const std::string& name, const std::string& value, const std::string& type = "xsd:integer") {
  return "<psf:ScoredProperty name=\"" + name + "\"><psf:Value xsi:type=\"" + type + "\">" + value +
         "</psf:Value></psf:ScoredProperty>";
}
inline std::string Init(const std::string& name, const std::string& value, const std::string& type = "xsd:integer") {
  return "<psf:ParameterInit name=\"" + name + "\"><psf:Value xsi:type=\"" + type + "\">" + value +
         "</psf:Value></psf:ParameterInit>";
}

class Pt2dmTest : public pttest::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    setup_.dwSize = PRINTER_SETUP_SIZE;
    setup_.dwVersion = PRINTER_SETUP_VERSION;
    setup_.pdlCode = 7;
  }

  // Installs the model and the setup block on the printer, and takes a fresh default DEVMODE.
  void Use(const ModelImage& model) {
    pd_.SetModelImage(model.Bytes());
    pd_.SetSetupBlock(setup_);
    dm_ = qv::testing::MakeDefaultDevMode();
  }

  MAIN_PRIVATE_DATA* Main() {
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm_.get(), PRIVATE_DATA_ID_MAIN, 0));
  }
  POSTER_SETTINGS* Poster() {
    return reinterpret_cast<POSTER_SETTINGS*>(qv::privdata::Find(dm_.get(), PRIVATE_DATA_ID_POSTER, 0));
  }

  // The root's children through the dispatch (no final reconciliation); the last result.
  HRESULT Read(const std::string& body, IQvPT2DM* converter = nullptr) {
    ComPtr<IXMLDOMDocument2> doc = pttest::Load(pttest::Wide(Ticket(body)));
    EXPECT_TRUE(doc) << Ticket(body);
    if (!doc) return E_FAIL;
    IQvPT2DM own(&pd_);
    IQvPT2DM* c = converter ? converter : &own;
    pttest::Attached wrapper(doc.Get());
    if (wrapper.Result() != S_OK) return wrapper.Result();
    HRESULT hr = S_OK;
    ComPtr<IXMLDOMNode> node;
    wrapper.Get().GetRoot()->get_firstChild(node.Put());
    while (node) {
      ComPtr<IXMLDOMElement> element;
      node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
      OwnedBstr base;
      if (element && element->get_baseName(base.Put()) == S_OK) {
        const int kind = QvPTXMLHandler::GetElementKind(base.Str().c_str());
        if (kind == PT_KIND_FEATURE) hr = c->ReadFeature(&wrapper.Get(), element.Get(), dm_.get());
        if (kind == PT_KIND_PARAMETERINIT) hr = c->ReadParameterInit(&wrapper.Get(), element.Get(), dm_.get());
      }
      ComPtr<IXMLDOMNode> next;
      node->get_nextSibling(next.Put());
      node = std::move(next);
    }
    return hr;
  }

  // The whole conversion of the ticket onto dm_, into out_ (a buffer of the converter's own).
  HRESULT Convert(const std::string& text) {
    ComPtr<IXMLDOMDocument2> doc = pttest::Load(pttest::Wide(text));
    EXPECT_TRUE(doc) << text;
    if (!doc) return E_FAIL;
    IQvPT2DM converter(&pd_);
    DEVMODEW* out = nullptr;
    ULONG size = 0;
    const HRESULT hr = converter.Convert(doc.Get(), static_cast<ULONG>(dm_.size()), dm_.get(), &size, &out);
    out_.clear();
    if (out) {
      out_.assign(reinterpret_cast<BYTE*>(out), reinterpret_cast<BYTE*>(out) + size);
      GlobalFree(out);
    }
    return hr;
  }
  DEVMODEW* Out() { return reinterpret_cast<DEVMODEW*>(out_.data()); }
  MAIN_PRIVATE_DATA* OutMain() {
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(Out(), PRIVATE_DATA_ID_MAIN, 0));
  }

  qv::testing::FakePrinterData pd_;
  PRINTER_SETUP_BLOCK setup_{};
  qv::testing::DevModeBuffer dm_ = qv::testing::MakeDefaultDevMode();
  std::vector<BYTE> out_;
};

}  // namespace pt2dmtest
