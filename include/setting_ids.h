// Setting ids (JWPD_DATA_ID) and result codes (JWPD_ERROR) of the settings object, the
// plug-in utility interface and the exported settings API. Their values are part of the API.
// One table each generates the enum, the names and the dispatch: a switch over them has no
// default, so -Wswitch finds a missing case.
#pragma once

#include <string_view>

#include "platform/types.h"

// V(ID_NAME, value, getter, setter): getter or setter "-" where the id is set-only or get-only.
#define QV_ENUMERATE_JWPD_DATA_IDS(V) \
  V(JWPD_ID_PAGE_SIZE, 1, GetPageSize, SetPaperSize) \
  V(JWPD_ID_PRINT_SIZE, 2, GetPrintSize, SetPrintSize) \
  V(JWPD_ID_COPIES, 3, GetCopies, SetCopies) \
  V(JWPD_ID_ORIENTATION, 4, GetOrientation, SetOrientation) \
  V(JWPD_ID_ROTATED, 5, GetRotated, SetRotated) \
  V(JWPD_ID_INPUT_BIN, 6, GetInputBin, SetInputBin) \
  V(JWPD_ID_MEDIA_TYPE, 7, GetMediaType, SetMediaType) \
  V(JWPD_ID_COVER_MODE, 8, GetCoverMode, SetCoverMode) \
  V(JWPD_ID_PAGE_INSERT, 9, GetPageInsert, SetPageInsert) \
  V(JWPD_ID_OHP_INSERT, 10, GetOhpInsert, SetOhpInsert) \
  V(JWPD_ID_NUP, 20, GetNUP, SetNUP) \
  V(JWPD_ID_SCALING, 21, GetScaling, SetScaling) \
  V(JWPD_ID_DUPLEX, 22, GetDuplex, SetDuplex) \
  V(JWPD_ID_BOOKLET, 23, GetBooklet, SetBooklet) \
  V(JWPD_ID_GUTTER, 24, GetGutter, SetGutter) \
  V(JWPD_ID_POSTER, 25, GetPoster, SetPoster) \
  V(JWPD_ID_PRINT_QUALITY, 40, GetPrintQuality, SetPrintQuality) \
  V(JWPD_ID_GRAYSCALE, 41, GetGrayscale, SetGrayscale) \
  V(JWPD_ID_IMAGE_FONT, 42, GetImageFont, SetImageFont) \
  V(JWPD_ID_IMAGE_OPTIMIZATION, 43, GetImageOptimization, SetImageOptimization) \
  V(JWPD_ID_IMAGE_OPTION, 44, GetImageOption, SetImageOption) \
  V(JWPD_ID_HALFTONE_USE_DEFAULT, 45, GetHalftoneUseDefault, SetHalftoneUseDefault) \
  V(JWPD_ID_SCREEN_SETTINGS, 46, GetScreenSettings, SetScreenSettings) \
  V(JWPD_ID_ACCURATE_SCREEN, 47, GetAccurateScreen, SetAccurateScreen) \
  V(JWPD_ID_SAME_SHAPE, 48, GetSameShape, SetSameShape) \
  V(JWPD_ID_COLOR_MODE, 50, GetColorMode, SetColorMode) \
  V(JWPD_ID_COLOR_CORRECT, 51, GetColorCorrect, SetColorCorrect) \
  V(JWPD_ID_COLOR_ADJ, 52, GetColorAdj, SetColorAdj) \
  V(JWPD_ID_COLOR_REPROD, 53, GetColorReprod, SetColorReprod) \
  V(JWPD_ID_OUTPUT_BIN, 60, GetOutputBin, SetOutputBin) \
  V(JWPD_ID_OUTPUT_BIN_VALUE, 61, -, SetOutputBin) \
  V(JWPD_ID_MAIL_BOX, 62, GetMailBox, SetMailBox) \
  V(JWPD_ID_FINISH, 63, GetFinish, SetFinish) \
  V(JWPD_ID_STAPLE, 64, GetStaple, SetStaple) \
  V(JWPD_ID_PUNCH, 65, GetPunch, SetPunch) \
  V(JWPD_ID_SEPARATION, 66, GetSeparation, SetSeparation) \
  V(JWPD_ID_JOB_STORAGE, 80, GetJobStorage, SetJobStorage) \
  V(JWPD_ID_JOBNAME_SETTING, 81, GetJobnameSetting, SetJobnameSetting) \
  V(JWPD_ID_JOBNAME_APPNAME_CHECK, 82, GetJobnameAppnameCheck, SetJobnameAppnameCheck) \
  V(JWPD_ID_JOBNAME_CUSTOM_STRING, 83, GetJobnameCustomString, SetJobnameCustomString) \
  V(JWPD_ID_JOBNAME_OVERWRITE, 84, GetJobnameOverwrite, SetJobnameOverwrite) \
  V(JWPD_ID_PRO_EPI_ENABLE, 100, GetProEpiEnable, SetProEpiEnable) \
  V(JWPD_ID_WMARK_SELECTION, 110, GetWMarkSelection, SetWMarkSelection) \
  V(JWPD_ID_SWMARK_SELECTION, 120, GetSWMarkSelection, SetSWMarkSelection) \
  V(JWPD_ID_EMFSPOOLING, 130, GetEMFSpooling, SetEMFSpooling) \
  V(JWPD_ID_STATUS_MONITOR, 131, GetStatusMonitor, SetStatusMonitor) \
  V(JWPD_ID_DEVICE_CAPS, 1000, GetDeviceCaps, -) \
  V(JWPD_ID_MEDIA_SIZE_COUNT, 1001, GetMediaSizeCount, -) \
  V(JWPD_ID_MEDIA_TABLE, 1002, GetMediaTable, -) \
  V(JWPD_ID_OUTPUT_BIN_COUNT, 1003, GetOutputBinCount, -) \
  V(JWPD_ID_OUTPUT_BIN_TABLE, 1004, GetOutputBinTable, -) \
  V(JWPD_ID_JOB_LANGUAGE, 1005, GetJobLanguage, -) \
  V(JWPD_ID_BASE_FEATURES_SIZE, 1006, GetBaseFeaturesSize, -) \
  V(JWPD_ID_BASE_FEATURES, 1007, GetBaseFeatures, -) \
  V(JWPD_ID_LOCALIZED_STRING, 1008, GetLocalizedString, -) \
  V(JWPD_ID_OUTPUT_BIN_TABLE_EXT, 1009, GetOutputBinTableExt, -) \
  V(JWPD_ID_MEDIA_TABLE_EXT, 1010, GetMediaTableExt, -) \
  V(JWPD_ID_PDL_LIST, 1011, GetPdlList, -) \
  V(JWPD_ID_INPUT_BIN_COUNT, 1012, GetInputBinCount, -) \
  V(JWPD_ID_INPUT_BIN_TABLE, 1013, GetInputBinTable, -) \
  V(JWPD_ID_LANGUAGE_LIST, 1014, GetLanguageList, -) \
  V(JWPD_ID_MEMORY, 3000, GetMemory, SetMemory) \
  V(JWPD_ID_RAM, 3001, GetRam, SetRAM) \
  V(JWPD_ID_DEVICE_COUNT, 3002, GetDeviceCount, SetDeviceCount) \
  V(JWPD_ID_DEVICE_INFO, 3003, GetDeviceInfo, SetDeviceInfo) \
  V(JWPD_ID_DEVICE_INFO_TABLE, 3004, GetDeviceInfoTable, SetDeviceInfoTable) \
  V(JWPD_ID_DEVICE_ENABLE_LIST, 3005, GetDeviceEnableList, SetDeviceEnableList) \
  V(JWPD_ID_CUSTOM_BOX_LIST, 3006, GetCustomBoxList, SetCustomBoxList) \
  V(JWPD_ID_CUSTOM_BOX_ITEM_ADD, 3007, GetCustomBoxItemAdd, SetCustomBoxItemAdd) \
  V(JWPD_ID_CUSTOM_BOX_ITEM_DEL, 3008, GetCustomBoxItemDel, SetCustomBoxItemDel) \
  V(JWPD_ID_DEVICE_CHECKBOX_ID, 3009, GetDeviceCheckboxID, SetDeviceCheckboxID) \
  V(JWPD_ID_DEVICE_IDUISTATUS, 3010, GetDeviceIDUIStatus, -) \
  V(JWPD_ID_USER_LOGIN, 3100, GetUserLogin, SetUserLogin) \
  V(JWPD_ID_JOB_ACCOUNTING_CODE, 3101, GetJobAccountingCode, SetJobAccountingCode) \
  V(JWPD_ID_QUICK_PRINT_TAB, 3102, GetQuickPrintTab, SetQuickPrintTab) \
  V(JWPD_ID_COLOR_PAGE_COUNT, 3103, GetColorPageCount, SetColorPageCount) \
  V(JWPD_ID_MONO_UILOCKDOWN, 3104, GetMonoUILockdown, SetMonoUILockdown) \
  V(JWPD_ID_ADMIN_PASSWORD, 3105, CheckAdminPassword, SetAdminPassword) \
  V(JWPD_ID_SNMPSETTINGS, 3106, GetSNMPSettings, SetSNMPSettings) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS, 3107, GetLockSecuritySettings, SetLockSecuritySettings) \
  V(JWPD_ID_PRINT_PREVIEW, 3108, GetPrintPreview, SetPrintPreview) \
  V(JWPD_ID_JOB_ACCOUNTING, 3109, GetJobAccounting, SetJobAccounting) \
  V(JWPD_ID_USER_LOGIN_CODE, 3110, GetUserLoginCode, SetUserLoginCode) \
  V(JWPD_ID_USER_LOGIN_EX, 3111, GetUserLogin, SetUserLogin) \
  V(JWPD_ID_ASSOCIATE_PROFILE, 3112, GetAssociateProfile, SetAssociateProfile) \
  V(JWPD_ID_SEND_APP_NAME, 3113, GetSendAppName, SetSendAppName) \
  V(JWPD_ID_GUI_LOCK_PASSWORD, 3114, CheckGuiLockPassword, SetGuiLockPassword) \
  V(JWPD_ID_JOB_ACCOUNTING_LIST, 3115, GetJobAccountingList, SetJobAccountingList) \
  V(JWPD_ID_USER_LOGIN_LIST, 3116, GetUserLoginList, SetUserLoginList) \
  V(JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, 3117, GetJobAccountingItemAdd, SetJobAccountingItemAdd) \
  V(JWPD_ID_USER_LOGIN_ITEM_ADD, 3118, GetUserLoginItemAdd, SetUserLoginItemAdd) \
  V(JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, 3119, GetJobAccountingItemDel, SetJobAccountingItemDel) \
  V(JWPD_ID_USER_LOGIN_ITEM_DEL, 3120, GetUserLoginItemDel, SetUserLoginItemDel) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_BLACK_NWHITE, 3121, GetLockSecuritySettings_BlackNWhite, SetLockSecuritySettings_BlackNWhite) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_LEAN_TONE, 3122, GetLockSecuritySettings_LeanTone, SetLockSecuritySettings_LeanTone) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_DUPLEX, 3123, GetLockSecuritySettings_Duplex, SetLockSecuritySettings_Duplex) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_NUP, 3124, GetLockSecuritySettings_NUP, SetLockSecuritySettings_NUP) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_ASSOCIATE_PROFILE, 3125, GetLockSecuritySettings_AssociateProfile, SetLockSecuritySettings_AssociateProfile) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_JOB_TAB, 3126, GetLockSecuritySettings_JobTab, SetLockSecuritySettings_JobTab) \
  V(JWPD_ID_LOCK_SECURITY_SETTINGS_SECURITY, 3127, GetLockSecuritySettings_Security, SetLockSecuritySettings_Security) \
  V(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, 3128, GetUserLoginSpecificUsername, SetUserLoginSpecificUsername) \
  V(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, 3129, GetUserLoginSpecificPassword, SetUserLoginSpecificPassword) \
  V(JWPD_ID_JOB_ACCOUNTING_SPECIFIC_ACCOUNT_ID, 3130, GetJobAccountingSpecificAccountID, SetJobAccountingSpecificAccountID) \
  V(JWPD_ID_TEMP_UNLOCK_ADMIN_SETTINGS, 3131, -, TempUnlockAdminSettings) \
  V(JWPD_ID_TEMP_UNLOCK_GUILOCK, 3132, -, TempUnlockGUILock) \
  V(JWPD_ID_USERNAME, 3200, GetUsername, SetUsername) \
  V(JWPD_ID_DEPARTMENT, 3201, GetDepartment, SetDepartment) \
  V(JWPD_ID_UNITS, 3202, GetUnits, SetUnits) \
  V(JWPD_ID_LANGUAGE, 3203, GetLanguage, SetLanguage) \
  V(JWPD_ID_PDL, 3300, GetPdl, SetPdl) \
  V(JWPD_ID_GDIMODE, 3301, GetGDIMode, SetGDIMode) \
  V(JWPD_ID_PDL_OPTIONS, 3302, GetPdlOptions, SetPdlOptions) \
  V(JWPD_ID_DISABLE_FACE_UP_REVERSE, 3400, GetDisableFaceUpReverse, SetDisableFaceUpReverse) \
  V(JWPD_ID_IGNORE_APP_COLLATE, 3401, GetIgnoreAppCollate, SetIgnoreAppCollate) \
  V(JWPD_ID_COMBINE_SOURCE_MEDIA, 3402, GetCombineSourceMedia, SetCombineSourceMedia) \
  V(JWPD_ID_RESET_COMPATIBILITY, 3403, GetResetCompatibility, SetResetCompatibility) \
  V(JWPD_ID_BIN_REASSIGN_LIST, 3404, GetBinReassignList, SetBinReassignList)

