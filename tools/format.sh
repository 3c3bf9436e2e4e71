#!/usr/bin/env bash
# Formats every tracked C++ file in place.
cd "$(dirname "$0")/.." && git ls-files '*.cpp' '*.h' | xargs -r clang-format-19 -i
