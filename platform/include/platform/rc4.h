// RC4 (ARC4) stream cipher for the printer streams that the device deciphers itself.
// The key stream runs on from one Apply call to the next, so a stream may be enciphered
// piece by piece. RC4 is weak; it is offered only where a device requires it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/types.h"

namespace qv::platform {

class Rc4Cipher {
 public:
  Rc4Cipher();
  ~Rc4Cipher();
  Rc4Cipher(const Rc4Cipher&) = delete;
  Rc4Cipher& operator=(const Rc4Cipher&) = delete;

  // Key scheduling with 1 to 256 key bytes; false (and no key) for an empty or longer key.
  bool SetKey(const BYTE* key, std::size_t length);
  bool HasKey() const;
  // XORs the next key-stream bytes into data in place; nothing without a key.
  void Apply(BYTE* data, std::size_t length);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qv::platform
