/*
 * Binds a worker to the printer data behind a control-set collection and answers the language and
 * model questions from it. BindCollection comes first: until then PrinterData gives null and the
 * other answers fall back to defaults.
 */
#include "CBaseClass.h"

#include "printerdata/BaseFeatureKeys.h"

using qv::printerdata::BaseFeature;

CBaseClass::~CBaseClass() = default;

CApiPrinterData* CBaseClass::PrinterData() {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}

bool CBaseClass::BindCollection(CApiCtrlSetCollection* pCollection) {
  if (pCollection == nullptr) return false;
  m_pCollection = pCollection;
  CApiPrinterData* pd = PrinterData();
  m_pSetup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  // Must follow the setup block's assignment, because GetUILanguage reads m_pSetup to see whether
  // a language was fixed.
  m_dwLangID = GetUILanguage();
  m_pMainPrivate = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  return true;
}

bool CBaseClass::KeepsOwnLanguage(WORD language) {
  // The low byte alone decides, so 0x0411 is tested as 17 and keeps its own language.
  switch (language & 0xFF) {
    case 13: case 17: case 18: case 192: case 193: return true;
    default: return false;
  }
}

WORD CBaseClass::GetUILanguage() {
  CApiPrinterData* pd = PrinterData();
  // Without printer data the language is 9, the same value m_dwLangID starts with.
  const WORD user = pd != nullptr ? pd->GetUserLanguage() : 9;
  if (m_pSetup != nullptr && m_pSetup->uiLanguageFixed != 0 && !KeepsOwnLanguage(user)) {
    return static_cast<WORD>(m_pSetup->uiLanguage & 0xFFFF);
  }
  return user;
}

const BYTE* CBaseClass::BaseFeatures() {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetBaseFeatures() : nullptr;
}

bool CBaseClass::IsOEMModel() { return BaseFeature(BaseFeatures(), "OEMID") != 0; }

WORD CBaseClass::GetHelpIDGroup() { return static_cast<WORD>(BaseFeature(BaseFeatures(), "HelpIDGroup")); }

char* CBaseClass::ToNarrow(char* pOut, const WCHAR* pIn) {
  size_t i = 0;
  for (; pIn != nullptr && pIn[i] != 0; ++i) pOut[i] = static_cast<char>(pIn[i] & 0xFF);
  pOut[i] = 0;
  return pOut;
}
