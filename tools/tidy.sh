#!/usr/bin/env bash
# Runs clang-tidy with the project's checks over every source file, on the compile commands of the
# sanitizer build (made first when missing). Exits non-zero on any finding.
set -euo pipefail
source "$(dirname "$0")/deps.sh"
cd "$ambrel_root"
[ -f build/asan/compile_commands.json ] || ambrel_build asan
files=$(git ls-files --cached --others --exclude-standard 'src/*.cpp' 'tools/*.cpp' 'tests/*.cpp')
ambrel_say "clang-tidy over $(echo "$files" | wc -l) files"
printf '%s\n' $files | xargs -P "${AMBREL_JOBS:-$(nproc)}" -n 8 clang-tidy-19 -p build/asan --quiet
