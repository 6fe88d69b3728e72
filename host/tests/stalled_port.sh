#!/bin/sh
# qvprint --to-port to a raw socket whose peer accepts the connection and never reads: the job
# fails once the port took no byte for the printer's transmission retry time-out (set short
# here in the store), exit 1, with a message naming the port; it does not hang. That holds for
# a job far larger than the socket buffers and for one they would hold whole (its bytes are
# not printed until the printer takes them). A peer that reads a little and then closes the
# connection fails the job with a message that says so.
# usage: stalled_port.sh QVPRINT SAMPLE_DIR
set -u
qvprint=$1 samples=$2
command -v python3 >/dev/null 2>&1 && command -v sqlite3 >/dev/null 2>&1 || { echo "needs python3 and sqlite3"; exit 77; }
work=$(mktemp -d)
peer=
trap '[ -n "$peer" ] && kill "$peer" 2>/dev/null; rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
mkdir -p "$QV_ROOT"
fail=0
p="RX2065"

# The peer: a small receive buffer, one accepted connection. "stall" reads nothing; "close"
# reads a little and closes with the rest unread (the connection is reset).
cat > "$work/peer.py" <<'EOF'
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
s.bind(("127.0.0.1", 0))
s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
if sys.argv[1] == "close":
    c.recv(1000)
    c.close()
time.sleep(600)
EOF

# start_peer MODE: a fresh peer; its port in $port.
start_peer() {
  [ -n "$peer" ] && kill "$peer" 2>/dev/null
  rm -f "$work/port"
  python3 -u "$work/peer.py" "$1" > "$work/port" &
  peer=$!
  i=0
  while [ ! -s "$work/port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  port=$(cat "$work/port")
  [ -n "$port" ] || { echo "FAIL: the peer did not start"; exit 1; }
}

# A job far larger than the socket buffers of both sides: the sample pages many times over.
{
  grep -v '^#' "$samples/bench100.qvd"
  for k in 2 3 4 5 6; do grep -v '^#' "$samples/bench100.qvd" | grep -v '^document'; done
} > "$work/big.qvd"
cp "$samples"/*.png "$samples"/*.jpg "$work/" 2>/dev/null
# One the buffers hold whole.
cp "$samples/lines.qvd" "$work/small.qvd"

# to_port DOCUMENT PEER EXPECTED: DOCUMENT printed to a fresh peer of the mode PEER must fail
# with exit 1 and a message naming the port and holding EXPECTED.
to_port() {
  start_peer "$2"
  "$qvprint" --install --printer "$p" --port "socket://127.0.0.1:$port" >/dev/null || { echo "FAIL: --install"; exit 1; }
  # A transmission retry time-out of 2 s (milliseconds, little-endian DWORD).
  changed=$(sqlite3 "$QV_ROOT/store.db" "UPDATE reg_value SET data = X'D0070000' WHERE name = 'txTimeout' AND key IN
    (SELECT id FROM reg_key WHERE hive = 'HKLM' AND path = upper('SYSTEM\CurrentControlSet\Control\Print\Printers\\$p'));
    SELECT changes();")
  [ "$changed" = 1 ] || { echo "FAIL: the time-out could not be set ($changed)"; exit 1; }
  start=$(date +%s)
  msg=$(cd "$work" && timeout 240 "$qvprint" --printer "$p" --to-port "$1" 2>&1)
  rc=$?
  took=$(($(date +%s) - start))
  [ $rc -eq 1 ] || { echo "FAIL: $1 to a peer that does '$2' gave exit $rc after $took s: $msg"; fail=1; }
  case "$msg" in
    *"the printer's port \"socket://127.0.0.1:$port\""*"$3"*) ;;
    *) echo "FAIL: $1 to a peer that does '$2' said '$msg'"; fail=1 ;;
  esac
}

to_port big.qvd stall "stopped taking data"
to_port small.qvd stall "stopped taking data"
to_port small.qvd close "closed the connection"
exit $fail
