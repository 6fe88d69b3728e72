// The passwords of a stored list (login passwords of the user-ID list, box passwords of the
// user-box list) are not kept in the list's records: the records carry their password fields
// blank, and a value beside the list holds the passwords sealed for the current user with the
// platform's data protection, each with the key of its entry. A record that carries a password
// of its own (written by an older writer) keeps it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::lists {

struct KeyedSecret {
  std::string key;
  std::string secret;
};

// The sealed form of the secrets, bound to `purpose` (the value's name); empty when no secret
// is set. False when sealing failed.
bool SealListSecrets(const std::vector<KeyedSecret>& secrets, const char* purpose, std::vector<BYTE>& sealed);
// The secrets of a sealed value; empty when it does not unseal (damaged, another user's,
// another purpose) or is malformed.
std::vector<KeyedSecret> UnsealListSecrets(std::span<const BYTE> sealed, const char* purpose);
// Clears a text's bytes before it is freed.
void WipeText(std::string& text);

}  // namespace qv::lists
