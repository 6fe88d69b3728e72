// The universal driver's device check, run when a document starts and when the sheets open.
#pragma once

#include "CUniversalCheck.h"
