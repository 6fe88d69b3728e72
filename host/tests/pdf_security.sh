#!/bin/sh
# PDF security set in the PDF Settings dialog and printed: the passwords come back from the
# store whole (their stored form holds zero bytes), the file opens with the right password
# and not with a wrong one; when the sealed passwords can no longer be read, the job fails,
# says why and leaves no file.
# usage: pdf_security.sh QVPRINT QVSHEET
set -u
qvprint=$1 qvsheet=$2
command -v qpdf >/dev/null 2>&1 || { echo "qpdf is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
p="QW 7655C MFP"
n=0

# A fresh store with the demo printer printing PDF: the dialog starts from security off.
fresh() {
  n=$((n + 1))
  export QV_ROOT="$work/root$n"
  mkdir -p "$QV_ROOT"
  "$qvprint" --install --module QWPD31RT.DLL --pdl pdf >/dev/null || { echo "FAIL: --install"; exit 1; }
  "$qvprint" --pdl pdf -o "$work/plain.pdf" >/dev/null 2>&1 || { echo "FAIL: a plain PDF did not print"; fail=1; }
}

# security ITEM USER OWNER: the Security Settings with both passwords, through the dialog.
security() {
  cat > "$work/script.txt" <<EOF
wait "PDF Settings"
click 1048
press 1050
wait "Security Settings"
select 1063 $1
click 1052
click 1053
type $2
click 1061
type $2
click 1054
click 1055
type $3
click 1064
type $3
press 1
wait "PDF Settings"
press 1
EOF
  timeout 60 "$qvsheet" --headless --printer "$p" --dialog pdl --script "$work/script.txt" >/dev/null 2>&1 ||
    { echo "FAIL: the Security Settings ($1) could not be set"; fail=1; }
}

# item | revision | user | owner
while IFS='|' read -r item revision user owner; do
  fresh
  security "$item" "$user" "$owner"
  rm -f "$work/sec.pdf"
  "$qvprint" --pdl pdf -o "$work/sec.pdf" >/dev/null 2>&1 || { echo "FAIL: item $item did not print"; fail=1; continue; }
  qpdf --requires-password "$work/sec.pdf" >/dev/null 2>&1 || { echo "FAIL: item $item opens without a password"; fail=1; }
  out=$(qpdf --show-encryption --password="$user" "$work/sec.pdf" 2>&1)
  case "$out" in *"R = $revision"*) ;; *) echo "FAIL: item $item is not revision $revision: $out"; fail=1 ;; esac
  for pw in "$user" "$owner"; do
    qpdf --check --password="$pw" "$work/sec.pdf" >/dev/null 2>&1 || { echo "FAIL: item $item: '$pw' does not open it"; fail=1; }
  done
  qpdf --check --password=wrong "$work/sec.pdf" >/dev/null 2>&1 && { echo "FAIL: item $item: a wrong password opens it"; fail=1; }
done <<'CASES'
0|2|passw0rd|owner0
1|3|abcdefge|owner0
2|4|passw0rd|abcdefge
3|5|0123456789abcdef|owner0
CASES

# The key of the sealed values is gone (the store taken to another machine without it): the
# passwords cannot be read, and the protected document is not made at all.
rm -f "$QV_ROOT"/machine/protect.key "$QV_ROOT"/users/*/protect.key
msg=$("$qvprint" --pdl pdf -o "$work/lost.pdf" 2>&1)
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: with the passwords lost qvprint exits $rc: $msg"; fail=1; }
case "$msg" in *"security settings cannot be applied"*) ;; *) echo "FAIL: with the passwords lost it says '$msg'"; fail=1 ;; esac
[ -e "$work/lost.pdf" ] && { echo "FAIL: with the passwords lost a file was left"; fail=1; }
exit $fail
