#!/usr/bin/env bash
# morvane-layout's shell completions, installed by `cmake --install` into a
# temporary prefix and found there as each shell finds installed ones: each
# loads without a word on standard error, and completes the command names,
# a command's options and the layout files (*.cs) of a folder.
#   completion_test.sh <build folder> <source folder>
. "$(dirname "$0")/common.sh"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for shell in bash zsh fish; do
  command -v "$shell" >/dev/null || fail "$shell is not installed (scripts/install-deps.sh test installs it)"
done
[ -f /usr/share/bash-completion/bash_completion ] ||
  fail "bash-completion is not installed (scripts/install-deps.sh test installs it)"
[ "$failures" -eq 0 ] || finish

# A folder with layout files, a text, and a folder on the way to more.
files=$work/files
mkdir -p "$files/saved"
touch "$files/ComStyle.cs" "$files/old.cs" "$files/notes.txt"
# The installed tool on the path, its data where the shells look for installed data.
export PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share:/usr/share

expect() {  # shell, what, expected words (one a line), found words file, its errors file
  local shell=$1 what=$2 expected=$3
  [ ! -s "$5" ] || { fail "$shell, $what: the shell said:"; cat "$5" >&2; }
  if [ "$(LC_ALL=C sort -u "$4")" != "$(printf '%s\n' $expected | LC_ALL=C sort -u)" ]; then
    fail "$shell, $what: completed"
    echo "  expected: $(printf '%s ' $expected)" >&2
    echo "  found:    $(tr '\n' ' ' <"$4")" >&2
  fi
}

commands="dump build check diff merge defaults apply watch help --help --version"

# bash: bash-completion loads the completion of a command on its first use, from its completions folder.
bash_complete() {  # the words of the line, the last the one being completed
  (cd "$files" && timeout 30 bash --norc --noprofile -c '
    . /usr/share/bash-completion/bash_completion
    __load_completion morvane-layout || { echo "bash-completion did not find the completion" >&2; exit 1; }
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _morvane_layout
    printf "%s\n" "${COMPREPLY[@]}"' bash "$@")
}
bash_complete morvane-layout "" >"$work/out" 2>"$work/err"
expect bash "the commands" "$commands" "$work/out" "$work/err"
bash_complete morvane-layout merge --o >"$work/out" 2>"$work/err"
expect bash "merge's options" "--output --ours" "$work/out" "$work/err"
bash_complete morvane-layout watch - >"$work/out" 2>"$work/err"
expect bash "watch's options" "--json --live --help" "$work/out" "$work/err"
bash_complete morvane-layout check "" >"$work/out" 2>"$work/err"
expect bash "check's files" "ComStyle.cs old.cs saved" "$work/out" "$work/err"

# zsh: compinit finds _morvane-layout in the site-functions folder; a
# completion runs in an interactive shell on a pseudo-terminal, each match
# printed as compadd is given it.
zsh_complete() {  # the line to complete
  (cd "$files" && timeout 60 zsh -f "$source/tests/packaging/zsh_complete.zsh" "$prefix/share/zsh/site-functions" "$1")
}
zsh_complete "morvane-layout " >"$work/out" 2>"$work/err"
expect zsh "the commands" "$commands" "$work/out" "$work/err"
zsh_complete "morvane-layout merge --o" >"$work/out" 2>"$work/err"
expect zsh "merge's options" "--output --ours" "$work/out" "$work/err"
zsh_complete "morvane-layout check " >"$work/out" 2>"$work/err"
expect zsh "check's files" "ComStyle.cs old.cs saved" "$work/out" "$work/err"

# fish: its vendor completions folder under each of XDG_DATA_DIRS, for a
# command on the path; a home
# and configuration folder of its own, so that no user's configuration is read.
mkdir -p "$work/home" "$work/config"
fish_complete() {  # the line to complete
  (cd "$files" && HOME=$work/home XDG_CONFIG_HOME=$work/config timeout 30 fish -c "complete -C '$1'" | cut -f1)
}
fish_complete "morvane-layout " >"$work/out" 2>"$work/err"
expect fish "the commands" "dump build check diff merge defaults apply watch help" "$work/out" "$work/err"
fish_complete "morvane-layout merge --o" >"$work/out" 2>"$work/err"
expect fish "merge's options" "--output --ours" "$work/out" "$work/err"
fish_complete "morvane-layout check " >"$work/out" 2>"$work/err"
expect fish "check's files" "ComStyle.cs old.cs saved/" "$work/out" "$work/err"
finish
