# bash completion for quorbel-hex                          -*- shell-script -*-
_quorbel_hex() {
  local cur prev words cword
  _init_completion -n = || return
  case $prev in
    -f | --format)
      COMPREPLY=($(compgen -W 'spaced plain 0x c cstring percent' -- "$cur"))
      return ;;
    -c | --columns | --name)
      return ;;
  esac
  case $cur in
    --format=*)
      COMPREPLY=($(compgen -W 'spaced plain 0x c cstring percent' -- "${cur#--format=}"))
      return ;;
    -*)
      COMPREPLY=($(compgen -W '-r --reverse -a --any -s --strict -f --format= -c --columns= --name=
                                -t --table --raw -n -h --help --version' -- "$cur"))
      [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
      return ;;
  esac
  _filedir
} && complete -F _quorbel_hex quorbel-hex
