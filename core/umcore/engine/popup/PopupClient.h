// Questions to the user through the outside popup manager: one POPUP_REQUEST written to the
// manager's mailslot for the printer, the answer (a MessageBox result) read from a reply
// mailslot made for this one question. Blocks the calling thread until the answer comes or
// the wait runs out.
#pragma once

#include <string>

#include "platform/thread.h"
#include "platform/types.h"
#include "popup_request.h"

namespace qv::popup {

struct PopupTimings {
  DWORD sleepMs = 500;        // after every open and write attempt and between reply polls
  int attempts = 20;          // opens and writes
  double replyDays = 0.003472;  // about 300 seconds, as a variant-date difference
  void (*sleep)(DWORD) = Sleep;  // how the waits are made (tests count them)
};

// Server part S of the names: empty, or the server name with a client-side-rendering
// "\CSR|" mark turned into a plain "\\host".
std::u16string ServerPart(const std::u16string& serverName);
// "\\.\mailslot\vovarizdrel\qwpopupmanager\popup\" P, or "...popup" S "\" P.
std::u16string ManagerSlotName(const std::u16string& server, const std::u16string& printer);
// "\\.\mailslot\" P, or "\\.\mailslot" S "\" P.
std::u16string ReplySlotName(const std::u16string& server, const std::u16string& printer);

// Fills the request: kind, style, caption and text cut to their fields, the reply slot.
void FillRequest(POPUP_REQUEST* request, DWORD kind, DWORD style, const std::u16string& text,
                 const std::u16string& caption, const std::u16string& replySlot);

// True when the request was delivered (whether or not an answer came). *answer holds the
// style on entry and the reply on exit; without a reply in time it keeps the style. When the
// manager's mailslot does not exist no manager listens, and the call answers false at once
// rather than trying again for ten seconds; other failures to open or write are tried again.
bool SendPopupRequest(const std::u16string& server, const std::u16string& printer, DWORD kind,
                      DWORD* answer, const std::u16string& text, const std::u16string& caption,
                      const PopupTimings& timings = {});

}  // namespace qv::popup
