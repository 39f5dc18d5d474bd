# bash completion for hopp
_hopp() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--search --search= --list-all --rebuild --mini --stay --show --toggle
      --quit --help --version' -- "$cur"))
    [[ ${COMPREPLY[0]} == --search= ]] && compopt -o nospace
  elif [[ $cur == /* ]]; then
    COMPREPLY=($(compgen -f -- "$cur"))  # an existing absolute path searches its name
  fi
}
complete -o filenames -F _hopp hopp
