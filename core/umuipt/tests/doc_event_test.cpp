// The document events: the filter query, the real path's answers, the DEVMODE of a new
// context, the escape check and the private escapes of the document start.
#include <algorithm>
#include <vector>

#include "doc_event_fixture.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/memory.h"

namespace uitest {
namespace {

// One event put to the filter path, with the expected return value and whether the output is
// cleared. The reason is printed as trace text when a row fails.
struct FilterCase {
  int event;
  int answer;
  bool zeroesOutput;  // the first word of the output becomes 0
  const char* why;
};

// Passing kFilterQueryDc as the device context asks whether an event is wanted instead of carrying
// it out. The output starts as 0xAAAAAAAA, so a zero that was written differs from a word left
// alone.
TEST_F(DocEventTest, TheFilterQueryAnswersFromItsTable) {
  const FilterCase cases[] = {
      {DOCUMENTEVENT_CREATEDCPRE, 1, false, "the DEVMODE is adapted"},
      {DOCUMENTEVENT_CREATEDCPOST, 1, false, "the copy is freed"},
      {DOCUMENTEVENT_RESETDCPRE, 1, false, "as CREATEDCPRE"},
      {DOCUMENTEVENT_RESETDCPOST, 1, false, "as CREATEDCPOST"},
      {DOCUMENTEVENT_STARTDOC, 1, false, "the document start"},
      {DOCUMENTEVENT_STARTPAGE, 0, false, "pages are not wanted"},
      {DOCUMENTEVENT_ENDPAGE, 1, true, "answered with a zero word"},
      {DOCUMENTEVENT_ENDDOC, 1, true, "answered with a zero word"},
      {DOCUMENTEVENT_ABORTDOC, 1, true, "answered with a zero word"},
      {DOCUMENTEVENT_DELETEDC, 1, false, "the cache entry goes"},
      {DOCUMENTEVENT_ESCAPE, 1, false, "the JPEG check"},
      {DOCUMENTEVENT_ENDDOCPOST, 1, false, "nothing to do, still wanted"},
      {DOCUMENTEVENT_STARTDOCPOST, 1, false, "nothing to do, still wanted"},
      {15, 0, false, "unknown"},
      {0, 0, false, "unknown"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.why);
    SCOPED_TRACE(c.event);
    DWORD out = 0xAAAAAAAA;
    EXPECT_EQ(DrvDocumentEvent(printer_, kFilterQueryDc, c.event, 0, nullptr, sizeof out, &out), c.answer);
    EXPECT_EQ(out, c.zeroesOutput ? 0u : 0xAAAAAAAAu);
    // Without an output nothing is written, and the answer stays.
    EXPECT_EQ(DrvDocumentEvent(printer_, kFilterQueryDc, c.event, 0, nullptr, 0, nullptr), c.answer);
  }
}

TEST_F(DocEventTest, QueryFilterListsTheThirteenEventsOnTheFilterPathOnly) {
  // The structure ends in an array of variable length, so its size is the array's offset plus 16
  // entries. There is room for more than 13, so the count returned is the driver's own and not the
  // size of the array.
  std::vector<BYTE> buffer(offsetof(DOCEVENT_FILTER, aDocEventCall) + 16 * sizeof(DWORD), 0);
  auto* filter = reinterpret_cast<DOCEVENT_FILTER*>(buffer.data());
  filter->cbSize = static_cast<UINT>(buffer.size());
  filter->cElementsAllocated = 16;
  ASSERT_EQ(DrvDocumentEvent(printer_, kFilterQueryDc, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                             static_cast<ULONG>(buffer.size()), filter),
            1);
  ASSERT_EQ(filter->cElementsReturned, 13u);
  for (UINT i = 0; i < 13; ++i) EXPECT_EQ(filter->aDocEventCall[i], i + 1);
  // The same request with a real device context lists nothing and answers 0.
  EXPECT_EQ(Event(DOCUMENTEVENT_QUERYFILTER, nullptr, filter, static_cast<ULONG>(buffer.size())), 0);

  // Too small an array: nothing written, the size needed told.
  std::vector<BYTE> small(offsetof(DOCEVENT_FILTER, aDocEventCall) + 4 * sizeof(DWORD), 0);
  auto* few = reinterpret_cast<DOCEVENT_FILTER*>(small.data());
  few->cElementsAllocated = 4;
  EXPECT_EQ(DrvDocumentEvent(printer_, kFilterQueryDc, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                             static_cast<ULONG>(small.size()), few),
            -1);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(few->cElementsNeeded, 13u);
  EXPECT_EQ(few->cElementsReturned, 0u);
  EXPECT_EQ(few->aDocEventCall[0], 0u);
}

// With a real context STARTPAGE answers 1, although the filter table does not ask for it, and
// ENDDOC leaves the output word alone, although the filter path clears it. STARTDOC needs a
// context and fails with -1 without one.
TEST_F(DocEventTest, TheRealPathAnswersPagesAndRefusesAMissingContext) {
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  DWORD out = 0xAAAAAAAA;
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC, nullptr, &out, sizeof out), 1);
  EXPECT_EQ(out, 0xAAAAAAAAu) << "only the filter path writes the word";
  EXPECT_EQ(Event(DOCUMENTEVENT_QUERYFILTER), 0);
  // Bits above the low 16 are ignored, so 0x10000 with the event added is still the start of a
  // page.
  EXPECT_EQ(Event(0x10000 | DOCUMENTEVENT_STARTPAGE), 1) << "the event is a 16-bit number";
  SetLastError(0);
  EXPECT_EQ(DrvDocumentEvent(printer_, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DocEventTest, CheckJpegFormatAlwaysAnswersZeroAndOtherEscapesAreLeftAlone) {
  DOCEVENT_ESCAPE jpeg{CHECKJPEGFORMAT, 0, nullptr};
  DWORD out = 0xAAAAAAAA;
  EXPECT_EQ(Event(DOCUMENTEVENT_ESCAPE, &jpeg, &out, sizeof out), 1);
  EXPECT_EQ(out, 0u);
  DOCEVENT_ESCAPE other{4118, 0, nullptr};
  // The first call cleared the word, so it is set again to show that a different escape leaves it
  // alone.
  out = 0xAAAAAAAA;
  EXPECT_EQ(Event(DOCUMENTEVENT_ESCAPE, &other, &out, sizeof out), 1);
  EXPECT_EQ(out, 0xAAAAAAAAu);
  EXPECT_EQ(Event(DOCUMENTEVENT_ESCAPE, &jpeg, nullptr, 0), 1) << "no output, nothing to answer";
}

TEST_F(DocEventTest, CreateDcHandsGdiTheDriversDevModeAndTakesTheSnapshot) {
  // This is the thread's shared object, which the event works on as well, so changes made to it
  // here are seen by the event.
  CPrinterData* pd = GetPrinterClass(printer_, nullptr, true, 0);
  ASSERT_NE(pd, nullptr);
  const DWORD size = pd->GetDevModeSizeW();
  std::vector<BYTE> app(size);
  std::memcpy(app.data(), pd->GetDevModeW(), size);
  auto* appDm = reinterpret_cast<DEVMODEW*>(app.data());
  appDm->dmCopies = 3;
  appDm->dmFields |= DM_COPIES;
  // The snapshot reads the DEVMODE handed to GDI: the job's own main settings.
  pd->GetMainPrivateData()->duplexFlags |= 0x2;
  // The preview and the duplex bit are set after the application's copy was taken, so that copy
  // does not carry them. Bit 0x2 shows up as popupA and leaves popupB false.
  pd->GetMainPrivateData()->printPreview = 1;
  DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, appDm, FALSE};
  DEVMODEW* given = nullptr;
  // The context is null here because it does not exist yet. This event accepts that, unlike
  // STARTDOC.
  ASSERT_EQ(DrvDocumentEvent(printer_, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof given, &given), 1);
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(static_cast<DWORD>(given->dmSize + given->dmDriverExtra), size);
  EXPECT_EQ(given->dmCopies, 3);
  const DOCUMENT_CREATION_SNAPSHOT snap = GetCreationSnapshot();
  EXPECT_TRUE(snap.popupA);
  EXPECT_FALSE(snap.popupB);
  EXPECT_EQ(snap.preview, 1);
  // The handle has to be looked up while the copy is still allocated. After the POST event the
  // pointer is dead, and a size of 0 for the handle is the sign that the memory was released.
  HGLOBAL handle = GlobalHandle(given);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, &given), 1);
  EXPECT_EQ(GlobalSize(handle), 0u) << "the POST event frees the copy";
}

