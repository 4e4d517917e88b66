# Sourced by the static check's tests: a small tree under $work (removed on exit) with the check
# copied into $tree/scripts, and the steps these tests share.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/scripts" "$work/bin"
cp "$(dirname "${BASH_SOURCE[0]}")/../../scripts/static-check" "$tree/scripts/"

# fail <what>: says what went wrong, with the check's output, and ends the test.
fail() {
  echo "$1" >&2
  cat "$work/out" >&2
  exit 1
}

# compile_database <name...>: build/compile_commands.json compiling kit/<name>.cpp, in order.
compile_database() {
  local name first=1
  mkdir -p "$tree/build"
  printf '[' >"$tree/build/compile_commands.json"
  for name in "$@"; do
    ((first)) || printf ',' >>"$tree/build/compile_commands.json"
    first=0
    printf '{"directory":"%s","command":"c++ -std=c++20 -I%s -c kit/%s.cpp","file":"kit/%s.cpp"}' \
      "$tree" "$tree" "$name" "$name" >>"$tree/build/compile_commands.json"
  done
  printf ']' >>"$tree/build/compile_commands.json"
}

# refused_by_source_rules: runs the check on the tree's sources and expects it to fail (the rules
# on the sources run before any compile database is needed); its output is in $work/out.
refused_by_source_rules() {
  local status=0
  (cd "$tree" && scripts/static-check) >"$work/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "expected the check to fail, got status $status"
}
