#!/bin/sh
# The client accounting dialog from the demo printer's Device Settings tab: a copy of the model
# whose custom user interface (17) makes every user a client of one fixed account ID. The
# administrator first sets that account ID; the Administrator button then opens the client
# dialog, which shows it, keeps the user's own ID after OK, shows that the next time, and
# leaves the printer's ID as it was.
# usage: admin_client_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/admin_sheet_lib.sh"
sheet_start "$@"
sheet_store root qw7655c.mds 's/^ManageCodeSupport=1/ManageCodeSupport=1\nCustomUI=17/' '^CustomUI=17'

# Every step must pass (a failing one names its line after "qvsheet:"), and the sheet end with
# the result wanted.
sheet() {  # name result script
  printf "$3" > "$work/$1.txt"
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$sheet_models" --device \
    --script "$work/$1.txt" 2>&1)
  passed "$out" "$1"
  case "$out" in *"result $2"*) ;; *) echo "FAIL: $1 did not end with $2: $out"; fail=1 ;; esac
}

# The administrator's settings: job accounting (on in the demo printer's setup) with the
# specific account ID 1234. The Job Accounting page is the fourth tab; a page shown takes the
# keyboard, and Shift+Tab from the Lock Settings page, Tab from the User Login page go back to
# the tabs.
sheet admin OK 'click 1417\nwait "Administrator Settings"\nkey Right\nkey Shift+Tab\nkey Right\nkey Tab\nkey Right
expect 1338 checked true\nclick 1743\nclick 1419\nkey Home\nkey Shift+End\ntype 1234\nclick 1\nclick 1\n'
# The demo printer is on output language 11, for which nobody is a client: language 1 from now.
"$jwpdctl" "$printer" set 3300 1 save >/dev/null || { echo "FAIL: jwpdctl set 3300 1"; exit 1; }
# The client dialog (the same caption, its own account-ID field): the printer's ID with Reset
# disabled; the user's own ID after OK.
sheet client OK 'click 1417\nwait "Administrator Settings"\nexpect 5128 text 1234\nexpect 3 enabled false
click 5128\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype 5678\nexpect 3 enabled true
click 1\nclick 1\n'
# The next time: the user's own ID, and Reset, then Cancel, keeps it.
sheet again Cancel 'click 1417\nwait "Administrator Settings"\nexpect 5128 text 5678\nclick 3\nexpect 5128 text 1234
click 2\nclick 2\n'
sheet kept Cancel 'click 1417\nwait "Administrator Settings"\nexpect 5128 text 5678\nclick 2\nclick 2\n'
exit $fail
