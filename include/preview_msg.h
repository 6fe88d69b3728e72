// PREVIEW_MSG_HEADER: opens every message on the preview pipes, directly followed by its
// payload and written with one write call. Little-endian.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr DWORD PREVIEW_PIPE_MAGIC = 0xFF010310;

struct PREVIEW_MSG_HEADER {
  DWORD magic;    // PREVIEW_PIPE_MAGIC
  DWORD command;  // PREVIEW_CMD_*
  DWORD subCode;  // the payload's kind
  DWORD length;   // payload bytes; 0 for a header-only message
};
static_assert(sizeof(PREVIEW_MSG_HEADER) == 16);
static_assert(offsetof(PREVIEW_MSG_HEADER, command) == 4);
static_assert(offsetof(PREVIEW_MSG_HEADER, subCode) == 8);
static_assert(offsetof(PREVIEW_MSG_HEADER, length) == 12);
