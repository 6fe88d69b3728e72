// The two dispatchers: one case per served id, reading the id's block fields and calling the
// one operation that serves it. Flag fields read as non-zero = on. Every failure leaves a code:
// an id not served (or not served that way) JWPD_ERROR_NOT_SUPPORTED; a setter that refused
// its value without saying why JWPD_ERROR_OUT_OF_RANGE, a getter JWPD_ERROR_NOT_AVAILABLE.
#include <string>

#include "CDriverControl.h"
#include "SettingsBlock.h"

using namespace qv::settings;

namespace {
const char* Text(BYTE* b) { return reinterpret_cast<const char*>(b); }
}  // namespace

BOOL CDriverControl::DispatchSet(DWORD id, BYTE* b) {
  const DWORD recorded = m_errorsRecorded;
  const BOOL ok = SetById(id, b);
  if (!ok && m_errorsRecorded == recorded) {
    if (HasSetter(id)) {
      SetLastError(std::string(SetterName(id)).c_str(), JWPD_ERROR_OUT_OF_RANGE);
    } else {
      SetLastError("SetData", JWPD_ERROR_NOT_SUPPORTED);
    }
  }
  return ok;
}

BOOL CDriverControl::DispatchGet(DWORD id, BYTE* b) {
  const DWORD recorded = m_errorsRecorded;
  const BOOL ok = GetById(id, b);
  if (!ok && m_errorsRecorded == recorded) {
    if (HasGetter(id)) {
      SetLastError(std::string(GetterName(id)).c_str(), JWPD_ERROR_NOT_AVAILABLE);
    } else {
      SetLastError("GetData", JWPD_ERROR_NOT_SUPPORTED);
    }
  }
  return ok;
}

