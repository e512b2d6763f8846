#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes of a build: its name, fields and
# computed dependencies, exactly the installed files with Debian's own, no
# error from lintian; and the program unpacked from it runs.
#   deb_test.sh <build folder> <source folder>
. "$(dirname "$0")/common.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$work/out/morvane_${version}_$(dpkg --print-architecture).deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack"; finish; }
[ -f "$deb" ] || { fail "no $(basename "$deb") among: $(ls "$work/out")"; finish; }

dpkg-deb --info "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = morvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Section)" ] || fail "no Section"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
# Computed from the program's libraries, with their versions.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $(field Depends)" == *", $library (>= "* ]] || fail "Depends lacks $library: $(field Depends)"
done

# The installed files under /usr, the manual pages compressed, and Debian's copyright and changelog.
{ expected_files | sed 's|^|usr/|; s|^\(usr/share/man/.*\)$|\1.gz|'
  printf '%s\n' usr/share/doc/morvane/copyright usr/share/doc/morvane/changelog.gz; } | LC_ALL=C sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/contents"
same_lists "the package's files" "$work/expected" "$work/contents"

# Warnings are printed for the log; an error fails.
lintian --allow-root "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/morvane
[ "$(zcat "$work/root/usr/share/doc/morvane/changelog.gz" | head -1 | cut -d' ' -f2)" = "($version)" ] ||
  fail "the changelog's newest entry is not $version"
for tool in morvane morvane-layout; do
  [ "$("$work/root/usr/bin/$tool" --version)" = "$tool $version" ] || fail "the unpacked $tool's --version"
done
# Started for real, it keeps running until its main window is closed.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$program" >"$work/run.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$work/run.log" >&2; fail "the unpacked program ended with status $status"; }

# On an X display its windows carry the class that the desktop entry names,
# so that a dock groups them under its icon.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/morvane.desktop")
Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$program" >"$work/x.log" 2>&1 &
running=$!
found=""
for _ in $(seq 100); do
  found=$(xprop -display "$display" -name Form1 WM_CLASS 2>/dev/null) && break
  sleep 0.1
done
kill "$running" "$xvfb" 2>/dev/null || true
wait "$running" "$xvfb" 2>/dev/null || true
[[ "$found" == "WM_CLASS(STRING) = \"morvane\", \"$wm_class\"" ]] ||
  { cat "$work/x.log" "$work/xvfb.log" >&2; fail "the main window's class: ${found:-none found}"; }
finish
