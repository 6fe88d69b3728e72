// Engine (DDI) objects that interfaces name but do not look into; the platform's ddi.h defines
// them, and these declarations agree with its definitions so both may be included together.
#pragma once

struct SURFOBJ;
struct CLIPOBJ;
struct BRUSHOBJ;
struct PATHOBJ;
struct STROBJ;
struct FONTOBJ;
struct XLATEOBJ;
