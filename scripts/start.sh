#!/usr/bin/env bash
# Builds kestrune and starts the window in the current folder, which is
# where kestrune.ini, kestrune.csv, kestrune_temp.txt and kestrune_history.txt
# are kept. KESTRUNE_JOBS sets the number of build jobs (default: the
# processors).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/install-deps.sh" run
cmake -S "$source_dir" -B "$source_dir/build/app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF >/dev/null
cmake --build "$source_dir/build/app" -j "${KESTRUNE_JOBS:-$(nproc)}" --target kestrune kestrune-cli
exec "$source_dir/build/app/kestrune" "$@"
