#!/bin/sh
# The User Login page's user-ID list from the demo printer's Device Settings tab: the buttons
# by the list's size (its limit set to 3 in a copy of the model), an import kept only after OK,
# the stored sort the list opens in, Delete of three rows without a question, the entry
# dialog's typing, and the specific login's check on OK; the stored list read back through
# jwpdctl. A second copy of the model logs in by name: the user name follows the login name
# until it is edited.
# usage: admin_lists_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/admin_sheet_lib.sh"
sheet_start "$@"

sheet_store numeric qw7655c.mds 's/^NumJobAccount=1000/NumJobAccount=3/' '^NumJobAccount=3'
printf 'Driver,\r\nVersion,\r\n\r\n\r\nUser ID:,3\r\nUserName,UserID,Password\r\nbob,42,1\r\nalice,7,2\r\ncarol,100,3\r\n' \
  > "$QV_ROOT/c/three.csv"
# The Administrator button, then the User Login page (the page shown takes the keyboard: back
# to the tabs before the next arrow), login on with the prompt at print time.
login='click 1417\nwait "Administrator Settings"\nkey Right\nkey Shift+Tab\nkey Right\nexpect 1900 enabled true\n'
on='expect 1900 checked false\nclick 1900\nclick 1518\n'

# An empty list: Add only; the import fills it to the limit; Cancel keeps the stored list.
sheet empty "$login$on"'expect 1914 enabled true\nexpect 1693 enabled false\nexpect 3 enabled false
expect 1916 enabled false\nclick 1915\nfile C:\\three.csv\nexpect 1916 enabled true
expect 1914 enabled false\nclick 2\nclick 2\n'
lacks "$(stored)" "carol" "the list after Cancel"

# The import after OK is the printer's list.
sheet imported "$login$on"'click 1915\nfile C:\\three.csv\nclick 1\nclick 1\n'
list=$(stored)
for name in bob alice carol; do has "$list" "$name" "the list after OK"; done

# Unsorted the list shows its own order; the stored sort code 3 opens it by user name,
# descending: the first row is carol's.
sheet unsorted "$login"'select 1910 0\nclick 1693\nwait "Edit User ID"\nexpect 1508 text 42\nclick 2\nclick 2\nclick 2\n'
sheet sorted "$login"'select 1910 0\nclick 1693\nwait "Edit User ID"\nexpect 1508 text 100\nclick 2\nclick 2\nclick 2\n' \
  --set JwUserIDSortInfo=3

# The entry dialog takes digits only; the list is full, so a row goes first.
sheet typing "$login"'select 1910 0\nclick 3\nexpect 1914 enabled true\nclick 1914\nwait "Add User ID"\nclick 1508
type 12a\nexpect 1508 text 12\nclick 2\nclick 2\nclick 2\n'

# Three rows chosen and the Delete key: all go, without a question (a message box would be the
# window the next step looks for Delete in).
sheet delete "$login"'click 1910\nkey Home\nkey Shift+End\nkey Delete\nexpect 3 enabled false\nexpect 1916 enabled false
expect 1914 enabled true\nclick 1\nclick 1\n'
list=$(stored)
for name in bob alice carol; do lacks "$list" "$name" "the list after Delete"; done

# The specific login without a user ID: OK gives 3419 under "User ID" and keeps the dialog.
sheet noid "$login"'click 1011\nclick 1\nwait "User ID"\nclick 1\nwait "Administrator Settings"\nclick 2\nclick 2\n'

# Login by name: the user name follows the login name until it is edited.
sheet_store byname qw7655c.mds 's/^UserLoginSupport=1/UserLoginSupport=1\nExtUserLogin=1/' '^ExtUserLogin=1'
sheet mirror "$login$on"'click 1914\nwait "Add Login User Name"\nclick 1508\ntype bob\nexpect 1509 text bob
click 1509\ntype carl\nexpect 1509 text carl\nclick 1508\ntype bobby\nexpect 1508 text bobby\nexpect 1509 text carl
click 2\nclick 2\nclick 2\n'
exit $fail
