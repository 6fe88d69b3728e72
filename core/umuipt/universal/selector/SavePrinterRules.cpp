#include "SavePrinterRules.h"

#include "CommitRememberedPrinter.h"
#include "platform/registry.h"

namespace saveprinter {

bool IsValidPrinterName(std::u16string_view name) { return name.find_first_of(u"!\\,") == std::u16string_view::npos; }

std::u16string RemoveSpaces(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c != u' ') out.push_back(c);
  }
  return out;
}

std::u16string FreePrinterName(std::u16string_view base, const std::function<bool(std::u16string_view)>& exists) {
  if (base.empty()) return {};
  std::u16string candidate(base);
  for (int n = 2; exists(candidate); ++n) {
    if (n > kLastNameNumber) return {};
    const std::string number = std::to_string(n);
    candidate = std::u16string(base) + u" (" + std::u16string(number.begin(), number.end()) + u")";
  }
  return candidate;
}

std::u16string ProposedQueueName(std::u16string_view model, bool oemId, std::u16string_view prefix) {
  if (oemId) return std::u16string(model) + u" QV";
  if (prefix.empty()) return std::u16string(model);
  return std::u16string(prefix) + std::u16string(model) + u" QV";
}

std::u16string RecentNickName(std::u16string_view model, bool oemId, std::u16string_view prefix) {
  return oemId ? std::u16string() : ProposedQueueName(model, false, prefix);
}

std::string UniversalMdxName(const std::string& found, bool colour, bool oemId, int oemResId) {
  if (found.find("ZUVOR") == std::string::npos) return found;
  if (oemId && oemResId == 1) return colour ? "ZUVOR60.MDX" : "ZUVOR50.MDX";
  if (oemId && oemResId == 2) return colour ? "ZUVOR40.MDX" : "ZUVOR30.MDX";
  return colour ? "ZUVOR20.MDX" : "ZUVOR10.MDX";
}

std::u16string MdxPath(const std::u16string& name, const std::u16string& driverDirectory) {
  return name.find(u'\\') != std::u16string::npos ? name : driverDirectory + name;
}

std::vector<BoundValue> BoundValues(const BoundDevice& device) {
  return {
      {"UniversalDriverOFF", REG_DWORD, 1, {}},
      {"UniversalDriverColorMode", REG_DWORD, device.colour ? 1u : 0u, {}},
      {"UniversalMDXFile", REG_SZ, 0, device.mdxPath},
      {"UniversalModelName", REG_SZ, 0, device.model},
      {"UniversalDriverInstalled", REG_DWORD, 1, {}},
      {"UniversalLastKnownPrinterName", REG_SZ, 0, device.model},
      {"UniversalLastKnownPrinterPort", REG_SZ, 0, device.address},
      {"UniversalCalledOnceByApp", REG_DWORD, 0, {}},
      {"UniversalCalledOnceByPrintProp", REG_DWORD, 0, {}},
      {"UniversalVovarizDevice", REG_DWORD, 1, {}},
  };
}

bool CopiesSnmpSetting(std::u16string_view community) { return community != u"public"; }

bool IsTypedHostName(std::u16string_view text) {
  if (text.empty() || text.size() > 15) return false;
  for (char16_t c : text) {
    const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    const bool ok = (lower >= u'a' && lower <= u'z') || (lower >= u'0' && lower <= u'9') || lower == u'_' || lower == u'-';
    if (!ok) return false;
  }
  return true;
}

bool IsTypedAddress(std::u16string_view text, const std::function<bool(std::u16string_view)>& isIpAddress) {
  return IsTypedHostName(text) || (!text.empty() && isIpAddress && isIpAddress(text));
}

std::optional<DeviceDetails> SeedFromLastKnown(std::u16string_view name, std::u16string_view port,
                                               std::u16string_view driverName, bool vista) {
  if (name.empty() || port.empty()) return std::nullopt;
  DeviceDetails entry;
  entry.model = FieldText(!driverName.empty() && name.find(driverName) != std::u16string_view::npos ? port : name);
  entry.ipAddress = FieldText(PortForPrinterOn(std::u16string(port), vista).address);
  return entry;
}

}  // namespace saveprinter
