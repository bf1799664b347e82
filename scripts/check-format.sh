#!/bin/sh
# Fails when a tracked C++ file differs from what clang-format (.clang-format) makes of it.
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
