// Fixed and nearly fixed sequences: the BRAXOL brackets, the PCL XL stream header line, the
// output-control pair, the end-of-job reset, the colour group brackets, the page staple mode,
// image refinement and the SEM6 line of the job headers.
#include <cstdio>

#include "CPDLInit.h"
#include "PdlJobView.h"

using qv::pdl::PdlJobView;

void CPDLInit::BeginBraxol(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "!R!");
}

void CPDLInit::EndBraxol(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "EXIT;");
}

void CPDLInit::SendPclXlStreamHeader(CApiPrintJob* job) {
  int protocolClass = 1, revision = 1;
  switch (PdlJobView(job).Feature("PCLXLVersion")) {
    case 20: protocolClass = 2, revision = 0; break;
    case 21: protocolClass = 2, revision = 1; break;
    case 30: protocolClass = 3, revision = 0; break;
    default: break;
  }
  PutF(job, ") HP-PCL XL;%d;%d;Comment qvdriver PCL XL stream\r\n", protocolClass, revision);
}

void CPDLInit::SendBraxolFOff(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "!R!F_OF;EXIT;");
}

void CPDLInit::SendBraxolFOn(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "!R!F_ON;EXIT;");
}

void CPDLInit::SendBraxolReset(CApiPrintJob* job) {
  if (IsBraxolEnabled(job) && PdlJobView(job).Has("JWJapanese")) Put(job, "!R!RES;EXIT;");
}

void CPDLInit::SendColorGroupStart(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "SCG;");
}

void CPDLInit::SendResetPage(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "RPG;");
}

void CPDLInit::SendStapleMode0(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "STM0;");
}

void CPDLInit::SendImageRefinement(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.Has("ColorPrinter") && v.Feature("ColorUIType") == 1) return;
  Put(job, (v.MainFlags() & MAIN_FLAG_QUALITY) != 0 ? "SIR2;" : "SIR0;");
}

void CPDLInit::SendBraxolSem6(CApiPrintJob* job) {
  if (IsBraxolEnabled(job)) Put(job, "!R!SEM6;EXIT;");
}
