#!/usr/bin/env bash
# The static check keeps each file's verdict: run on a small tree with stand-in tools that note
# what they are asked to check, an unchanged file is not checked again, a file whose header
# changed is, and a kept verdict still fails the check.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/static_check_tree.sh"
mkdir -p "$tree/kit"
echo 'Checks: -*' >"$tree/.clang-tidy"
printf '#pragma once\ninline int shared() { return 1; }\n' >"$tree/kit/shared.h"
printf '#include "kit/shared.h"\nint a() { return shared(); }\n' >"$tree/kit/a.cpp"
printf 'int b() { return 2; }\n' >"$tree/kit/b.cpp"
printf 'int c() { return 3; } // BAD\n' >"$tree/kit/c.cpp"
compile_database a b c

# Both stand-ins note each file they read (a unit's included files) and flag a line with BAD.
for tool in clang-tidy-16 clazy-standalone; do
  cat >"$work/bin/$tool" <<TOOL
#!/usr/bin/env bash
[ "\$1" = --version ] && { echo "$tool 1.0"; exit 0; }
file="\${@: -1}"
files=("\$file")
case "\$file" in */units/*) mapfile -t files < <(sed -n 's/^#include "\(.*\)"$/\1/p' "\$file") ;; esac
for f in "\${files[@]}"; do
  echo "$tool \${f#$tree/}" >>"$work/asked"
  grep -n BAD "\$f" | sed "s|^\([0-9]*\):.*|\$f:\1:1: warning: bad [-Wclazy-bad]|" || true
done
TOOL
  chmod +x "$work/bin/$tool"
done

# run <expected status> <files expected checked...>
run() {
  local expected="$1" status=0
  shift
  : >"$work/asked"
  PATH="$work/bin:$PATH" STATIC_CHECK_CACHE="$work/cache" STATIC_CHECK_JOBS=2 \
    "$tree/scripts/static-check" "$tree/build" >"$work/out" 2>&1 || status=$?
  local checked
  checked="$(sed 's/^[^ ]* //' "$work/asked" | sort -u | tr '\n' ' ')"
  if [ "$status" != "$expected" ] || [ "$checked" != "$*${*:+ }" ]; then
    fail "expected status $expected and checked '$*', got $status and '$checked'"
  fi
  grep -q 'kit/c.cpp:1:1: bad' "$work/out" || fail "the finding in c.cpp is lost"
}
run 1 kit/a.cpp kit/b.cpp kit/c.cpp
run 1 # nothing changed: nothing checked, the kept finding still fails the check
printf '#pragma once\ninline int shared() { return 2; }\n' >"$tree/kit/shared.h"
run 1 kit/a.cpp # only the file that includes the header
printf 'int c() { return 3; }\n' >"$tree/kit/c.cpp"
status=0
: >"$work/asked"
PATH="$work/bin:$PATH" STATIC_CHECK_CACHE="$work/cache" "$tree/scripts/static-check" "$tree/build" \
  >"$work/out" 2>&1 || status=$?
[ "$status" = 0 ] && [ "$(sed 's/^[^ ]* //' "$work/asked" | sort -u)" = kit/c.cpp ] ||
  fail "the mended file is checked again and passes"
echo "static check cache: ok"
