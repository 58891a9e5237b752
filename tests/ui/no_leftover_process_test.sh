#!/bin/sh
# SPDX-License-Identifier: MIT
# Started without a session bus, as an ordinary user, the program leaves no process running once
# it has ended. It runs in a PID namespace of its own, where anything it started and left behind
# is still listed after its end. Offscreen, without a sound server and with one (the bell loads
# libcanberra and libpulse), and on an X display too where Xvfb is installed: Qt's X platform
# talks D-Bus, whose libraries autolaunch a bus daemon (dbus-launch).
# The sound server is pulseaudio where it is installed, else PipeWire with WirePlumber and its
# PulseAudio server, as the sound tests choose. Exits 77 (skipped) without root, which the
# namespace and setpriv need, and with the reason whenever one of the checks could not run.
#   no_leftover_process_test.sh <velmora executable>
set -u
program="$1"
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root for a PID namespace and an ordinary user (setpriv)"
unshare --pid --fork --mount-proc true 2>/dev/null || skip "no PID namespace here"
id nobody >/dev/null 2>&1 || skip "no user nobody"
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/run" && mkdir "$work/home" && chown nobody "$work/run" "$work/home"

# run <platform> <with an X display: 0 or 1> <with a sound server: none, pulseaudio or pipewire>:
# prints what is left running after the program ended; "unchecked: <reason>" where the server or
# the display did not start.
run() {
  unshare --pid --fork --mount-proc sh -c '
    program=$1 work=$2 platform=$3 withX=$4 server=$5
    daemons="" display="" address=""
    # Starts a daemon of the check, which is neither listed nor left behind.
    daemon() { "$@" >>"$work/daemons.log" 2>&1 & daemons="$daemons $!"; }
    # Waits up to 5 s for a file to appear.
    appears() { for _ in $(seq 50); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
    sound="$work/sound"
    export HOME="$sound" XDG_RUNTIME_DIR="$sound" XDG_CONFIG_HOME="$sound/config"
    case "$server" in
      pulseaudio)
        socket="$sound/native"
        daemon pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
          -L "module-null-sink sink_name=velmora_test" \
          -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" ;;
      pipewire)
        # WirePlumber leaves the machine'"'"'s sound cards, cameras and Bluetooth alone, and needs
        # a session bus.
        mkdir -p "$sound/config/wireplumber/main.lua.d" "$sound/config/wireplumber/bluetooth.lua.d"
        printf "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n" \
          >"$sound/config/wireplumber/main.lua.d/51-velmora-test.lua"
        echo "bluez_monitor.enabled = false" \
          >"$sound/config/wireplumber/bluetooth.lua.d/51-velmora-test.lua"
        daemon dbus-daemon --session --nofork --nopidfile --address="unix:path=$sound/bus"
        appears "$sound/bus" || echo "unchecked: dbus-daemon did not start"
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$sound/bus"
        daemon pipewire
        appears "$sound/pipewire-0" || echo "unchecked: pipewire did not start"
        daemon wireplumber
        daemon pipewire-pulse
        socket="$sound/pulse/native" ;;
    esac
    if [ "$server" != none ]; then
      if appears "$socket" && PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1 &&
        { [ "$server" = pulseaudio ] || PULSE_SERVER="unix:$socket" pactl load-module \
          module-null-sink sink_name=velmora_test >/dev/null 2>&1; }; then
        chmod 755 "$(dirname "$socket")"
        chmod 777 "$socket"
        address="unix:$socket"
      else
        echo "unchecked: $server did not start: $(tail -n 3 "$work/daemons.log" | tr "\n" " ")"
      fi
    fi
    unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME
    if [ "$withX" = 1 ]; then
      Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
      daemons="$daemons $!"
      for _ in $(seq 50); do
        [ -s "$work/display" ] && DISPLAY=":$(cat "$work/display")" xwininfo -root >/dev/null 2>&1 &&
          display=":$(cat "$work/display")" && break
        sleep 0.1
      done
      [ -n "$display" ] || echo "unchecked: Xvfb did not answer xwininfo (x11-utils)"
    fi
    # The first roll beeps (the default Sound is 1).
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin \
      HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM="$platform" \
      ${display:+DISPLAY=$display} ${address:+PULSE_SERVER=$address} "$program" \
      >"$work/program.log" 2>&1 &
    pid=$!
    sleep 3
    # A program that ended by itself was never checked.
    kill -0 "$pid" 2>/dev/null ||
      echo "ended early: $(tail -n 3 "$work/program.log" | tr "\n" " ")"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 1
    ps -e -o pid=,args= | while read -r p args; do
      case " 1 $daemons " in *" $p "*) continue ;; esac
      case "$args" in ps\ *|sh\ -c*) ;; *) echo "$args";; esac
    done
    for d in $daemons; do kill "$d" 2>/dev/null; done
    wait
    exit 0' sh "$program" "$work" "$1" "$2" "$3"
}

unchecked=""
# check <what> <platform> <with an X display> <sound server>
check() {
  what="$1"
  shift
  rm -rf "$work/sound" "$work/display" "$work/daemons.log"
  mkdir -m 755 "$work/sound"
  out=$(run "$@")
  reasons=$(echo "$out" | sed -n 's/^unchecked: //p')
  early=$(echo "$out" | sed -n 's/^ended early: //p')
  [ -z "$early" ] || fail "$what, the program ended within 3 s: $early"
  left=$(echo "$out" | grep -v -e '^unchecked: ' -e '^ended early: ')
  [ -z "$left" ] || fail "$what, left running: $left"
  [ -z "$reasons" ] || unchecked="$unchecked
  $what: $reasons"
}

# The sound tests' choice of server.
if command -v pulseaudio >/dev/null 2>&1; then
  server=pulseaudio
elif command -v pipewire >/dev/null 2>&1 && command -v pipewire-pulse >/dev/null 2>&1 &&
  command -v wireplumber >/dev/null 2>&1 && command -v dbus-daemon >/dev/null 2>&1; then
  server=pipewire
else
  server=none
  unchecked="$unchecked
  with a sound server: neither pulseaudio nor pipewire-pulse with wireplumber is installed (scripts/setup.sh test installs the one that suits the machine)"
fi
command -v pactl >/dev/null 2>&1 || skip "pactl is not installed (scripts/setup.sh test installs it)"

check offscreen offscreen 0 none
[ "$server" = none ] || check "offscreen with a sound server ($server)" offscreen 0 "$server"
if command -v Xvfb >/dev/null 2>&1; then
  check "on an X display" xcb 1 "$server"
else
  unchecked="$unchecked
  on an X display: Xvfb is not installed (scripts/setup.sh test installs it)"
fi
[ -z "$unchecked" ] || skip "nothing was left running where it could be checked; not checked:$unchecked"
echo "nothing left running (sound server: $server)"
