// BRAXOL paper, media and source commands (SCSZ, SPSZ, MTYP, PSRC or CASS) and the output paper
// code the size rules share.
#include <cstdio>

#include "CPDLInit.h"
#include "ModelRecords.h"
#include "PdlJobView.h"
#include "model_record.h"

using qv::pdl::PAPER_CODE_CUSTOM;
using qv::pdl::PdlJobView;

namespace {

bool UserSizeCode(LONG c) { return c >= 288 && c <= 291; }

}  // namespace

qv::pdl::BRAXOL_SIZE qv::pdl::BraxolPaperSize(LONG paper, bool a3Machine) {
  switch (paper) {
    case 1: return {6, 0};
    case 3: case 4: return {12, 0};
    case 5: return {7, 0};
    case 6: return {50, 0};
    case 7: return {5, 0};
    case 8: return {a3Machine ? 10 : 8, 0};
    case 9: return {8, 0};
    case 11: return {13, 0};
    case 12: return {a3Machine ? 11 : 8, 0};
    case 13: return {9, 0};
    case 14: return {51, 0};
    case 19: return {16, 0};
    case 20: return {2, 0};
    case 27: return {3, 0};
    case 28: return {4, 0};
    case 30: return {30, 0};
    case 37: return {1, 0};
    case 38: return {17, 0};
    case 43: return {31, 0};
    case 256: return {19, 0};
    case 257: return {14, 0};
    case 258: return {15, 0};
    case 259: return {18, 0};
    case 260: return {17, 0};
    case 267: return {31, 0};
    case 268: return {32, 0};
    case 269: return {21, 0};
    case 270: return {10, 7};
    case 271: return {20, 0};
    case 272: return {22, 0};
    case 273: return {23, 0};
    case 274: return {24, 0};
    case 275: return {11, 5};
    case 276: return {8, 5};
    case 277: return {9, 6};
    case 278: return {8, 7};
    case 279: return {52, 0};
    case 280: return {53, 0};
    case 281: return {33, 0};
    case 283: return {36, 0};
    case 284: return {37, 0};
    case 285: return {38, 0};
    case 286: return {39, 0};
    case 287: return {40, 0};
    case 288: case 289: case 290: case 291: case 296: return {19, 0};
    case 292: return {42, 0};
    default: return {paper < PAPER_CODE_CUSTOM ? 8 : 19, 0};
  }
}

namespace {

int MediaTypeCode(DWORD type, bool unspecified) {
  if (type >= 257 && type <= 265) return static_cast<int>(type - 252);
  if (type >= 266 && type <= 273) return static_cast<int>(type - 245);
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 276: return 4;
    case 277: return 3;
    case 284: case 285: return 0;
    case 286: return 14;
    case 287: return 15;
    case 288: return 16;
    case 289: return 17;
    case 290: return 99;
    default: return unspecified ? 99 : 0;
  }
}

}  // namespace

int qv::pdl::BraxolSourceCode(LONG s, LONG customUi) {
  switch (s) {
    case 1: case 14: return 1;
    case 2: return 3;
    case 3: return 2;
    case 4: return 0;
    case 5: return 99;
    case 7: return 100;
    case 11: return 5;
    case 257: return 4;
    case 258: return customUi == 12 ? 4 : 5;
    case 259: return customUi == 12 ? 4 : 6;
    case 260: return 99;
    case 261: case 267: return 6;
    case 262: return 0;
    case 263: case 264: return 3;
    case 265: return 4;
    case 266: return 5;
    case 268: return 2;
    case 269: return 3;
    case 270: return 4;
    case 271: return 5;
    case 272: case 276: return 7;
    case 273: return 3;
    case 274: return 4;
    case 275: return 6;
    default: return 100;
  }
}

LONG CPDLInit::GetOutputPaperCode(CApiPrintJob* job) const { return PdlJobView(job).OutputPaperCode(); }

void CPDLInit::SendCustomPaperSize(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.main == nullptr || v.dm == nullptr) return;
  const bool scaled = !v.Unscaled();
  const MD_MEDIA_SIZE* size = v.PrintSize();
  LONG code;
  if (!scaled) {
    code = v.dm->dmPaperSize;
    if (code > PAPER_CODE_CUSTOM || UserSizeCode(code)) code = PAPER_CODE_CUSTOM;
  } else {
    code = size != nullptr ? size->ValueID : PAPER_CODE_CUSTOM;
    if (UserSizeCode(code)) code = PAPER_CODE_CUSTOM;
  }
  if (code != PAPER_CODE_CUSTOM && code != 256) return;
  DWORD width = scaled ? v.main->customWidth : v.main->paperCustomWidth;
  DWORD length = scaled ? v.main->customLength : v.main->paperCustomLength;
  const bool inches = ((scaled ? v.main->customUnit : v.main->paperFlags) & 0xF) == 0;
  double w, l;
  if (size != nullptr && UserSizeCode(size->ValueID)) {
    // A user size of the model's list: its page size in tenths of a millimetre.
    width = size->PageSize[0];
    length = size->PageSize[1];
    w = inches ? width / 254.0 : width / 10.0;
    l = inches ? length / 254.0 : length / 10.0;
  } else {
    w = inches ? width / 1000.0 : width / 10.0;
    l = inches ? length / 1000.0 : length / 10.0;
  }
  PutF(job, inches ? "SCSZ %.2f,%.2f,i;" : "SCSZ %.2f,%.2f,m;", w, l);
}

void CPDLInit::SendPaperSize(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const qv::pdl::BRAXOL_SIZE s = qv::pdl::BraxolPaperSize(v.OutputPaperCode(), v.Has("A3Machine"));
  if (s.second != 0) {
    PutF(job, "SPSZ%d,%d;", s.code, s.second);
  } else {
    PutF(job, "SPSZ%d;", s.code);
  }
}

void CPDLInit::SendPaperSizeZero(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "SPSZ0,0;");
}

void CPDLInit::SendMediaType(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.pd == nullptr || v.dm == nullptr || v.pd->GetModelRecord(MDT_MEDIA_TYPE, 0) == nullptr) return;
  int code = MediaTypeCode(v.dm->dmMediaType, v.Has("UnspecifiedMTSupport"));
  if (v.main != nullptr && ((v.main->coverFlags | v.main->pageInsertFlags | v.main->transparencyFlags) & 1u) != 0) {
    code = 0;
  }
  // The setup's media flags (offset 212), bit 2: a media type of 0 is not sent.
  if (code == 0 && v.setup != nullptr && (v.setup->pclxlOptions & 4u) != 0) return;
  PutF(job, "MTYP%d;", code);
}

void CPDLInit::SendPaperSource(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.pd == nullptr || v.dm == nullptr) return;
  const auto source = static_cast<DWORD>(static_cast<WORD>(v.dm->dmDefaultSource));
  DWORD value = 0;
  // A PCL5e source command of its own: the output module sends it.
  if (v.pd->GetPdlCommand(2, 1, source, &value, nullptr) != 0) return;
  int code;
  if (v.pd->GetPdlCommand(4, 1, source, &value, nullptr) == 1) {
    code = static_cast<int>(value);
  } else {
    code = qv::pdl::BraxolSourceCode(v.DefaultSource(), v.Feature("CustomUI"));
  }
  if (v.Has("CASSCmd")) {
    if (code == 99) code = 4;
    if (code == 100) code = 1;
    PutF(job, "CASS%d;", code);
  } else {
    PutF(job, "PSRC%d;", code);
  }
}
