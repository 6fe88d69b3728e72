/*
 * Loads the configuration library of a printer's driver and passes print events to its
 * DrvDocumentEvent function. Load resolves that function and stores the driver's filter; Send
 * relies on both and answers success without a call when there is no function or the filter omits
 * the event. AdaptDevMode and ReleaseDevMode pair up around creating or resetting a context: the
 * first keeps the driver's DEVMODE pointer in given_, the second hands it back and clears it.
 */
#include "DocumentEvents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Install.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace qv::host {

// Asks twice, first for the size, then for the data. The strings of DRIVER_INFO_2W point into buf,
// so the name is converted into library before buf goes.
bool ConfigLibrary(HANDLE printer, std::string& library, std::string& error) {
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  if (need == 0) return error = "the printer has no driver", false;
  std::vector<BYTE> buf(need);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), need, &need)) return error = "the printer's driver cannot be read", false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  if (!info->pConfigFile || !*info->pConfigFile) return error = "the driver names no configuration library", false;
  library = qv::Utf8FromU16(info->pConfigFile);
  return true;
}

const char* DocumentEventName(int event) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: return "CREATEDCPRE";
    case DOCUMENTEVENT_CREATEDCPOST: return "CREATEDCPOST";
    case DOCUMENTEVENT_RESETDCPRE: return "RESETDCPRE";
    case DOCUMENTEVENT_RESETDCPOST: return "RESETDCPOST";
    case DOCUMENTEVENT_STARTDOC: return "STARTDOC";
    case DOCUMENTEVENT_STARTPAGE: return "STARTPAGE";
    case DOCUMENTEVENT_ENDPAGE: return "ENDPAGE";
    case DOCUMENTEVENT_ENDDOC: return "ENDDOC";
    case DOCUMENTEVENT_ABORTDOC: return "ABORTDOC";
    case DOCUMENTEVENT_DELETEDC: return "DELETEDC";
    case DOCUMENTEVENT_ESCAPE: return "ESCAPE";
    case DOCUMENTEVENT_ENDDOCPOST: return "ENDDOCPOST";
    case DOCUMENTEVENT_STARTDOCPOST: return "STARTDOCPOST";
    case DOCUMENTEVENT_QUERYFILTER: return "QUERYFILTER";
    default: return "?";
  }
}

// event_ points into the module, so no event can be sent once it is freed; a pending
// ReleaseDevMode has to come first.
DocumentEvents::~DocumentEvents() {
  if (module_ != nullptr) FreeLibrary(module_);
}

bool DocumentEvents::Load(HANDLE printer, bool trace, std::string& error) {
  printer_ = printer;
  trace_ = trace;
  std::string library;
  std::string why;
  // Any failure here counts as a driver without document events, so the text in `why` is dropped
  // and `error` stays untouched.
  if (!ConfigLibrary(printer, library, why)) return true;
  std::u16string name;
  if (!StageLibrary(library, name, error)) return false;
  module_ = LoadLibraryW(name.c_str());
  if (module_ == nullptr) {
    // A driver whose configuration library is absent prints without document events; one that
    // is there and does not load is a broken installation.
    if (GetLastError() == ERROR_MOD_NOT_FOUND) return true;
    return error = "cannot load the configuration library " + library, false;
  }
  event_ = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(module_, "DrvDocumentEvent"));
  if (event_ == nullptr) return true;

  // Both names are needed later for CREATEDCPRE, so they are copied out of buf. A failed query
  // leaves the name empty and does not fail the load.
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need);
  if (need != 0 && GetPrinterDriverW(printer, nullptr, 2, buf.data(), need, &need)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
    if (info->pName != nullptr) driverName_ = info->pName;
  }
  GetPrinterW(printer, 2, nullptr, 0, &need);
  buf.assign(need, 0);
  if (need != 0 && GetPrinterW(printer, 2, buf.data(), need, &need)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    if (info->pPrinterName != nullptr) deviceName_ = info->pPrinterName;
  }

  constexpr UINT kRoom = 32;
  std::vector<BYTE> filter(offsetof(DOCEVENT_FILTER, aDocEventCall) + kRoom * sizeof(DWORD), 0);
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(filter.data());
  f->cbSize = static_cast<UINT>(filter.size());
  f->cElementsAllocated = kRoom;
  const int answer = event_(printer_, kFilterQueryDc, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                            static_cast<ULONG>(filter.size()), f);
  if (trace_) std::fprintf(stderr, "qvprint: DrvDocumentEvent QUERYFILTER -> %d\n", answer);
  // A driver that does not filter gets every event.
  if (answer == DOCUMENTEVENT_SUCCESS) {
    filtered_ = true;
    // The count comes from the driver, so it is capped at the slots allocated: 40 returned still
    // reads 32. Zero returned leaves wanted_ empty, and Send then skips every event.
    wanted_.assign(f->aDocEventCall, f->aDocEventCall + std::min(f->cElementsReturned, kRoom));
  }
  return true;
}

int DocumentEvents::Send(HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  if (event_ == nullptr) return DOCUMENTEVENT_SUCCESS;
  if (filtered_ && std::find(wanted_.begin(), wanted_.end(), static_cast<DWORD>(event)) == wanted_.end()) {
    return DOCUMENTEVENT_SUCCESS;
  }
  // Clears an older error code, which AdaptDevMode could otherwise report as the reason for a
  // refusal.
  SetLastError(0);
  const int answer = event_(printer_, hdc, event, cbIn, pvIn, cbOut, pvOut);
  if (trace_) std::fprintf(stderr, "qvprint: DrvDocumentEvent %s -> %d\n", DocumentEventName(event), answer);
  return answer;
}

bool DocumentEvents::AdaptDevMode(HDC hdc, std::vector<BYTE>& devmode, bool reset, std::string& error) {
  given_ = nullptr;
  if (event_ == nullptr) return true;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  int answer = 0;
  if (reset) {
    answer = Send(hdc, DOCUMENTEVENT_RESETDCPRE, sizeof dm, &dm, sizeof given_, &given_);
  } else {
    // No context exists yet, hence the null HDC below. The driver gets the names and the DEVMODE
    // in one struct, while a reset passes just the address of the DEVMODE pointer.
    DOCEVENT_CREATEDCPRE pre{driverName_.data(), deviceName_.data(), dm, FALSE};
    answer = Send(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof given_, &given_);
  }
  if (answer == DOCUMENTEVENT_FAILURE) {
    error = std::string("the driver refused the device context (") + (reset ? "ResetDC" : "CreateDC") + ", error " +
            std::to_string(GetLastError()) + ")";
    return false;
  }
  // given_ stays null when the driver offers no copy or the event is filtered out, and devmode is
  // then kept. The size test makes sure dmSize and dmDriverExtra lie inside the structure; a
  // dmSize of 220 with 100 extra bytes makes devmode 320 bytes long.
  if (given_ != nullptr && given_->dmSize >= offsetof(DEVMODEW, dmFields)) {
    const BYTE* p = reinterpret_cast<const BYTE*>(given_);
    devmode.assign(p, p + given_->dmSize + given_->dmDriverExtra);
  }
  return true;
}

void DocumentEvents::ReleaseDevMode(HDC hdc, bool reset) {
  if (event_ == nullptr) return;
  Send(hdc, reset ? DOCUMENTEVENT_RESETDCPOST : DOCUMENTEVENT_CREATEDCPOST, sizeof given_, &given_, 0, nullptr);
  given_ = nullptr;
}

}  // namespace qv::host
