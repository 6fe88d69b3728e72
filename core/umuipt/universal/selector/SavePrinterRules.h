// The rules behind "Save to printers folder" and the typed address of the Search Printer page:
// names of the new queue, its model description, the values that bind it to one device, the
// address texts a user may type, and the entry the Recently Used page makes from the last known
// printer when its list is empty. No window and no spooler here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceDetails.h"
#include "platform/types.h"

namespace saveprinter {

inline constexpr size_t kNameEditChars = 128;
// How far "Name (N)" is counted before the name is given up as taken.
inline constexpr int kLastNameNumber = 9999;

// False when the name holds '!', '\' or ',' (the spooler's forbidden characters).
bool IsValidPrinterName(std::u16string_view name);
// Every U+0020 removed; other blanks stay.
std::u16string RemoveSpaces(std::u16string_view text);
// The base itself, else "base (2)", "base (3)" ...: the first that `exists` refuses. Empty
// when every candidate up to kLastNameNumber exists (or the base is empty).
std::u16string FreePrinterName(std::u16string_view base, const std::function<bool(std::u16string_view)>& exists);
// The proposed queue name of a model: OEM models "<model> QV"; others "<prefix><model> QV"
// with the maker prefix of the universal model list, or the bare model when it has none.
std::u16string ProposedQueueName(std::u16string_view model, bool oemId, std::u16string_view prefix);
// The nickname the Recently Used page gives a printer: empty for OEM models, else as above.
std::u16string RecentNickName(std::u16string_view model, bool oemId, std::u16string_view prefix);
// A model description name as found for the model; one of the universal descriptions (it holds
// "ZUVOR") becomes the edition's own by the colour flag, OEM models by their "OEMResID".
std::string UniversalMdxName(const std::string& found, bool colour, bool oemId, int oemResId);
// The name behind the driver directory, unless it is a path already (holds a backslash).
std::u16string MdxPath(const std::u16string& name, const std::u16string& driverDirectory);

// One value written into the new queue's printer data.
struct BoundValue {
  const char* name;
  DWORD type;  // REG_DWORD or REG_SZ
  DWORD number = 0;
  std::u16string text;
};
struct BoundDevice {
  bool colour = false;
  std::u16string mdxPath;
  std::u16string model;
  std::u16string address;  // as the user chose it: IP text or host name, not the port name
};
// The ten values that make a queue a queue of one fixed device, in the order they are written.
std::vector<BoundValue> BoundValues(const BoundDevice& device);
// Whether the queue's "SNMPSetting" goes along: only when the community is not "public".
bool CopiesSnmpSetting(std::u16string_view community);

// A typed host name: 1 to 15 characters, each an ASCII letter (either case), digit, '_' or '-'.
bool IsTypedHostName(std::u16string_view text);
// An address the Search Printer page takes: a whole IPv4 or IPv6 text (by the caller's test)
// or a typed host name. A dot is only accepted inside an address.
bool IsTypedAddress(std::u16string_view text, const std::function<bool(std::u16string_view)>& isIpAddress);

// The entry the Recently Used page makes when its list is empty: from the last known printer's
// model name and address, both present. A name that holds the driver's name is replaced by the
// address. Before Vista a port text "IP_<IPv4>" gives the bare address.
std::optional<DeviceDetails> SeedFromLastKnown(std::u16string_view name, std::u16string_view port,
                                               std::u16string_view driverName, bool vista);

}  // namespace saveprinter
