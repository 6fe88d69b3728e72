// POPUP_REQUEST: the message written to the popup manager's mailslot (1660 bytes). The answer
// is one u32 on the reply mailslot: the MessageBox result.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct POPUP_REQUEST {
  DWORD cbSize;               // 1660
  DWORD dwKind;               // every caller passes 0
  DWORD dwStyle;              // MessageBox style
  BYTE reserved[8];
  WCHAR szCaption[260];       // at most 259 characters, rest zero
  WCHAR szText[300];          // at most 299 characters; lines separated by a line feed
  WCHAR szReplySlot[260];     // full name of the reply mailslot
};
static_assert(sizeof(POPUP_REQUEST) == 1660);
static_assert(offsetof(POPUP_REQUEST, dwKind) == 4);
static_assert(offsetof(POPUP_REQUEST, dwStyle) == 8);
static_assert(offsetof(POPUP_REQUEST, reserved) == 12);
static_assert(offsetof(POPUP_REQUEST, szCaption) == 20);
static_assert(offsetof(POPUP_REQUEST, szText) == 540);
static_assert(offsetof(POPUP_REQUEST, szReplySlot) == 1140);

inline constexpr char16_t POPUP_MAILSLOT_PREFIX[] = u"\\\\.\\mailslot\\vovarizdrel\\qwpopupmanager\\popup";
inline constexpr char16_t POPUP_REPLY_MAILSLOT_PREFIX[] = u"\\\\.\\mailslot";
