// A library whose dialog resources serve as property-sheet pages in the window-system tests.
#include "platform/types.h"

extern "C" [[gnu::visibility("default")]] int QvSheetTestPages() { return 3; }
