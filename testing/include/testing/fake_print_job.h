// A print-job double: collects every byte written, records the calls made on it by name, and
// hands out fake drawing objects. The printer data, output and render modules are the
// test's (not owned).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "draw_records.h"
#include "testing/fake_objects.h"
#include "testing/stubs.h"

namespace qv::testing {

class FakePrintJob : public PrintJobStubs {
 public:
  explicit FakePrintJob(CApiPrinterData* printerData = nullptr);

  // ---- test knobs ----
  const std::vector<BYTE>& output() const { return output_; }
  const std::vector<std::string>& calls() const { return calls_; }
  int CountCalls(const std::string& name) const;
  void SetPrinterData(CApiPrinterData* printerData) { printerData_ = printerData; }
  void SetPDL(CApiPDL* pdl) { pdl_ = pdl; }
  void SetRender(CApiRender* render) { render_ = render; }
  void SetPageList(PAGE_INFO_PAIR* list) { pageList_ = list; }
  // Makes WritePrinterData fail (as a spooler write would), for error paths.
  void SetWriteFails(bool fails) { writeFails_ = fails; }
  std::size_t keptObjectCount() const { return kept_.size(); }

  // ---- CApiPrintJob ----
  BOOL WritePrinterData(const void* data, DWORD cb) override;
  JOB_IDENTITY* GetJobIdentity() override;
  const WCHAR* GetDocumentName() override { return documentName_; }
  LONG GetJobValue1() override { return value1_; }
  void SetJobValue1(LONG value) override { value1_ = value; }
  DWORD GetJobValue2() override { return value2_; }
  void SetJobValue2(DWORD value) override { value2_ = value; }
  void SetEpsMode(BOOL eps) override { eps_ = (eps & 1) != 0; }
  BOOL GetEpsMode() override { return eps_ ? TRUE : FALSE; }
  bool IsPageTransformed() override { return IsPageTransformActive(transform_); }
  PAGE_TRANSFORM* GetPageTransform() override { return &transform_; }
  DWORD GetPlatform() override { return 2; }
  DWORD* GetJobOptions() override { return &jobOptions_; }
  CApiPDL* GetPDL() override { return pdl_; }
  CApiRender* GetRender() override { return render_; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  CApiObjBitmap* GetPageBitmap() override { return &pageBitmap_; }
  CApiObjBitmap* GetTargetBitmap() override { return target_; }
  CApiObjBitmap* GetCurrentBitmap() override { return target_ != nullptr ? target_ : &pageBitmap_; }
  void SetTargetBitmap(CApiObjBitmap* bitmap) override { target_ = bitmap; }
  CApiObjBitmap* NewBitmap(bool keep) override { return Make<FakeObjBitmap>(keep); }
  CApiObjBrush* NewBrush(bool keep) override { return Make<FakeObjBrush>(keep); }
  CApiObjFont* NewFont(bool keep) override { return Make<FakeObjFont>(keep); }
  CApiObjPath* NewPath(bool keep) override { return Make<FakeObjPath>(keep); }
  CApiObjPen* NewPen(bool keep) override { return Make<FakeObjPen>(keep); }
  CApiObjRegion* NewRegion(bool keep) override { return Make<FakeObjRegion>(keep); }
  void DevModeChanged() override;
  void FlushQueuedData() override { Record("FlushQueuedData"); }
  PAGE_INFO_PAIR* GetPageList() override { return pageList_; }
  BOOL FlushPrinterData() override;
  void SetDryRun(bool dryRun) override { dryRun_ = dryRun; }
  bool IsDryRun() override { return dryRun_; }
  void SetOutputSuppressed(BYTE suppressed) override { suppressed_ = suppressed; }
  BYTE IsOutputSuppressed() override { return suppressed_; }

 private:
  void Record(const char* name) { calls_.emplace_back(name); }

  // keep = true: the job owns the object; otherwise the caller deletes it.
  template <typename T>
  T* Make(bool keep) {
    Record("New");
    auto object = std::make_unique<T>();
    T* raw = object.get();
    if (keep) {
      kept_.push_back(std::move(object));
      return raw;
    }
    return object.release();
  }

  CApiPrinterData* printerData_;
  CApiPDL* pdl_ = nullptr;
  CApiRender* render_ = nullptr;
  std::vector<BYTE> output_;
  std::vector<std::string> calls_;
  // Objects of every kind the job keeps; each is destroyed through its own type.
  std::vector<std::shared_ptr<void>> kept_;
  JOB_IDENTITY identity_{};
  WCHAR documentName_[128] = u"Test Document";
  PAGE_TRANSFORM transform_{0, 1.0f, 0, 0, 0, 0, 0, 0};
  DWORD jobOptions_ = 0x13;  // bits 0, 1 set; orientation value 1 in bits 4-7
  LONG value1_ = 0;
  DWORD value2_ = 0;
  bool eps_ = false;
  bool dryRun_ = false;
  bool writeFails_ = false;
  BYTE suppressed_ = 0;
  FakeObjBitmap pageBitmap_{true};
  CApiObjBitmap* target_ = nullptr;
  PAGE_INFO_PAIR* pageList_ = nullptr;
};

}  // namespace qv::testing
