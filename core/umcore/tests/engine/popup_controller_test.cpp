// The controller's booklet question through the popup manager: a fake manager on the
// printer's mailslot receives the 1660-byte request and its answer reaches the job's
// end-of-document decision.
#include <gtest/gtest.h>

#include <thread>

#include "controller/CUserDriver.h"
#include "fake_popup_manager.h"
#include "job_fixture.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/msgbox.h"
#include "popup/PopupClient.h"

namespace {

using jobtest::JobTest;

TEST_F(JobTest, BookletQuestionAnswerComesFromThePopupManager) {
  auto job = MakeJob();
  const std::u16string slot = qv::popup::ManagerSlotName(u"", data_->GetPrinterName());
  qv::popup_test::FakePopupManager manager(slot, IDCANCEL, 10000);
  ASSERT_TRUE(manager.Ok());
  CUserDriver driver;
  EXPECT_EQ(driver.ConfirmOrCancel(job.get()), IDCANCEL);
  manager.Finish();
  EXPECT_EQ(manager.received, sizeof(POPUP_REQUEST));
  EXPECT_EQ(manager.seen.cbSize, 1660u);
  EXPECT_EQ(manager.seen.dwStyle, 0x50011u);
  EXPECT_EQ(std::u16string(manager.seen.szReplySlot), u"\\\\.\\mailslot\\Test Printer");
}

TEST(CsrPrefix, ClientSideRenderingServerBecomesAPlainServer) {
  char16_t server[] = u"\\\\CSR|host";
  CUserDriver::StripCsrPrefix(server);
  EXPECT_EQ(std::u16string(server), u"\\\\host");
}

}  // namespace
