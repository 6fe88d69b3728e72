#!/bin/sh
# The printer selector of the demo universal printer through qvsheet, against SNMP agents on
# 127.0.0.1 to 127.0.0.5 (one ephemeral port) that answer the search's device description:
# - all printers: the three unlisted devices are listed too, their colour read from the third
#   marker supply; only supported printers: the two listed models alone;
# - choosing the agent at 127.0.0.1 fills the Information group; OK points the queue at port
#   "127.0.0.1" and puts the device at the head of "QvUpdRecentData";
# - with that port's raw port number set to a listener the test holds on 127.0.0.1, the sample
#   printed with qvprint reaches the listener;
# - the selector then opens on Recently Used, whose Refresh finds the device ready; its Save
#   opens the Save dialog. Every snapshot (both pages, the dialog) passes pngcheck;
# - Cancel while the search waits for agents that answer late closes the selector at once.
# usage: search_apply_sheet.sh PEERS MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
peers=$1 models=$2 qvsheet=$3 qvprint=$4
shift 5
. "$(dirname "$0")/../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
printer="QW Universal Driver"
pid="" latePid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$latePid" ] && kill "$latePid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

sheet() {  # name script [qvsheet options...]: the selector run; its output in $out
  name=$1 script=$2
  shift 2
  out=$(timeout 120 "$qvsheet" --headless --printer "$printer" --models "$models" --device \
        --script "$script" --snapshot "$work/$name" "$@" 2>&1)
  ran "$out" "the $name run"
}

"$peers" serve "$work/received" > "$work/peers.txt" 2>&1 &
pid=$!
snmp="" raw=""
for _ in $(seq 1 100); do
  snmp=$(sed -n 's/^snmp //p' "$work/peers.txt") raw=$(sed -n 's/^raw //p' "$work/peers.txt")
  [ -n "$snmp" ] && [ -n "$raw" ] && break
  sleep 0.1
done
[ -n "$snmp" ] && [ -n "$raw" ] || { echo "FAIL: the agents did not start: $(cat "$work/peers.txt")"; exit 1; }
export QV_SNMP_PORT="$snmp" QV_DISCOVERY_TARGETS="127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5"
sheet_install --models "$models"

# All printers (the Options page's second search mode): every agent gets a row. Each row's
# details give its type; the colour of the unlisted ones is their third marker supply's.
cat > "$work/all.txt" <<'SCRIPT'
wait "Discover Printing System"
await 1019 count 5
select 1019 "Lab Colour 300"
expect 1029 text "Type: Simplex / Color"
select 1019 "lab mono 400"
expect 1029 text "Type: Simplex / Mono"
select 1019 "Lab Device 500"
expect 1029 text "Type: Simplex / Mono"
press 2
SCRIPT
sheet all "$work/all.txt" --set QvUpdOptionsSearch=1
has "$out" "added no pages" "the cancelled selector"

# Cancel while the search waits for agents that answer late (8 s, past the search's own 5 s):
# the selector, qvsheet's start included, is gone well inside the 10 s its stop may wait.
"$peers" serve "$work/late-received" 8000 > "$work/late.txt" 2>&1 &
latePid=$!
late=""
for _ in $(seq 1 100); do
  late=$(sed -n 's/^snmp //p' "$work/late.txt")
  [ -n "$late" ] && break
  sleep 0.1
done
[ -n "$late" ] || { echo "FAIL: the late agents did not start: $(cat "$work/late.txt")"; exit 1; }
printf '%s\n' 'wait "Discover Printing System"' 'press 2' > "$work/cancel.txt"
start=$(date +%s%N)
QV_SNMP_PORT="$late"
sheet cancel "$work/cancel.txt"
took=$(( ($(date +%s%N) - start) / 1000000 ))
QV_SNMP_PORT="$snmp"
kill "$latePid" 2>/dev/null
has "$out" "added no pages" "the cancelled search"
# A search left to run would end only with its own 5 s time-out.
[ "$took" -lt 4500 ] || { echo "FAIL: Cancel during the search took $took ms"; fail=1; }

# Only supported printers: the two listed models; the first agent's details, then OK.
cat > "$work/apply.txt" <<'SCRIPT'
wait "Discover Printing System"
await 1019 count 2
expect 1 enabled false
select 1019 "QW 7655C MFP"
expect 1020 text "IP address: 127.0.0.1"
expect 1022 text "Host name: lab7655"
expect 1024 text "Printer model: QW 7655C MFP"
expect 1026 text "Contact: Print Desk"
expect 1027 text "Location: Lab 2"
expect 1028 text "Serial number: QV7655C01"
expect 1029 text "Type: Duplex / Color"
expect 1030 text "Status: Ready"
select 1019 RX2065
expect 1029 text "Type: Simplex / Mono"
select 1019 "QW 7655C MFP"
expect 1 enabled true
press 1
SCRIPT
sheet apply "$work/apply.txt" --set QvUpdOptionsSearch=0
queue=$("$peers" queue "$printer")
has "$queue" "port 127.0.0.1" "the queue after OK"
has "$queue" "recent 1 127.0.0.1 QW 7655C MFP" "the recent list after OK"

# The created port prints to the listener.
"$peers" port 127.0.0.1 "$raw" || fail=1
printed=$(timeout 120 "$qvprint" --printer "$printer" --models "$models" --to-port 2>&1) ||
  { echo "FAIL: qvprint to the port: $printed"; fail=1; }
for _ in $(seq 1 100); do
  [ -s "$work/received" ] && break
  sleep 0.1
done
if [ -s "$work/received" ]; then
  # The job's own start: PJL behind the universal exit of the printer language.
  head -c 200 "$work/received" | grep -aq '%-12345X@PJL' ||
    { echo "FAIL: the listener got no job: $(head -c 40 "$work/received" | od -An -c)"; fail=1; }
else
  echo "FAIL: nothing reached the listener on 127.0.0.1:$raw"
  fail=1
fi

# The Recently Used page now comes first: Refresh asks the device, Save opens its dialog.
cat > "$work/recent.txt" <<'SCRIPT'
wait "Discover Printing System"
expect 1061 count 1
expect 1030 text "Status: <Not available>"
click 1043
expect 1030 text "Status: Ready"
click 1042
wait "Save"
expect 1069 checked false
press 2
press 2
SCRIPT
sheet recent "$work/recent.txt"

for run in all apply cancel recent; do
  n=$(ls "$work/$run" 2>/dev/null | wc -l)
  [ "$n" -ge 2 ] || { echo "FAIL: $n snapshots of the $run run"; fail=1; }
done
sheet_pngcheck "$work"/all/*.png "$work"/apply/*.png "$work"/cancel/*.png "$work"/recent/*.png
exit $fail
