// CPrologEpilog: the prologue/epilogue feature set of a print job. The output modules call
// InsertFiles at the job's start and end and, for PCL5c and PCL5e, around each page; it copies
// the command files listed for that point byte for byte into the job.
#pragma once

#include <memory>

#include "CApiPrologEpilog.h"
#include "CPrologEpilogLinkFromToReg.h"
#include "platform/types.h"

class CApiPrintJob;

class CPrologEpilog : public CApiPrologEpilog {
 public:
  CPrologEpilog() = default;
  ~CPrologEpilog() override = default;

  // Keeps the job; when its DEVMODE holds the section, makes a list store over its printer data.
  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }

  bool IsPageSelected(unsigned page, int choice, const char* pszPages) override;
  bool IsInRange(unsigned page, unsigned second, unsigned first) override;
  bool InsertFiles(int kind, void* pMainSection, int point, unsigned page) override;

  CPrologEpilogLinkFromToReg* List() { return list_.get(); }

 private:
  // Copies one file into the job: false only when the job refuses a write.
  bool CopyFile(const char* pszPath);

  int index_ = 0;
  CApiPrintJob* job_ = nullptr;
  std::unique_ptr<CPrologEpilogLinkFromToReg> list_;
};
