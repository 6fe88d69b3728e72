#!/bin/sh
# jwpdctl over the demo printer that qvprint installs: the API library is loaded by file name
# from the driver directory; what is saved is read back by a new process.
# usage: end_to_end.sh JWPDCTL QVPRINT QWFS31RT_SO QWRC31RT_SO
set -u
jwpdctl=$1 qvprint=$2 api=$3 resources=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
fail=0
p="QW 7655C MFP"

# The printer is set up before the library joins the driver directory: set up with it, the main
# feature set registers itself, and the DEVMODE then keeps only the sections of the registered
# modules (no prologue/epilogue section, which the settings object needs).
"$qvprint" --install || { echo "FAIL: qvprint --install"; exit 1; }
cp "$api" "$resources" "$QV_DRIVER_DIR/" || exit 1

"$jwpdctl" --help | grep -q "3 *JWPD_ID_COPIES *get GetCopies" || { echo "FAIL: --help lists no ids"; fail=1; }
# Usage errors are found before the printer is touched.
for args in "bogus 1" "get 3 /x" "get -1" "set 3 s:$(printf '\377')" "get 1008 9" "get 1008 9 2000 4095" "get 1008 9 2000 0"; do
  "$jwpdctl" "$p" $args >/dev/null 2>&1
  [ $? -eq 2 ] || { echo "FAIL: '$args' is a usage error"; fail=1; }
done

# command line | expected exit status | expected text in the output
while IFS='|' read -r args status want; do
  out=$(eval "\"$jwpdctl\" \"$p\" $args" 2>&1)
  rc=$?
  [ $rc -eq "$status" ] || { echo "FAIL: '$args' exit $rc, wanted $status: $out"; fail=1; }
  case "$out" in
    *"$want"*) ;;
    *) echo "FAIL: '$args' printed '$out', wanted '$want'"; fail=1 ;;
  esac
done <<'CASES'
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 1
set 3 7 save|0|save: saved
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
set 3 12 get 3 /1|0|get 3 JWPD_ID_COPIES: 1 12
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
set 3 1000|1|error 8 JWPD_ERROR_OUT_OF_RANGE
set 3202 1|1|error 8 JWPD_ERROR_OUT_OF_RANGE
set 3202 2 set 3200 s:Alice save|0|save: saved
get 3200 /s|0|"Alice"
get 3202 /1|0|get 3202 JWPD_ID_UNITS: 1 2
set 3105 s:secret|0|set 3105 JWPD_ID_ADMIN_PASSWORD: 1
set 3109 0|1|error 101 JWPD_ERROR_ADMIN_LOCKED
set 3131 s:wrong|1|error 101 JWPD_ERROR_ADMIN_LOCKED
set 3131 s:wrong set 3109 0|1|error 101 JWPD_ERROR_ADMIN_LOCKED
set 3131 s:secret set 3109 0|0|set 3109 JWPD_ID_JOB_ACCOUNTING: 1
get 3105 s:secret|0|get 3105 JWPD_ID_ADMIN_PASSWORD: 1
set 3105 s:secret set 3109 1 s:1234|0|set 3109 JWPD_ID_JOB_ACCOUNTING: 1
get 49|1|error 3 JWPD_ERROR_NOT_SUPPORTED
set 3129 s:loginpw get 3129 /s|0|(7 characters, not shown)
set 3129 s:loginpw get 3129 /4 save|0|get 3129 JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD: 1 * * * *
set 3200 s:Bob save set 3200 "$(printf 's:x\r\n@PJL')"|1|nothing was saved
get 3200 /s|0|"Alice"
set 3 5 set 3 1000 save|1|nothing was saved
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
set 3 5 save set 22 9 save|1|error 8 JWPD_ERROR_OUT_OF_RANGE
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
get 1008 9 19|0|get 1008 JWPD_ID_LOCALIZED_STRING: 1 "About"
get 1008 0x0409 1940 8|0|get 1008 JWPD_ID_LOCALIZED_STRING: 1 "Factory"
get 1008 9 2050 14|0|get 1008 JWPD_ID_LOCALIZED_STRING: 1 "Copyright © Z"
get 1008 9 4242|1|error
get 1002|0|paper 1 width-mm 215.9 length-mm 279.4
get 1011|0|get 1011 JWPD_ID_PDL_LIST: 1 
CASES

# A failed set is said on standard error with the values the setting takes; standard output
# keeps only the results of the commands that ran.
"$jwpdctl" "$p" set 3 1000 save >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || { echo "FAIL: a failed set does not fail the command line"; fail=1; }
grep -q "error\|save" "$work/out" && { echo "FAIL: a failure on standard output: $(cat "$work/out")"; fail=1; }
grep -q "set 3 JWPD_ID_COPIES failed: error 8 JWPD_ERROR_OUT_OF_RANGE" "$work/err" && grep -q "1 to 999" "$work/err" ||
  { echo "FAIL: the failure does not name the valid values: $(cat "$work/err")"; fail=1; }

