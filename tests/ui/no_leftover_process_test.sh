#!/bin/sh
# SPDX-License-Identifier: MIT
# Started without a session bus, as an ordinary user, the program leaves no process running once
# it has ended. It runs in a PID namespace of its own, where anything it started and left behind
# is still listed after its end. Offscreen always, and on an X display too where Xvfb is
# installed: Qt's X platform talks D-Bus, whose libraries autolaunch a bus daemon (dbus-launch).
# Exits 77 (skipped) without root, which the namespace and setpriv need.
#   no_leftover_process_test.sh <velmora executable>
set -u
program="$1"
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root for a PID namespace and an ordinary user (setpriv)"
unshare --pid --fork --mount-proc true 2>/dev/null || skip "no PID namespace here"
id nobody >/dev/null 2>&1 || skip "no user nobody"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/run" && mkdir "$work/home" && chown nobody "$work/run" "$work/home"

# run <platform> <with an X display: 0 or 1>: prints what is left running after the program ended.
run() {
  unshare --pid --fork --mount-proc sh -c '
    program=$1 work=$2 platform=$3 withX=$4
    display="" xvfb=""
    if [ "$withX" = 1 ]; then
      Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
      xvfb=$!
      for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
      display=":$(cat "$work/display")"
    fi
    # The first roll beeps (the default Sound is 1), with no sound server to hear it.
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin \
      HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM="$platform" \
      ${display:+DISPLAY=$display} "$program" >"$work/program.log" 2>&1 &
    pid=$!
    sleep 3
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 1
    ps -e -o pid=,args= | while read -r p args; do
      [ "$p" = 1 ] || [ "$p" = "$xvfb" ] || case "$args" in ps\ *|sh\ -c*) ;; *) echo "$args";; esac
    done
    if [ -n "$xvfb" ]; then kill "$xvfb"; wait "$xvfb"; fi
    exit 0' sh "$program" "$work" "$1" "$2"
}

left=$(run offscreen 0)
[ -z "$left" ] || fail "offscreen, left running: $left"
if command -v Xvfb >/dev/null 2>&1; then
  left=$(run xcb 1)
  [ -z "$left" ] || fail "on an X display, left running: $left"
else
  echo "Xvfb is not installed: checked offscreen only"
fi
echo "nothing left running"