// Creation sees a quality of 300, and the reset then asks for 600. The event writes 300 back into
// the caller's own DEVMODE, so the value remembered from creation wins.
TEST_F(DocEventTest, ResetDcInAcrobatReaderTakesThePrintQualityOfItsCreationDevMode) {
  qv::platform::SetProgramPath(u"C:\\Program Files\\Adobe\\Reader\\AcroRd32.exe");
  CPrinterData* pd = GetPrinterClass(printer_, nullptr, true, 0);
  const DWORD size = pd->GetDevModeSizeW();
  std::vector<BYTE> app(size);
  std::memcpy(app.data(), pd->GetDevModeW(), size);
  auto* appDm = reinterpret_cast<DEVMODEW*>(app.data());
  appDm->dmPrintQuality = 300;
  DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, appDm, FALSE};
  DEVMODEW* given = nullptr;
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, &pre, &given, sizeof given), 1);
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, &given), 1);
  std::vector<BYTE> reset = app;
  auto* resetDm = reinterpret_cast<DEVMODEW*>(reset.data());
  resetDm->dmPrintQuality = 600;
  DEVMODEW* again = nullptr;
  ASSERT_EQ(Event(DOCUMENTEVENT_RESETDCPRE, &resetDm, &again, sizeof again), 1);
  EXPECT_EQ(resetDm->dmPrintQuality, 300);
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPOST, &again), 1);
  // The program path belongs to the whole process, so it is cleared again for the tests that
  // follow.
  qv::platform::SetProgramPath(u"");
}

