// Input: [escape selector] [output language] [capability bits] [output size] then the escape's
// input bytes. A fresh device per input (no printer behind it: no main section, the journal
// keeps what it writes as pending blocks until the device goes).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "escape/Escapes.h"

namespace {

const ULONG kEscapes[] = {QUERYESCSUPPORT,       GETPHYSPAGESIZE,       SETCOPYCOUNT,          PASSTHROUGH,
                          GETTECHNOLOGY,         EPSPRINTING,           POSTSCRIPT_DATA,       POSTSCRIPT_IGNORE,
                          GETDEVICEUNITS,        BEGIN_PATH,            CLIP_TO_PATH,          END_PATH,
                          DOWNLOADHEADER,        POSTSCRIPT_PASSTHROUGH, POSTSCRIPT_IDENTIFY,  POSTSCRIPT_INJECTION,
                          GET_PS_FEATURESETTING, SPCLPASSTHROUGH2,      QV_CUSTOMBOXINFO_ESC,  QV_CUSTOMBOXSET_ESC,
                          QV_JOBSTORAGEINFO_ESC, QV_OUTPUTINFO_ESC,     QV_PAPERINFO_ESC,      QV_STATUSMONITOR_ESC};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const ULONG escape = kEscapes[data[0] % (sizeof kEscapes / sizeof kEscapes[0])];
  auto dev = std::make_unique<CPrinter>(nullptr, nullptr, u"FILE:");
  dev->GetSetup()->pdlCode = data[1] % 8;
  dev->GetSetup()->dword92 = data[2];
  dev->m_injectDocStarted = dev->m_injectPageStarted = (data[2] & 0x80) != 0;
  const ULONG cjOut = data[3];
  std::vector<BYTE> in(data + 4, data + size);  // exactly the input's size
  std::unique_ptr<BYTE[]> out(cjOut ? new BYTE[cjOut] : nullptr);
  SURFOBJ so{};
  so.dhpdev = dev->AsPdev();
  so.iType = STYPE_DEVICE;
  CNtKernel::DrvEscape(&so, escape, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), cjOut, out.get());
  return 0;
}
