// The installed-option auto-configuration over a printer's data: an option rule engine over the
// model's PRINTER_SET_UP records, and the silent run that starts the maker's configuration tool,
// reads its answers and maps them onto the options. Callers always go construct, Init,
// SilentAutoConfig, SaveData. Tests put their own object in through SetAutoConfigFactory, and
// their own clock through SetClock.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AutoConfigAnswers.h"
#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "printer_setup.h"

struct OPTION_ENTRY {
  MD_PRINTER_SET_UP* pRecord;
  WORD installed;  // filled by the common data, not here
  SHORT state;
};

// Option states.
inline constexpr SHORT OPTION_AVAILABLE = 1;
inline constexpr SHORT OPTION_INSTALLED = 2;
inline constexpr SHORT OPTION_CONFLICT = 3;
inline constexpr SHORT OPTION_UNAVAILABLE = 4;
inline constexpr SHORT OPTION_FIXED = 5;

// Operations of SetOptionState.
inline constexpr int OPTION_OP_INSTALL = 0;
inline constexpr int OPTION_OP_ENABLE = 1;
inline constexpr int OPTION_OP_TOGGLE = 2;
inline constexpr int OPTION_OP_CONFLICT = 4;
inline constexpr int OPTION_OP_UNAVAILABLE = 5;
inline constexpr int OPTION_OP_FIX = 6;

class CVSACT {
 public:
  // The run's waits go through these only: a clock in milliseconds, a sleep, and the wait on a
  // started tool (the tool's handle and at most how long).
  using Clock = std::function<ULONGLONG()>;
  using Sleeper = std::function<void(DWORD)>;
  using ProcessWaiter = std::function<void(HANDLE, DWORD)>;

  explicit CVSACT(CApiPrinterData* pPrinterData);
  virtual ~CVSACT() = default;
  CVSACT(const CVSACT&) = delete;
  CVSACT& operator=(const CVSACT&) = delete;

  void SetClock(Clock now, Sleeper sleep, ProcessWaiter wait = {});

  // False without the setup block, BASE_FEATURES or main section, or without the tool.
  virtual bool Init();
  // One run; true only when the tool's answers were read and mapped onto the options.
  virtual bool SilentAutoConfig(bool force);
  // Stores the options into the setup block and saves it when changed or forced.
  virtual bool SaveData(bool force);
  // Starts the tool and waits for its "Status".
  virtual bool RunVACT();
  virtual bool GetVactInstallPath();

  DWORD GetInstalledOptionMask();
  void SetOptionState(int index, int operation);
  void ApplyOptionRules(DWORD requirement, int index);
  void ResolveOptionConflicts(DWORD conflicts, int index);
  void DisableOptions(DWORD conflicts);
  bool LoadOptions();
  bool LoadMemorySizes();
  void SyncOptionStates();
  DWORD FindNearestMemorySize(DWORD mb) const;
  void SnapMemorySize();
  bool MatchDeviceOption(int index, int side, const AutoConfigAnswers& result, const char* name, int first);
  bool FindOptionByName(int side, const AutoConfigAnswers& result, const char* name) const;
  void UpdateRamDiskAvailability();
  void DisableRamDisk();
  bool WriteMachineReg(const char* key, const char* value, DWORD type, const void* data, DWORD size);
  bool DeleteCachedPrintCapabilities();

  // Port and device queries.
  int GetPlatform();
  bool IsVistaOrLater();
  bool IsWindows2000();
  bool IsLocalPort();
  bool IsNetworkPort();
  bool GetModelNameBySnmp();
  bool GetColorModeBySnmp();
  void LoadSnmpSettings();
  bool FindUniversalModelData(const WCHAR* pszModel);
  // The address of the device behind a Web Services for Devices port into pszOut (260
  // characters), left as it was when none is found. True once the search ran; false when COM
  // cannot be started on this thread.
  virtual bool GetIPAddressFromWSDPort(WCHAR* pszOut, const char* pszPort);
  bool ParseIPv6Address(const WCHAR* pszText);
  WCHAR* CopyString(WCHAR* pDst, const char* pSrc);
  char* CopyString(char* pDst, const WCHAR* pSrc);
  DWORD GetRegValueString(HKEY hive, const char* key, const char* value, char* out);

