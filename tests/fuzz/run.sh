#!/usr/bin/env bash
# Runs one fuzz target for SECONDS over its seeds (and any further seed folders), keeping what it finds
# in a scratch corpus beside the build; a crash leaves its input in the current folder.
# Usage: run.sh FUZZER SECONDS SEED_FOLDER...
set -euo pipefail
fuzzer=$1 seconds=$2
shift 2
work="$(dirname "$fuzzer")/../fuzz_corpus/$(basename "$fuzzer")"
mkdir -p "$work"
seeds=()
for folder in "$@"; do [ -d "$folder" ] && seeds+=("$folder"); done
exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$work" "${seeds[@]}"
