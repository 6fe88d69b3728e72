// Engine (DDI) objects that interfaces name but do not look into; the DDI layer defines them.
#pragma once

struct _SURFOBJ;
using SURFOBJ = _SURFOBJ;
struct _CLIPOBJ;
using CLIPOBJ = _CLIPOBJ;
struct _BRUSHOBJ;
using BRUSHOBJ = _BRUSHOBJ;
struct _PATHOBJ;
using PATHOBJ = _PATHOBJ;
struct _STROBJ;
using STROBJ = _STROBJ;
struct _FONTOBJ;
using FONTOBJ = _FONTOBJ;
struct _XLATEOBJ;
using XLATEOBJ = _XLATEOBJ;
