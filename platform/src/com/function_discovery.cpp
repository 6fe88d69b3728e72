// The Function Discovery object and its PnP provider for WSD printers.
#include "com/function_discovery.h"

#include <mutex>
#include <vector>

#include "com/object.h"
#include "platform/fundisc.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/wsd.h"

namespace qv::platform {
namespace {

using com::Object;

// How long the provider waits for ProbeMatches.
constexpr DWORD kProbeTimeoutMs = 1000;

std::mutex& SourceLock() {
  static std::mutex m;
  return m;
}
FunctionDiscoverySource& Source() {
  static FunctionDiscoverySource s;
  return s;
}

class PropertyStore final : public Object<IPropertyStore, IID_IPropertyStore> {
 public:
  explicit PropertyStore(std::vector<FunctionInstanceData::Property> props) : props_(std::move(props)) {}
  STDMETHODIMP GetCount(DWORD* c) override {
    if (!c) return E_POINTER;
    *c = static_cast<DWORD>(props_.size());
    return S_OK;
  }
  STDMETHODIMP GetAt(DWORD i, PROPERTYKEY* key) override {
    if (!key) return E_POINTER;
    if (i >= props_.size()) return E_INVALIDARG;
    *key = props_[i].key;
    return S_OK;
  }
  STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) override {
    if (!pv) return E_POINTER;
    PropVariantInit(pv);
    for (const auto& p : props_) {
      if (!(p.key == key)) continue;
      try {
        if (!p.vector && p.strings.size() == 1) return InitPropVariantFromString(p.strings[0].c_str(), pv);
        std::vector<PCWSTR> ptrs;
        for (const auto& s : p.strings) ptrs.push_back(s.c_str());
        return InitPropVariantFromStringVector(ptrs.data(), static_cast<ULONG>(ptrs.size()), pv);
      } catch (...) {
        return E_OUTOFMEMORY;
      }
    }
    return S_OK;
  }
  STDMETHODIMP SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return STG_E_ACCESSDENIED; }
  STDMETHODIMP Commit() override { return STG_E_ACCESSDENIED; }

 private:
  std::vector<FunctionInstanceData::Property> props_;
};

class Instance final : public Object<IFunctionInstance, IID_IFunctionInstance> {
 public:
  explicit Instance(FunctionInstanceData data) : data_(std::move(data)) {}
  STDMETHODIMP OpenPropertyStore(DWORD access, IPropertyStore** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (access != STGM_READ) return E_ACCESSDENIED;
    if (data_.emptyStore) return S_OK;
    try {
      *out = new PropertyStore(data_.properties);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  FunctionInstanceData data_;
};

class Collection final : public Object<IFunctionInstanceCollection, IID_IFunctionInstanceCollection> {
 public:
  explicit Collection(std::vector<FunctionInstanceData> items) : items_(std::move(items)) {}
  STDMETHODIMP GetCount(DWORD* c) override {
    if (!c) return E_POINTER;
    *c = static_cast<DWORD>(items_.size());
    return S_OK;
  }
  STDMETHODIMP Item(DWORD i, IFunctionInstance** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (i >= items_.size()) return E_INVALIDARG;
    try {
      *out = new Instance(items_[i]);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  std::vector<FunctionInstanceData> items_;
};

// The WSD printers: the spooler's WSD ports whose endpoint answered the Probe.
FunctionQueryAnswer PnpInstances() {
  FunctionQueryAnswer answer;
  const auto ports = ListWsdPorts();
  if (ports.empty()) return answer;
  const auto found = wsd::Probe(wsd::DiscoveryTargets(), wsd::WsdPort(), kProbeTimeoutMs);
  for (const auto& port : ports) {
    for (const auto& f : found) {
      if (U16FromUtf8(f.match.endpoint) != port.endpoint) continue;
      // Only a literal address goes on: the device's own, else the one its answer came from.
      std::string address;
      for (const auto& x : f.match.xaddrs) {
        address = wsd::LiteralHostOf(x);
        if (!address.empty()) break;
      }
      if (address.empty()) address = f.sender;
      FunctionInstanceData item;
      item.properties.push_back({PKEY_Device_DeviceDesc, {port.name}, false});
      item.properties.push_back({PKEY_PNPX_IpAddress, {U16FromUtf8(address)}, true});
      answer.instances.push_back(std::move(item));
      break;
    }
  }
  return answer;
}

class Query final : public Object<IFunctionInstanceCollectionQuery, IID_IFunctionInstanceCollectionQuery> {
 public:
  Query(std::u16string category, IFunctionDiscoveryNotification* sink) : category_(std::move(category)), sink_(sink) {
    if (sink_) sink_->AddRef();
  }
  ~Query() override {
    if (sink_) sink_->Release();
  }
  STDMETHODIMP Execute(IFunctionInstanceCollection** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      FunctionDiscoverySource source;
      {
        std::lock_guard g(SourceLock());
        source = Source();
      }
      FunctionQueryAnswer answer;
      if (source) {
        answer = source(category_);
      } else if (category_ == FCTN_CATEGORY_PNP) {
        answer = PnpInstances();
      }
      *out = new Collection(std::move(answer.instances));
      return answer.executeResult;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  std::u16string category_;
  IFunctionDiscoveryNotification* sink_;
};

class FunctionDiscovery final : public Object<IFunctionDiscovery, IID_IFunctionDiscovery> {
 public:
  STDMETHODIMP CreateInstanceCollectionQuery(const WCHAR* category, const WCHAR* /*subCategory*/,
                                             BOOL /*includeAllSubCategories*/, IFunctionDiscoveryNotification* sink,
                                             FDQUERYCONTEXT* /*context*/,
                                             IFunctionInstanceCollectionQuery** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!category) return E_INVALIDARG;
    try {
      *out = new Query(category, sink);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
};

}  // namespace

void SetFunctionDiscoverySource(FunctionDiscoverySource source) {
  std::lock_guard g(SourceLock());
  Source() = std::move(source);
}

namespace com {
HRESULT CreateFunctionDiscovery(REFIID riid, void** ppv) {
  try {
    auto* fd = new FunctionDiscovery();
    const HRESULT hr = fd->QueryInterface(riid, ppv);
    fd->Release();
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
}  // namespace com

}  // namespace qv::platform
