#!/usr/bin/env bash
# Formats every C++ file of the project in place, new ones not yet added included.
cd "$(dirname "$0")/.." && git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs -r clang-format-19 -i
