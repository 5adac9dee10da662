#!/usr/bin/env bash
# Starts the system in the current terminal: the launcher when it is built, else the engine demo.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/bin/hbxrun ]; then
  exec build/bin/hbxrun "$PWD"
fi
exec ./scripts/engine-demo.sh
