#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the editor.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/setup.sh"
ovo_build
exec "$BUILD/bin/OvoEditor" "$@"
