// GDI's document events as the print host plays them: the printer driver's configuration
// library is asked which events it wants (the filter query) and is then called at each of
// them in GDI's order around the device context and the document.
#pragma once

#include <string>
#include <vector>

#include "platform/doc_event.h"
#include "platform/types.h"

namespace qv::host {

// The configuration library the printer's driver names (its file name as the spooler keeps it).
bool ConfigLibrary(HANDLE printer, std::string& library, std::string& error);

class DocumentEvents {
 public:
  DocumentEvents() = default;
  ~DocumentEvents();
  DocumentEvents(const DocumentEvents&) = delete;
  DocumentEvents& operator=(const DocumentEvents&) = delete;

  // Loads the printer's configuration library and asks for its filter. A driver without a
  // configuration library (none named, or no such file) or without DrvDocumentEvent gets no
  // events (true); false only for a library file that is there but does not load.
  bool Load(HANDLE printer, bool trace, std::string& error);
  bool Active() const { return event_ != nullptr; }
  // Sends the event when the filter wants it; DOCUMENTEVENT_SUCCESS for one it does not want.
  int Send(HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

  // The new context's DEVMODE (CREATEDCPRE, or RESETDCPRE with `reset`): the driver's copy
  // replaces `devmode` when it gives one; the copy goes back with Release. False when the
  // driver fails the event.
  bool AdaptDevMode(HDC hdc, std::vector<BYTE>& devmode, bool reset, std::string& error);
  void ReleaseDevMode(HDC hdc, bool reset);

 private:
  HANDLE printer_ = nullptr;
  HMODULE module_ = nullptr;
  PFN_DrvDocumentEvent event_ = nullptr;
  std::vector<DWORD> wanted_;
  bool filtered_ = false;  // the filter answered: only its events are sent
  bool trace_ = false;
  DEVMODEW* given_ = nullptr;
  std::u16string driverName_, deviceName_;
};

const char* DocumentEventName(int event);

}  // namespace qv::host
