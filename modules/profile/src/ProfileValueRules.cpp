/*
 * Decides by name alone which printer values belong to a profile and which carry passwords, and
 * blanks the password bytes of a setup copy in place. The name tests are independent, so a "Jw"
 * value can pass both.
 */
#include "ProfileValueRules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

#include "printer_setup.h"
#include "printerdata/SetupSecrets.h"

namespace qv::profile {
namespace {

bool ContainsNoCase(std::string_view s, std::string_view what) {
  std::string a(s), b(what);
  // tolower is undefined for negative values, so each char goes through unsigned char first.
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

}  // namespace

bool IsProfileValueName(std::string_view name) {
  return name.starts_with("Jw") || name.starts_with(kSetupValue) || name.starts_with(kDevModeValue);
}

bool HoldsPasswords(std::string_view name) {
  return name.starts_with("JwManageUserID") || name.starts_with("JwUBOX") || name.starts_with("JwUBox") ||
         ContainsNoCase(name, "secret") || ContainsNoCase(name, "password");
}

void ClearSetupPasswords(std::span<BYTE> setup) {
  for (size_t i = 0; i < setup.size(); ++i) {
    // The secret test is asked about one byte at a time, so a field that the end of the span cuts
    // is still cleared as far as it goes.
    if (qv::printerdata::IsSetupSecret(i, 1)) setup[i] = 0;
  }
  // The administrator password the prompt leaves in the block, and the typed password handed
  // over to the job.
  constexpr size_t kAdminAt = offsetof(PRINTER_SETUP_BLOCK, reserved160);
  constexpr size_t kAdminSize = sizeof(PRINTER_SETUP_BLOCK::reserved160);
  constexpr size_t kHandOverAt = 1356, kHandOverEnd = offsetof(PRINTER_SETUP_BLOCK, text1396);
  // The bound on setup.size() allows a copy shorter than the block.
  for (size_t i = kAdminAt; i < kAdminAt + kAdminSize && i < setup.size(); ++i) setup[i] = 0;
  for (size_t i = kHandOverAt; i < kHandOverEnd && i < setup.size(); ++i) setup[i] = 0;
}

}  // namespace qv::profile
