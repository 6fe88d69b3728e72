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

// Payload kinds (PREVIEW_MSG_HEADER::subCode).
inline constexpr DWORD PREVIEW_SUB_NONE = 0;
inline constexpr DWORD PREVIEW_SUB_DWORD = 5;
inline constexpr DWORD PREVIEW_SUB_TEXT_CHARS = 9;  // HELLO only: length counts characters
inline constexpr DWORD PREVIEW_SUB_TEXT = 10;
inline constexpr DWORD PREVIEW_SUB_PAGE_INFO = 201;
inline constexpr DWORD PREVIEW_SUB_PAGE_DATA = 202;

inline constexpr DWORD PREVIEW_CMD_HELLO = 101;
inline constexpr DWORD PREVIEW_CMD_FIRST_PAGE = 102;
inline constexpr DWORD PREVIEW_CMD_PREV_PAGE = 103;
inline constexpr DWORD PREVIEW_CMD_NEXT_PAGE = 104;
inline constexpr DWORD PREVIEW_CMD_LAST_PAGE = 105;
inline constexpr DWORD PREVIEW_CMD_PRINT = 106;
inline constexpr DWORD PREVIEW_CMD_CANCEL = 107;
inline constexpr DWORD PREVIEW_CMD_PIPE_NAME = 202;
inline constexpr DWORD PREVIEW_CMD_PAGE_DONE = 203;
inline constexpr DWORD PREVIEW_CMD_VALUE = 204;
inline constexpr DWORD PREVIEW_CMD_STATUS_TEXT = 205;
inline constexpr DWORD PREVIEW_CMD_CLOSE = 206;
inline constexpr DWORD PREVIEW_CMD_PAGE_INFO = 207;
inline constexpr DWORD PREVIEW_CMD_PAGE_DATA = 208;
inline constexpr DWORD PREVIEW_CMD_PAGE_END = 209;
inline constexpr DWORD PREVIEW_CMD_READY = 211;
inline constexpr DWORD PREVIEW_CMD_PING = 301;
inline constexpr DWORD PREVIEW_CMD_PONG = 302;

// Describes the bottom-up preview image that follows (8-bit grey or 24-bit BGR rows).
struct PREVIEW_PAGE_INFO {
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;  // 8 or 24
  DWORD bytesPerRow;   // image size / height
  DWORD imageSize;
};
static_assert(sizeof(PREVIEW_PAGE_INFO) == 20);

inline constexpr DWORD PREVIEW_CHUNK_MAX = 10239976;

// Opens one chunk of the image bytes; the chunk follows.
struct PREVIEW_PAGE_CHUNK {
  DWORD offset;
  DWORD size;  // at most PREVIEW_CHUNK_MAX
};
static_assert(sizeof(PREVIEW_PAGE_CHUNK) == 8);
