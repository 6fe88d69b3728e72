// CProfil: the profiles module's print-time feature set. It takes part in no print-time call;
// it only says what it is and keeps the job's profile list store.
#pragma once

#include <memory>

#include "CApiFeatureSet.h"
#include "CProfilLinkFromToReg.h"

class CProfil : public CApiCommonFeatureSet {
 public:
  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { m_index = n; }
  int GetIndex() override { return m_index; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_PROFIL; }

  CApiPrintJob* Job() const { return m_pJob; }
  CProfilLinkFromToReg* ListStore() const { return m_list.get(); }

 private:
  CApiPrintJob* m_pJob = nullptr;
  std::unique_ptr<CProfilLinkFromToReg> m_list;
  int m_index = 0;
};
