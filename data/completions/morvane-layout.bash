# bash completion for morvane-layout: its commands, each command's options,
# and layout files (*.cs) where a layout file goes.

_morvane_layout() {
    local cur prev command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="dump build check diff merge defaults apply watch help"

    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local options
    case $command in
        dump) options="--json --live" ;;
        build) options="-o --output" ;;
        check) options="--screen --scale --font-size --json" ;;
        diff) options="--json --live" ;;
        merge) options="-o --output --ours --theirs --json" ;;
        defaults) options="-o --output" ;;
        apply) options="--live" ;;
        watch) options="--json --live" ;;
        *) return ;;
    esac
    options+=" --help"

    case $prev in
        -o | --output) _morvane_layout_files "$cur"; return ;;
        --screen) COMPREPLY=($(compgen -W "640x480 1024x768 1366x768 1600x1200 1920x1080 2560x1440 3840x2160" -- "$cur")); return ;;
        --scale) COMPREPLY=($(compgen -W "1 1.25 1.5 2" -- "$cur")); return ;;
        --font-size) COMPREPLY=($(compgen -W "+1 +2 +4 +8" -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command == build || $command == apply ]]; then
        # The text that dump printed: any file, or - for standard input.
        COMPREPLY=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
    elif [[ $command != defaults && $command != watch ]]; then
        _morvane_layout_files "$cur"
    fi
}

# Layout files and the folders on the way to them.
_morvane_layout_files() {
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -X '!*.cs' -- "$1") $(compgen -d -- "$1"))
    compopt -o filenames 2>/dev/null
}

complete -F _morvane_layout morvane-layout