// Takes the four columns of a row but uses two: V(JWPD_ID_NUP, 20, GetNUP, SetNUP) becomes
// "JWPD_ID_NUP = 20,". The operation columns are dropped unexpanded into code, which is why a bare
// "-" can stand there.
#define QV_JWPD_ID_ENUM_ENTRY(name, value, getter, setter) name = value,
// The fixed DWORD base lets any 32-bit id be cast to this type with a defined result, even one
// without a row. An enum accepts two names with the same value, so a number used twice is not
// caught here; the switches below catch it as a duplicate case label.
enum JWPD_DATA_ID : DWORD { QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_ENUM_ENTRY) };
#undef QV_JWPD_ID_ENUM_ENTRY

// V(NAME, value, meaning)
#define QV_ENUMERATE_JWPD_ERRORS(V) \
  V(JWPD_ERROR_NONE, 0, "no error (a new settings object)") \
  V(JWPD_ERROR_READ_PRINTER_DATA, 1, "reading a printer-data value failed") \
  V(JWPD_ERROR_NO_MODEL_RECORD, 2, "the model has no BASE_FEATURES record or no matching record") \
  V(JWPD_ERROR_NOT_SUPPORTED, 3, "the operation is not supported") \
  V(JWPD_ERROR_INVALID_ARGUMENT, 4, "a required argument is missing or a buffer is too small") \
  V(JWPD_ERROR_NOT_READY, 5, "the settings object lacks what the operation needs (DEVMODE, main private section, setup block, model or printer handle)") \
  V(JWPD_ERROR_OUT_OF_MEMORY, 6, "out of memory") \
  V(JWPD_ERROR_WRITE_PRINTER_DATA, 7, "writing a printer-data value failed") \
  V(JWPD_ERROR_OUT_OF_RANGE, 8, "a value is out of range") \
  V(JWPD_ERROR_NO_BASE_FEATURES, 10, "the model has no BASE_FEATURES record") \
  V(JWPD_ERROR_FUNCTION_NOT_OFFERED, 11, "the model does not offer the login or accounting function asked for") \
  V(JWPD_ERROR_DUPLICATE_ENTRY, 12, "a list holds the same entry twice") \
  V(JWPD_ERROR_NOT_AVAILABLE, 13, "the setting is not available in the current state") \
  V(JWPD_ERROR_NULL_HANDLE, 100, "NULL settings handle (returned by `JWPDapi_GetLastError` and `JWPDapi_SaveSettingsAsDefault`, never recorded)") \
  V(JWPD_ERROR_ADMIN_LOCKED, 101, "the administrator settings are locked") \
  V(JWPD_ERROR_PDL_NOT_OFFERED, 102, "the output language is not offered by the model, or GDI mode is not possible with it") \
  V(JWPD_ERROR_GUI_LOCKED, 103, "the setting is covered by the GUI lock") \
  V(JWPD_ERROR_LANGUAGE_NOT_SUPPORTED, 104, "the language is not supported") \
  V(JWPD_ERROR_PDL_OPTIONS_TOO_SMALL, 105, "the option block is smaller than the options of the output language") \
  V(JWPD_ERROR_LOAD_TEXTS_FAILED, 106, "loading the resource texts failed") \
  V(JWPD_ERROR_ACCOUNT_CODE_INVALID, 107, "a job-accounting code is not valid (or its name is too long)") \
  V(JWPD_ERROR_ACCOUNT_LIST_UNREADABLE, 109, "the job-accounting list cannot be read") \
  V(JWPD_ERROR_ACCOUNT_NOT_FOUND, 110, "the job-accounting entry is not in the list") \
  V(JWPD_ERROR_USER_ID_TOO_LONG, 111, "a user ID or user name is too long") \
  V(JWPD_ERROR_USER_NAME_TOO_LONG, 112, "a user name (list entry) or password (fixed login) is too long") \
  V(JWPD_ERROR_USER_PASSWORD_TOO_LONG, 113, "the password of a user entry is too long") \
  V(JWPD_ERROR_USER_LIST_UNREADABLE, 114, "the user-login list cannot be read") \
  V(JWPD_ERROR_USER_NOT_FOUND, 115, "the user entry is not in the list") \
  V(JWPD_ERROR_BOX_LIST_UNREADABLE, 120, "the custom box list cannot be read") \
  V(JWPD_ERROR_BOX_NOT_FOUND, 121, "the custom box entry is not in the list") \
  V(JWPD_ERROR_BIN_REASSIGN_UNREADABLE, 122, "the bin-reassignment list is marked present but cannot be read") \
  V(JWPD_ERROR_NO_OPTION_RECORD, 123, "no installed-option record has that index") \
  V(JWPD_ERROR_LOAD_RESOURCES_FAILED, 124, "loading a resource library failed") \
  V(JWPD_ERROR_SNMP_NOT_AVAILABLE, 125, "the SNMP settings are not available")

