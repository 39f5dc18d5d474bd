# shellcheck shell=bash
# wait_for SECONDS CMD [ARG...]: polls CMD every 0.1 s until it succeeds; fails after SECONDS.
# Shared by the session script and the tests' helpers.
wait_for() {
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "${EPOCHREALTIME//[!0-9]/}" -ge $deadline ] && return 1
    sleep 0.1
  done
}
