// Drawing players not yet written: each consumes its record and draws nothing.
#include "controller/CUserDriver.h"
#include "journal_records.h"

#define QV_PENDING_PLAYER(name, type)                                          \
  DWORD CUserDriver::name(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) { \
    DWORD consumed = 0;                                                        \
    ManageBuffer(pJob, pData, cb, &consumed, type);                            \
    return consumed;                                                           \
  }

QV_PENDING_PLAYER(DataTextOut, JREC_TEXTOUT)
QV_PENDING_PLAYER(DataBitBlt, JREC_BITBLT)
QV_PENDING_PLAYER(DataStretchBlt, JREC_STRETCHBLT)
QV_PENDING_PLAYER(DataStretchBltRop, JREC_STRETCHBLTROP)
QV_PENDING_PLAYER(DataPaint, JREC_PAINT)
QV_PENDING_PLAYER(DataLineTo, JREC_LINETO)
QV_PENDING_PLAYER(DataFillPath, JREC_FILLPATH)
QV_PENDING_PLAYER(DataStrokePath, JREC_STROKEPATH)
QV_PENDING_PLAYER(DataStrokeAndFillPath, JREC_STROKEANDFILLPATH)

DWORD CUserDriver::BitBltToStretchBlt(CApiPrintJob*, BYTE*, DWORD consumed) { return consumed; }