# A box list in the layout an older hard-disk dialog leaves: "JwUBOXData" with the first 25
# records and group 01 with the next 25. The values go into the store by hand (sqlite3), as no
# writer of ours picks that layout any more; the list comes back whole and in order.
if command -v sqlite3 >/dev/null 2>&1; then
  record() {  # one 414-byte box record named "box": its four-digit number, no password
    printf 'b\000o\000x\000'; head -c 382 /dev/zero; printf '%s\000' "$1"; head -c 21 /dev/zero
  }
  put() {  # put NAME TYPE FILE: a value of the printer's data; fails unless one row was written
    [ "$(sqlite3 "$QV_ROOT/store.db" "INSERT OR REPLACE INTO reg_value(key, fold, name, type, data)
      SELECT id, upper('$1'), '$1', $2, readfile('$3') FROM reg_key
      WHERE hive = 'HKLM' AND path = upper('SYSTEM\CurrentControlSet\Control\Print\Printers\\$p\PrinterDriverData');
      SELECT changes();")" = 1 ]
  }
  : > "$work/group0"; : > "$work/group1"
  i=1
  while [ $i -le 50 ]; do
    if [ $i -le 25 ]; then record "$(printf %04d $i)" >> "$work/group0"; else record "$(printf %04d $i)" >> "$work/group1"; fi
    i=$((i + 1))
  done
  printf '2\000\000\000' > "$work/count50"  # 50 as a little-endian DWORD
  printf '<\000\000\000' > "$work/count60"
  put JwUBOXCount 4 "$work/count50" && put JwUBOXData 3 "$work/group0" && put JwUBOXData01 3 "$work/group1" ||
    { echo "FAIL: the grouped box list could not be stored"; fail=1; }
  out=$("$jwpdctl" "$p" get 3006 2>&1)
  rc=$?
  [ $rc -eq 0 ] || { echo "FAIL: get 3006 on the grouped list: exit $rc: $out"; fail=1; }
  [ "$(printf '%s\n' "$out" | grep -c '^  box ')" -eq 50 ] || { echo "FAIL: get 3006 did not list 50 boxes: $out"; fail=1; }
  case "$out" in
    *"1 50 entries"*'box 0025 "box"'*'box 0026 "box"'*'box 0050 "box"'*) ;;
    *) echo "FAIL: the grouped list is not whole and in order: $out"; fail=1 ;;
  esac
  # A count the groups do not add up to: the list is refused, not padded with empty boxes.
  put JwUBOXCount 4 "$work/count60"
  out=$("$jwpdctl" "$p" get 3006 2>&1)
  rc=$?
  [ $rc -eq 1 ] || { echo "FAIL: get 3006 on a short grouped list: exit $rc: $out"; fail=1; }
  case "$out" in
    *"JWPD_ERROR_BOX_LIST_UNREADABLE"*) ;;
    *) echo "FAIL: a short grouped list is not refused: $out"; fail=1 ;;
  esac
  put JwUBOXCount 4 "$work/count50"
else
  echo "jwpdctl end to end: sqlite3 is not installed, the grouped box list is not checked"
fi

# Passwords are kept protected: their text appears nowhere in the store, and the store is the
# user's alone.
for pw in secret loginpw; do
  if grep -r -q -a "$pw" "$QV_ROOT" 2>/dev/null; then echo "FAIL: the password $pw is stored in clear"; fail=1; fi
done
[ "$(stat -c %a "$QV_ROOT/store.db")" = 600 ] || { echo "FAIL: the store is readable by others"; fail=1; }

# Control characters from the command line are shown escaped, never played to the terminal.
out=$("$jwpdctl" "$(printf 'No\033[2JSuch')" get 3 2>&1)
case "$out" in
  *"$(printf '\033')"*) echo "FAIL: an escape sequence reached the terminal: $out"; fail=1 ;;
  *'No\x1B[2JSuch'*) ;;
  *) echo "FAIL: the printer name is not shown escaped: $out"; fail=1 ;;
esac

# A damaged store is said so, naming its file, with a failure; nothing is written over it.
# The store keeps its log (-wal) between processes: it is emptied into the file first, so that
# the file alone is the good store and damage to it cannot hide behind newer pages in the log.
if command -v sqlite3 >/dev/null 2>&1; then
  sqlite3 "$QV_ROOT/store.db" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null ||
    { echo "FAIL: the store's log cannot be checkpointed"; fail=1; }
fi
cp "$QV_ROOT/store.db" "$work/good.db"
if [ -s "$QV_ROOT/store.db-wal" ]; then cp "$QV_ROOT/store.db-wal" "$work/good.db-wal"; fi
head -c 16384 /dev/zero | tr '\0' 'Z' > "$work/pages"
while IFS='|' read -r what make host; do
  cp "$work/good.db" "$QV_ROOT/store.db"
  rm -f "$QV_ROOT/store.db-wal" "$QV_ROOT/store.db-shm"
  if [ -e "$work/good.db-wal" ]; then cp "$work/good.db-wal" "$QV_ROOT/store.db-wal"; fi
  eval "$make"
  before=$(cksum < "$QV_ROOT/store.db")
  for tool in "$jwpdctl \"$p\" get 3 /1" "$qvprint $host"; do
    out=$(eval "$tool" 2>&1)
    rc=$?
    [ $rc -eq 1 ] || { echo "FAIL: $what: '$tool' exit $rc: $out"; fail=1; }
    case "$out" in
      *"store $QV_ROOT/store.db is "*) ;;
      *) echo "FAIL: $what: '$tool' does not name the damaged store: $out"; fail=1 ;;
    esac
  done
  [ "$(cksum < "$QV_ROOT/store.db")" = "$before" ] || { echo "FAIL: $what: the store was written over"; fail=1; }
done <<'DAMAGE'
garbage over the store|head -c 16384 /dev/urandom > "$QV_ROOT/store.db"|--list
an emptied store|: > "$QV_ROOT/store.db"|-o $work/out.prn
four damaged pages|dd if="$work/pages" of="$QV_ROOT/store.db" bs=4096 seek=2 conv=notrunc 2>/dev/null|--install
DAMAGE

[ $fail -eq 0 ] && echo "jwpdctl end to end: ok"
exit $fail
