// Stand-ins for DDI functions whose real bodies are still being written, so that QWUC31RT and
// the front end's tests link in the meantime. Whoever defines one of these in its own file
// deletes its stand-in here in the same change. Stand-ins draw nothing and report success; the
// document calls reach the job controller through the device.
#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "platform/errors.h"
