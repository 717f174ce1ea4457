#!/usr/bin/env bash
# Starts the Firebird server on 127.0.0.1 for the server-account tests
# ("start") and stops it afterwards ("stop"). Test runs that overlap share
# one server: the last one out stops it, and only when a run started it.
set -u
state=/tmp/zorv-fbserver
mkdir -p "$state"
exec 9>"$state/lock"
flock 9
count=$(cat "$state/count" 2>/dev/null || echo 0)
running() { pidof fbguard >/dev/null 2>&1 || pidof firebird >/dev/null 2>&1; }
listening() { (echo >/dev/tcp/127.0.0.1/3050) >/dev/null 2>&1; }

case "${1:-}" in
start)
  if ! running; then
    # The lock folder is shared with the embedded engine of the tests.
    mkdir -p /tmp/firebird && chown -R firebird:firebird /tmp/firebird
    /etc/init.d/firebird3.0 start || exit 1
    echo yes >"$state/ours"
  fi
  for _ in $(seq 1 100); do listening && break; sleep 0.1; done
  listening || { echo "the Firebird server does not listen on 127.0.0.1:3050" >&2; exit 1; }
  echo $((count + 1)) >"$state/count"
  ;;
stop)
  count=$((count - 1))
  [ "$count" -lt 0 ] && count=0
  echo "$count" >"$state/count"
  if [ "$count" -eq 0 ] && [ "$(cat "$state/ours" 2>/dev/null)" = yes ]; then
    /etc/init.d/firebird3.0 stop
    rm -f "$state/ours"
  fi
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
