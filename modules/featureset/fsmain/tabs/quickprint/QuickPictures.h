// The pictures of the quick settings: which PNG of the resource library each one draws for the
// state of its setting, and whether it is drawn enabled. The page works out the model, lock
// and option conditions and hands them in. A picture id of 0 draws nothing.
#pragma once

#include "main_private_data.h"
#include "platform/types.h"

namespace quickprint {

struct QuickPicture {
  WORD id = 0;
  bool enabled = false;
};

QuickPicture OrientationPicture(short dmOrientation, const MAIN_PRIVATE_DATA& main, bool pageEnabled);

struct ColourPictureState {
  bool pageEnabled = true;
  bool printerType7 = false;
  bool monochromeOnlyModel = false;  // the model flag with the setup option that makes it binding
  bool monoLock = false;
  bool guiUnlocked = false;
  bool lockCoversColour = false;  // outside document mode, the settings lock covers colour
};
QuickPicture ColourPicture(const MAIN_PRIVATE_DATA& main, const ColourPictureState& s);

// `shownReverse` is the reverse-order bit as the picture shows it (the caller inverts it for a
// face-up bin); `enabled` as the collate rules give it.
QuickPicture CollatePicture(bool collate, bool shownReverse, bool enabled);

struct DuplexPictureState {
  bool pageEnabled = true;
  bool modelHasDuplex = true;      // a duplex unit, a standard one or manual duplex
  bool unitNotInstalled = false;   // an optional unit that the setup says is missing
  bool manualReadOnly = false;     // manual duplex on read-only printer data
  bool locked = false;             // the duplex lock
  bool booklet = false;
  WORD onBit = 0x1;
};
QuickPicture DuplexPicture(const MAIN_PRIVATE_DATA& main, const DuplexPictureState& s);

QuickPicture PagesPerSheetPicture(const MAIN_PRIVATE_DATA& main, bool pageEnabled, bool booklet, bool locked);

QuickPicture LeanTonePicture(const MAIN_PRIVATE_DATA& main, bool pageEnabled, bool available, bool locked);

}  // namespace quickprint
