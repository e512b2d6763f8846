# fish completion for morvane-layout: its commands, each command's options,
# and layout files (*.cs) where a layout file goes.

set -l commands dump build check diff merge defaults apply watch help

function __morvane_layout_files
    set -l token (commandline -ct)
    for f in $token*.cs $token*/
        if test -d $f; or string match -q '*.cs' -- $f
            echo $f
        end
    end
end

complete -c morvane-layout -f
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a dump -d 'print every record of a layout file as text (or JSON)'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a build -d 'make a layout file from the text of dump'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a check -d "make Load's checks of a layout file, or check it at a screen"
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a diff -d 'print the entries that differ between two layout files'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a merge -d 'merge two changes of one layout file, entry by entry'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a defaults -d 'write the layout file that a Save right after start writes'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a apply -d 'give the running program the records of a text (--live)'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a watch -d 'print each change of the running program as it happens (--live)'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -a help -d 'list the commands'
complete -c morvane-layout -n "not __fish_seen_subcommand_from $commands" -l version -d 'print the version'
complete -c morvane-layout -n "__fish_seen_subcommand_from $commands" -s h -l help -d 'tell more of the command'

complete -c morvane-layout -n "__fish_seen_subcommand_from dump check diff merge" -a '(__morvane_layout_files)'
complete -c morvane-layout -n "__fish_seen_subcommand_from dump check diff" -l json -d 'print JSON'
complete -c morvane-layout -n "__fish_seen_subcommand_from build apply" -F
complete -c morvane-layout -n "__fish_seen_subcommand_from dump diff apply watch" -l live -d 'on the running program'
complete -c morvane-layout -n "__fish_seen_subcommand_from watch" -l json -d 'print JSON'
complete -c morvane-layout -n "__fish_seen_subcommand_from build merge defaults" -s o -l output -r -a '(__morvane_layout_files)' -d 'the layout file to write'
complete -c morvane-layout -n "__fish_seen_subcommand_from check" -l screen -x -a '640x480 1024x768 1366x768 1600x1200 1920x1080 2560x1440 3840x2160' -d 'the screen size in its pixels'
complete -c morvane-layout -n "__fish_seen_subcommand_from check" -l scale -x -a '1 1.25 1.5 2' -d 'the screen scale factor'
complete -c morvane-layout -n "__fish_seen_subcommand_from check" -l font-size -x -a '+1 +2 +4 +8' -d 'points added to every font'
complete -c morvane-layout -n "__fish_seen_subcommand_from check" -l json -d 'print JSON, one object per line'
complete -c morvane-layout -n "__fish_seen_subcommand_from merge" -l ours -d 'a conflict takes ours'
complete -c morvane-layout -n "__fish_seen_subcommand_from merge" -l theirs -d 'a conflict takes theirs'
complete -c morvane-layout -n "__fish_seen_subcommand_from merge" -l json -d 'print the conflicts as JSON'
