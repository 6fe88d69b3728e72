/*
 * Moves profiles between a file and a printer's profile list. Import checks the file's header,
 * then for each profile picks a free name and number, stores the values and DEVMODE under that
 * number and appends the list entry; the list is saved once, after the loop. A profile's data goes
 * in before its entry, so one that cannot be stored gets no entry. Export checks the chosen names
 * against the printer's list and lays them out in 32-byte slots, which the store writes to a file
 * or to bytes. Both directions turn exceptions into an error text and a false result.
 */
#include "ProfileImport.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "CApiPrinterData.h"
#include "CProfilLinkFromToReg.h"
#include "ManageProfile.h"
#include "ProfileValueRules.h"
#include "lists/ListFile.h"
#include "platform/registry.h"

namespace qv::profile {
namespace {

// Bytes of one custom paper size record. The record count is the value's size divided by this,
// rounded down: 100 bytes count as 2 records.
constexpr size_t kCustomSizeRecord = 48;

// A name the list does not have yet: the file's, else with " (n)" from 1.
std::string FreeName(CProfilLinkFromToReg& list, const std::string& wanted) {
  if (list.FindByName(wanted.c_str()) == nullptr) return wanted;
  for (int n = 1;; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " (%d)", n);
    // The name is cut so that it and the suffix stay within 31 bytes, leaving one for the
    // terminator in a 32-byte slot: " (1)" leaves 27 bytes of the name, " (10)" leaves 26.
    std::string candidate = wanted.substr(0, 31 - std::strlen(suffix)) + suffix;
    if (list.FindByName(candidate.c_str()) == nullptr) return candidate;
  }
}

}  // namespace

bool IsOtherModelFile(ManageProfile& mp, const QVP_FILE_HEADER& header, const DEVMODEW* current) {
  // Without a current DEVMODE there is no version to compare, so the file counts as another
  // model's and has to be confirmed.
  const bool otherVersion = current == nullptr || current->dmDriverVersion != header.wDriverVersion;
  return otherVersion || FieldText(header.szModel, sizeof header.szModel) != mp.Store().ModelName(true);
}

PROFILE_ENTRY EntryFromFileProfile(const QVP_PROFILE_HEADER& ph) {
  // Zeroed, so dwProfileId is 0, the factory entry's number, until the caller sets another.
  PROFILE_ENTRY entry{};
  SetFieldText(entry.szName, sizeof entry.szName, FieldText(ph.szName, sizeof ph.szName));
  SetFieldText(entry.szDescription, sizeof entry.szDescription, FieldText(ph.szDescription, sizeof ph.szDescription));
  entry.dwIcon = ph.dwIcon;
  entry.dwColor = ph.dwColor;
  return entry;
}

bool StoreImportedProfile(ManageProfile& mp, const QVP_PROFILE_HEADER& ph, int number) {
  JWPROFQVP& store = mp.Store();
  // Values left behind under this number by an earlier profile do not join the new one.
  store.RemoveProfileRegValue(nullptr, number);
  if (!mp.LoadProfile(ph) || !mp.BeginProfileRegistry(ph.szName)) return false;
  std::vector<BYTE> customSizes;
  while (mp.IsProfileRegistry()) {
    QVP_VALUE_HEADER vh{};
    // An unreadable header or body ends the values but not the profile: what was stored so far
    // stays and the DEVMODE is still tried.
    if (!mp.LoadProfileRegHeader(&vh)) break;
    std::vector<BYTE> data(vh.dwSize);
    if (!mp.LoadProfileRegBody(data.data(), vh.dwSize)) break;
    const std::string value = vh.szName;
    // Only what a profile keeps comes in: no module records, setup block or passwords.
    if (!IsProfileValueName(value) || value == kDevModeValue) continue;
    store.SaveProfileRegValue(nullptr, number, value.c_str(), data.data(), vh.dwSize, vh.dwType);
    // The text may stand anywhere in the value's name; if several values match, the last one's
    // data is kept for the merge.
    if (value.find("JwCPSData") != std::string::npos) customSizes = data;
  }
  // After every value is in, so that the file's own count cannot undo the merged list.
  if (!customSizes.empty()) {
    mp.VerifyProfileCPSData(customSizes.data(), static_cast<DWORD>(customSizes.size() / kCustomSizeRecord), number);
  }
  std::vector<BYTE> devmode;
  // This is the sole place the DEVMODE value is written, since the loop above skips it. A profile
  // without a readable DEVMODE still counts as stored.
  if (mp.LoadProfileDevMode(devmode)) {
    store.SaveProfileRegValue(nullptr, number, kDevModeValue, devmode.data(), static_cast<DWORD>(devmode.size()),
                              REG_BINARY);
  }
  return true;
}

bool ImportProfileFile(CApiPrinterData& pd, const WCHAR* pszPrinter, const WCHAR* pszFile,
                       const std::function<bool()>& confirmOtherModel, ImportResult& result) {
  std::string bytes;
  if (pszFile == nullptr || !qv::lists::ReadListFile(pszFile, &bytes)) {
    result = ImportResult{};
    result.error = "Please enter a valid file. (the file cannot be read)";
    return false;
  }
  return ImportProfileBytes(pd, pszPrinter, std::vector<BYTE>(bytes.begin(), bytes.end()), confirmOtherModel, result);
}

