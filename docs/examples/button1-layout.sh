#!/bin/sh
# The same with morvane-layout: the move and the bold as one edit of the
# running program's records, applied as one step; the diff; then Save and
# Undo, which only the bus offers, with gdbus.
set -e
text=$(mktemp)
trap 'rm -f "$text"' EXIT
# Form3's Button1 is the second record of a TButton named Button1 (Form1 has one too).
morvane-layout dump --live | awk '
    / TButton Button1$/ { button++ }
    button == 2 && /^  Left = / { $0 = "  Left = " $3 + 10 }
    button == 2 && /^end$/ { print "  Font.Style = [fsBold]"; button++ }
    { print }' >"$text"
morvane-layout apply --live "$text"
morvane-layout diff --live || [ $? -eq 1 ]   # status 1: there are differences
for method in Save Undo; do
    gdbus call --session --dest io.github.morvane.morvane --object-path /io/github/morvane/Morvane1 \
        --method "io.github.morvane.Morvane1.$method"
done