// The meaning column is dropped here and serves ErrorMeaning alone, so rewording a text leaves the
// enum unchanged.
#define QV_JWPD_ERROR_ENUM_ENTRY(name, value, meaning) name = value,
// The numbering has gaps (9, 14 to 99, 108, 116 to 119), so code must not loop over the range or
// index an array by it. As the values are part of the API, a new error takes an unused number and
// existing rows keep theirs.
enum JWPD_ERROR : DWORD { QV_ENUMERATE_JWPD_ERRORS(QV_JWPD_ERROR_ENUM_ENTRY) };
#undef QV_JWPD_ERROR_ENUM_ENTRY

namespace qv::settings {

// Name of an id as the table spells it, or an empty view for an id that is not served.
constexpr std::string_view DataIdName(DWORD id) {
  // Switches on the plain number, not on the enum, so ids without a row are ordinary input. The
  // labels come from the table itself, so a new row is served here without an edit.
  switch (id) {
// The # operator takes the argument as spelled in the row, without macro expansion. The result is
// a string literal, so the returned view stays valid for the whole run and the caller frees
// nothing.
#define QV_JWPD_ID_NAME_CASE(name, value, getter, setter) \
  case value:                                             \
    return #name;
    // Expands to one case per row: 20 gives case 20: return "JWPD_ID_NUP". Two rows with the same
    // value would give two equal labels and stop the build.
    QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_NAME_CASE)
#undef QV_JWPD_ID_NAME_CASE
  }
  // Reached for a number without a row, such as 0 or 11 to 19. This view has a null data pointer
  // and length 0, so test it with empty() before handing data() to anything that expects a C
  // string.
  return {};
}

