#!/usr/bin/env bash
# Installs the Debian packages that Morvane needs for a purpose:
#   scripts/install-deps.sh run     build and run the program (the default)
#   scripts/install-deps.sh test    also build and run every test of scripts/test.sh
#   scripts/install-deps.sh a11y    also show a run's accessibility tree (scripts/a11y-tree.sh)
#   scripts/install-deps.sh bench   build and run the benchmarks of scripts/bench.sh
# Several purposes may be named at once. Prints nothing when everything is
# there; otherwise apt shows its own progress.
set -euo pipefail

# One package per line; each set adds to the one before it.
run_packages=(
  g++
  cmake
  ninja-build
  pkg-config
  qt6-base-dev
  libgl-dev
  # the X connection, through which the windows learn their frames from the window manager
  libxcb1-dev
  # Qt's plugin for a Wayland session without X
  qt6-wayland
  fonts-dejavu-core
  fonts-arphic-uming
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev
  # Qt's platform interface, through which the accessibility test says a screen reader listens
  qt6-base-private-dev
  # a Wayland compositor without a screen, for the tests of the start on Wayland
  weston
  # the sanitizer build, the fuzz target and readable sanitizer stacks
  clang-14
  libclang-rt-14-dev
  llvm-14
  # the validators of the installed files and the package
  desktop-file-utils
  appstream
  lintian
  # the Debian package: its dependencies computed from the program
  dpkg-dev
  file
  # the window class of the unpacked program, read on a virtual X display, and
  # the windows' frames there under a real window manager
  xvfb
  x11-utils
  openbox
  # a save whose sync fails in the system itself (the save fault tests)
  strace
  # the layout tool as git's merge driver and diff text converter
  git
  # the shells whose completions of morvane-layout are tested, and bash's completion loader
  bash-completion
  zsh
  fish
  # presses through the desktop's accessibility bus: a session bus, the AT-SPI bus and a client of it
  dbus-daemon
  at-spi2-core
  python3-pyatspi
  # what a screen reader says of the program (the Orca test): Orca, with the
  # buses above, keys sent through XTEST
  orca
  python3
  xdotool
  # a private session bus and a real client of it (the session-bus tests)
  dbus
  dbus-bin
  libglib2.0-bin
)
a11y_packages=(
  "${run_packages[@]}"
  # a headless X server, a session bus and the accessibility bus with a client to read it
  xvfb
  xauth
  dbus-x11
  at-spi2-core
  python3-pyatspi
)
bench_packages=(
  "${run_packages[@]}"
  libbenchmark-dev
  # the proof that the anchors do the same work
  libgtest-dev
  # the private X display the starts are measured on
  xvfb
)

[ $# -eq 0 ] && set -- run
wanted=()
for purpose in "$@"; do
  case "$purpose" in
    run) wanted+=("${run_packages[@]}") ;;
    test) wanted+=("${test_packages[@]}") ;;
    a11y) wanted+=("${a11y_packages[@]}") ;;
    bench) wanted+=("${bench_packages[@]}") ;;
    *) echo "usage: $0 [run|test|a11y|bench]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
