// Arbitrary bytes as the document start's outside input: the graphics library's replies to the
// private escapes (any length, any content) at STARTDOC on the demo printer, the application's
// document name and output name, and the stored virtual-mailbox list (count and two values).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DocumentEvent.h"
#include "PrintTimePrompt.h"
#include "PrinterCache.h"
#include "VmbSelectDlg.h"
#include "demo_printer.h"
#include "input_reader.h"
#include "platform/doc_event.h"
#include "platform/spooler.h"

namespace {

HANDLE Printer() { return qv::fuzz::OpenFuzzPrinter(); }

std::u16string Text(qv::fuzz::InputReader& in, size_t limit) {
  const size_t n = in.Take<std::uint8_t>() % (limit + 1);
  std::u16string s(n, u'\0');
  if (n != 0) in.Fill(s.data(), n * sizeof(char16_t));
  return s;
}

std::vector<BYTE> Blob(qv::fuzz::InputReader& in, size_t limit) {
  const size_t n = in.Take<std::uint16_t>() % (limit + 1);
  std::vector<BYTE> b(n);
  if (n != 0) in.Fill(b.data(), n);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::InputReader in(data, size);
  const std::u16string docName = Text(in, 300);
  const std::u16string output = Text(in, 8);
  CPrintTimePrompt::ProposedPdfName(docName);
  CPrintTimePrompt::IsNetworkPortName(output);

  const DWORD count = in.Take<std::uint16_t>() % 300;
  const std::vector<BYTE> first = Blob(in, 2 * 98 + 7);
  const std::vector<BYTE> second = Blob(in, 98 + 3);
  std::vector<qv::lists::VMB_RECORD> list;
  CVmbSelectDlg::AssembleList(count, first, second, list);

  // Each escape answers with its own reply bytes, or not at all.
  struct Reply {
    bool answers;
    std::vector<BYTE> bytes;
  };
  std::vector<Reply> replies;
  for (int i = 0; i < 7; ++i) replies.push_back({(in.Take<std::uint8_t>() & 1) != 0, Blob(in, 64)});
  HDC dc = reinterpret_cast<HDC>(static_cast<intptr_t>(0x5100));
  qv::platform::SetEscapePeer(dc, [&replies](int id, int, const void*, int cbOut, void* out) {
    const int k = id - QV_CUSTOMBOXINFO_ESC;
    if (k < 0 || k >= 7 || !replies[k].answers) return 0;
    if (out != nullptr && !replies[k].bytes.empty()) {
      std::memcpy(out, replies[k].bytes.data(), std::min<size_t>(replies[k].bytes.size(), cbOut));
    }
    return 1;
  });
  DOCINFOW di{sizeof(DOCINFOW), docName.c_str(), output.c_str(), nullptr, 0};
  DOCINFOW* pdi = &di;
  DrvDocumentEvent(Printer(), dc, DOCUMENTEVENT_STARTDOC, sizeof pdi, &pdi, 0, nullptr);
  qv::platform::SetEscapePeer(dc, {});
  ClearThreadPrinterCache();
  return 0;
}
