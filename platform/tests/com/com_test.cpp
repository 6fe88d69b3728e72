// The small COM base: BSTR and VARIANT, apartments and object creation, memory streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/com.h"
#include "platform/memory.h"
#include "platform/stream.h"
#include "platform/xml.h"

namespace {

// A BSTR carries its length in bytes, and the character count is that length halved and rounded
// down. The odd row shows it: 3 bytes count as 1 character, 'a' in the low byte and 'b' in the
// high byte, while 'c' shows only in the byte length.
TEST(Bstr, AllocationFormsKeepLengthAndTerminator) {
  struct Row {
    const char* what;
    BSTR b;
    UINT chars;
    UINT bytes;
    std::u16string text;
  } rows[] = {
      {"from a string", SysAllocString(u"ticket"), 6, 12, u"ticket"},
      {"empty string", SysAllocString(u""), 0, 0, u""},
      {"a prefix of a string", SysAllocStringLen(u"ticket", 3), 3, 6, u"tic"},
      {"zeroed characters", SysAllocStringLen(nullptr, 2), 2, 4, std::u16string(2, u'\0')},
      {"an embedded NUL", SysAllocStringLen(u"a\0b", 3), 3, 6, std::u16string(u"a\0b", 3)},
      {"odd bytes", SysAllocStringByteLen("abc", 3), 1, 3, std::u16string(1, static_cast<char16_t>('a' | ('b' << 8)))},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.b, nullptr);
    EXPECT_EQ(SysStringLen(r.b), r.chars);
    EXPECT_EQ(SysStringByteLen(r.b), r.bytes);
    // Built from the stated length, not up to the first NUL, so the embedded and zeroed characters
    // are compared too.
    EXPECT_EQ(std::u16string(r.b, r.chars), r.text);
    // A NUL character follows the last byte, also after an odd byte count.
    const char* bytes = reinterpret_cast<const char*>(r.b);
    // Two single bytes are read because after an odd count the terminator is not aligned: for 3
    // bytes it lies at offsets 3 and 4.
    EXPECT_EQ(bytes[r.bytes], 0);
    EXPECT_EQ(bytes[r.bytes + 1], 0);
    SysFreeString(r.b);
  }
  // A null source gives a null BSTR, while the empty string above gives a real allocation of
  // length 0. A null BSTR still has length 0 and may be freed.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

// An object whose reference count the tests can read. It lives on the stack, so Release only
// counts down and deletes nothing; refs starts at 1 for the test's own reference.
class Counted final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(Variant, ClearFreesWhatItHolds) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"freed by VariantClear");  // the leak checker watches this
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  Counted object;
  v.vt = VT_UNKNOWN;
  v.punkVal = &object;
  // This reference belongs to the variant: the count goes to 2, and VariantClear brings it back to
  // 1.
  object.AddRef();
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(object.refs, 1u);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

// Each case on a thread of its own, which starts without COM.
template <class F>
void OnFreshThread(F f) {
  std::thread(f).join();
}

TEST(Apartment, InitialisationIsCountedPerThreadAndModel) {
  OnFreshThread([] {
    // A junk non-null value that is not dereferenced; it shows that a failed creation writes null
    // to the result.
    IUnknown* p = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&p)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE still counts as an initialisation and needs its own CoUninitialize, whereas the
    // refused change of model does not. Hence two calls below balance three attempts.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    // Balanced: the thread is back to having no apartment.
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&p)),
              CO_E_NOTINITIALIZED);
    CoUninitialize();  // one too many does nothing
    // S_OK, not S_FALSE, shows that the surplus call left the count at zero, and that the thread
    // may now choose the other model.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
  });
}

TEST(Apartment, CreationAnswersForClassContextAndInterface) {
  OnFreshThread([] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Serves only as the outer object of the aggregation row, which must be refused.
    Counted outer;
    struct Row {
      const char* what;
      const CLSID* clsid;
      IUnknown* outer;
      DWORD context;
      const IID* iid;
      HRESULT expected;
    } rows[] = {
        {"document", &CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, &IID_IXMLDOMDocument2, S_OK},
        {"document for any context", &CLSID_DOMDocument60, nullptr, CLSCTX_ALL, &IID_IXMLDOMDocument, S_OK},
        {"namespace manager", &CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, &IID_IMXNamespaceManager,
         S_OK},
        {"older parser versions are absent", &CLSID_DOMDocument30, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"version-independent class absent", &CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"out of process", &CLSID_DOMDocument60, nullptr, CLSCTX_LOCAL_SERVER, &IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"aggregation", &CLSID_DOMDocument60, &outer, CLSCTX_INPROC_SERVER, &IID_IUnknown, CLASS_E_NOAGGREGATION},
        {"an interface the class lacks", &CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER,
         &IID_IXMLDOMNode, E_NOINTERFACE},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      IUnknown* p = nullptr;
      EXPECT_EQ(CoCreateInstance(*r.clsid, r.outer, r.context, *r.iid, reinterpret_cast<void**>(&p)), r.expected);
      // The pointer is set exactly when creation succeeded, so a failing row must leave null.
      EXPECT_EQ(p != nullptr, r.expected == S_OK);
      if (p) {
        // A count of 0 means creation handed out a single reference and the object is now gone.
        EXPECT_EQ(p->Release(), 0u);
      }
    }
    CoUninitialize();
  });
}