// True when the id has a getter (JWPDapi_GetData serves it), and likewise for the setter.
constexpr bool HasGetter(DWORD id) {
  // A false answer has two causes: the row has "-" as its getter, or the id has no row at all.
  // DataIdName(id).empty() tells them apart.
  switch (id) {
// Compares the spelling of the column, so the operation need not be declared here and "-" need not
// be a valid expression. Stringizing removes the spaces around an argument, so ", -," in a row
// still compares equal to "-". The marker must stay exactly that one character, or it would count
// as an operation's name.
#define QV_JWPD_ID_GET_CASE(name, value, getter, setter) \
  case value:                                            \
    return std::string_view(#getter) != "-";
    // By the table, the rows that answer false are 61, 3131 and 3132, the set-only ids; 60 answers
    // true through GetOutputBin although it shares its setter with 61.
    QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_GET_CASE)
#undef QV_JWPD_ID_GET_CASE
  }
  // An unknown id counts as not readable, so a caller can test any number without checking its
  // range first.
  return false;
}
// Mirrors HasGetter on the fourth column. The get-only ids are 1000 to 1014 and 3010: for 1005
// this answers false while HasGetter answers true.
constexpr bool HasSetter(DWORD id) {
  // Being constexpr, the test can also be used in a static_assert or an if constexpr when the id
  // is a constant.
  switch (id) {
// Needs its own macro because the column to test is picked by parameter name; the getter is
// accepted and ignored so that the row's four arguments still match.
#define QV_JWPD_ID_SET_CASE(name, value, getter, setter) \
  case value:                                            \
    return std::string_view(#setter) != "-";
    // Changing a row's setter from "-" to a name is enough to turn the answer to true here and to
    // give SetterName its text.
    QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_SET_CASE)
#undef QV_JWPD_ID_SET_CASE
  }
  // Same answer as for a get-only id.
  return false;
}

