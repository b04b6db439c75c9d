#!/usr/bin/env bash
# Installs what is missing, builds an optimised vorlapro and starts it with
# the arguments given. Without a display it starts a virtual one.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/install-deps"
build="$top/build-release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORLA_TESTS=OFF -DVORLA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorlapro vorla_data_files

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 99 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  echo "run.sh: no DISPLAY; starting a virtual X server (Xvfb) on :$n"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null' EXIT
  export DISPLAY=":$n"
  sleep 1
fi

# The program finds its data files (charset.dat, msgs.dat) by name in its
# product directory.
export VORLA3="${VORLA3:-$build/data}"
"$build/shell/vorlapro" "$@"
