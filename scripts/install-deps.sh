#!/usr/bin/env bash
# Installs the Debian packages troopline builds with, when any is missing.
set -euo pipefail
packages=(build-essential clang cmake ninja-build pkg-config libglm-dev libbullet-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  # Drawing: SDL2 for the window, OpenGL and EGL (Mesa's software renderer draws without a
  # display), Dear ImGui for the screen interface, libpng for screenshots, a font for it,
  # ffmpeg for --video.
  libsdl2-dev libimgui-dev libstb-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  fonts-dejavu-core ffmpeg
  # The tests check the JSON Schemas with a standard draft 2020-12 validator.
  python3-jsonschema
  # Headless Chromium opens the run report in a test, as a browser shows it.
  chromium)
if [[ "${TROOPLINE_FUZZ:-0}" == 1 ]]; then packages+=(libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