// Reads from the current position to the end and leaves the position there. The loop ends on a
// failed read or on one that delivers no bytes.
std::string ReadAll(IStream* s) {
  std::string out;
  // Smaller than the texts on purpose of the loop: "hello world" arrives as 3 + 3 + 3 + 2 bytes,
  // so the position must advance between reads.
  char buf[3];
  ULONG got = 0;
  while (s->Read(buf, sizeof buf, &got) == S_OK && got) out.append(buf, got);
  return out;
}

TEST(MemoryStream, WritesSeeksReadsAndResizes) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  ULONG written = 0;
  ASSERT_EQ(s->Write("hello world", 11, &written), S_OK);
  EXPECT_EQ(written, 11u);

  struct Row {
    LONGLONG move;
    DWORD origin;
    HRESULT expected;
    ULONGLONG position;
    const char* rest;
  } rows[] = {
      {0, STREAM_SEEK_SET, S_OK, 0, "hello world"},
      {6, STREAM_SEEK_SET, S_OK, 6, "world"},
      {-5, STREAM_SEEK_END, S_OK, 6, "world"},
      {20, STREAM_SEEK_SET, S_OK, 20, ""},  // past the end reads nothing
      {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 20, ""},
      {0, 7, STG_E_INVALIDFUNCTION, 20, ""},
  };
  // Each row seeks before reading, as ReadAll moves the position. From the end, 11 - 5 gives 6.
  // For the refused seeks only the result code is compared, not position or rest.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.move);
    LARGE_INTEGER move;
    move.QuadPart = r.move;
    ULARGE_INTEGER at{};
    EXPECT_EQ(s->Seek(move, r.origin, &at), r.expected);
    if (r.expected == S_OK) {
      EXPECT_EQ(at.QuadPart, r.position);
      EXPECT_EQ(ReadAll(s), r.rest);
    }
  }

  // Emptied and written again, as a caller rewinds a stream for new content.
  ULARGE_INTEGER zero{};
  // The seek that follows is needed because a new size does not move the position, which still
  // lies beyond the emptied content.
  ASSERT_EQ(s->SetSize(zero), S_OK);
  ASSERT_EQ(s->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(s->Write("xml", 3, nullptr), S_OK);
  // Writing past the end fills the gap with what the block holds; the size follows.
  LARGE_INTEGER five;
  five.QuadPart = 5;
  ASSERT_EQ(s->Seek(five, STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(s->Write("!", 1, nullptr), S_OK);
  STATSTG stat;
  ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  // Three bytes of "xml", a gap at offsets 3 and 4, and "!" at offset 5 make 6.
  EXPECT_EQ(stat.cbSize.QuadPart, 6u);
  EXPECT_EQ(stat.type, STGTY_STREAM);

  // CopyTo moves bytes from the current position on.
  IStream* t = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &t), S_OK);
  ASSERT_EQ(s->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
  ULARGE_INTEGER four, read{}, put{};
  four.QuadPart = 4;
  ASSERT_EQ(s->CopyTo(t, four, &read, &put), S_OK);
  EXPECT_EQ(read.QuadPart, 4u);
  EXPECT_EQ(put.QuadPart, 4u);
  ASSERT_EQ(t->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
  // The fourth byte copied comes from the gap, whose content is not fixed, so only the first three
  // are compared.
  EXPECT_EQ(ReadAll(t).substr(0, 3), "xml");
  // Both streams were created with TRUE, so the last release also frees the memory block beneath.
  EXPECT_EQ(t->Release(), 0u);
  EXPECT_EQ(s->Release(), 0u);
}

// FALSE in the create call leaves the block with the caller, who must free it after the stream is
// gone.
TEST(MemoryStream, StartsWithAGivenBlockAndFreesItOnlyWhenAsked) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "data", 4);
  GlobalUnlock(block);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
  EXPECT_EQ(ReadAll(s), "data");
  // ReadAll left the position at 4, so these 5 bytes are appended and the block has to grow to at
  // least 9.
  ASSERT_EQ(s->Write("+more", 5, nullptr), S_OK);
  EXPECT_EQ(s->Release(), 0u);
  // The block outlived the stream, grown, and is still the caller's to free.
  ASSERT_GE(GlobalSize(block), 9u);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "data+more", 9), 0);
  GlobalUnlock(block);
  // GlobalFree answers null on success.
  EXPECT_EQ(GlobalFree(block), nullptr);

  // The address of a local variable is no global memory handle, so creation must refuse it.
  int local = 0;
  EXPECT_EQ(CreateStreamOnHGlobal(&local, FALSE, &s), E_INVALIDARG);
}

}  // namespace