TEST_F(DocEventTest, DeleteDcDropsThePrintersObjectFromTheThreadsCache) {
  // Makes sure that the cache holds an entry for this printer. Without one the count could not go
  // down by one.
  CPrinterData* pd = GetPrinterClass(printer_, nullptr, true, 0);
  ASSERT_NE(pd, nullptr);
  const LONG before = GetThreadPrinterCache()->GetCount();
  EXPECT_EQ(Event(DOCUMENTEVENT_DELETEDC), 1);
  EXPECT_EQ(GetThreadPrinterCache()->GetCount(), before - 1);
}

// The replies are little-endian records. In the first, 34 12 reads as 0x1234 and goes into the low
// 14 bits of duplexBinding, giving 0xD234 with the preset top bits. In the second, the value 2 is
// shifted left by two and joined with 1, giving 9 in bookletFlags.
TEST_F(DocEventTest, StartDocCopiesTheGraphicsLibrarysRepliesIntoTheMainSection) {
  MAIN_PRIVATE_DATA* main = Main();
  ASSERT_NE(main, nullptr);
  main->duplexBinding = 0xC000;
  peer_.replies[QV_OUTPUTINFO_ESC] = {1, 0, 0x34, 0x12};
  peer_.replies[QV_RESERVED6_ESC] = {1, 0, 2, 0};
  peer_.replies[QV_JOBSTORAGEINFO_ESC] = {5, 1, 3, 0};
  peer_.replies[QV_PAPERINFO_ESC] = {9, 0, 0, 0, 0x10, 1, 0, 0};
  ASSERT_EQ(StartDoc(), 1);
  // Fetched again because the document start may have replaced the data behind the earlier
  // pointer.
  main = Main();
  EXPECT_EQ(main->duplexFlags & 0x6, 0x2);
  EXPECT_EQ(main->duplexBinding, 0xC000 | 0x1234) << "bits 14 and 15 are kept";
  EXPECT_EQ(main->bookletFlags & 0xD, 0x1 | (2 << 2));
  EXPECT_NE(main->flags & (1u << 26), 0u);
  EXPECT_EQ(main->byte476[1], 5);
  EXPECT_EQ(main->jobStorage & 0xFFFFF, 3u);
  EXPECT_EQ(main->mediaTypeIndex, 9);
  EXPECT_EQ(Data()->GetDevModeW()->dmMediaType, 0x110u);
  // The box query carries the record's tag and version.
  const FakeEscapePeer::Call* info = peer_.Last(QV_CUSTOMBOXINFO_ESC);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->input.size(), 8u);
  EXPECT_EQ(std::string(info->input.begin(), info->input.begin() + 4), "VESC");
  EXPECT_EQ(info->input[4], 2);
  // The fake library has no reply for the box query and so answers 0, and in that case no set
  // escape follows.
  EXPECT_FALSE(peer_.Sent(QV_CUSTOMBOXSET_ESC));
}

TEST_F(DocEventTest, EscapesThatDoNotAnswerLeaveTheirFieldsAlone) {
  // A copy by value, taken before the event. No replies are registered, so every escape answers 0,
  // and comparing the whole section catches a change to any field, not just to those the test
  // above names.
  MAIN_PRIVATE_DATA before = *Main();
  ASSERT_EQ(StartDoc(), 1);
  EXPECT_EQ(std::memcmp(&before, Main(), sizeof before), 0);
}

}  // namespace
}  // namespace uitest
