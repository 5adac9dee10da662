#!/bin/sh
# Runs a Python test script, or reports the test skipped (77) where python3 is missing.
command -v python3 >/dev/null 2>&1 || { echo "python3 missing: skipped"; exit 77; }
PYTHONDONTWRITEBYTECODE=1 exec python3 "$@"
