// The settings-lock password as the printer data keeps it lives in the shared core, so that
// every library with a password dialog reads it the same way; the tabs use it by these names.
#pragma once

#include "printerdata/StoredPassword.h"

namespace fsmain {

using qv::printerdata::kLockPasswordValue;
using qv::printerdata::kStoredPasswordBytes;
using qv::printerdata::PasswordText;
using qv::printerdata::ReadStoredPassword;
using qv::printerdata::SamePassword;

}  // namespace fsmain
