// A fake popup manager for the question tests: it owns the printer's manager mailslot, reads one
// request there and writes the given answer on the reply slot the request names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "popup/PopupClient.h"

namespace qv::popup_test {

class FakePopupManager {
 public:
  // readTimeout in milliseconds: how long the manager waits for the request.
  FakePopupManager(const std::u16string& slot, DWORD answer, DWORD readTimeout) {
    m_slot = CreateMailslotW(slot.c_str(), 0, readTimeout, nullptr);
    if (m_slot == INVALID_HANDLE_VALUE) return;
    m_peer = std::thread([this, answer] {
      DWORD n = 0;
      if (!ReadFile(m_slot, &seen, sizeof seen, &n, nullptr)) return;
      received = n;
      HANDLE reply = CreateFileW(seen.szReplySlot, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD a = answer, w = 0;
      WriteFile(reply, &a, sizeof a, &w, nullptr);
      CloseHandle(reply);
    });
  }
  ~FakePopupManager() { Finish(); }
  FakePopupManager(const FakePopupManager&) = delete;
  FakePopupManager& operator=(const FakePopupManager&) = delete;

  bool Ok() const { return m_slot != INVALID_HANDLE_VALUE; }
  // Waits for the manager's one request and closes its slot; received and seen are then final.
  void Finish() {
    if (m_peer.joinable()) m_peer.join();
    if (m_slot != INVALID_HANDLE_VALUE) CloseHandle(m_slot);
    m_slot = INVALID_HANDLE_VALUE;
  }

  DWORD received = 0;
  POPUP_REQUEST seen{};

 private:
  HANDLE m_slot = INVALID_HANDLE_VALUE;
  std::thread m_peer;
};

}  // namespace qv::popup_test
