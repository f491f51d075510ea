#!/usr/bin/env bash
# Installs the Debian packages the build needs, but only those that are missing,
# so that a machine that has them all is not touched (and needs no root).
set -euo pipefail

packages=(build-essential cmake pkg-config libglm-dev nlohmann-json3-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
          # floats printed digit for digit alike on the desktop and the web (header-only)
          libfmt-dev
          # the web build (scripts/test.sh web): WebAssembly, run in Node
          emscripten
          # the window, the GL ES context (also offscreen, on Mesa's llvmpipe) and PNG screenshots
          libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libstb-dev
          # the font of the texts (assets/fonts/ links to it)
          fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
