// DrvResetPDEV: a reset in the middle of a document moves the job from the old device object to
// the new one, whose controller then holds it.
#include <gtest/gtest.h>

#include "controller/CUserDriver.h"
#include "device_fixture.h"
#include "journal/Journal.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace devicetest {
namespace {

class DeviceResetTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A model image with the base features the controller reads at job start.
    std::vector<BYTE> image = BuildModel(ModelSpec{});
    image.erase(image.begin(), image.begin() + MODEL_FILE_HEADER_SIZE);  // the records alone
    data_.SetModelImage(image);
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = PRINTER_SETUP_VERSION;
    data_.SetSetupBlock(setup);
  }

  // Jobs of a controller are fake print jobs that say when they go.
  void UseFakeJobs(CUserDriver* driver) {
    driver->SetJobFactory([this](const JOB_IDENTITY&) -> CApiPrintJob* {
      ++made_;
      return new qv::testing::FakePrintJob(&data_);
    });
  }

  qv::testing::FakePrinterData data_;
  int made_ = 0;
};

TEST_F(DeviceResetTest, RunningJobMovesToTheNewDevice) {
  Install(ModelSpec{}, Setup());
  auto dmOld = MakeDevMode(JobSpec{});
  Pdev oldDev = Enable(dmOld);
  ASSERT_TRUE(oldDev);
  JobSpec landscape;
  landscape.orientation = DMORIENT_LANDSCAPE;
  auto dmNew = MakeDevMode(landscape);
  Pdev newDev = Enable(dmNew);
  ASSERT_TRUE(newDev);

  CUserDriver* oldDriver = oldDev->GetUserDriver();
  ASSERT_NE(oldDriver, nullptr);
  UseFakeJobs(oldDriver);
  ASSERT_TRUE(oldDev->StartDoc(7));
  CApiPrintJob* job = oldDev->GetJob();
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(oldDriver->IsJobKnown(job)) << "the fake job must be registered for the move to mean anything";
  oldDev->SetDownloadedFontCount(3);
  newDev->SetDownloadedFontCount(5);
  // Brushes realised on the old device keep their ids: the new device's go on after them.
  oldDev->m_brushId = 41;
  // Bytes in the old device's buffer are handed on at the reset.
  const BYTE bytes[8] = {};
  oldDev->GetJournal()->AppendBody(bytes, sizeof bytes);
  ASSERT_GT(oldDev->GetJournal()->FillCount(), 0u);

  ASSERT_TRUE(CNtKernel::DrvResetPDEV(oldDev->AsPdev(), newDev->AsPdev()));
  EXPECT_EQ(newDev->GetJob(), job);
  ASSERT_NE(newDev->PeekUserDriver(), nullptr);
  EXPECT_TRUE(newDev->PeekUserDriver()->IsJobKnown(job));
  EXPECT_FALSE(oldDriver->IsJobKnown(job));
  EXPECT_EQ(oldDev->GetJob(), nullptr);
  EXPECT_EQ(oldDev->GetJournal()->FillCount(), 0u);
  EXPECT_EQ(newDev->GetDownloadedFontCount(), 0u);
  EXPECT_EQ(newDev->m_brushId, 41u) << "a realised-brush id met again would name another page's brush";
  EXPECT_EQ(std::u16string(newDev->GetLogAddress()), std::u16string(oldDev->GetLogAddress()));

  // GDI deletes the old device; the job lives on with the new one, which ends it.
  oldDev.reset();
  EXPECT_TRUE(newDev->PeekUserDriver()->IsJobKnown(job));
  newDev->EndDoc();
  EXPECT_EQ(newDev->GetJob(), nullptr);
  EXPECT_EQ(made_, 1);
}

TEST_F(DeviceResetTest, ResetWithoutAJobOrWithoutADevice) {
  Install(ModelSpec{}, Setup());
  auto dm = MakeDevMode(JobSpec{});
  Pdev a = Enable(dm);
  Pdev b = Enable(dm);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(CNtKernel::DrvResetPDEV(nullptr, b->AsPdev()));
  EXPECT_FALSE(CNtKernel::DrvResetPDEV(a->AsPdev(), nullptr));
  EXPECT_TRUE(CNtKernel::DrvResetPDEV(a->AsPdev(), b->AsPdev())) << "no job: nothing to move";
  EXPECT_EQ(b->GetJob(), nullptr);
  EXPECT_NE(a->PeekUserDriver(), nullptr) << "the old device's controller is made on this call";
}

}  // namespace
}  // namespace devicetest
