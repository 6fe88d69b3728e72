#!/usr/bin/env bash
# The platform is the ground floor: every quoted include of a file under platform/ resolves to
# a header of platform/ itself (beside the file, or in include/, src/ or tests/), never to the
# driver's headers, the test doubles or the hosts above it.
set -uo pipefail
root=${1:?usage: check_includes.sh PLATFORM_DIR}
status=0
while IFS= read -r -d '' file; do
  dir=$(dirname "$file")
  while IFS= read -r name; do
    found=""
    for base in "$dir" "$root/include" "$root/src" "$root/tests"; do
      [[ -f $base/$name ]] && { found=1; break; }
    done
    [[ -n $found ]] || { echo "${file#"$root"/}: includes \"$name\", which is not a platform header"; status=1; }
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(find "$root" \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' -o -name '*.in' \) -print0)
exit $status
