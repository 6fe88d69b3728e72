// How a text run reaches the printer (the values 1 to 4 are the DEVMODE's TrueType options).
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

inline constexpr int TEXT_KIND_IMAGE = 5;     // every glyph a one-bit image
inline constexpr int TEXT_KIND_RENDERED = 7;  // the whole run one image drawn by the font manager
inline constexpr int TEXT_KIND_NONE = 255;    // nothing visible

// The foreground mix that marks text a watermark module or a wrapped plug-in drew.
inline constexpr UINT XL_OVERLAY_MIX = 0x00A803A9;
