#!/bin/sh
# SPDX-License-Identifier: MIT
# What the Orca screen reader says while a player uses the program by keys alone, read from
# Orca's speech log: a stop's result once, with the focus on the board and on the roll button;
# the die that Tab brings the focus onto; a lock and an unlock by Return, and none by Return on
# the roll button; History opened from the board's menu, and a stop heard there.
# The program shows its English face, whose words the phrases are. Everything runs headless: Xvfb, openbox, a private session and accessibility bus, Orca in a
# PID namespace of its own (it refuses to start beside another Orca of the same user).
# Exits 77 (skipped), saying why, where Orca cannot run.
#   orca_speech_test.sh <velmora executable>
set -u
program="$1"
skip() { echo "SKIPPED: $*"; exit 77; }

launcher=/usr/libexec/at-spi-bus-launcher
for tool in orca speech-dispatcher Xvfb openbox xdotool dbus-run-session unshare; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (scripts/setup.sh test installs it)"
done
[ -x "$launcher" ] || skip "$launcher is not installed (at-spi2-core)"
unshare --pid --fork --mount-proc true 2>/dev/null ||
  skip "no PID namespace for Orca here (unshare --pid needs root or user namespaces)"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One session: the keys, and Orca's log in $1/orca.log once Orca has ended.
session() {
  dir="$1"
  mkdir -m 700 "$dir/run" && mkdir "$dir/home"
  XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home" DIR="$dir" PROGRAM="$program" LAUNCHER="$launcher" \
    dbus-run-session -- sh -c '
    pids=""
    "$LAUNCHER" --launch-immediately >"$DIR/launcher.out" 2>&1 & pids="$!"
    openbox >"$DIR/openbox.out" 2>&1 & pids="$pids $!"
    sleep 1
    # The shell is the namespace'"'"'s first process: it passes TERM on to Orca and waits, so
    # that Orca writes out its log; speech-dispatcher, started by Orca, ends with it.
    unshare --pid --fork --mount-proc sh -c "
      orca --debug-file \"\$1/orca.log\" >\"\$1/orca.out\" 2>&1 &
      orca=\$!
      trap \"kill -TERM \$orca; wait \$orca; exit 0\" TERM
      while [ ! -e \"\$1/stop\" ]; do sleep 0.2; done
      kill -TERM \$orca
      # An Orca that does not end on TERM within 20 s never will: its log is lost.
      for _ in \$(seq 100); do kill -0 \$orca 2>/dev/null || break; sleep 0.2; done
      kill -0 \$orca 2>/dev/null && { touch \"\$1/hung\"; kill -KILL \$orca; }
      wait \$orca
    " sh "$DIR" & orca="$!"
    sleep 5
    LANGUAGE=en QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$PROGRAM" >"$DIR/velmora.out" 2>&1 &
    velmora="$!"
    pids="$pids $velmora"
    timeout 30 xdotool search --sync --onlyvisible --pid "$velmora" >/dev/null 2>&1
    sleep 3
    roll() { xdotool keydown space; sleep 0.6; xdotool keyup space; sleep 3; }
    press() { xdotool key "$1"; sleep 2; }
    roll             # the focus starts on the board
    press Tab        # onto the roll button
    roll
    press Return     # the roll button has no use for it
    press Tab        # onto the board: its focused die
    press Return     # locks it
    press Return     # unlocks it
    press shift+F10  # the board'"'"'s menu, on History
    press Return     # opens History
    roll
    # The program ends first: Orca may wait on a program it is reading before it handles TERM.
    kill "$velmora" 2>/dev/null
    wait "$velmora"
    touch "$DIR/stop"
    wait "$orca"
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    wait
  ' >"$dir/session.out" 2>&1
}

# Orca's spoken phrases, each after the key pressed last before it, numbered by its kind:
# "Tab#2<TAB>3 image."
phrases() {
  awk '
    /KEYBOARD_EVENT: +type=ATSPI_KEY_PRESSED_EVENT/ { pressed = 1; next }
    /KEYBOARD_EVENT: +type=ATSPI_KEY_RELEASED_EVENT/ { pressed = 0; next }
    pressed && /event_string=\(/ {
      key = $0; sub(/.*event_string=\(/, "", key); sub(/\).*/, "", key)
      pressed = 0
      if (key ~ /^(Shift|Control|Alt)_/) next
      seen[key]++; at = key "#" seen[key]; next
    }
    / - SPEECH OUTPUT: / {
      line = $0; sub(/.* - SPEECH OUTPUT: \047/, "", line); sub(/\047.*/, "", line)
      print (at == "" ? "start" : at) "\t" line
    }' "$1"
}

result='[0-9]+(, \[?[0-9]+\]?)* = [0-9]+'
check() {
  spoken="$1"
  problems=""
  said() { grep -Ec "^$1	($2)\$" "$spoken"; }
  expect() {  # after key, pattern, how many times, what it is
    n=$(said "$1" "$2")
    [ "$n" -eq "$3" ] || problems="$problems
  $4: heard $n times after $1, not $3"
  }
  expect 'space#1' "$result" 1 "the result with the focus on the board"
  expect 'space#2' "$result" 1 "the result with the focus on the roll button"
  expect 'Return#1' '.*locked.*' 0 "a lock by Return on the roll button"
  expect 'Tab#2' '[0-9]+ image\.' 1 "the die that takes the focus"
  expect 'Return#2' '[0-9]+, locked' 1 "the lock"
  expect 'Return#3' '[0-9]+, unlocked' 1 "the unlock"
  expect 'Return#4' 'History frame\.' 1 "History's title"
  expect 'Return#4' "[0-9:]+ $result\\." 1 "History's newest row"
  expect 'space#3' "$result" 1 "the result with the focus in History"
  # Never while the dice tumble: one result per stop, and no other.
  total=$(grep -Ec "	$result\$" "$spoken")
  [ "$total" -eq 3 ] || problems="$problems
  results heard $total times for 3 stops"
  [ -z "$problems" ]
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.out" 2>&1 &
xvfb="$!"
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.out")"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# A machine under load may drop a key between Orca and the program: a second session decides.
for attempt in 1 2; do
  dir="$work/$attempt"
  mkdir "$dir"
  session "$dir"
  if [ -e "$dir/hung" ]; then
    echo "attempt $attempt: Orca did not end on TERM, so it wrote no log"
    [ "$attempt" -eq 2 ] && skip "Orca did not end on TERM in either attempt (a machine this loaded cannot run it)"
    continue
  fi
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$dir/orca.log" 2>/dev/null ||
    skip "Orca did not start: $(tail -n 5 "$dir/orca.out" 2>/dev/null)"
  phrases "$dir/orca.log" >"$dir/spoken"
  if check "$dir/spoken"; then
    echo "Orca said:"
    sed 's/^/  /' "$dir/spoken"
    exit 0
  fi
  echo "attempt $attempt:$problems"
  echo "Orca said:"
  sed 's/^/  /' "$dir/spoken"
done
echo "FAILED: Orca did not say what a player needs to hear"
exit 1