  // The command line the last RunVACT built and how it started the tool (for the tool's own
  // users and the tests): true for WinExec.
  const std::string& LastCommandLine() const { return m_commandLine; }
  bool LastStartedWithWinExec() const { return m_bWinExec; }
  // Why the last run ended early (empty when it did not).
  const std::string& LastError() const { return m_error; }

  // What the run sees, for the tool and the tests.
  // The options loaded by the last Init (none when it failed).
  int OptionCount() const { return Count(); }
  SHORT OptionState(int index) const;
  const OPTION_ENTRY* Option(int index) const;
  const char* ModelName() const { return m_modelName; }
  const char* ReadCommunity() const { return m_readCommunity; }
  const char* WriteCommunity() const { return m_writeCommunity; }
  bool DeviceAnswered() const { return m_bDeviceAnswered != 0; }
  bool ToolAvailable() const { return m_bToolAvailable != 0; }
  // The RAM-disk size the last run found (the setup block's until a run finds another).
  DWORD RamDiskSize() const { return m_ramDiskSize; }

 protected:
  CApiPrinterData* m_pPrinterData;

 private:
  int Count() const { return static_cast<int>(m_options.size()); }
  LONG Key(const char* name) const;
  bool HasVact2() const { return Key("SupportVACT2") != 0; }
  bool Vact2Platform();
  bool ToolSupported();
  std::string NarrowPrinterName();
  std::string RegistryPrinterName();
  std::string PortName(std::string* server);
  bool SnmpRequest(const std::string& address, const char* oid, int kind, char* answer);
  std::string SnmpAddress(bool checkAddress);
  bool FindPort(const std::string& printer, std::string& port);
  bool ReadAnswers(HKEY key, AutoConfigAnswers& answers);
  void ModelDataRefresh();
  void ResetInstalledOptions();
  bool IsInstalled(int index) const;
  int Kind(int index) const;
  void SetOptionFlag(DWORD bit, bool on);
  void MapInputOption(int index, const AutoConfigAnswers& a, int s, int& optionalTrays);
  void MapOutputOption(int index, const AutoConfigAnswers& a);
  void MapStorageOption(int index, const AutoConfigAnswers& a);
  bool MatchGroup(int index, int side, const AutoConfigAnswers& a, const char* group, int first);
  void InstallWhen(int index, bool condition);
  void EnableAndToggle(int index);
  bool WaitForStatus(HKEY key);

  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  // The block as the run found it: any change the run made counts when saving.
  std::vector<BYTE> m_setupAtStart;
  std::vector<OPTION_ENTRY> m_options;
  int m_memCount = 0;
  const WORD* m_pMemSizes = nullptr;
  int m_optionCount = 0;
  BYTE* m_pBaseFeatures = nullptr;
  void* m_pMainPrivate = nullptr;
  DWORD m_vendor = 0;
  DWORD m_group = 0;
  std::array<int, 20> m_states{};
  DWORD m_ramDiskSize = 0;
  int m_platform = 0;
  BYTE m_bToolAvailable = 0;
  char m_modelName[263] = {};
  bool m_bIpv6ParserLoaded = false;
  char m_readCommunity[260] = {};
  char m_writeCommunity[260] = {};
  BYTE m_bDeviceAnswered = 1;
  // SupportVACT2 set for this run only (an IPv6 port of the universal driver).
  bool m_bForceVact2 = false;

  Clock m_now;
  Sleeper m_sleep;
  ProcessWaiter m_wait;
  std::string m_commandLine;
  bool m_bWinExec = false;
  std::string m_error;
};

using AutoConfigFactory = std::function<std::unique_ptr<CVSACT>(CApiPrinterData*)>;
// Replaces how the auto-configuration object is made; an empty factory restores the built-in one.
void SetAutoConfigFactory(AutoConfigFactory factory);
std::unique_ptr<CVSACT> CreateAutoConfig(CApiPrinterData* pPrinterData);
