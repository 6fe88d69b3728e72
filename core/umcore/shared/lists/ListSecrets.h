// The passwords of a stored list (login passwords of the user-ID list, box passwords of the
// user-box list) are not kept in the list's records: the records carry their password fields
// blank, and a value beside the list holds the passwords, each with the key of its entry,
// sealed with the machine's key of the platform's data protection. Every user of the printer
// opens it, so each user who prints is checked against the one registered password and sends
// it, while the store alone, copied elsewhere, shows none of them. A record that carries a
// password of its own (written by an older writer) keeps it.
//
// Lists saved before kept their passwords sealed for the saving user alone, under another
// value. That value is still read: when it opens (for the user who saved it) its passwords move
// into the shared value at once; for anyone else they are unknown, and no typed password
// matches them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ListValues.h"
#include "platform/types.h"

namespace qv::lists {

struct KeyedSecret {
  std::string key;
  std::string secret;
};

// The value names of one list's passwords: the shared value, and the older per-user one.
struct ListSecretValues {
  const char* shared;
  const char* perUser;
};

struct StoredSecrets {
  std::vector<KeyedSecret> secrets;
  // A sealed value was there and did not open: a key not among the secrets may have had one.
  bool unknown = false;
  StoredSecrets() = default;
  StoredSecrets(const StoredSecrets&) = delete;
  StoredSecrets& operator=(const StoredSecrets&) = delete;
  StoredSecrets(StoredSecrets&&) = default;
  StoredSecrets& operator=(StoredSecrets&&) = default;
  ~StoredSecrets();
  // The secret of a key; null when the key has none.
  const std::string* Find(const std::string& key) const;
};

// Reads the list's passwords, moving those of an older per-user value that opens into the
// shared value (a failed move leaves both values as they were).
StoredSecrets ReadListSecrets(ListValueStore& store, const ListSecretValues& values);
// Writes the shared value (removed when no secret is set). The older per-user value goes with
// it, unless `keepPerUser` (some passwords were unknown to this user: that value may still
// give them to the user who saved it). False when sealing or the write failed.
bool WriteListSecrets(ListValueStore& store, const ListSecretValues& values, const std::vector<KeyedSecret>& secrets,
                      bool keepPerUser);

// The sealed forms: `purpose` (the value's name) binds a sealed value to its use. Sealing is
// for every user of the machine; unsealing opens either scope. Empty when no secret is set
// (sealing) or the value does not open or is malformed (unsealing).
bool SealListSecrets(const std::vector<KeyedSecret>& secrets, const char* purpose, std::vector<BYTE>& sealed);
bool UnsealListSecrets(std::span<const BYTE> sealed, const char* purpose, std::vector<KeyedSecret>& secrets);
// Clears a text's bytes before it is freed.
void WipeText(std::string& text);

}  // namespace qv::lists
