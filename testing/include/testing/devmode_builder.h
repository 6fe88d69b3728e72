// Builds DEVMODEs with a private section chain in a byte buffer, for tests.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/devmode.h"
#include "platform/types.h"
#include "private_section.h"

namespace qv::testing {

// A DEVMODEW of dmSize + dmDriverExtra bytes owned as a byte buffer.
class DevModeBuffer {
 public:
  // A zeroed public part (dmSize 220, dmSpecVersion 0x401, driver 0x103) with an empty private area.
  explicit DevModeBuffer(WORD driverExtra = PRIVATE_DATA_SIZE);
  // Takes the bytes as they are (for malformed input).
  static DevModeBuffer FromBytes(std::vector<BYTE> bytes);

  DEVMODEW* get() { return reinterpret_cast<DEVMODEW*>(bytes_.data()); }
  const DEVMODEW* get() const { return reinterpret_cast<const DEVMODEW*>(bytes_.data()); }
  DEVMODEW* operator->() { return get(); }
  BYTE* privateArea() { return bytes_.data() + get()->dmSize; }
  std::size_t size() const { return bytes_.size(); }
  std::vector<BYTE>& bytes() { return bytes_; }

  // Writes a section (header from id, sub-id, size and version, data zero or copied) at the
  // end of the chain; false when it does not fit.
  bool AppendSection(WORD id, WORD subId, DWORD size, WORD version = PRIVATE_DATA_VERSION,
                     const void* data = nullptr, std::size_t dataSize = 0);
  // Writes raw bytes into the private area at an offset (for broken chains).
  void WritePrivate(DWORD offset, const void* data, std::size_t size);

 private:
  struct Raw {};
  explicit DevModeBuffer(Raw) {}
  std::vector<BYTE> bytes_;
};

// The default layout: 2268 bytes with the main section (1008), the prologue/epilogue (24),
// watermark (196), poster (304) and security-watermark (196) sections; the main and poster
// sections carry the defaults the tests rely on (pages per sheet 1, tile layout 0x10001).
DevModeBuffer MakeDefaultDevMode();

}  // namespace qv::testing
