// JWPROFQVP: the profile store of one printer. Keeps what belongs to each saved profile apart
// from the list itself (its DEVMODE and the printer values saved with it, under "QVP_%04d" and
// "QVP_%04d_%s"), answers the printer's default DEVMODE, and writes and reads profile files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QvpFile.h"
#include "profile/CApiJWPROFQVP.h"
#include "profile/profile_records.h"

class CApiPrinterData;

class JWPROFQVP : public CApiJWPROFQVP {
 public:
  JWPROFQVP();
  // The binding of Init; pPrinterData serves when there is no collection to give one.
  JWPROFQVP(CApiPrinterData* pPrinterData, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection);
  ~JWPROFQVP() override;
  JWPROFQVP(const JWPROFQVP&) = delete;
  JWPROFQVP& operator=(const JWPROFQVP&) = delete;

  int Init(HWND hOwner, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection) override;
  bool RemoveRegValue(const char* pszSubKey, const char* pszValue) override;
  DWORD GetRegValue(const char* pszSubKey, const char* pszValue) override;
  DWORD GetDefaultDevModeSize() override;
  DWORD LoadProfileRegValue(const char* pszProfile, int number, const char* pszValue, void* pBuffer, DWORD* pcb,
                            DWORD* pType) override;
  int SaveProfileRegValue(const char* pszProfile, int number, const char* pszValue, const void* pData, DWORD cb,
                          DWORD type) override;

  DWORD GetRegValue(const char* pszSubKey, const char* pszValue, void* pBuffer, DWORD cb);
  bool SetRegValue(const char* pszSubKey, const char* pszValue, const void* pData, DWORD cb, DWORD type);
  DWORD GetDefaultDevMode(void* pBuffer);
  const std::vector<BYTE>& DefaultDevMode() const { return m_defaultDevMode; }
  DWORD GetProfileRegValueSize(const char* pszProfile, const char* pszValue);
  // The saved "Default DevMode"; empty when there is none.
  std::vector<BYTE> GetProfileDevModeFromReg(const char* pszProfile);
  // A saved value whole; false when missing or the profile is unknown.
  bool ReadProfileValue(int number, const std::string& name, std::vector<BYTE>& data, DWORD* pType);
  // The names of the values saved with a profile, in index order.
  std::vector<std::string> ListProfileValues(int number);
  // The slot form: names in 32-byte slots (cut to 31 characters), sizes; the number of values.
  DWORD EnumProfileRegValue(const char* pszProfile, int number, char (*pNames)[32], DWORD* pSizes, DWORD room);
  // -1 for an unknown profile, else 0.
  int RemoveProfileRegValue(const char* pszProfile, int number);
  // The profile's number from the stored list; -1 when the name is not in it, never the factory
  // profile's 0: a value saved for an unknown name would land among the factory profile's.
  int GetProfRegNum(const char* pszProfile);
  DWORD GetProfileDataFromModel(char (*pNames)[32], char (*pDescriptions)[512]);
  bool ReadProfileList(std::vector<PROFILE_ENTRY>& out);
  const PROFILE_ENTRY* GetProfileDataModel(const char* pszProfile);
  bool IsClientMode();
  bool IsNetworkPort() const { return m_bNetworkPort; }
  const std::string& RegistryName() const { return m_registryName; }
  BYTE LanguageCode() const { return m_languageCode; }
  CApiPrinterData* PrinterData() const { return m_pPrinterData; }
  // The model name a file of this printer carries (128 bytes at most); bHeader: the file
  // header's rule, which falls back to "UniversalModelName".
  std::string ModelName(bool bHeader);

  // Profile files (QvpFile.h has the layout checks).
  bool OpenQvpFile(const WCHAR* pszFile, DWORD flags);
  // False when the file opened for writing could not be put in place whole.
  bool CloseQvpFile();
  // The same on bytes in memory: OpenQvpBytes reads a file (no bytes, or none at all, make a
  // damaged file), NewQvpBytes starts a new file whose bytes TakeQvpBytes hands out at the end.
  bool OpenQvpBytes(const BYTE* pBytes, size_t cb);
  bool NewQvpBytes();
  std::vector<BYTE> TakeQvpBytes();
  int ExportProfilesToQVP(const WCHAR* pszFile, const char (*pNames)[32], DWORD count);
  int SaveProfileToQVP(const char* pszProfile);
  // -1 without an open file, else the number of profiles.
  int GetProfileDataFromQVP(char (*pNames)[32], char (*pDescriptions)[512]);
  bool GetQvpHeader(QVP_FILE_HEADER* pHeader);
  bool GetProfileHeaderFromQVP(const char* pszProfile, QVP_PROFILE_HEADER* pHeader);
  bool GetProfileItemsFromQVP(const char* pszProfile, std::vector<BYTE>& s1, std::vector<BYTE>& s2);
  bool SeekProfileSectionInQVP(const char* pszProfile, int k);
  DWORD ReadQvpData(void* pBuffer, DWORD cb);
  // Why the last OpenQvpFile or CloseQvpFile failed.
  const std::string& FileError() const { return m_fileError; }
  const qv::profile::QvpFile& OpenFile() const { return m_file; }

  // A port the printer reaches over the network (beginning with two backslashes, "http" or
  // "ipp", whatever the case), and the key name of a printer: with such a port every backslash
  // becomes ',', else a server name in front is cut off; either way one key name.
  static bool IsNetworkPortName(std::u16string_view port);
  static std::string RegistryNameOf(std::u16string_view printer, bool networkPort);

  // Waits between tries (the default DEVMODE, per-user writes); tests make them instant.
  static void SetSleep(std::function<void(DWORD)> sleep);

 private:
  void Bind(HWND hOwner, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection);
  int Resolve(const char* pszProfile, int number);
  bool ReadIndex(int number, std::vector<QVP_VALUE_HEADER>& index);
  bool WriteIndex(int number, const std::vector<QVP_VALUE_HEADER>& index);
  HANDLE OpenForOperation(bool write, bool* pOpened);
  void CloseAfter(HANDLE h, bool opened);
  void DropPrinter();
  void StartNewFile();
  void ResetQvpBytes();

  HWND m_hOwner = nullptr;
  BYTE m_languageCode = 0;
  bool m_bClient = false;
  bool m_bShared = true;
  bool m_bNetworkPort = false;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  bool m_bOwnHandle = false;
  std::u16string m_printerName;
  std::string m_registryName;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  CApiPrinterData* m_pGivenPrinterData = nullptr;
  DWORD m_defaultSize = 0;
  WORD m_defaultLoads = 0;
  std::vector<BYTE> m_defaultDevMode;
  std::vector<PROFILE_ENTRY> m_listCache;
  bool m_bListLoaded = false;

  // The open file: read whole and checked, or built in memory and put in place at close.
  qv::profile::QvpFile m_file;
  std::vector<BYTE> m_fileBytes;
  std::u16string m_fileName;
  DWORD m_openFlags = 0;
  bool m_bFileOpen = false;
  size_t m_readPos = 0;
  std::string m_fileError;
};
