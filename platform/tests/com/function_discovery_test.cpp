// PROPVARIANT, and the Function Discovery object as CoCreateInstance makes it.
#include <gtest/gtest.h>

#include <string>

#include "platform/com_ptr.h"
#include "platform/fundisc.h"

namespace {


// The string and the vector go through the same life: made, copied, cleared.
TEST(PropVariant, StringsAndVectorsAreCopiedAndCleared) {
  PROPVARIANT a;
  ASSERT_EQ(InitPropVariantFromString(u"192.0.2.5", &a), S_OK);
  EXPECT_EQ(a.vt, VT_LPWSTR);
  PCWSTR list[] = {u"192.0.2.5", u"fe80::1"};
  PROPVARIANT v;
  ASSERT_EQ(InitPropVariantFromStringVector(list, 2, &v), S_OK);
  // copy is left uninitialised, so PropVariantCopy must write it as pure output and not clear it
  // first.
  PROPVARIANT copy;
  ASSERT_EQ(PropVariantCopy(&copy, &v), S_OK);
  ASSERT_EQ(copy.vt, VT_VECTOR | VT_LPWSTR);
  ASSERT_EQ(copy.calpwstr.cElems, 2u);
  // Different pElems addresses show that the copy has its own array. If it shared the source's
  // array, the loop below would release the same memory twice.
  EXPECT_NE(copy.calpwstr.pElems, v.calpwstr.pElems);
  EXPECT_EQ(std::u16string(copy.calpwstr.pElems[1]), u"fe80::1");
  for (PROPVARIANT* p : {&a, &v, &copy}) {
    EXPECT_EQ(PropVariantClear(p), S_OK);
    EXPECT_EQ(p->vt, VT_EMPTY);
  }
  // The tag is set by hand to a type that PropVariantClear refuses. It has to stay VT_BSTR,
  // because changing it to VT_EMPTY would hide from the caller that nothing was released.
  PROPVARIANT odd;
  PropVariantInit(&odd);
  odd.vt = VT_BSTR;
  EXPECT_EQ(PropVariantClear(&odd), DISP_E_BADVARTYPE);
  EXPECT_EQ(odd.vt, VT_BSTR) << "a value of a type not served is left alone";
  EXPECT_EQ(InitPropVariantFromString(nullptr, &a), E_INVALIDARG);
}

class FunctionDiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
  // The source is process-wide state, so an empty function is put back for the next test.
  // CoUninitialize balances the CoInitializeEx of SetUp.
  void TearDown() override {
    qv::platform::SetFunctionDiscoverySource({});
    CoUninitialize();
  }
};

TEST_F(FunctionDiscoveryTest, InstancesHaveReadOnlyStoresInTheirOrder) {
  // The source is set before the object is created, and it answers by category: one instance for
  // FCTN_CATEGORY_PNP and an empty answer for any other.
  qv::platform::SetFunctionDiscoverySource([](const std::u16string& category) {
    qv::platform::FunctionQueryAnswer a;
    if (category == FCTN_CATEGORY_PNP) {
      a.instances.push_back({{{PKEY_Device_DeviceDesc, {u"WSD-7655"}, false},
                              {PKEY_PNPX_IpAddress, {u"192.0.2.5", u"fe80::1"}, true}},
                             false});
    }
    return a;
  });
  ComPtr<IFunctionDiscovery> fd;
  ASSERT_EQ(CoCreateInstance(CLSID_FunctionDiscovery, nullptr, CLSCTX_ALL, IID_IFunctionDiscovery,
                             reinterpret_cast<void**>(fd.Put())),
            S_OK);
  ComPtr<IFunctionInstanceCollectionQuery> query;
  ASSERT_EQ(fd->CreateInstanceCollectionQuery(FCTN_CATEGORY_PNP, nullptr, TRUE, nullptr, nullptr, query.Put()), S_OK);
  ComPtr<IFunctionInstanceCollection> all;
  ASSERT_EQ(query->Execute(all.Put()), S_OK);
  DWORD count = 0;
  ASSERT_EQ(all->GetCount(&count), S_OK);
  ASSERT_EQ(count, 1u);
  ComPtr<IFunctionInstance> instance;
  // One instance means that index 0 is the sole valid one. The failing call comes first, so the
  // same ComPtr is still free to take the real instance.
  EXPECT_EQ(all->Item(1, instance.Put()), E_INVALIDARG);
  ASSERT_EQ(all->Item(0, instance.Put()), S_OK);
  ComPtr<IPropertyStore> store;
  // Asking for write access fails at opening, and SetValue is refused again further down on the
  // store that was opened for reading.
  EXPECT_EQ(instance->OpenPropertyStore(STGM_READWRITE, store.Put()), E_ACCESSDENIED);
  ASSERT_EQ(instance->OpenPropertyStore(STGM_READ, store.Put()), S_OK);
  DWORD props = 0;
  ASSERT_EQ(store->GetCount(&props), S_OK);
  ASSERT_EQ(props, 2u);
  PROPERTYKEY key{};
  // Index 1 must be the address key because the source listed it second. With two properties,
  // index 2 is the first one past the end.
  ASSERT_EQ(store->GetAt(1, &key), S_OK);
  EXPECT_TRUE(key == PKEY_PNPX_IpAddress);
  EXPECT_EQ(store->GetAt(2, &key), E_INVALIDARG);
  PROPVARIANT v;
  ASSERT_EQ(store->GetValue(PKEY_Device_DeviceDesc, &v), S_OK);
  ASSERT_EQ(v.vt, VT_LPWSTR);
  EXPECT_EQ(std::u16string(v.pwszVal), u"WSD-7655");
  PropVariantClear(&v);
  // v is empty after the clear, but the refusal expected is the one for a read-only store, not one
  // about the value.
  EXPECT_EQ(store->SetValue(PKEY_Device_DeviceDesc, v), STG_E_ACCESSDENIED);
  // Another category has nothing.
  ComPtr<IFunctionInstanceCollectionQuery> other;
  ASSERT_EQ(fd->CreateInstanceCollectionQuery(u"Provider\\Microsoft.Networking.WSD", nullptr, TRUE, nullptr, nullptr,
                                              other.Put()),
            S_OK);
  ComPtr<IFunctionInstanceCollection> none;
  ASSERT_EQ(other->Execute(none.Put()), S_OK);
  // count still holds 1 from the first query, so reading 0 shows that GetCount wrote it.
  none->GetCount(&count);
  EXPECT_EQ(count, 0u);
}

}  // namespace
