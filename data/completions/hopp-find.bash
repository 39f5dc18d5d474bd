# bash completion for hopp-find
# Paths are whole words, blanks and all: bash-completion's _filedir where it is loaded, else
# compgen's lines taken as they are, neither split nor globbed.
_hopp_find_paths() {  # _hopp_find_paths -d|-f
  if declare -F _filedir >/dev/null; then
    if [[ $1 == -d ]]; then _filedir -d; else _filedir; fi
  else
    mapfile -t COMPREPLY < <(compgen "$1" -- "$cur")
  fi
}
_hopp_find() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return  # takes quotes and backslashes out of the word
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    # The word as the shell reads it: no opening quote, no backslash escapes.
    [[ $cur == [\'\"]* ]] && cur=${cur:1}
    cur=$(sed 's/\\\(.\)/\1/g' <<<"$cur")
    prev=${COMP_WORDS[COMP_CWORD-1]}
  fi
  case $prev in
    --ini)
      _hopp_find_paths -f
      return ;;
    --root | --exclude)
      _hopp_find_paths -d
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
