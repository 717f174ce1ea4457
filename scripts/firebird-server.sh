#!/usr/bin/env bash
# The system's Firebird server on 127.0.0.1:3050 and its SYSDBA password.
#
#   firebird-server.sh sysdba  makes the password of SYSDBA.password the one
#                              the server's security database holds (only
#                              while the server is stopped); prints no password
#   firebird-server.sh login   succeeds when the server on 127.0.0.1:3050 takes it
#   firebird-server.sh start   starts the system server when it is not running;
#                              prints the pid of the guard it started
#   firebird-server.sh stop PID  stops the guard PID (one this script started)
#                              and its server, nothing else
#
# The system server is recognised by what it is: the process named in the
# package's pid file, running the package's server program, or a server on
# 127.0.0.1:3050 that takes the package's SYSDBA password. Another Firebird
# process (a private server of another root or port, an embedded tool) is
# neither looked at nor stopped.
set -u

etc=/etc/firebird/3.0
password_file=$etc/SYSDBA.password
security_db=/var/lib/firebird/3.0/system/security3.fdb
run_dir=/var/run/firebird3.0
pid_file=$run_dir/firebird.pid
guard=/usr/sbin/fbguard
server=/usr/sbin/firebird

fail() {
  echo "firebird-server: $*" >&2
  exit 1
}

password() {
  [ -r "$password_file" ] || return 1
  sed -n -E 's/^ISC_PASSWORD="?([^"]*)"?[[:space:]]*$/\1/p' "$password_file" | head -n 1
}

# The server process named by the package's pid file, when it runs.
system_pid() {
  local pid exe
  pid=$(cat "$pid_file" 2>/dev/null) || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || return 1
  [ "$exe" = "$server" ] || [ "$exe" = "$guard" ] || return 1
  echo "$pid"
}

listening() { (echo >/dev/tcp/127.0.0.1/3050) >/dev/null 2>&1; }

# The password goes through the environment, never the command line.
login() {
  local pw
  pw=$(password) || return 1
  [ -n "$pw" ] || return 1
  listening || return 1
  ISC_USER=SYSDBA ISC_PASSWORD="$pw" fbsvcmgr 127.0.0.1/3050:service_mgr -info_server_version >/dev/null 2>&1
}

new_password() {
  local pw
  pw=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  (
    umask 077
    printf '# Password for firebird SYSDBA user\n\nISC_USER=sysdba\nISC_PASSWORD="%s"\n' "$pw" >"$password_file"
  )
}

sysdba() {
  [ -f "$security_db" ] || fail "no security database $security_db (is firebird3.0-server installed?)"
  if login; then
    return 0
  fi
  if pid=$(system_pid); then
    echo "firebird-server: the Firebird server (pid $pid) does not take the SYSDBA password of $password_file;" \
      "stop it and run this script again to set it" >&2
    return 0
  fi
  local pw
  pw=$(password) || pw=""
  if [ -z "$pw" ]; then
    new_password
    pw=$(password)
  fi
  # With the server stopped the security database is opened by the embedded
  # engine; the statement reaches it on standard input, so no process list
  # shows the password.
  mkdir -p /tmp/firebird
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "${pw//\'/\'\'}" |
    isql-fb -q -user SYSDBA "$security_db" >/dev/null 2>&1 ||
    fail "the SYSDBA password could not be set in $security_db"
  # The embedded engine may have made lock files as root; the server runs as firebird.
  chown -R firebird:firebird /tmp/firebird "$security_db" 2>/dev/null || true
}

start() {
  if login; then
    return 0
  fi
  if pid=$(system_pid); then
    fail "the Firebird server (pid $pid) runs but 127.0.0.1:3050 does not take the SYSDBA password of" \
      "$password_file"
  fi
  listening && fail "another program listens on 127.0.0.1:3050 and does not take the SYSDBA password of" \
    "$password_file"
  sysdba
  mkdir -p "$run_dir" /tmp/firebird
  chown firebird:firebird "$run_dir"
  chmod 0770 "$run_dir"
  # The lock folder is shared with the embedded engine of the tests.
  chown -R firebird:firebird /tmp/firebird
  rm -f "$pid_file"
  start-stop-daemon --start --quiet --chuid firebird --pidfile "$pid_file" --exec "$guard" -- \
    -daemon -forever -pidfile "$pid_file" >/dev/null 2>&1 || fail "$guard did not start"
  local pid="" guard_pid
  for _ in $(seq 1 100); do
    pid=$(system_pid) && listening && break
    sleep 0.1
  done
  [ -n "$pid" ] || fail "the Firebird server did not start (no process in $pid_file)"
  guard_pid=$(ps -o ppid= -p "$pid" | tr -d ' ')
  [ "$(readlink "/proc/$guard_pid/exe" 2>/dev/null)" = "$guard" ] || guard_pid=$pid
  if ! listening; then
    stop "$guard_pid"
    fail "the Firebird server started but does not listen on 127.0.0.1:3050"
  fi
  if ! login; then
    stop "$guard_pid"
    fail "the Firebird server on 127.0.0.1:3050 does not take the SYSDBA password of $password_file"
  fi
  echo "$guard_pid"
}

stop() {
  local guard_pid="$1" server_pid
  [[ "$guard_pid" =~ ^[0-9]+$ ]] || fail "stop: no pid"
  server_pid=$(system_pid) || server_pid=""
  local exe
  exe=$(readlink "/proc/$guard_pid/exe" 2>/dev/null) || exe=""
  if [ "$exe" = "$guard" ] || [ "$exe" = "$server" ]; then
    kill -TERM "$guard_pid" 2>/dev/null
  fi
  for _ in $(seq 1 150); do
    kill -0 "$guard_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$server_pid" ] && [ "$server_pid" != "$guard_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    for _ in $(seq 1 150); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$pid_file"
}

case "${1:-}" in
sysdba) sysdba ;;
login) login ;;
start) start ;;
stop) stop "${2:-}" ;;
*)
  echo "usage: $0 sysdba|login|start|stop PID" >&2
  exit 2
  ;;
esac
