# fish completion for quorbel-hex
complete -c quorbel-hex -s r -l reverse -d 'Read a listing and write its text'
complete -c quorbel-hex -s a -l any -d 'With -r, read any common form of hex'
complete -c quorbel-hex -s s -l strict -d 'Accept only the written form'
complete -c quorbel-hex -s f -l format -x -a 'spaced plain 0x c cstring percent' -d 'Write the bytes in a form'
complete -c quorbel-hex -s c -l columns -x -d 'Bytes a line'
complete -c quorbel-hex -l name -x -d "The C array's name"
complete -c quorbel-hex -s t -l table -d "Each character's codes"
complete -c quorbel-hex -l raw -d 'The text is code page 936 bytes'
complete -c quorbel-hex -s n -d 'Write no line feed after the listing'
complete -c quorbel-hex -s h -l help -d 'Display the help and exit'
complete -c quorbel-hex -l version -d 'Output version information and exit'
