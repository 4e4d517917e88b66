#!/usr/bin/env bash
# The static check reads the files of a library together, as one unit, where no two of them name
# the same thing at file scope. When a unit does not compile as one, the files its errors lie in
# are checked alone and the others once more as one unit; when the errors lie in none of them,
# each file is checked alone. Every finding is kept.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/static_check_tree.sh"
mkdir -p "$tree/kit"
echo 'Checks: -*' >"$tree/.clang-tidy"
printf '#pragma once\ninline int shared() { return 1; }\n' >"$tree/kit/shared.h"
printf 'int a() { return 1; }\n' >"$tree/kit/a.cpp"
printf 'int b() { return 2; }\n' >"$tree/kit/b.cpp"
printf '#include "kit/shared.h"\nint clash() { return shared(); }\n' >"$tree/kit/clash.cpp"
printf 'int d() { return 4; } // BAD\n' >"$tree/kit/d.cpp"
# Files that name b and d again go to another unit: a template on one line, a using-declaration.
printf 'template <class T> T b(T v) { return v; }\n' >"$tree/kit/e.cpp"
printf 'namespace other { int d(); }\nusing other::d;\n' >"$tree/kit/f.cpp"
# A file that opens a namespace for what follows ends the unit it joins.
printf 'namespace other { int g(); }\nusing namespace other;\nint gg() { return g(); }\n' >"$tree/kit/g.cpp"
printf 'int h() { return 8; }\n' >"$tree/kit/h.cpp"
compile_database a b clash d e f g h

# Both stand-ins note the files of each run on a line and flag a line with BAD. A run that reads
# clash.cpp beside other files fails with a compiler error in $ERROR_IN.
for tool in clang-tidy-16 clazy-standalone; do
  [ "$tool" = clang-tidy-16 ] && kind=' [clang-diagnostic-error]' || kind=''
  cat >"$work/bin/$tool" <<TOOL
#!/usr/bin/env bash
[ "\$1" = --version ] && { echo "$tool 1.0"; exit 0; }
file="\${@: -1}"
files=("\$file")
case "\$file" in */units/*) mapfile -t files < <(sed -n 's/^#include "\(.*\)"$/\1/p' "\$file") ;; esac
echo "$tool \$(printf '%s\n' "\${files[@]#$tree/}" | tr '\n' ' ')" >>"$work/asked"
if [ "\${#files[@]}" -gt 1 ] && printf '%s\n' "\${files[@]}" | grep -q clash.cpp; then
  echo "$tree/\$ERROR_IN:1:1: error: redefinition of 'shared'$kind"
  exit 1
fi
for f in "\${files[@]}"; do
  grep -n BAD "\$f" | sed "s|^\([0-9]*\):.*|\$f:\1:1: warning: bad [-Wclazy-bad]|" || true
done
TOOL
  chmod +x "$work/bin/$tool"
done

# run <file the error lies in> <runs expected, one per line, the same for both tools>
run() {
  local error_in="$1" expected="$2" status=0
  : >"$work/asked"
  rm -rf "$work/cache"
  PATH="$work/bin:$PATH" STATIC_CHECK_CACHE="$work/cache" STATIC_CHECK_JOBS=1 ERROR_IN="$error_in" \
    "$tree/scripts/static-check" "$tree/build" >"$work/out" 2>&1 || status=$?
  for tool in clang-tidy-16 clazy-standalone; do
    local runs
    runs="$(sed -n "s/^$tool //p" "$work/asked" | sed 's/ $//')"
    if [ "$runs" != "$expected" ]; then
      fail "$(printf '%s: expected the runs\n%s\ngot\n%s' "$tool" "$expected" "$runs")"
    fi
  done
  [ "$status" = 1 ] && grep -q 'kit/d.cpp:1:1: bad' "$work/out" ||
    fail "the finding in d.cpp is lost (status $status)"
}
# The error lies in a file of the unit: that file alone, the others together once more.
run kit/clash.cpp 'kit/a.cpp kit/b.cpp kit/clash.cpp kit/d.cpp kit/g.cpp
kit/a.cpp kit/b.cpp kit/d.cpp kit/g.cpp
kit/clash.cpp
kit/e.cpp kit/f.cpp kit/h.cpp'
# The error lies in a header: nothing says which file brought it, so each is checked alone.
run kit/shared.h 'kit/a.cpp kit/b.cpp kit/clash.cpp kit/d.cpp kit/g.cpp
kit/a.cpp
kit/b.cpp
kit/clash.cpp
kit/d.cpp
kit/g.cpp
kit/e.cpp kit/f.cpp kit/h.cpp'
echo "static check units: ok"
