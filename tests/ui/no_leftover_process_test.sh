#!/bin/sh
# SPDX-License-Identifier: MIT
# Started without a session bus, as an ordinary user, the program leaves no process running once
# it has ended. It runs in a PID namespace of its own, where anything it started and left behind
# is still listed after its end. Offscreen, without a sound server and with one (the bell loads
# libcanberra and libpulse), and on an X display too where Xvfb is installed: Qt's X platform
# talks D-Bus, whose libraries autolaunch a bus daemon (dbus-launch).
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
mkdir "$work/sound"

# run <platform> <with an X display: 0 or 1> <with a sound server: 0 or 1>: prints what is left
# running after the program ended.
run() {
  unshare --pid --fork --mount-proc sh -c '
    program=$1 work=$2 platform=$3 withX=$4 withServer=$5
    display="" xvfb="" server="" pulse=""
    if [ "$withServer" = 1 ]; then
      HOME="$work/sound" XDG_RUNTIME_DIR="$work/sound" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --log-target=stderr -L "module-null-sink sink_name=velmora_test" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$work/sound/native" \
        >"$work/pulse.log" 2>&1 &
      pulse=$!
      for _ in $(seq 50); do [ -S "$work/sound/native" ] && break; sleep 0.1; done
      chmod 777 "$work/sound/native"
      server="unix:$work/sound/native"
    fi
    if [ "$withX" = 1 ]; then
      Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
      xvfb=$!
      for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
      display=":$(cat "$work/display")"
    fi
    # The first roll beeps (the default Sound is 1).
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin \
      HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM="$platform" \
      ${display:+DISPLAY=$display} ${server:+PULSE_SERVER=$server} "$program" \
      >"$work/program.log" 2>&1 &
    pid=$!
    sleep 3
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 1
    ps -e -o pid=,args= | while read -r p args; do
      [ "$p" = 1 ] || [ "$p" = "$xvfb" ] || [ "$p" = "$pulse" ] || case "$args" in ps\ *|sh\ -c*) ;; *) echo "$args";; esac
    done
    for daemon in $xvfb $pulse; do kill "$daemon"; wait "$daemon"; done
    exit 0' sh "$program" "$work" "$1" "$2" "$3"
}

sound=0
if command -v pulseaudio >/dev/null 2>&1; then
  sound=1
else
  echo "pulseaudio is not installed (scripts/setup.sh test installs it): checked without a sound server"
fi
left=$(run offscreen 0 0)
[ -z "$left" ] || fail "offscreen, left running: $left"
if [ "$sound" = 1 ]; then
  left=$(run offscreen 0 1)
  [ -z "$left" ] || fail "offscreen with a sound server, left running: $left"
fi
if command -v Xvfb >/dev/null 2>&1; then
  left=$(run xcb 1 "$sound")
  [ -z "$left" ] || fail "on an X display, left running: $left"
else
  echo "Xvfb is not installed: checked offscreen only"
fi
echo "nothing left running"
