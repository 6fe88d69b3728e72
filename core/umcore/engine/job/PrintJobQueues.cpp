// Data queued before the document start, and output collected in a temporary file and sent
// enciphered for devices that decipher the job themselves.
#include <cstring>
#include <string>
#include <vector>

#include "job/PrintJob.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/rc4.h"
#include "platform/temp_file.h"
#include "printer_setup.h"

namespace {

constexpr WORD kSetupEncipher = 0x2;
constexpr BYTE kLanguageVpdl = 3;
constexpr size_t kKeyTextOffset = 376;
constexpr size_t kKeyTextLength = 32;

}  // namespace

void CPrintJob::FlushQueuedData() {
  if (!(state_ & PRINTJOB_STATE_DOC_STARTED)) return;
  const bool rerun = (runFlags_ & PRINTJOB_RUN_RERUN) != 0;
  if (!fontQueue_.empty()) {
    WritePrinterData("VPDLBASE begin\n", 15);
    std::vector<VPDL_FONT_ITEM> items = fontQueue_;
    for (VPDL_FONT_ITEM& item : items) DispatchDownloadVpdlFont(&item);
    WritePrinterData("end\n", 4);
    if (!rerun) fontQueue_.clear();
  }
  if (!passThroughQueue_.empty()) {
    for (const auto& block : passThroughQueue_) {
      WritePrinterData(block.data(), static_cast<DWORD>(block.size()));
    }
    // Sent once per document: kept only for the replays of further copies, and for the second
    // pass of a manual-duplex job (the two starts of one document).
    MAIN_PRIVATE_DATA* main = MainSection();
    const bool manualDuplex = main != nullptr && (main->duplexFlags & 0x2);
    if (!rerun && (!manualDuplex || repeatToggle_ != 0)) passThroughQueue_.clear();
    repeatToggle_ = manualDuplex ? static_cast<BYTE>(repeatToggle_ ^ 1) : 0;
  }
}

void CPrintJob::BeginTempOutput() {
  PRINTER_SETUP_BLOCK* setup = printerData_ ? printerData_->GetPrinterSetup() : nullptr;
  if (setup == nullptr || !(setup->vpdlOptions & kSetupEncipher)) return;
  FlushPrinterData();
  state_ |= PRINTJOB_STATE_TEMP_OUTPUT;
  tempFile_ = INVALID_HANDLE_VALUE;
  // The same file for either platform's calls; created and opened in one step, so the name is
  // never opened a second time.
  WCHAR dir[260] = {};
  if (GetTempPathW(260, dir) == 0) return;
  tempFile_ = qv::platform::CreateTempFileHandle(dir, u"tmp", GENERIC_READ | GENERIC_WRITE,
                                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, nullptr);
}

void CPrintJob::EndTempOutput() {
  if (!(state_ & PRINTJOB_STATE_TEMP_OUTPUT)) return;
  FlushPrinterData();
  state_ &= ~PRINTJOB_STATE_TEMP_OUTPUT;
  PRINTER_SETUP_BLOCK* setup = printerData_ ? printerData_->GetPrinterSetup() : nullptr;
  char key[34] = {};
  bool wrap = false;
  if (setup != nullptr) {
    std::memcpy(key, reinterpret_cast<const BYTE*>(setup) + kKeyTextOffset, kKeyTextLength);
    key[32] = 0;
    wrap = setup->pdlCode == kLanguageVpdl;
  }
  if (tempFile_ != nullptr && tempFile_ != INVALID_HANDLE_VALUE) {
    if (EncodeFile(tempFile_, key, wrap) == 0 && outputError_ == 0 && key[0] == 0) {
      // Without a key the job would go out in clear: it is refused instead.
      outputError_ = ERROR_INVALID_DATA;
    }
    CloseHandle(tempFile_);
  }
  tempFile_ = nullptr;
}

DWORD CPrintJob::EncodeFile(HANDLE hFile, const char* key, bool wrap) {
  const size_t keyLength = key != nullptr ? std::strlen(key) : 0;
  qv::platform::Rc4Cipher rc4;
  if (!rc4.SetKey(reinterpret_cast<const BYTE*>(key), keyLength)) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  const DWORD fileSize = GetFileSize(hFile, nullptr);
  std::vector<BYTE> piece(sizeof(DRAW_PASSTHROUGH) + kPieceSize, 0);
  auto* escape = reinterpret_cast<DRAW_PASSTHROUGH*>(piece.data());
  BYTE* data = piece.data() + sizeof(DRAW_PASSTHROUGH);
  escape->dwFlags = ESCAPE_FLAG_FIRST | ESCAPE_FLAG_ENCODED_PIECE;
  escape->cbTotal = fileSize;
  escape->cbChunk = kPieceSize;
  escape->dwChunkOffset = 0;
  escape->wHeaderWord = 0;
  SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
  DWORD total = 0;
  bool sentPiece = false;
  bool sentLast = false;
  DWORD n = 0;
  while (ReadFile(hFile, data, kPieceSize, &n, nullptr) && n > 0) {
    total += n;
    rc4.Apply(data, n);
    if (wrap) {
      if (n < kPieceSize) {
        escape->dwFlags |= ESCAPE_FLAG_LAST;
        escape->cbChunk = n;
        sentLast = true;
      }
      DispatchPassThrough(escape, static_cast<DWORD>(sizeof(DRAW_PASSTHROUGH) + escape->cbChunk));
      sentPiece = true;
      escape->dwFlags &= ~ESCAPE_FLAG_FIRST;
      escape->dwChunkOffset = total;
    } else {
      if (!WriteToPrinter(data, n) || !CaptureCopy(data, n)) {
        FailOutput();
        return 0;
      }
    }
  }
  if (wrap && sentPiece && !sentLast) {
    escape->dwFlags |= ESCAPE_FLAG_LAST;
    escape->cbChunk = 0;
    DispatchPassThrough(escape, static_cast<DWORD>(sizeof(DRAW_PASSTHROUGH)));
  }
  return total;
}
