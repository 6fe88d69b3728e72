#!/bin/sh
# qvprint as the gate's pagecheck runs it, with the printers' install made once for a test:
#
#   QVPRINT=QVPRINT QV_INSTALLED=DIR qvprint_installed.sh ARGUMENTS...
#
# pagecheck installs the demo printers into a store of their own for every language and for the
# reference, each install the same few hundred milliseconds of loading and writing. DIR holds
# one such install, made by pagecheck_installed (pagecheck_lib.sh): its command line (args), the
# store it made (root) and the driver directory it left (driver: the model files it compiled).
# The same install into a store not yet made is that store copied, and the driver directory's
# files brought to what the install leaves there; anything else runs QVPRINT as it is.
if [ -f "$QV_INSTALLED/args" ] && [ "$*" = "$(cat "$QV_INSTALLED/args")" ] && [ -n "${QV_ROOT:-}" ] && [ ! -e "$QV_ROOT" ] &&
   [ -n "${QV_DRIVER_DIR:-}" ] && [ -d "$QV_DRIVER_DIR" ]; then
  cp -a "$QV_INSTALLED/root" "$QV_ROOT" || exit 1
  cp -a "$QV_INSTALLED/driver/." "$QV_DRIVER_DIR/" || exit 1
  exit 0
fi
exec "$QVPRINT" "$@"
