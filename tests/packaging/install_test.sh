#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: exactly the expected files, the
# desktop entry and the AppStream metadata valid, every icon a PNG of the size
# its folder names.
#   install_test.sh <build folder> <source folder>
. "$(dirname "$0")/common.sh"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected_files >"$work/expected"
files_under "$prefix" >"$work/installed"
same_lists "the installed files" "$work/expected" "$work/installed"

# Both named after the application id that the AppStream metadata gives.
app_id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$prefix"/share/metainfo/*.metainfo.xml)
[[ "$app_id" =~ ^[a-z0-9]+(\.[A-Za-z0-9_-]+){2,}$ ]] || fail "the AppStream id is no reverse-DNS name: $app_id"
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" <(sed 's/^ *//' "$prefix/share/metainfo/$app_id.metainfo.xml") ||
  fail "the AppStream metadata does not launch $app_id.desktop"
# Every tag fails, pedantic ones included.
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate"
cat "$work/appstream"
! grep -E '^[EWIP]: ' "$work/appstream" ||
  fail "appstreamcli validate --pedantic gives the tags above"
for element in '<url type="homepage">https://' '<developer_name>' '<image>https://' '<screenshot type="default">'; do
  grep -qF "$element" "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "the AppStream metadata has no $element"
done

# A PNG starts with its signature, then the IHDR chunk: width and height, 32 bits each, big-endian.
for icon in "$prefix"/share/icons/hicolor/*x*/apps/morvane.png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
  size="$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
  [ "$signature" = 89504e470d0a1a0a ] || fail "$folder: not a PNG file"
  [ "$size" = "$folder" ] || fail "$folder: the picture is $size"
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$prefix/share/icons/hicolor/scalable/apps/morvane.svg" ||
  fail "the scalable icon is not an SVG picture"
finish
