#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes of a build: its name, fields and
# computed dependencies with a font for the Chinese captions and the Wayland
# plugin, exactly the installed files with Debian's own, no error and no
# hardening tag from lintian; and the program unpacked from it runs, and on a
# system with no other fonts than DejaVu and the one it depends on shows its
# Chinese captions as glyphs.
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
# A font that holds the Chinese captions, any one of several.
cjk_fonts="fonts-arphic-uming | fonts-noto-cjk | fonts-wqy-zenhei"
[[ ", $(field Depends), " == *", $cjk_fonts, "* ]] || fail "Depends lacks \"$cjk_fonts\": $(field Depends)"
[[ ", $(field Recommends), " == *", qt6-wayland, "* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"

# The installed files under /usr, the manual pages compressed, and Debian's copyright and changelog.
{ expected_files | sed 's|^|usr/|; s|^\(usr/share/man/.*\)$|\1.gz|'
  printf '%s\n' usr/share/doc/morvane/copyright usr/share/doc/morvane/changelog.gz; } | LC_ALL=C sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/contents"
same_lists "the package's files" "$work/expected" "$work/contents"

# Warnings are printed for the log; an error fails, and so does a hardening
# tag, which lintian gives as information.
lintian --allow-root --display-info "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"
! grep -q ' hardening-' "$work/lintian" || fail "lintian finds the programs built without Debian's hardening flags"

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
desktop_entry=$(ls "$work/root/usr/share/applications/")
[ "$desktop_entry" = "$(sed -n 's|^share/applications/||p' "$source/tests/packaging/installed-files.txt")" ] ||
  fail "the desktop entry is $desktop_entry"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/$desktop_entry")

# Fonts as fontconfig is told them: DejaVu, and the font files of those
# packages among $1... that are installed here.
fonts_of() {
  local conf=$work/fonts-$#.conf packages="fonts-dejavu-core $*" dirs
  dirs=$(for p in $packages; do dpkg-query -L "$p" 2>/dev/null; done | grep -E '\.(ttf|ttc|otf)$' | xargs -r -n1 dirname | sort -u)
  { echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    for d in $dirs; do echo "<dir>$d</dir>"; done
    echo "<cachedir>$work/fontcache-$#</cachedir></fontconfig>"; } >"$conf"
  echo "$conf"
}
# The font of the package's dependency that is installed here.
depended_font=""
for p in $(echo "$cjk_fonts" | tr -d '|'); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && { depended_font=$p; break; }
done
[ -n "$depended_font" ] || fail "none of $cjk_fonts is installed here (scripts/install-deps.sh test installs fonts-arphic-uming)"

Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
[ "$display" != ":" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }

# Runs the unpacked program on the display with the fonts of a fontconfig
# file; writes the main window's class to $2.class and its picture to $2.png.
show_form1() {
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" FONTCONFIG_FILE="$1" "$program" >"$2.log" 2>&1 &
  local running=$! id=""
  for _ in $(seq 100); do
    id=$(xwininfo -display "$display" -name Form1 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -n "$id" ]; then
    xprop -display "$display" -id "$id" WM_CLASS >"$2.class" 2>&1
    sleep 0.5  # its first paint
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$build/tests/grab_window" "$id" "$2.png" >>"$2.log" 2>&1 || true
  fi
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
}
show_form1 "$(fonts_of "$depended_font")" "$work/with-font"
show_form1 "$(fonts_of)" "$work/dejavu-only"
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true

found=$(cat "$work/with-font.class" 2>/dev/null || true)
[[ "$found" == "WM_CLASS(STRING) = \"morvane\", \"$wm_class\"" ]] ||
  { cat "$work/with-font.log" "$work/xvfb.log" >&2; fail "the main window's class: ${found:-none found}"; }
# Without a font for them the Chinese captions are boxes; with the font the
# package depends on they are its glyphs, so the two pictures differ. The
# same fonts draw the same picture, which the English captions show.
if [ -f "$work/with-font.png" ] && [ -f "$work/dejavu-only.png" ]; then
  ! cmp -s "$work/with-font.png" "$work/dejavu-only.png" ||
    fail "with $depended_font the main window's Chinese captions are drawn as without a font for them"
else
  cat "$work/with-font.log" "$work/dejavu-only.log" >&2
  fail "no picture of the main window"
fi
finish
