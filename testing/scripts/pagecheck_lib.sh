# Shared by the scripts that run pagecheck. pagecheck runs from a project's root and takes its
# tools from build/bin there; pagecheck_root lays out such a root whose build/ is the tree given,
# seen through links, with pagecmp through pagecmp_squares.sh, which keeps each comparison's
# worst square in the file $SQUARES names (set it for each pagecheck run).
pagecheck_root() {  # DIR BUILD
  local f
  mkdir -p "$1/build/bin" || return 1
  ln -s "$2/driver" "$1/build/driver" || return 1
  for f in "$2"/bin/*; do [[ ${f##*/} == pagecmp ]] || ln -s "$f" "$1/build/bin/${f##*/}" || return 1; done
  ln -s "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pagecmp_squares.sh" "$1/build/bin/pagecmp" || return 1
  export PAGECMP=$2/bin/pagecmp
}

# pagecheck_grey DIR BUILD: the root's qvprint draws its reference pages and sheets as a
# monochrome printer prints them, every colour made its grey before it is drawn (qvprint
# --reference --grey); it prints as BUILD's qvprint does. Call it before pagecheck_installed.
pagecheck_grey() {  # DIR BUILD
  rm "$1/build/bin/qvprint" || return 1
  printf '%s\n' '#!/bin/sh' \
    "for a; do [ \"\$a\" = --reference ] && exec \"$2/bin/qvprint\" \"\$@\" --grey; done" \
    "exec \"$2/bin/qvprint\" \"\$@\"" >"$1/build/bin/qvprint" || return 1
  chmod +x "$1/build/bin/qvprint"
}

# pagecheck_installed DIR BUILD: pagecheck installs the demo printers once for each language and
# once for the reference, into stores of their own, every install the same. This makes that
# install once, into DIR (its store and the files it writes into a copy of BUILD's driver
# directory), and puts qvprint_installed.sh in front of DIR/build/bin/qvprint, so that each of
# pagecheck's installs copies it. An install that fails here is left to pagecheck to make and
# report.
pagecheck_installed() {  # DIR BUILD
  local root=$1 once=$1/installed
  local args="--install --module QWPD31RT.DLL --module QW5C31RT.DLL --module QW5E31RT.DLL"
  mkdir -p "$once/full" "$once/driver" || return 1
  cp -a "$2/driver/." "$once/full/" || return 1
  touch "$once/stamp"
  # shellcheck disable=SC2086
  if QV_DRIVER_DIR=$once/full QV_ROOT=$once/root "$2/bin/qvprint" $args >"$once/install.log" 2>&1; then
    # What the install wrote into the driver directory (the model files it compiled).
    find "$once/full" -maxdepth 1 -type f -newer "$once/stamp" -exec cp -a {} "$once/driver/" \; || return 1
    echo "$args" >"$once/args"
  fi
  rm -rf "$once/full"
  mv "$root/build/bin/qvprint" "$root/build/bin/qvprint.print" || return 1
  printf '%s\n' '#!/bin/sh' \
    "QVPRINT=\"$root/build/bin/qvprint.print\" QV_INSTALLED=\"$once\" exec sh \"$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/qvprint_installed.sh\" \"\$@\"" \
    >"$root/build/bin/qvprint"
  chmod +x "$root/build/bin/qvprint"
}
