#!/bin/sh
# Against a running Morvane that has saved its layout file once, with gdbus
# alone: moves Form3's Button1 right by 10, makes it bold, prints what
# differs from the layout file, saves, and undoes the last step (the bold).
set -e
morvane() {
    method=$1
    shift
    gdbus call --session --dest io.github.morvane.morvane --object-path /io/github/morvane/Morvane1 \
        --method "io.github.morvane.Morvane1.$method" -- "$@"
}
morvane Select Form3 Button1
morvane Move right 10
morvane SetStyle bold
morvane Diff
morvane Save
morvane Undo
