#!/usr/bin/env bash
# The driver runs the watchdog of the user-interface thread only when asked: a run without --watchdog
# logs no line of it, one with it starts it and ends it with the run.
set -u
drive="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
run() {
  printf 'wait 3\n' | SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout -k 5 60 "$drive" --data-dir "$data/$1" "${@:2}" 2>&1 >/dev/null
}
off=$(run off) || { printf 'the run without --watchdog failed:\n%s\n' "$off"; exit 1; }
if grep -q 'UIThread monitor' <<<"$off"; then
  printf 'without --watchdog:\n%s\n' "$(grep 'UIThread monitor' <<<"$off")"
  exit 1
fi
on=$(run on --watchdog) || { printf 'the run with --watchdog failed:\n%s\n' "$on"; exit 1; }
for line in 'UIThread monitor: anrCheckThread started' 'UIThread monitor: Thread interrupted'; do
  if ! grep -q "$line" <<<"$on"; then
    printf 'with --watchdog, no "%s" in:\n%s\n' "$line" "$(grep 'UIThread' <<<"$on")"
    exit 1
  fi
done
