// Low-level RC4 of libcrypto: the EVP form needs the legacy provider, which a system may not
// load; the key-schedule API is still part of libcrypto 3.
#include "platform/rc4.h"

#include "crypto/libcrypto.h"

namespace qv::platform {

struct Rc4Cipher::State {
  RC4_KEY key{};
  bool hasKey = false;
};

Rc4Cipher::Rc4Cipher() : state_(std::make_unique<State>()) {}

Rc4Cipher::~Rc4Cipher() {
  // The schedule is key material.
  volatile BYTE* p = reinterpret_cast<volatile BYTE*>(&state_->key);
  for (std::size_t i = 0; i < sizeof(state_->key); ++i) p[i] = 0;
}

bool Rc4Cipher::SetKey(const BYTE* key, std::size_t length) {
  state_->hasKey = false;
  if (key == nullptr || length == 0 || length > 256) return false;
  const crypto::LibCrypto* c = crypto::Crypto();
  if (c == nullptr) return false;
  c->RC4_set_key(&state_->key, static_cast<int>(length), key);
  state_->hasKey = true;
  return true;
}

bool Rc4Cipher::HasKey() const { return state_->hasKey; }

void Rc4Cipher::Apply(BYTE* data, std::size_t length) {
  if (!state_->hasKey || data == nullptr || length == 0) return;
  // A key was set, so libcrypto is open.
  crypto::Crypto()->RC4(&state_->key, length, data, data);
}

}  // namespace qv::platform
