# Sourced by the qvticket tests with $qvprint and $driver set: a work folder ($work) removed
# at the end, a store of its own and a driver folder of links to $driver's files, and the demo
# printers installed there; $p names the one the tests ask.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
for f in "$driver"/*; do ln -s "$f" "$QV_DRIVER_DIR/"; done
"$qvprint" --install >/dev/null
p="QW 7655C MFP"
