// Questions through the popup manager, against a fake manager on the printer's mailslot.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/config.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/thread.h"
#include "fake_popup_manager.h"
#include "popup/PopupClient.h"
#include "root_fixture.h"

namespace {

using namespace qv::popup;

constexpr PopupTimings kFast{5, 20, 2.0 / 86400.0};  // 2 s reply wait

class PopupTest : public qv::umcore_test::RootTest {};

TEST_F(PopupTest, SlotNames) {
  struct Case {
    std::u16string server, manager, reply;
    const char* why;
  } cases[] = {
      {u"", u"\\\\.\\mailslot\\vovarizdrel\\qwpopupmanager\\popup\\Office",
       u"\\\\.\\mailslot\\Office", "a local printer"},
      {u"\\\\host", u"\\\\.\\mailslot\\vovarizdrel\\qwpopupmanager\\popup\\\\host\\Office",
       u"\\\\.\\mailslot\\\\host\\Office", "a printer connection"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ManagerSlotName(c.server, u"Office"), c.manager) << c.why;
    EXPECT_EQ(ReplySlotName(c.server, u"Office"), c.reply) << c.why;
  }
  EXPECT_EQ(ServerPart(u"\\\\CSR|host"), u"\\\\host") << "client-side rendering mark dropped";
  EXPECT_EQ(ServerPart(u"\\\\srv"), u"\\\\srv");
  EXPECT_EQ(ServerPart(u""), u"");
}

TEST_F(PopupTest, RequestFieldsAreCutAndZeroFilled) {
  POPUP_REQUEST r;
  std::memset(&r, 0xEE, sizeof r);
  FillRequest(&r, 0, 0x50011, std::u16string(400, u'x'), u"Caption", u"\\\\.\\mailslot\\P");
  EXPECT_EQ(r.cbSize, 1660u);
  EXPECT_EQ(r.dwStyle, 0x50011u);
  for (BYTE b : r.reserved) EXPECT_EQ(b, 0);
  EXPECT_EQ(std::u16string(r.szText), std::u16string(299, u'x'));
  EXPECT_EQ(std::u16string(r.szCaption), u"Caption");
  EXPECT_EQ(r.szCaption[259], 0);
}

// The fake manager reads one 1660-byte request and answers IDCANCEL on the reply slot named
// in it; the answer reaches the caller.
TEST_F(PopupTest, FakeManagerAnswerReachesTheCaller) {
  const std::u16string slot = ManagerSlotName(u"", u"Office");
  qv::popup_test::FakePopupManager manager(slot, 2, 5000);
  ASSERT_TRUE(manager.Ok());
  DWORD answer = 0x50011;
  EXPECT_TRUE(SendPopupRequest(u"", u"Office", 0, &answer, u"Line one\nLine two", u"Cover Mode", kFast));
  manager.Finish();
  EXPECT_EQ(manager.received, 1660u);
  EXPECT_EQ(manager.seen.dwStyle, 0x50011u);
  EXPECT_EQ(std::u16string(manager.seen.szText), u"Line one\nLine two");
  EXPECT_EQ(std::u16string(manager.seen.szReplySlot), u"\\\\.\\mailslot\\Office");
  EXPECT_EQ(answer, 2u);
}

// Without a manager the question is not delivered, and nothing waits for one to come: the
// caller answers it at once (the booklet question with OK) instead of after 20 half-second
// tries.
int sleeps = 0;
void CountSleep(DWORD) { ++sleeps; }

TEST_F(PopupTest, WithoutAManagerTheRequestIsNotDeliveredAndNothingWaits) {
  DWORD answer = 0x50011;
  PopupTimings counted;
  counted.sleep = CountSleep;
  sleeps = 0;
  EXPECT_FALSE(SendPopupRequest(u"", u"Office", 0, &answer, u"t", u"c", counted));
  EXPECT_EQ(answer, 0x50011u);
  EXPECT_EQ(sleeps, 0);
}

TEST_F(PopupTest, NoAnswerInTimeKeepsTheStyle) {
  const std::u16string slot = ManagerSlotName(u"", u"Office");
  HANDLE manager = CreateMailslotW(slot.c_str(), 0, 0, nullptr);
  ASSERT_NE(manager, INVALID_HANDLE_VALUE);
  DWORD answer = 0x50011;
  EXPECT_TRUE(SendPopupRequest(u"", u"Office", 0, &answer, u"t", u"c", {5, 3, 0.2 / 86400.0}));
  EXPECT_EQ(answer, 0x50011u);
  CloseHandle(manager);
}

}  // namespace
