// A plug-in's text and bitmap requests turned into the drawing objects and DRAW_* records of the
// output module (or the render module when the job prints in raster mode).
#pragma once

#include "CApiPlugIn.h"

class CApiPrintJob;

// The number of quarter turns (0-3) a placement angle in degrees stands for.
int PlugInQuarterTurns(LONG nAngle);

// Both send the record to the render module when bRaster is set, else to the output module; a
// missing module means nothing is sent. They answer false only when there is no job or request.
bool PlugInDrawText(CApiPrintJob* pJob, bool bRaster, const PLUGIN_TEXT* pText);
bool PlugInDrawBitmap(CApiPrintJob* pJob, CApiPlugInUtil_110* pUtil, bool bRaster, const PLUGIN_PLACEMENT* pPlacement);
