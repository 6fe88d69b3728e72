// GDI and window types that the interfaces pass by handle or pointer only. The platform's
// gdi.h and gdi_text.h define them; window handles that no platform header defines yet are
// declared here in a form that a later full definition agrees with.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

struct HICON__;
using HICON = HICON__*;
struct COLORADJUSTMENT;
