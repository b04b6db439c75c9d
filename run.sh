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
  # Xvfb picks a free display and writes its number once it accepts clients.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  [ -s "$number_file" ] || { echo "run.sh: the virtual X server did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$number_file")"
  echo "run.sh: no DISPLAY; started a virtual X server (Xvfb) on $DISPLAY"
fi

# The program takes its data files (charset.dat, msgs.dat, cmds.dat, the
# font lists) from its product directory: the data built from data/.
export VORLA3="${VORLA3:-$build/data}"
# The SQL client's locale library finds its generated objects under lkq/
# of the same folder.
export TALMORANDIR="${TALMORANDIR:-$build/data}"
"$build/shell/vorlapro" "$@"