BOOL CDriverControl::SetById(DWORD id, BYTE* b) {
  // Setters that read fields need the block; those that take none or a text check for themselves.
#define FIELDS(op)                                                     \
  if (b == nullptr) return Fail(#op, JWPD_ERROR_INVALID_ARGUMENT); \
  return op
  switch (static_cast<JWPD_DATA_ID>(id)) {
    case JWPD_ID_PAGE_SIZE: FIELDS(SetPaperSize)(I32(b, 0), I32(b, 4), I32(b, 8));
    case JWPD_ID_PRINT_SIZE: FIELDS(SetPrintSize)(I32(b, 0));
    case JWPD_ID_COPIES: FIELDS(SetCopies)(I32(b, 0));
    case JWPD_ID_ORIENTATION: FIELDS(SetOrientation)(I32(b, 0));
    case JWPD_ID_ROTATED: FIELDS(SetRotated)(Flag(b, 0));
    case JWPD_ID_INPUT_BIN: FIELDS(SetInputBin)(I32(b, 0));
    case JWPD_ID_MEDIA_TYPE: FIELDS(SetMediaType)(I32(b, 0));
    case JWPD_ID_COVER_MODE: return SetCoverMode(b);
    case JWPD_ID_PAGE_INSERT: return SetPageInsert(b);
    case JWPD_ID_OHP_INSERT: return SetOhpInsert(b);
    case JWPD_ID_NUP: FIELDS(SetNUP)(I32(b, 0), Flag(b, 4), U32(b, 8));
    case JWPD_ID_SCALING: FIELDS(SetScaling)(I32(b, 0));
    case JWPD_ID_DUPLEX: FIELDS(SetDuplex)(I32(b, 0));
    case JWPD_ID_BOOKLET: FIELDS(SetBooklet)(I32(b, 0));
    case JWPD_ID_GUTTER: FIELDS(SetGutter)(F32(b, 0), F32(b, 4), Flag(b, 8));
    case JWPD_ID_POSTER: FIELDS(SetPoster)(b);
    case JWPD_ID_PRINT_QUALITY: FIELDS(SetPrintQuality)(I32(b, 0), Flag(b, 4), I32(b, 8));
    case JWPD_ID_GRAYSCALE: FIELDS(SetGrayscale)(I32(b, 0), I32(b, 4));
    case JWPD_ID_IMAGE_FONT: FIELDS(SetImageFont)(I32(b, 0));
    case JWPD_ID_IMAGE_OPTIMIZATION: FIELDS(SetImageOptimization)(I32(b, 0));
    case JWPD_ID_IMAGE_OPTION: FIELDS(SetImageOption)(U32(b, 0));
    case JWPD_ID_HALFTONE_USE_DEFAULT: FIELDS(SetHalftoneUseDefault)(Flag(b, 0));
    case JWPD_ID_SCREEN_SETTINGS: FIELDS(SetScreenSettings)(F32(b, 0), I32(b, 4), F32(b, 8), I32(b, 12));
    case JWPD_ID_ACCURATE_SCREEN: FIELDS(SetAccurateScreen)(Flag(b, 0));
    case JWPD_ID_SAME_SHAPE: FIELDS(SetSameShape)(Flag(b, 0));
    case JWPD_ID_COLOR_MODE: FIELDS(SetColorMode)(I32(b, 0), U32(b, 4));
    case JWPD_ID_COLOR_CORRECT: FIELDS(SetColorCorrect)(I32(b, 0), I32(b, 4));
    case JWPD_ID_COLOR_ADJ: FIELDS(SetColorAdj)(I32(b, 0));
    case JWPD_ID_COLOR_REPROD: FIELDS(SetColorReprod)(I32(b, 0));
    case JWPD_ID_OUTPUT_BIN:
      if (b == nullptr) return Fail("SetOutputBin", JWPD_ERROR_INVALID_ARGUMENT);
      return I32(b, 0) < 0 ? FALSE : SetOutputBin(I32(b, 0), -1);
    case JWPD_ID_OUTPUT_BIN_VALUE:
      if (b == nullptr) return Fail("SetOutputBin", JWPD_ERROR_INVALID_ARGUMENT);
      return I32(b, 0) < 0 ? FALSE : SetOutputBin(-1, I32(b, 0));
    case JWPD_ID_MAIL_BOX: FIELDS(SetMailBox)(Flag(b, 0), I32(b, 4));
    case JWPD_ID_FINISH: FIELDS(SetFinish)(Flag(b, 0), I32(b, 4), Flag(b, 8));
    case JWPD_ID_STAPLE: FIELDS(SetStaple)(Flag(b, 0), I32(b, 4));
    case JWPD_ID_PUNCH: FIELDS(SetPunch)(Flag(b, 0), I32(b, 4));
    case JWPD_ID_SEPARATION: FIELDS(SetSeparation)(I32(b, 0));
    case JWPD_ID_JOB_STORAGE: FIELDS(SetJobStorage)(I32(b, 0));
    case JWPD_ID_JOBNAME_SETTING: FIELDS(SetJobnameSetting)(I32(b, 0));
    case JWPD_ID_JOBNAME_APPNAME_CHECK: FIELDS(SetJobnameAppnameCheck)(Flag(b, 0));
    case JWPD_ID_JOBNAME_CUSTOM_STRING: return SetJobnameCustomString(Text(b));
    case JWPD_ID_JOBNAME_OVERWRITE: FIELDS(SetJobnameOverwrite)(I32(b, 0));
    case JWPD_ID_PRO_EPI_ENABLE: FIELDS(SetProEpiEnable)(I32(b, 0));
    case JWPD_ID_WMARK_SELECTION: return SetWMarkSelection(b);
    case JWPD_ID_SWMARK_SELECTION: return SetSWMarkSelection(b);
    case JWPD_ID_EMFSPOOLING: FIELDS(SetEMFSpooling)(Flag(b, 0));
    case JWPD_ID_STATUS_MONITOR: FIELDS(SetStatusMonitor)(Flag(b, 0));
    case JWPD_ID_MEMORY: return SetMemory();
    case JWPD_ID_RAM: return SetRAM();
    case JWPD_ID_DEVICE_COUNT: return SetDeviceCount();
    case JWPD_ID_DEVICE_INFO: return SetDeviceInfo();
    case JWPD_ID_DEVICE_INFO_TABLE: return SetDeviceInfoTable();
    case JWPD_ID_DEVICE_ENABLE_LIST: FIELDS(SetDeviceEnableList)(U32(b, 0));
    case JWPD_ID_CUSTOM_BOX_LIST: return SetCustomBoxList(b);
    case JWPD_ID_CUSTOM_BOX_ITEM_ADD: return SetCustomBoxItemAdd(b);
    case JWPD_ID_CUSTOM_BOX_ITEM_DEL: return SetCustomBoxItemDel(b);
    case JWPD_ID_DEVICE_CHECKBOX_ID: FIELDS(SetDeviceCheckboxID)(I32(b, 0), I32(b, 4));
    case JWPD_ID_USER_LOGIN:
    case JWPD_ID_USER_LOGIN_EX: return SetUserLogin(b);
    case JWPD_ID_JOB_ACCOUNTING_CODE: return SetJobAccountingCode();
    case JWPD_ID_QUICK_PRINT_TAB: FIELDS(SetQuickPrintTab)(U32(b, 0));
    case JWPD_ID_COLOR_PAGE_COUNT: FIELDS(SetColorPageCount)(Flag(b, 0));
    case JWPD_ID_MONO_UILOCKDOWN: FIELDS(SetMonoUILockdown)(Flag(b, 0));
    case JWPD_ID_ADMIN_PASSWORD: return SetAdminPassword(Text(b));
    case JWPD_ID_SNMPSETTINGS: return SetSNMPSettings(b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS: FIELDS(SetLockSecuritySettings)(U32(b, 0));
    case JWPD_ID_PRINT_PREVIEW: FIELDS(SetPrintPreview)(Flag(b, 0));
    case JWPD_ID_JOB_ACCOUNTING: return SetJobAccounting(b);
    case JWPD_ID_USER_LOGIN_CODE: return SetUserLoginCode();
    case JWPD_ID_ASSOCIATE_PROFILE: FIELDS(SetAssociateProfile)(Flag(b, 0));
    case JWPD_ID_SEND_APP_NAME: FIELDS(SetSendAppName)(Flag(b, 0));
    case JWPD_ID_GUI_LOCK_PASSWORD: return SetGuiLockPassword(Text(b));
    case JWPD_ID_JOB_ACCOUNTING_LIST: return SetJobAccountingList(b);
    case JWPD_ID_USER_LOGIN_LIST: return SetUserLoginList(b);
    case JWPD_ID_JOB_ACCOUNTING_ITEM_ADD: return SetJobAccountingItemAdd(b);
    case JWPD_ID_USER_LOGIN_ITEM_ADD: return SetUserLoginItemAdd(b);
    case JWPD_ID_JOB_ACCOUNTING_ITEM_DEL: return SetJobAccountingItemDel(b);
    case JWPD_ID_USER_LOGIN_ITEM_DEL: return SetUserLoginItemDel(b);
    // Per-group locks: bit 0 of the value switches the group.
    case JWPD_ID_LOCK_SECURITY_SETTINGS_BLACK_NWHITE:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_BlackNWhite", 0x02, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_LEAN_TONE:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_LeanTone", 0x04, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_DUPLEX:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_Duplex", 0x08, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_NUP:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_NUP", 0x10, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_ASSOCIATE_PROFILE:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_AssociateProfile", 0x20, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_JOB_TAB:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_JobTab", 0x40, (U32(b, 0) & 1) != 0);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_SECURITY:
      FIELDS(SetLockGroup)("SetLockSecuritySettings_Security", 0x80, (U32(b, 0) & 1) != 0);
    case JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME: return SetUserLoginSpecificUsername(Text(b));
    case JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD: return SetUserLoginSpecificPassword(Text(b));
    case JWPD_ID_JOB_ACCOUNTING_SPECIFIC_ACCOUNT_ID: return SetJobAccountingSpecificAccountID(Text(b));
    case JWPD_ID_TEMP_UNLOCK_ADMIN_SETTINGS: return TempUnlockAdminSettings(Text(b));
    case JWPD_ID_TEMP_UNLOCK_GUILOCK: return TempUnlockGUILock(Text(b));
    case JWPD_ID_USERNAME: return SetUsername(Text(b));
    case JWPD_ID_DEPARTMENT: return SetDepartment(Text(b));
    case JWPD_ID_UNITS: FIELDS(SetUnits)(U32(b, 0));
    case JWPD_ID_LANGUAGE: FIELDS(SetLanguage)(U32(b, 0));
    case JWPD_ID_PDL: FIELDS(SetPdl)(I32(b, 0));
    case JWPD_ID_GDIMODE: FIELDS(SetGDIMode)(Flag(b, 0));
    case JWPD_ID_PDL_OPTIONS: return SetPdlOptions(b);
    case JWPD_ID_DISABLE_FACE_UP_REVERSE: FIELDS(SetDisableFaceUpReverse)(Flag(b, 0));
    case JWPD_ID_IGNORE_APP_COLLATE: FIELDS(SetIgnoreAppCollate)(Flag(b, 0));
    case JWPD_ID_COMBINE_SOURCE_MEDIA: FIELDS(SetCombineSourceMedia)(Flag(b, 0));
    case JWPD_ID_RESET_COMPATIBILITY: return SetResetCompatibility();
    case JWPD_ID_BIN_REASSIGN_LIST: return SetBinReassignList(b);
    // Get only.
    case JWPD_ID_DEVICE_CAPS:
    case JWPD_ID_MEDIA_SIZE_COUNT:
    case JWPD_ID_MEDIA_TABLE:
    case JWPD_ID_OUTPUT_BIN_COUNT:
    case JWPD_ID_OUTPUT_BIN_TABLE:
    case JWPD_ID_JOB_LANGUAGE:
    case JWPD_ID_BASE_FEATURES_SIZE:
    case JWPD_ID_BASE_FEATURES:
    case JWPD_ID_LOCALIZED_STRING:
    case JWPD_ID_OUTPUT_BIN_TABLE_EXT:
    case JWPD_ID_MEDIA_TABLE_EXT:
    case JWPD_ID_PDL_LIST:
    case JWPD_ID_INPUT_BIN_COUNT:
    case JWPD_ID_INPUT_BIN_TABLE:
    case JWPD_ID_LANGUAGE_LIST:
    case JWPD_ID_DEVICE_IDUISTATUS:
      return FALSE;
  }
#undef FIELDS
  return FALSE;
}

BOOL CDriverControl::GetById(DWORD id, BYTE* b) {
  switch (static_cast<JWPD_DATA_ID>(id)) {
    case JWPD_ID_PAGE_SIZE: return GetPageSize(b);
    case JWPD_ID_PRINT_SIZE: return GetPrintSize(b);
    case JWPD_ID_COPIES: return GetCopies(b);
    case JWPD_ID_ORIENTATION: return GetOrientation(b);
    case JWPD_ID_ROTATED: return GetRotated(b);
    case JWPD_ID_INPUT_BIN: return GetInputBin(b);
    case JWPD_ID_MEDIA_TYPE: return GetMediaType(b);
    case JWPD_ID_COVER_MODE: return GetCoverMode(b);
    case JWPD_ID_PAGE_INSERT: return GetPageInsert(b);
    case JWPD_ID_OHP_INSERT: return GetOhpInsert(b);
    case JWPD_ID_NUP: return GetNUP(b);
    case JWPD_ID_SCALING: return GetScaling(b);
    case JWPD_ID_DUPLEX: return GetDuplex(b);
    case JWPD_ID_BOOKLET: return GetBooklet(b);
    case JWPD_ID_GUTTER: return GetGutter(b);
    case JWPD_ID_POSTER: return GetPoster(b);
    case JWPD_ID_PRINT_QUALITY: return GetPrintQuality(b);
    case JWPD_ID_GRAYSCALE: return GetGrayscale(b);
    case JWPD_ID_IMAGE_FONT: return GetImageFont(b);
    case JWPD_ID_IMAGE_OPTIMIZATION: return GetImageOptimization(b);
    case JWPD_ID_IMAGE_OPTION: return GetImageOption(b);
    case JWPD_ID_HALFTONE_USE_DEFAULT: return GetHalftoneUseDefault(b);
    case JWPD_ID_SCREEN_SETTINGS: return GetScreenSettings(b);
    case JWPD_ID_ACCURATE_SCREEN: return GetAccurateScreen(b);
    case JWPD_ID_SAME_SHAPE: return GetSameShape(b);
    case JWPD_ID_COLOR_MODE: return GetColorMode(b);
    case JWPD_ID_COLOR_CORRECT: return GetColorCorrect(b);
    case JWPD_ID_COLOR_ADJ: return GetColorAdj(b);
    case JWPD_ID_COLOR_REPROD: return GetColorReprod(b);
    case JWPD_ID_OUTPUT_BIN: return GetOutputBin(b);
    case JWPD_ID_MAIL_BOX: return GetMailBox(b);
    case JWPD_ID_FINISH: return GetFinish(b);
    case JWPD_ID_STAPLE: return GetStaple(b);
    case JWPD_ID_PUNCH: return GetPunch(b);
    case JWPD_ID_SEPARATION: return GetSeparation(b);
    case JWPD_ID_JOB_STORAGE: return GetJobStorage(b);
    case JWPD_ID_JOBNAME_SETTING: return GetJobnameSetting(b);
    case JWPD_ID_JOBNAME_APPNAME_CHECK: return GetJobnameAppnameCheck(b);
    case JWPD_ID_JOBNAME_CUSTOM_STRING: return GetJobnameCustomString(b);
    case JWPD_ID_JOBNAME_OVERWRITE: return GetJobnameOverwrite(b);
    case JWPD_ID_PRO_EPI_ENABLE: return GetProEpiEnable(b);
    case JWPD_ID_WMARK_SELECTION: return GetWMarkSelection(b);
    case JWPD_ID_SWMARK_SELECTION: return GetSWMarkSelection(b);
    case JWPD_ID_EMFSPOOLING: return GetEMFSpooling(b);
    case JWPD_ID_STATUS_MONITOR: return GetStatusMonitor(b);
    case JWPD_ID_DEVICE_CAPS: return GetDeviceCaps(b);
    case JWPD_ID_MEDIA_SIZE_COUNT: return GetMediaSizeCount(b);
    case JWPD_ID_MEDIA_TABLE: return GetMediaTable(b);
    case JWPD_ID_OUTPUT_BIN_COUNT: return GetOutputBinCount(b);
    case JWPD_ID_OUTPUT_BIN_TABLE: return GetOutputBinTable(b);
    case JWPD_ID_JOB_LANGUAGE: return GetJobLanguage(b);
    case JWPD_ID_BASE_FEATURES_SIZE: return GetBaseFeaturesSize(b);
    case JWPD_ID_BASE_FEATURES: return GetBaseFeatures(b);
    case JWPD_ID_LOCALIZED_STRING: return GetLocalizedString(b);
    case JWPD_ID_OUTPUT_BIN_TABLE_EXT: return GetOutputBinTableExt(b);
    case JWPD_ID_MEDIA_TABLE_EXT: return GetMediaTableExt(b);
    case JWPD_ID_PDL_LIST: return GetPdlList(b);
    case JWPD_ID_INPUT_BIN_COUNT: return GetInputBinCount(b);
    case JWPD_ID_INPUT_BIN_TABLE: return GetInputBinTable(b);
    case JWPD_ID_LANGUAGE_LIST: return GetLanguageList(b);
    case JWPD_ID_MEMORY: return GetMemory(b);
    case JWPD_ID_RAM: return GetRam(b);
    case JWPD_ID_DEVICE_COUNT: return GetDeviceCount(b);
    case JWPD_ID_DEVICE_INFO: return GetDeviceInfo(b);
    case JWPD_ID_DEVICE_INFO_TABLE: return GetDeviceInfoTable(b);
    case JWPD_ID_DEVICE_ENABLE_LIST: return GetDeviceEnableList(b);
    case JWPD_ID_CUSTOM_BOX_LIST: return GetCustomBoxList(b);
    case JWPD_ID_CUSTOM_BOX_ITEM_ADD: return GetCustomBoxItemAdd(b);
    case JWPD_ID_CUSTOM_BOX_ITEM_DEL: return GetCustomBoxItemDel();
    case JWPD_ID_DEVICE_CHECKBOX_ID: return GetDeviceCheckboxID(b);
    case JWPD_ID_DEVICE_IDUISTATUS: return GetDeviceIDUIStatus(b);
    case JWPD_ID_USER_LOGIN:
    case JWPD_ID_USER_LOGIN_EX: return GetUserLogin(b);
    case JWPD_ID_JOB_ACCOUNTING_CODE: return GetJobAccountingCode(b);
    case JWPD_ID_QUICK_PRINT_TAB: return GetQuickPrintTab(b);
    case JWPD_ID_COLOR_PAGE_COUNT: return GetColorPageCount(b);
    case JWPD_ID_MONO_UILOCKDOWN: return GetMonoUILockdown(b);
    case JWPD_ID_ADMIN_PASSWORD: return CheckAdminPassword(Text(b));
    case JWPD_ID_SNMPSETTINGS: return GetSNMPSettings(b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS: return GetLockSecuritySettings(b);
    case JWPD_ID_PRINT_PREVIEW: return GetPrintPreview(b);
    case JWPD_ID_JOB_ACCOUNTING: return GetJobAccounting(b);
    case JWPD_ID_USER_LOGIN_CODE: return GetUserLoginCode(b);
    case JWPD_ID_ASSOCIATE_PROFILE: return GetAssociateProfile(b);
    case JWPD_ID_SEND_APP_NAME: return GetSendAppName(b);
    case JWPD_ID_GUI_LOCK_PASSWORD: return CheckGuiLockPassword(Text(b));
    case JWPD_ID_JOB_ACCOUNTING_LIST: return GetJobAccountingList(b);
    case JWPD_ID_USER_LOGIN_LIST: return GetUserLoginList(b);
    case JWPD_ID_JOB_ACCOUNTING_ITEM_ADD: return GetJobAccountingItemAdd(b);
    case JWPD_ID_USER_LOGIN_ITEM_ADD: return GetUserLoginItemAdd(b);
    case JWPD_ID_JOB_ACCOUNTING_ITEM_DEL: return GetJobAccountingItemDel();
    case JWPD_ID_USER_LOGIN_ITEM_DEL: return GetUserLoginItemDel();
    case JWPD_ID_LOCK_SECURITY_SETTINGS_BLACK_NWHITE: return GetLockGroup("GetLockSecuritySettings_BlackNWhite", 0x02, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_LEAN_TONE: return GetLockGroup("GetLockSecuritySettings_LeanTone", 0x04, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_DUPLEX: return GetLockGroup("GetLockSecuritySettings_Duplex", 0x08, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_NUP: return GetLockGroup("GetLockSecuritySettings_NUP", 0x10, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_ASSOCIATE_PROFILE:
      return GetLockGroup("GetLockSecuritySettings_AssociateProfile", 0x20, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_JOB_TAB: return GetLockGroup("GetLockSecuritySettings_JobTab", 0x40, b);
    case JWPD_ID_LOCK_SECURITY_SETTINGS_SECURITY: return GetLockGroup("GetLockSecuritySettings_Security", 0x80, b);
    case JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME: return GetUserLoginSpecificUsername(b);
    case JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD: return GetUserLoginSpecificPassword(b);
    case JWPD_ID_JOB_ACCOUNTING_SPECIFIC_ACCOUNT_ID: return GetJobAccountingSpecificAccountID(b);
    case JWPD_ID_USERNAME: return GetUsername(b);
    case JWPD_ID_DEPARTMENT: return GetDepartment(b);
    case JWPD_ID_UNITS: return GetUnits(b);
    case JWPD_ID_LANGUAGE: return GetLanguage(b);
    case JWPD_ID_PDL: return GetPdl(b);
    case JWPD_ID_GDIMODE: return GetGDIMode(b);
    case JWPD_ID_PDL_OPTIONS: return GetPdlOptions(b);
    case JWPD_ID_DISABLE_FACE_UP_REVERSE: return GetDisableFaceUpReverse(b);
    case JWPD_ID_IGNORE_APP_COLLATE: return GetIgnoreAppCollate(b);
    case JWPD_ID_COMBINE_SOURCE_MEDIA: return GetCombineSourceMedia(b);
    case JWPD_ID_RESET_COMPATIBILITY: return GetResetCompatibility();
    case JWPD_ID_BIN_REASSIGN_LIST: return GetBinReassignList(b);
    // Set only.
    case JWPD_ID_OUTPUT_BIN_VALUE:
    case JWPD_ID_TEMP_UNLOCK_ADMIN_SETTINGS:
    case JWPD_ID_TEMP_UNLOCK_GUILOCK:
      return FALSE;
  }
  return FALSE;
}
