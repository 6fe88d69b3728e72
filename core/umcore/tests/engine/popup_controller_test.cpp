// The controller's booklet question through the popup manager: a fake manager on the
// printer's mailslot receives the 1660-byte request and its answer reaches the job's
// end-of-document decision.
#include <gtest/gtest.h>

#include <thread>

#include "controller/CUserDriver.h"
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
  HANDLE manager = CreateMailslotW(slot.c_str(), 0, 10000, nullptr);
  ASSERT_NE(manager, INVALID_HANDLE_VALUE);
  DWORD received = 0;
  POPUP_REQUEST seen{};
  std::thread peer([&] {
    DWORD n = 0;
    if (!ReadFile(manager, &seen, sizeof seen, &n, nullptr)) return;
    received = n;
    HANDLE reply = CreateFileW(seen.szReplySlot, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD answer = IDCANCEL, w = 0;
    WriteFile(reply, &answer, sizeof answer, &w, nullptr);
    CloseHandle(reply);
  });
  CUserDriver driver;
  EXPECT_EQ(driver.ConfirmOrCancel(job.get()), IDCANCEL);
  peer.join();
  CloseHandle(manager);
  EXPECT_EQ(received, sizeof(POPUP_REQUEST));
  EXPECT_EQ(seen.cbSize, 1660u);
  EXPECT_EQ(seen.dwStyle, 0x50011u);
  EXPECT_EQ(std::u16string(seen.szReplySlot), u"\\\\.\\mailslot\\Test Printer");
}

TEST(CsrPrefix, ClientSideRenderingServerBecomesAPlainServer) {
  char16_t server[] = u"\\\\CSR|host";
  CUserDriver::StripCsrPrefix(server);
  EXPECT_EQ(std::u16string(server), u"\\\\host");
}

}  // namespace