// Name of the operation that serves the id ("GetPageSize", "SetPaperSize"), empty when none.
constexpr std::string_view GetterName(DWORD id) {
  // The name cannot be built from the id's own name or from a Get prefix: 3105 is served by
  // CheckAdminPassword.
  switch (id) {
// Turns the "-" marker into an empty view, so callers have one test for "no operation" and never
// see the marker as a name. For 61 the spelling is "-" and the result is empty; for 60 it is
// "GetOutputBin".
#define QV_JWPD_ID_GETTER_CASE(name, value, getter, setter) \
  case value:                                               \
    return std::string_view(#getter) == "-" ? std::string_view() : std::string_view(#getter);
    // Names are not unique: 3100 and 3111 both give "GetUserLogin", so a name cannot be mapped
    // back to a single id.
    QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_GETTER_CASE)
#undef QV_JWPD_ID_GETTER_CASE
  }
  // An id without a row gives the same empty view as a set-only one.
  return {};
}
// The counterpart for writing. Names need not pair up with the getter's: id 1 is read by
// GetPageSize and written by SetPaperSize, and 3131 gives "TempUnlockAdminSettings".
constexpr std::string_view SetterName(DWORD id) {
  switch (id) {
// Same marker rule as in GetterName, applied to the setter: 1000 gives an empty view, 3000 gives
// "SetMemory".
#define QV_JWPD_ID_SETTER_CASE(name, value, getter, setter) \
  case value:                                               \
    return std::string_view(#setter) == "-" ? std::string_view() : std::string_view(#setter);
    // 60 and 61 both yield "SetOutputBin", so an operation that must treat them differently needs
    // the id as well as the name.
    QV_ENUMERATE_JWPD_DATA_IDS(QV_JWPD_ID_SETTER_CASE)
#undef QV_JWPD_ID_SETTER_CASE
  }
  // Empty exactly when HasSetter is false, since both read the same column and both fall through
  // for an unknown id.
  return {};
}

// Takes a plain DWORD, so a stored or returned code can be passed without a cast to JWPD_ERROR.
constexpr std::string_view ErrorName(DWORD code) {
  switch (code) {
// Error rows have three columns, so the id macros above cannot be reused for this table.
#define QV_JWPD_ERROR_NAME_CASE(name, value, meaning) \
  case value:                                         \
    return #name;
    // Code 0 has a row too and gives "JWPD_ERROR_NONE", so success has a name like any failure.
    QV_ENUMERATE_JWPD_ERRORS(QV_JWPD_ERROR_NAME_CASE)
#undef QV_JWPD_ERROR_NAME_CASE
  }
  // Empty therefore means an unlisted code, such as 9 or 108, and not "no error".
  return {};
}

// Gives the English text of the table, fixed at compile time and not translated to the
// user-interface language.
constexpr std::string_view ErrorMeaning(DWORD code) {
  switch (code) {
// The column already holds a quoted string, so it is returned without #; stringizing it would put
// the quote marks into the text.
#define QV_JWPD_ERROR_MEANING_CASE(name, value, meaning) \
  case value:                                            \
    return meaning;
    // Code 8 becomes case 8: return "a value is out of range".
    QV_ENUMERATE_JWPD_ERRORS(QV_JWPD_ERROR_MEANING_CASE)
#undef QV_JWPD_ERROR_MEANING_CASE
  }
  // Empty for the same codes as ErrorName, because both switches are built from one table.
  return {};
}

}  // namespace qv::settings

// Output-language codes of ids 1005, 3300 and 3302.
inline constexpr LONG JWPD_PDL_PCLXL = 0;
// Codes 1, 2 and 7 carry the numbers that PRINTER_SETUP_BLOCK::pdlCode lists for the same
// languages.
inline constexpr LONG JWPD_PDL_PCL5C = 1;
inline constexpr LONG JWPD_PDL_PCL5E = 2;
inline constexpr LONG JWPD_PDL_POSTSCRIPT = 3;
inline constexpr LONG JWPD_PDL_BRAXOL = 4;
inline constexpr LONG JWPD_PDL_TIFF = 5;
inline constexpr LONG JWPD_PDL_CANON = 6;
inline constexpr LONG JWPD_PDL_PDF = 7;
// The codes jump from 7 to 11, so a range check up to this value would let 8 to 10 through;
// compare with the constants instead.
inline constexpr LONG JWPD_PDL_XPS = 11;
