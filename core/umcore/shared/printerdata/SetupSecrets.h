// The passwords of the setup block (the fixed user login, in its short, long and job-control
// fields, and the two PDF passwords) are not stored in the "Setup" value: the stored block
// carries those fields zeroed, and the value "SetupSecrets" beside it holds them sealed with the
// machine's key of the platform's data protection, so that every user who prints on the
// printer sends the same login and secures a PDF with the same passwords. Every reader that
// keeps the block and may save it back takes them out of the sealed value; a stored block
// written before keeps a password it carries in clear until its next save seals it, and a value
// sealed before for its saving user alone opens for that user until a save of theirs seals it
// for everyone. A user's own copy of the block (a user who may not change the printer keeps
// one) is sealed for that user alone, as their own settings. The settings-lock password fields
// are stored empty and sealed nowhere: that password is kept only in its protected form.
#pragma once

#include <span>
#include <vector>

#include "platform/types.h"

namespace qv::printerdata {

inline constexpr char kSetupSecretsValue[] = "SetupSecrets";

// The bytes of `block` to store, with the secret fields zeroed, and the sealed secrets (empty
// when no secret field holds a password). False when sealing failed: nothing is to be written.
// Fields beyond the end of a shorter block are not there and stay out. The printer's block is
// sealed for every user; a user's own copy of it (`forEveryUser` false) for that user alone.
bool SealSetupSecrets(std::span<const BYTE> block, std::vector<BYTE>& stored, std::vector<BYTE>& sealed,
                      bool forEveryUser = true);

// Fills the empty secret fields of a block read from the store from the sealed value; one that
// does not unseal (damaged, sealed for another user alone) leaves them empty.
void RestoreSetupSecrets(std::span<BYTE> block, std::span<const BYTE> sealed);

// True when a save that has no secrets to seal must leave the stored sealed value as it is: the
// value holds passwords this user could not open, which its saving user still reads.
bool KeepUnopenedSecrets(std::span<const BYTE> storedSealed, std::span<const BYTE> newSealed);

// True when the byte range [offset, offset + size) of the block overlaps a secret field.
bool IsSetupSecret(size_t offset, size_t size);

}  // namespace qv::printerdata
