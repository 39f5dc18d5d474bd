# bash completion for hopp-find
_hopp_find() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --ini)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --root | --exclude)
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
    --threads | --repeat)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--ini --root --exclude --only-folders --threads --stats --list
      --long --count --repeat --no-daemon -0 --help --version --' -- "$cur"))
  fi
}
complete -o filenames -F _hopp_find hopp-find
