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
