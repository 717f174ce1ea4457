#!/usr/bin/env bash
# Starts the system's Firebird server on 127.0.0.1:3050 for the server-account
# tests ("start") and stops it afterwards ("stop"). Test runs that overlap
# share one server: the last one out stops it, and only when a run started it.
# A server that already takes the package's SYSDBA password is used as it is;
# other Firebird processes (another root, another port) are left alone.
set -u
server="$(cd "$(dirname "$0")/../../.." && pwd)/scripts/firebird-server.sh"
state=/tmp/zorv-fbserver
mkdir -p "$state"
exec 9>"$state/lock"
flock 9
count=$(cat "$state/count" 2>/dev/null || echo 0)

case "${1:-}" in
start)
  if ! bash "$server" login; then
    # One line saying why, when the server cannot be made usable.
    guard=$(bash "$server" start) || exit 1
    [ -n "$guard" ] && echo "$guard" >"$state/ours"
  fi
  echo $((count + 1)) >"$state/count"
  ;;
stop)
  count=$((count - 1))
  [ "$count" -lt 0 ] && count=0
  echo "$count" >"$state/count"
  if [ "$count" -eq 0 ] && [ -s "$state/ours" ]; then
    guard=$(cat "$state/ours")
    # Only a guard's pid is ours (an older run may have left another mark).
    [[ "$guard" =~ ^[0-9]+$ ]] && bash "$server" stop "$guard"
    rm -f "$state/ours"
  fi
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
