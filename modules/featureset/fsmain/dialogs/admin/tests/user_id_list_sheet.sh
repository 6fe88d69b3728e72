#!/bin/sh
# The User ID List dialog of the demo printer through qvsheet --dialog useridlist, its list
# limit set to 3 in a copy of the model: the buttons by the list's size, an import kept only
# after OK, the stored sort the list opens in, Delete of three rows without a question; the
# stored list and sort read back through jwpdctl.
# usage: user_id_list_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/admin_sheet_lib.sh"
sheet_start "$@"
sheet_open="--dialog useridlist"
sheet_store numeric qw7655c.mds 's/^NumJobAccount=1000/NumJobAccount=3/' '^NumJobAccount=3'
printf 'Driver,\r\nVersion,\r\n\r\n\r\nUser ID:,3\r\nUserName,UserID,Password\r\nbob,42,1\r\nalice,7,2\r\ncarol,100,3\r\n' \
  > "$QV_ROOT/c/three.csv"

# An empty list: Add only; the import fills it to the limit; Cancel keeps the stored list.
sheet empty 'wait "User ID List"\nexpect 1914 enabled true\nexpect 1693 enabled false\nexpect 3 enabled false
expect 1916 enabled false\nclick 1915\nfile C:\\three.csv\nexpect 1916 enabled true\nexpect 1914 enabled false\nclick 2\n'
has "$out" "result Cancel" "the run cancelled"
lacks "$(stored)" "carol" "the list after Cancel"

# The import after OK is the printer's list.
sheet imported 'click 1915\nfile C:\\three.csv\nclick 1\n'
has "$out" "result OK" "the run with OK"
list=$(stored)
for name in bob alice carol; do has "$list" "$name" "the list after OK"; done

# The stored sort code 3 opens the list by user name, descending: the first row is carol's;
# OK without a header click keeps the sort shown, and the next run opens in it.
sheet sorted 'select 1910 0\nclick 1693\nwait "Edit User ID"\nexpect 1508 text 100\nclick 2\nclick 1\n' \
  --set JwUserIDSortInfo=3
sheet kept 'select 1910 0\nclick 1693\nwait "Edit User ID"\nexpect 1508 text 100\nclick 2\nclick 2\n'

# Three rows chosen and the Delete key: all go, without a question.
sheet delete 'click 1910\nkey Home\nkey Shift+End\nkey Delete\nexpect 3 enabled false\nexpect 1916 enabled false
expect 1914 enabled true\nclick 1\n'
list=$(stored)
for name in bob alice carol; do lacks "$list" "$name" "the list after Delete"; done
exit $fail
