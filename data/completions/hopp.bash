# bash completion for hopp
_hopp() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return  # takes quotes and backslashes out of the word
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    # The word as the shell reads it: no opening quote, no backslash escapes.
    [[ $cur == [\'\"]* ]] && cur=${cur:1}
    cur=$(sed 's/\\\(.\)/\1/g' <<<"$cur")
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--search --search= --list-all --rebuild --mini --stay --show --toggle
      --quit --help --version' -- "$cur"))
    [[ ${COMPREPLY[0]} == --search= ]] && compopt -o nospace
  elif [[ $cur == /* ]]; then
    # An existing absolute path searches its name; each path whole, blanks and all.
    if declare -F _filedir >/dev/null; then
      _filedir
    else
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
  fi
}
complete -o filenames -F _hopp hopp
