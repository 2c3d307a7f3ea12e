#!/usr/bin/env bash
# The web tests' first step: the browser build (the site and the headless suites as wasm) in DIR.
# Usage: tests/web/build_site.sh SOURCE_DIR DIR JOBS
set -euo pipefail
source_dir=$1 dir=$2 jobs=$3
# emcc's own scripts look for their node modules there on Debian.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [[ ! -f $dir/CMakeCache.txt ]]; then
    emcmake cmake -S "$source_dir/web" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" -j"$jobs" --target all wasm_suites
