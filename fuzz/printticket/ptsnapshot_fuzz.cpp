// The DEVMODE snapshot a ticket carries, decoded and put in place of the DEVMODE being built.
// The first byte chooses the input's form: even, the rest is the snapshot's text (UTF-8) as a
// ticket would hold it; odd, the rest is a DEVMODE's bytes, encoded as the driver would encode
// them, so that arbitrary DEVMODEs reach the restore. A snapshot taken must keep the layout,
// the box password, the storage code and the lock-release bytes of the DEVMODE it replaces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CPTPCSupport.h"
#include "IQvPT2DM.h"
#include "platform/text.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 64 * 1024) return 0;
  static qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm.get(), PRIVATE_DATA_ID_MAIN, 0));
  std::memcpy(main->text854, "mine", 5);
  std::memcpy(main->accessCode, "1111", 5);
  main->lockOpened = 0x11;
  main->unlocked = 0x22;

  std::u16string text;
  if (data[0] % 2 == 0) {
    text = qv::U16FromUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  } else {
    CPTPCSupport support;
    const DWORD length = support.Base64EncodedLength(static_cast<DWORD>(size - 1), PT_BASE64_NOCRLF);
    std::string encoded(length + 1, '\0');
    DWORD out = length + 1;
    if (!support.Base64Encode(data + 1, static_cast<DWORD>(size - 1), encoded.data(), &out, PT_BASE64_NOCRLF)) return 0;
    encoded.resize(out);
    text.assign(encoded.begin(), encoded.end());
  }
  IQvPT2DM converter(&pd);
  std::vector<BYTE> bytes;
  if (!converter.DecodeSnapshot(text.c_str(), text.size(), dm->dmSize, dm->dmDriverExtra, &bytes)) return 0;
  if (bytes.size() != dm.size()) __builtin_trap();
  if (!IQvPT2DM::RestoreSnapshot(bytes, dm.get())) return 0;
  main = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm.get(), PRIVATE_DATA_ID_MAIN, 0));
  if (!main || std::strcmp(main->text854, "mine") != 0 || std::strcmp(main->accessCode, "1111") != 0 ||
      main->lockOpened != 0x11 || main->unlocked != 0x22)
    __builtin_trap();
  return 0;
}
