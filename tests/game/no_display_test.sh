#!/usr/bin/env bash
# With no display the game says so in one line of its own and fails, rather than running unseen.
set -u
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout -k 5 20 "$game" --data-dir "$data" 2>&1 >/dev/null)
code=$?
own=$(grep '^ambrel: ' <<<"$errors")
if [ "$code" -ne 1 ] || [ "$(grep -c . <<<"$own")" -ne 1 ] || ! grep -q '^ambrel: no display' <<<"$own"; then
  printf 'exit %s, and this on standard error:\n%s\n' "$code" "$errors"
  exit 1
fi
