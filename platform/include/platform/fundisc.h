// Function Discovery as the driver uses it: the Function Discovery object lists the function
// instances of a category, each with a read-only property store. The platform's PnP provider
// ("Provider\Microsoft.Base.PnP") knows the Web Services for Devices printers behind the
// spooler's WSD ports: it sends a WS-Discovery Probe to each discovery target and makes an
// instance of every port whose endpoint answered, with the port name (PKEY_Device_DeviceDesc,
// property id 2) and the device's address (PKEY_PNPX_IpAddress). Queries are synchronous; the
// notification sink is kept and never called. Any other category has no instances.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/propsys.h"

inline constexpr CLSID CLSID_FunctionDiscovery = {0xC72BE2EC, 0x8E90, 0x452C,
                                                  {0xB2, 0x9A, 0xAB, 0x8F, 0xF1, 0xC0, 0x71, 0xFC}};
inline constexpr IID IID_IFunctionDiscovery = {0x4DF99B70, 0xE148, 0x4432, {0xB0, 0x04, 0x4C, 0x9E, 0xEB, 0x53, 0x5A, 0x5E}};
inline constexpr IID IID_IFunctionDiscoveryNotification = {0x5F6C1BA8, 0x5330, 0x422E,
                                                           {0xA3, 0x68, 0x57, 0x2B, 0x24, 0x4D, 0x3F, 0x87}};
inline constexpr IID IID_IFunctionInstance = {0x33591C10, 0x0BED, 0x4F02, {0xB0, 0xAB, 0x15, 0x30, 0xD5, 0x53, 0x3E, 0xE9}};
inline constexpr IID IID_IFunctionInstanceCollection = {0xF0A3D895, 0x855C, 0x42A2,
                                                        {0x94, 0x8D, 0x2F, 0x97, 0xD4, 0x50, 0xEC, 0xB1}};
inline constexpr IID IID_IFunctionInstanceCollectionQuery = {0x57CC6FD2, 0xC09A, 0x4289,
                                                             {0xBB, 0x72, 0x25, 0xF0, 0x41, 0x42, 0x05, 0x8E}};

inline constexpr PROPERTYKEY PKEY_PNPX_IpAddress = {
    {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}}, 12297};
inline constexpr PROPERTYKEY PKEY_Device_DeviceDesc = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 2};

inline constexpr char16_t FCTN_CATEGORY_PNP[] = u"Provider\\Microsoft.Base.PnP";

inline constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);

using FDQUERYCONTEXT = ULONGLONG;
enum QueryUpdateAction { QUA_ADD = 0, QUA_REMOVE = 1, QUA_CHANGE = 2 };

struct IFunctionInstance : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD dwStgAccess, IPropertyStore** ppIPropertyStore) = 0;

 protected:
  ~IFunctionInstance() = default;
};

struct IFunctionDiscoveryNotification : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnUpdate(QueryUpdateAction enumQueryUpdateAction, FDQUERYCONTEXT fdqcQueryContext,
                                             IFunctionInstance* pIFunctionInstance) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnError(HRESULT hr, FDQUERYCONTEXT fdqcQueryContext, const WCHAR* pszProvider) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnEvent(DWORD dwEventID, FDQUERYCONTEXT fdqcQueryContext,
                                            const WCHAR* pszProvider) = 0;

 protected:
  ~IFunctionDiscoveryNotification() = default;
};

struct IFunctionInstanceCollection : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* pdwCount) = 0;
  // E_INVALIDARG for an index past the end.
  virtual HRESULT STDMETHODCALLTYPE Item(DWORD dwIndex, IFunctionInstance** ppIFunctionInstance) = 0;

 protected:
  ~IFunctionInstanceCollection() = default;
};

struct IFunctionInstanceCollectionQuery : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Execute(IFunctionInstanceCollection** ppIFunctionInstanceCollection) = 0;

 protected:
  ~IFunctionInstanceCollectionQuery() = default;
};

struct IFunctionDiscovery : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstanceCollectionQuery(
      const WCHAR* pszCategory, const WCHAR* pszSubCategory, BOOL fIncludeAllSubCategories,
      IFunctionDiscoveryNotification* pIFunctionDiscoveryNotification, FDQUERYCONTEXT* pfdqcQueryContext,
      IFunctionInstanceCollectionQuery** ppIFunctionInstanceCollectionQuery) = 0;

 protected:
  ~IFunctionDiscovery() = default;
};

namespace qv::platform {

// Test seam: the instances a category has, each a list of properties in store order, and the
// result Execute reports (S_OK or E_PENDING). Unset: the platform's own provider.
struct FunctionInstanceData {
  struct Property {
    PROPERTYKEY key;
    std::vector<std::u16string> strings;  // one: VT_LPWSTR
    bool vector = false;                  // VT_VECTOR | VT_LPWSTR
  };
  std::vector<Property> properties;
  bool emptyStore = false;  // OpenPropertyStore succeeds but hands out no store
};
struct FunctionQueryAnswer {
  HRESULT executeResult = S_OK;
  std::vector<FunctionInstanceData> instances;
};
using FunctionDiscoverySource = std::function<FunctionQueryAnswer(const std::u16string& category)>;
void SetFunctionDiscoverySource(FunctionDiscoverySource source);

}  // namespace qv::platform
