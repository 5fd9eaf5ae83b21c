#!/usr/bin/env bash
# Installs the npm packages the interop tests read our files with (SheetJS).
set -euo pipefail
cd "$(dirname "$0")"
npm ci --no-audit --no-fund --silent
