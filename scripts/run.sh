#!/usr/bin/env bash
# Installs, builds and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/bin/tovanel ]; then
  echo "The main program tovanel is not built yet." >&2
  exit 1
fi
exec build/bin/tovanel "$@"
