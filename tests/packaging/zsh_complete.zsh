# What zsh completes for a line, one match a line: an interactive zsh on a
# pseudo-terminal, with compinit given the folder of the completion functions,
# is sent the line and a Tab; each match is printed as compadd adds it.
#   zsh -f zsh_complete.zsh <folder of completion functions> <line>
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PS1=; fpath=($1 \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell "zstyle \":completion:*\" list-grouped false; zstyle \":completion:*\" insert-tab false"
# Calls that only ask (-O, -A, -D) pass through; the others print their matches, then add them.
zpty -w shell "compadd() { if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi;
  local -a hits; builtin compadd -A hits \"\$@\"; (( \$#hits )) && print -rl -- \"<\"m\">\"\${^hits}; builtin compadd \"\$@\" }"
# Once the completion has run, a mark says that every match is out. The
# marks are written split, so that the terminal's echo of these lines holds
# none of them.
zpty -w shell "comppostfuncs=( _end_mark ); _end_mark() { print -r -- \"<end\"\">\" }"
zpty -w shell "print -r -- \"<rea\"\"dy>\""
zpty -r shell line "*<ready>*"
zpty -n -w shell "$2"$'\t'
# Read up to the mark (the caller's timeout bounds the wait).
zpty -r shell out "*<end>*"
print -r -- "$out" | tr -d "\r" | grep -ao "<m>[^[:space:]<]*" | sed "s/^<m>//" | LC_ALL=C sort -u
zpty -d shell
