#!/usr/bin/env bash
# The long trials, under the sanitizers: every fuzz target for ten minutes (AMBREL_FUZZ_TARGETS names some
# of them), a thousand kills of the game (in play, in syncs whose answers a proxy loses, and in
# purchases, with the coins checked after each), a hundred in each kind of finished set's reward, a
# thousand more over the features' flows (100 in each of ten: a collection event's end payout and its
# trophy, a small event's box and its end, a coin jar bought and emptied, a booster pack, a test ad
# watched and one skipped, a sync that merges another device's coins, a challenge entered for coins and
# one for free, each checked against a ledger of what the flow pays and takes), 200
# starts of a profile with every feature running and the device's date moved back and forth between them,
# a million random taps, drags and back keys (split over AMBREL_MONKEY_PROCESSES processes), random presses over the challenges', events', trophies',
# hourly coins' and coin jar's screens (AMBREL_FEATURE_SEEDS seeds of AMBREL_FEATURE_PRESSES presses a
# run), a whole career of 1003 story levels and round the idle line (once as the story alone; once from a new
# profile as the days go by, the clock a day on every ten levels, with the events, the hourly coins, the jar,
# the ads, the pets, the challenge sets and the boosters: AMBREL_EVERYTHING_LEVELS levels, 1303 by default,
# from AMBREL_EVERYTHING_FROM levels won), the economy check (20 new players,
# buying nothing, and at least 18 of them reach level 38), a thousand levels in one process with nothing
# left behind, and the table effects' sweep (200 story levels, each with boosters, a trophy, a pet and
# events drawn from its seed, checked at every rest). The real trial runs the release build's game in a
# real window under a virtual display and tells the slowest frame of each scene change and the peak
# memory, beside an empty GL window's.
# `tools/soak.sh [fuzz] [kills] [clock] [monkey] [features] [career] [economy] [long] [sweep] [real]` runs
# the named ones (all of them by default); AMBREL_FUZZ_SECONDS and the AMBREL_* sizes of the trials can be
# set to run them shorter or longer.
set -euo pipefail
source "$(dirname "$0")/deps.sh"
ambrel_install_packages
ambrel_build asan
cd "$ambrel_root"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
bin=build/asan/bin
trials=("$@")
[ ${#trials[@]} -gt 0 ] || trials=(fuzz kills clock monkey features career economy long sweep real)

journey() {
  local started=$SECONDS
  "$bin/test_journeys" --gtest_filter="$1" --gtest_brief=1
  ambrel_say "$1: $((SECONDS - started)) s"
}

for trial in "${trials[@]}"; do
  case "$trial" in
    fuzz)
      for target in ${AMBREL_FUZZ_TARGETS:-profile settings queue answers bundle_db bundle notifications layout date_panel}; do
        ambrel_say "fuzzing $target for ${AMBREL_FUZZ_SECONDS:-600} s"
        log="build/asan/fuzz_$target.log"
        if ! tests/fuzz/run.sh "$bin/fuzz_$target" "${AMBREL_FUZZ_SECONDS:-600}" "tests/fuzz/seeds/$target" >"$log" 2>&1; then
          tail -40 "$log"
          ambrel_fail "fuzz_$target found a fault; its input is in $(pwd)"
        fi
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
      done
      ;;
    kills)
      AMBREL_KILLS="${AMBREL_KILLS:-1000}" AMBREL_SET_KILLS="${AMBREL_SET_KILLS:-100}" \
        AMBREL_FLOW_KILLS="${AMBREL_FLOW_KILLS:-100}" journey 'Kills.*:Kills/*'
      ;;
    clock) AMBREL_CLOCK_STARTS="${AMBREL_CLOCK_STARTS:-200}" journey 'MovedClock.*' ;;
    monkey)
      # The actions split evenly over AMBREL_MONKEY_PROCESSES processes, each with a seed of its own and
      # both starting profiles; each process's log is build/asan/monkey_SEED.log.
      processes="${AMBREL_MONKEY_PROCESSES:-4}"
      each=$(( ${AMBREL_MONKEY_ACTIONS:-1000000} / (2 * processes) ))
      pids=()
      for seed in $(seq 1 "$processes"); do
        AMBREL_MONKEY_SEED="$seed" AMBREL_MONKEY_ACTIONS="$each" journey 'From/Monkey.*' \
          >"build/asan/monkey_$seed.log" 2>&1 &
        pids+=($!)
      done
      failed=0
      for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
      grep -h '^monkey from' build/asan/monkey_*.log || true
      [ "$failed" = 0 ] || ambrel_fail "a monkey found a fault; see build/asan/monkey_*.log"
      ;;
    features)
      for seed in $(seq 1 "${AMBREL_FEATURE_SEEDS:-20}"); do
        AMBREL_FEATURE_SEED="$seed" AMBREL_FEATURE_PRESSES="${AMBREL_FEATURE_PRESSES:-1500}" \
          journey 'Features/FeaturePresses.*'
      done
      ;;
    career)
      AMBREL_CAREER_LEVELS="${AMBREL_CAREER_LEVELS:-1003}" AMBREL_IDLE_LEVELS="${AMBREL_IDLE_LEVELS:-300}" \
        AMBREL_CAREER_RESTART_EVERY="${AMBREL_CAREER_RESTART_EVERY:-25}" \
        AMBREL_EVERYTHING_LEVELS="${AMBREL_EVERYTHING_LEVELS:-1303}" AMBREL_EVERYTHING_FROM="${AMBREL_EVERYTHING_FROM:-0}" \
        AMBREL_EVERYTHING_LEVELS_A_DAY="${AMBREL_EVERYTHING_LEVELS_A_DAY:-10}" journey 'Career.TheWholeStory*'
      ;;
    economy)
      AMBREL_ECONOMY_SEEDS="${AMBREL_ECONOMY_SEEDS:-20}" AMBREL_ECONOMY_LEVEL="${AMBREL_ECONOMY_LEVEL:-38}" \
        journey 'Economy.*'
      ;;
    long) AMBREL_LONG_RUN_LEVELS="${AMBREL_LONG_RUN_LEVELS:-1000}" journey 'LongRun.*' ;;
    sweep) AMBREL_SWEEP_LEVELS="${AMBREL_SWEEP_LEVELS:-200}" journey 'EffectsSweep.Wide*' ;;
    real)
      ambrel_build release
      (unset SDL_VIDEODRIVER && python3 tools/real_window.py build/release/bin/ambrel build/release/bin/ambrel-drive \
        build/release/bin/ambrel-bench)
      ;;
    *) ambrel_fail "no trial named $trial (fuzz, kills, clock, monkey, features, career, economy, long, sweep, real)" ;;
  esac
done
