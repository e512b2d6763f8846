# What the packaging tests share; sourced with the build folder and the source
# folder as $1 and $2.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The files under a folder, one path a line relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

# The files that `cmake --install` puts under its prefix, sorted.
expected_files() { LC_ALL=C sort "$source/tests/packaging/installed-files.txt"; }

same_lists() {  # what, expected file, actual file
  if ! diff -u "$2" "$3" >"$work/diff"; then
    fail "$1 differ from what is expected (- expected, + found):"
    cat "$work/diff" >&2
  fi
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "all checks passed"
}
