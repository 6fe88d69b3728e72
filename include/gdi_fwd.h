// GDI and window types that the interfaces pass by handle or pointer only.
// The platform's gdi.h defines them; until a component includes it, these declarations let the
// interface headers name them without pulling in the whole drawing layer.
#pragma once

#include "platform/types.h"

#if __has_include("platform/gdi.h")
#include "platform/gdi.h"
#else
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HBITMAP);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HRGN);
QV_DECLARE_HANDLE(HPALETTE);
QV_DECLARE_HANDLE(HGDIOBJ);
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HICON);

struct LOGBRUSH;
struct LOGFONTA;
struct LOGFONTW;
struct BITMAPINFO;
struct BITMAPINFOHEADER;
struct RGBQUAD;
struct RGNDATA;
struct GLYPHMETRICS;
struct MAT2;
struct ABC;
struct KERNINGPAIR;
struct TEXTMETRICW;
struct TEXTMETRICA;
struct COLORADJUSTMENT;
#endif