bool ImportProfileBytes(CApiPrinterData& pd, const WCHAR* pszPrinter, const std::vector<BYTE>& bytes,
                        const std::function<bool()>& confirmOtherModel, ImportResult& result) {
  result = ImportResult{};
  try {
    ManageProfile mp(&pd, pszPrinter, nullptr, nullptr);
    if (!mp.Store().OpenQvpBytes(bytes.data(), bytes.size())) {
      result.error = "Please enter a valid file. (" + mp.FileError() + ")";
      return false;
    }
    QVP_FILE_HEADER header{};
    if (!mp.LoadProfileHeader(&header) || std::memcmp(header.magic, "QVP\0", 4) != 0) {
      result.error = "Please enter a valid file.";
      return false;
    }
    // An empty confirmOtherModel counts as a refusal.
    if (IsOtherModelFile(mp, header, pd.GetDevModeW()) && !(confirmOtherModel && confirmOtherModel())) {
      result.error = "Some of the profile settings do not apply to this model.";
      return false;
    }

    CProfilLinkFromToReg list(nullptr, nullptr, &pd, nullptr, 0);
    list.Load();
    // The factory entry goes in before the loop, so that its number 0 and its name are taken when
    // the imported profiles look for theirs.
    if (list.FindByNumber(0) == nullptr) {
      PROFILE_ENTRY factory{};
      std::strcpy(factory.szName, "Factory Default");
      list.Append(&factory, false);
    }
    for (const QvpProfile& p : mp.Store().OpenFile().profiles) {
      // The factory entry is in the count too, so the test with > leaves room for PROFILE_USER_MAX
      // user profiles beside it.
      if (list.Count() > PROFILE_USER_MAX) {
        result.stoppedAtLimit = true;
        break;
      }
      QVP_PROFILE_HEADER ph{};
      if (!mp.LoadProfileInfo(p.header.szName, &ph)) continue;
      PROFILE_ENTRY entry = EntryFromFileProfile(ph);
      // Profiles added earlier in this loop are in the list already, so two of the same name in
      // one file become "Report" and "Report (1)".
      const std::string name = FreeName(list, FieldText(ph.szName, sizeof ph.szName));
      SetFieldText(entry.szName, sizeof entry.szName, name);
      entry.dwProfileId = list.NextFreeNumber();
      if (!StoreImportedProfile(mp, ph, static_cast<int>(entry.dwProfileId))) continue;
      if (list.Append(&entry, false) == nullptr) break;
      result.added.push_back(name);
    }
    mp.CloseProfile();
    // A file from which no profile was added leaves the saved list alone and still gives true,
    // with `added` empty.
    if (!result.added.empty() && !list.Save()) {
      result.error = "the profile list could not be saved";
      return false;
    }
    return true;
  } catch (...) {
    result.error = "out of memory";
    return false;
  }
}

namespace {

// A name in the 32-byte slot the store's list operations take.
using Slot = std::array<char, 32>;
char (*Slots(std::vector<Slot>& v))[32] { return reinterpret_cast<char (*)[32]>(v.data()); }

// The profiles to export in 32-byte slots: the named ones, or every user profile of the list.
bool ChooseProfiles(JWPROFQVP& store, const std::vector<std::string>& names, std::vector<Slot>& slots,
                    std::string& error) {
  const DWORD count = store.GetProfileDataFromModel(nullptr, nullptr);
  std::vector<std::string> chosen = names;
  if (chosen.empty()) {
    std::vector<Slot> all(count);
    store.GetProfileDataFromModel(Slots(all), nullptr);
    for (DWORD i = 0; i < count; ++i) {
      const PROFILE_ENTRY* e = store.GetProfileDataModel(all[i].data());
      // Number 0 is left out when the whole list is exported; a name the caller gives is not
      // tested for it.
      if (e != nullptr && e->dwProfileId != 0) chosen.emplace_back(FieldText(all[i].data(), 32));
    }
  }
  slots.assign(chosen.size(), Slot{});
  for (size_t i = 0; i < chosen.size(); ++i) {
    // Names are checked before the caller creates any output, so an unknown one ends the export
    // with no file begun.
    if (store.GetProfileDataModel(chosen[i].c_str()) == nullptr) {
      error = "no profile named \"" + chosen[i] + "\"";
      return false;
    }
    SetFieldText(slots[i].data(), 32, chosen[i]);
  }
  return true;
}

}  // namespace

bool ExportProfileFile(CApiPrinterData& pd, const WCHAR* pszPrinter, const WCHAR* pszFile,
                       const std::vector<std::string>& names, std::string& error) {
  try {
    ManageProfile mp(&pd, pszPrinter, nullptr, nullptr);
    std::vector<Slot> slots;
    if (!ChooseProfiles(mp.Store(), names, slots, error)) return false;
    if (mp.ExportProfiles(Slots(slots), static_cast<DWORD>(slots.size()), pszFile) != 0) {
      error = "the file could not be written";
      return false;
    }
    return true;
  } catch (...) {
    error = "out of memory";
    return false;
  }
}

bool ExportProfileBytes(CApiPrinterData& pd, const WCHAR* pszPrinter, const std::vector<std::string>& names,
                        std::vector<BYTE>& bytes, std::string& error) {
  try {
    JWPROFQVP store(&pd, pszPrinter, nullptr, nullptr);
    std::vector<Slot> slots;
    if (!ChooseProfiles(store, names, slots, error)) return false;
    if (!store.NewQvpBytes()) {
      error = store.FileError();
      return false;
    }
    store.ExportProfilesToQVP(nullptr, Slots(slots), static_cast<DWORD>(slots.size()));
    bytes = store.TakeQvpBytes();
    return true;
  } catch (...) {
    error = "out of memory";
    return false;
  }
}

}  // namespace qv::profile
