// ManageProfile: moves profiles between a printer and a profile file. Export writes the named
// profiles; import reads a profile's sections, repairs what the printer cannot use (paper
// size, resolution), merges its custom paper sizes with the printer's and rebuilds a complete
// DEVMODE from the printer's default one. It shows nothing: its caller asks and reports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "JWPROFQVP.h"

class CApiCtrlSetCollection;
class CApiPrinterData;

class ManageProfile {
 public:
  ManageProfile(CApiPrinterData* pPrinterData, const WCHAR* pszPrinter, HANDLE hPrinter,
                CApiCtrlSetCollection* pCollection);

  // 0, or -1 when the file cannot be opened or is not a sound profile file (FileError says why).
  int OpenProfile(const WCHAR* pszFile, int mode);
  bool LoadProfileHeader(QVP_FILE_HEADER* pHeader);
  int GetProfileCount();
  int GetProfileNames(char (*pNames)[32], char (*pDescriptions)[512], int count);
  bool LoadProfileInfo(const char* pszName, QVP_PROFILE_HEADER* pHeader);
  bool LoadProfile(const QVP_PROFILE_HEADER& header);
  bool BeginProfileRegistry(const char* pszName);
  bool IsProfileRegistry() const;
  bool LoadProfileRegHeader(QVP_VALUE_HEADER* pHeader);
  bool LoadProfileRegBody(void* pData, DWORD cb);
  // Reconciles a profile's custom paper sizes (records of 48 bytes) with the printer's; the
  // merged list is saved as the profile's "JwCPSData" and "JwCPSCount". 1 done, 0 nothing to do.
  int VerifyProfileCPSData(const BYTE* pSizes, DWORD count, int number);
  // The profile's DEVMODE in the printer's layout (the size of its current DEVMODE).
  bool LoadProfileDevMode(std::vector<BYTE>& out);
  bool CloseProfile();
  // 0, or -1 when the file could not be written.
  int ExportProfiles(const char (*pNames)[32], DWORD count, const WCHAR* pszFile);
  DWORD GetItemValue(DWORD tag) const;
  void SetItemValue(DWORD tag, DWORD value);

  void VerifySection1();
  JWPROFQVP& Store() { return *m_store; }
  const std::string& FileError() const { return m_store->FileError(); }

 private:
  std::unique_ptr<JWPROFQVP> m_store;
  CApiPrinterData* m_pPrinterData;
  std::u16string m_printerName;
  HANDLE m_hPrinter;
  CApiCtrlSetCollection* m_pCollection;
  std::vector<BYTE> m_defaultDevMode;
  DWORD m_sectionSize[4] = {};
  std::vector<BYTE> m_section1;
  std::vector<BYTE> m_section2;
  DWORD m_regPos = 0;
};
