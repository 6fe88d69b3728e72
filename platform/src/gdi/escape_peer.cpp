/*
 * Keeps one callable per device context handle and forwards ExtEscape to it, answering 0 for a
 * handle that has none; one mutex guards the map.
 */
#include <map>
#include <mutex>

#include "platform/doc_event.h"

namespace {

struct Peers {
  std::mutex lock;
  std::map<HDC, qv::platform::EscapePeer> byDc;
};
Peers& AllPeers() {
  static Peers p;
  return p;
}

}  // namespace

namespace qv::platform {

void SetEscapePeer(HDC hdc, EscapePeer peer) {
  Peers& p = AllPeers();
  std::lock_guard g(p.lock);
  if (peer) {
    p.byDc[hdc] = std::move(peer);
  } else {
    p.byDc.erase(hdc);
  }
}

}  // namespace qv::platform

int ExtEscape(HDC hdc, int nEscape, int cbInput, LPCSTR lpszInData, int cbOutput, LPSTR lpszOutData) {
  qv::platform::EscapePeer peer;
  {
    Peers& p = AllPeers();
    std::lock_guard g(p.lock);
    auto it = p.byDc.find(hdc);
    if (it == p.byDc.end()) return 0;
    // Copied so that the call below runs unlocked: a peer may itself call SetEscapePeer or
    // ExtEscape without deadlock.
    peer = it->second;
  }
  // A negative size is no buffer.
  if (cbInput < 0) cbInput = 0;
  if (cbOutput < 0) cbOutput = 0;
  return peer(nEscape, cbInput, lpszInData, cbOutput, lpszOutData);
}
